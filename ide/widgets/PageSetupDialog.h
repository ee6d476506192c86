#pragma once

#include <QDialog>
#include <QPageLayout>
#include <QWidget>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The page to scale inside the page setup dialog: the sheet with its shadow and, when the
// margins leave room, the printable area dotted in. Margins are in millimetres, the size a
// paper size code (PaperSizes.h).
class PagePreviewWidget : public QWidget {
    Q_OBJECT

public:
    explicit PagePreviewWidget(QWidget* parent = nullptr, const char* name = nullptr);

    int leftMargin() const { return left; }
    int rightMargin() const { return right; }
    int topMargin() const { return top; }
    int bottomMargin() const { return bottom; }
    QPageLayout::Orientation orientation() const { return pageOrientation; }
    int pageSize() const { return sizeCode; }

public slots:
    void setLeftMargin(int millimetres);
    void setRightMargin(int millimetres);
    void setTopMargin(int millimetres);
    void setBottomMargin(int millimetres);
    void setOrientation(QPageLayout::Orientation orientation);
    void setPageSize(int code);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int left = 15;
    int right = 15;
    int top = 15;
    int bottom = 15;
    QPageLayout::Orientation pageOrientation = QPageLayout::Portrait;
    int sizeCode = 0;
};

// The "Page Setup" dialog: paper size and source, orientation and four margins in
// millimetres, with a live preview. It keeps no settings: the caller loads the values
// through the slots and reads them back from the accessors after an accepted run. (Qt's
// print support has a page setup dialog of its own, whose name this one must not take.)
class PageSetupDialog : public QDialog {
    Q_OBJECT

public:
    explicit PageSetupDialog(QWidget* parent = nullptr, const char* name = nullptr,
        bool modal = false, Qt::WindowFlags flags = {});

    int leftMargin() const;
    int rightMargin() const;
    int topMargin() const;
    int bottomMargin() const;
    QPageLayout::Orientation orientation() const;
    int pageSize() const { return sizeCode; }

    PagePreviewWidget* preview() const { return pagePreview; }

public slots:
    void setLeftMargin(int millimetres);
    void setRightMargin(int millimetres);
    void setTopMargin(int millimetres);
    void setBottomMargin(int millimetres);
    void setOrientation(QPageLayout::Orientation orientation);
    void setPageSize(int code);
    void paperSizeChanged(int index);
    void updatePreview();

private:
    void setMargin(QSpinBox* spin, void (PagePreviewWidget::*setter)(int), int millimetres);

    QComboBox* paperSizeCombo = nullptr;
    QComboBox* paperSourceCombo = nullptr;
    QButtonGroup* orientationGroup = nullptr;
    QRadioButton* portraitButton = nullptr;
    QRadioButton* landscapeButton = nullptr;
    QSpinBox* leftSpin = nullptr;
    QSpinBox* rightSpin = nullptr;
    QSpinBox* topSpin = nullptr;
    QSpinBox* bottomSpin = nullptr;
    PagePreviewWidget* pagePreview = nullptr;
    QLabel* printerNameLabel = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    int sizeCode = 0;
};
