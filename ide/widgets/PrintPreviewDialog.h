#pragma once

#include "ide/widgets/PrintInterface.h"

#include <QDialog>
#include <QWidget>

#include <memory>

class PrintPreviewDialog;
class QScrollBar;
class QStatusBar;
class QToolButton;

// The page area of the print preview: the sheet to scale, centred left of a page scroll
// bar, with the view's own drawing of the current page inside it.
class PreviewWidget : public QWidget {
    Q_OBJECT

public:
    explicit PreviewWidget(PrintPreviewDialog* dialog);

    void setPageLayout(const PrintPageLayout& layout) { pageLayout = layout; }
    QScrollBar* scrollBar() const { return bar; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    PrintPreviewDialog* dialog;
    PrintPageLayout pageLayout;
    QScrollBar* bar;
};

// Shows a printable view one page at a time, drawn by the view itself as it would print
// with the page settings of the environment (read once, when the dialog is made).
class PrintPreviewDialog : public QDialog {
    Q_OBJECT

public:
    PrintPreviewDialog(PrintInterface* view, QWidget* parent = nullptr, const char* name = nullptr,
        bool modal = false, Qt::WindowFlags flags = {});
    ~PrintPreviewDialog() override;

    // -1 until the first page is shown at the end of construction.
    int currentPage() const { return page; }
    const PrintPageLayout& pageLayout() const { return layout; }
    PreviewWidget* previewWidget() const { return preview; }
    QStatusBar* statusBar() const { return status; }

public slots:
    void setPageNumber(int page);
    void firstPage();
    void lastPage();
    void nextPage();
    void previousPage();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QToolButton* addPageButton(const QString& text, const QString& toolTip, const QPixmap& icon,
        bool repeats, void (PrintPreviewDialog::*slot)());

    PrintPageLayout layout;
    int page = -1;
    int pages = 0;
    std::unique_ptr<QPainter> painter;
    PreviewWidget* preview = nullptr;
    QToolButton* firstButton = nullptr;
    QToolButton* previousButton = nullptr;
    QToolButton* nextButton = nullptr;
    QToolButton* lastButton = nullptr;
    QStatusBar* status = nullptr;
};
