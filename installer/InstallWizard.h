#pragma once

#include <QMap>
#include <QPixmap>
#include <QWidget>

class InstallPushButton;
class InstallWizardDialog;
class QLabel;
class QPushButton;
class QStackedWidget;

// The installer's window: a header, the page on show and the buttons Help, Back, Next and
// Cancel. The frame knows nothing of installing: it shows the page it is told to, takes
// the page's texts and button states, and reports every press as a signal that names the
// visible page. This base has no page stack; ClassicInstallWizard has one.
class InstallWizard : public QWidget {
    Q_OBJECT
public:
    explicit InstallWizard(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // Registers the page under the id; the id registered, or -1 without a stack.
    virtual int addDialog(QWidget* dialog, int id);
    virtual int dialogId(QWidget* dialog) const;
    virtual InstallWizardDialog* visibleDialog() const;
    virtual InstallWizardDialog* dialog(int id) const;

signals:
    void cancelClicked(InstallWizardDialog* dialog);
    void backClicked(InstallWizardDialog* dialog);
    void nextClicked(InstallWizardDialog* dialog);
    void helpClicked(InstallWizardDialog* dialog);
    void aboutToShow(InstallWizardDialog* dialog);

public slots:
    virtual void showDialog(int id);
    // Throws InstallException for a null page.
    virtual void showDialog(InstallWizardDialog* dialog) = 0;
    virtual void updateDialog() = 0;
    void onCancelClicked();
    void onBackClicked();
    void onNextClicked();
    void onHelpClicked();
    void onAboutToShow(QWidget* widget);
};

class ClassicInstallWizard : public InstallWizard {
    Q_OBJECT
public:
    // A null pixmap shows the installer's own header image.
    explicit ClassicInstallWizard(const QPixmap& image = QPixmap());

    int addDialog(QWidget* dialog, int id) override;
    int dialogId(QWidget* dialog) const override;
    InstallWizardDialog* visibleDialog() const override;
    InstallWizardDialog* dialog(int id) const override;

    QPushButton* helpButton() const;
    QPushButton* backButton() const;
    QPushButton* nextButton() const;
    QPushButton* cancelButton() const;
    QLabel* titleLabel() const { return title; }
    using InstallWizard::showDialog;

public slots:
    void showDialog(InstallWizardDialog* dialog) override;
    void updateDialog() override;

protected:
    // The title bar's close box asks as Cancel does; the window stays.
    void closeEvent(QCloseEvent* event) override;

private:
    QStackedWidget* stack;
    QLabel* title;
    InstallPushButton* help;
    InstallPushButton* back;
    InstallPushButton* next;
    InstallPushButton* cancel;
    QMap<int, QWidget*> pages;
    // Ids for pages added without one, as a widget stack numbers them.
    int nextFreeId = -2;
};
