/*
 * Lets the user choose paper, orientation and margins, and draws the resulting page to scale
 * beside the controls. The preview keeps its own copy of the values and repaints when one is set;
 * it never reads the controls. A user's change to orientation or margins runs updatePreview(),
 * which hands over the whole state, while a newly chosen size goes through paperSizeChanged().
 * Setters called by code update both the control and the preview, because not all the controls'
 * signals fire for such changes. Margins are in millimetres throughout and become points only
 * while painting.
 */
#include "ide/widgets/PageSetupDialog.h"

#include "ide/images/EmbeddedImages.h"
#include "ide/widgets/PaperSizes.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The dialog's texts keep the context translators know it by.
QString text(const char* source)
{
    return QCoreApplication::translate("QPageSetupDialog", source);
}

// Points are rounded, not truncated, so 15 mm gives 43 points and 25 mm 71.
int millimetresToPoints(int millimetres)
{
    // A point is 1/72 inch and an inch is 25.4 mm, hence 720 / 254. Adding 127, half the divisor,
    // makes the integer division round: 15 mm is 42.52 points, and 10927 / 254 gives 43.
    return (millimetres * 720 + 127) / 254;
}

// An outline covering exactly the rectangle's pixels, as the page's size is measured.
void drawOutline(QPainter& painter, const QRect& rect)
{
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so both are
    // reduced by one.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

// The range set here also limits what the dialog's margin setters can store: a value outside 1 to
// 250 is clamped by the spin box.
QSpinBox* marginSpin(QWidget* parent, const char* name)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(1, 250);
    spin->setSingleStep(1);
    spin->setValue(15);
    return spin;
}

// The ampersand in a caption marks the shortcut key that moves the focus to the buddy, so the
// buddy has to exist before its label.
QLabel* buddyLabel(const char* caption, const char* name, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text(caption), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(buddy);
    return label;
}

} // namespace

PagePreviewWidget::PagePreviewWidget(QWidget* parent, const char* name)
    : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
}

// Like the other setters, this takes the value unchecked and only schedules a repaint; several
// calls in a row end in one paintEvent(), which decides whether the margins can be drawn.
void PagePreviewWidget::setLeftMargin(int millimetres)
{
    left = millimetres;
    update();
}

void PagePreviewWidget::setRightMargin(int millimetres)
{
    right = millimetres;
    update();
}

void PagePreviewWidget::setTopMargin(int millimetres)
{
    top = millimetres;
    update();
}

void PagePreviewWidget::setBottomMargin(int millimetres)
{
    bottom = millimetres;
    update();
}

void PagePreviewWidget::setOrientation(QPageLayout::Orientation orientation)
{
    pageOrientation = orientation;
    update();
}

void PagePreviewWidget::setPageSize(int code)
{
    sizeCode = code;
    update();
}

void PagePreviewWidget::paintEvent(QPaintEvent*)
{
    QSize page = paperSizePoints(sizeCode);
    // Swapping the sides here lets all that follows work on the page as it is seen, so the left
    // margin is the one at the left of the turned sheet.
    if (pageOrientation != QPageLayout::Portrait)
        page.transpose();
    const int pageWidth = page.width();
    const int pageHeight = page.height();

    int dw = 0;
    int dh = 0;
    int x = 0;
    int y = 0;
    // The longer side fills the widget less 10 pixels at either end, and the other side follows
    // from the page's ratio and is centred. A page of 600 by 800 points in a widget 230 wide and
    // 220 high gets dh = 200, dw = 200 * 600 / 800 = 150 and x = 40. Multiplying first matters:
    // 600 / 800 alone would be 0 in integers.
    if (pageWidth > pageHeight) {
        dw = width() - 20;
        dh = dw * pageHeight / pageWidth;
        x = 10;
        y = (height() - dh) / 2;
    } else {
        dh = height() - 20;
        dw = dh * pageWidth / pageHeight;
        y = 10;
        x = (width() - dw) / 2;
    }

    QPainter painter(this);
    // The shadow comes first, so the sheet painted over it leaves only a strip of 5 pixels at the
    // right and bottom.
    painter.fillRect(x + 5, y + 5, dw, dh, palette().dark());
    const QRect sheet(x, y, dw, dh);
    painter.fillRect(sheet, palette().base());
    drawOutline(painter, sheet);

    // Points become pixels at the sheet's scale, rounded down: 15 mm is 43 points, and on a sheet
    // 150 pixels wide for 600 points that is 43 * 150 / 600 = 10 pixels.
    const int leftPixels = millimetresToPoints(left) * dw / pageWidth;
    const int rightPixels = millimetresToPoints(right) * dw / pageWidth;
    const int topPixels = millimetresToPoints(top) * dh / pageHeight;
    const int bottomPixels = millimetresToPoints(bottom) * dh / pageHeight;
    // Margins that meet or overlap would leave an empty or negative rectangle; the sheet is then
    // shown without the dotted frame.
    if (leftPixels + rightPixels < dw && topPixels + bottomPixels < dh) {
        painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
        drawOutline(painter,
            QRect(x + leftPixels, y + topPixels, dw - leftPixels - rightPixels,
                dh - topPixels - bottomPixels));
    }
}

// Controls are filled and set before any signal is connected, so nothing reaches the preview
// half-built; the updatePreview() at the end then brings it in line with them.
PageSetupDialog::PageSetupDialog(
    QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(name ? QString::fromUtf8(name) : QStringLiteral("QPageSetupDialog"));
    setModal(modal);
    setWindowTitle(text("Page Setup"));

    auto* paperGroup = new QGroupBox(text("Paper"), this);
    paperGroup->setObjectName(QStringLiteral("paperGroupBox"));
    paperSizeCombo = new QComboBox(paperGroup);
    paperSizeCombo->setObjectName(QStringLiteral("paperSizeCombo"));
    paperSizeCombo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    paperSourceCombo = new QComboBox(paperGroup);
    paperSourceCombo->setObjectName(QStringLiteral("paperSourceCombo"));
    paperSourceCombo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* paperGrid = new QGridLayout(paperGroup);
    paperGrid->addWidget(buddyLabel("Si&ze:", "paperSizeLabel", paperSizeCombo, paperGroup), 0, 0);
    paperGrid->addWidget(paperSizeCombo, 0, 1);
    paperGrid->addWidget(
        buddyLabel("&Source:", "paperSourceLabel", paperSourceCombo, paperGroup), 1, 0);
    paperGrid->addWidget(paperSourceCombo, 1, 1);

    // List index and paper size code coincide: "Custom" has no size to offer.
    const QIcon sheet(pageSetupPortraitIcon());
    const QIcon envelope(pageSetupLandscapeIcon());
    // No code may be skipped and the list may not be sorted, since paperSizeChanged() and
    // setPageSize() use index and code interchangeably.
    for (int code = 0; code < paperSizeCount; ++code) {
        const QString size = pageSizeName(code);
        paperSizeCombo->addItem(
            size.startsWith(QLatin1String("Envelope")) ? envelope : sheet, size);
    }
    const QIcon printer(pageSetupPaperIcon());
    // Source codes start at 1, so here the list index is the code less one: code 11 is at index
    // 10.
    for (int code = 1; code <= 11; ++code)
        paperSourceCombo->addItem(printer, paperSourceName(code));

    auto* orientationBox = new QGroupBox(text("Orientation"), this);
    orientationBox->setObjectName(QStringLiteral("orientationGroupBox"));
    portraitButton = new QRadioButton(text("Portrait"), orientationBox);
    portraitButton->setObjectName(QStringLiteral("portraitRadioButton"));
    landscapeButton = new QRadioButton(text("Landscape"), orientationBox);
    landscapeButton->setObjectName(QStringLiteral("landscapeRadioButton"));
    orientationGroup = new QButtonGroup(orientationBox);
    // Exclusive buttons let orientation() ask only one of them, and let setOrientation() check one
    // without clearing the other.
    orientationGroup->setExclusive(true);
    orientationGroup->addButton(portraitButton, 0);
    orientationGroup->addButton(landscapeButton, 1);
    auto* orientationLayout = new QVBoxLayout(orientationBox);
    orientationLayout->addWidget(portraitButton);
    orientationLayout->addWidget(landscapeButton);

    auto* marginBox = new QGroupBox(text("Margins (millimeters)"), this);
    marginBox->setObjectName(QStringLiteral("marginGroupBox"));
    leftSpin = marginSpin(marginBox, "margin-left-spin");
    rightSpin = marginSpin(marginBox, "margin-right-spin");
    topSpin = marginSpin(marginBox, "margin-top-spin");
    bottomSpin = marginSpin(marginBox, "margin-bottom-spin");
    auto* marginGrid = new QGridLayout(marginBox);
    marginGrid->addWidget(buddyLabel("&Left:", "marginLeftLabel", leftSpin, marginBox), 0, 0);
    marginGrid->addWidget(leftSpin, 0, 1);
    marginGrid->setColumnMinimumWidth(2, 20);
    marginGrid->addWidget(buddyLabel("&Right", "marginRightLabel", rightSpin, marginBox), 0, 3);
    marginGrid->addWidget(rightSpin, 0, 4);
    marginGrid->addWidget(buddyLabel("&Top", "marginTopLabel", topSpin, marginBox), 1, 0);
    marginGrid->addWidget(topSpin, 1, 1);
    marginGrid->addWidget(buddyLabel("&Bottom", "marginBottomLabel", bottomSpin, marginBox), 1, 3);
    marginGrid->addWidget(bottomSpin, 1, 4);

    auto* previewBox = new QGroupBox(text("Preview"), this);
    previewBox->setObjectName(QStringLiteral("previewGroupBox"));
    previewBox->setMinimumWidth(150);
    pagePreview = new PagePreviewWidget(previewBox);
    auto* previewLayout = new QVBoxLayout(previewBox);
    previewLayout->setContentsMargins(10, 10, 10, 10);
    previewLayout->addWidget(pagePreview);

    // Empty when the system has no default printer.
    printerNameLabel = new QLabel(QPrinterInfo::defaultPrinterName(), this);
    printerNameLabel->setObjectName(QStringLiteral("PrinterNameLabel"));
    okButton = new QPushButton(text("OK"), this);
    okButton->setObjectName(QStringLiteral("OkButton"));
    okButton->setDefault(true);
    cancelButton = new QPushButton(text("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("CancelButton"));

    auto* lowerRow = new QHBoxLayout;
    lowerRow->addWidget(orientationBox);
    lowerRow->addWidget(marginBox);
    auto* leftColumn = new QVBoxLayout;
    leftColumn->addWidget(paperGroup);
    leftColumn->addLayout(lowerRow);
    auto* columns = new QHBoxLayout;
    columns->addLayout(leftColumn);
    columns->addWidget(previewBox);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(printerNameLabel);
    buttonRow->addStretch();
    buttonRow->addWidget(okButton);
    buttonRow->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addSpacing(4);
    layout->addLayout(buttonRow);

    // Each call puts its second widget directly after its first, so the chain has to be built from
    // front to back.
    setTabOrder(paperSizeCombo, paperSourceCombo);
    setTabOrder(paperSourceCombo, portraitButton);
    setTabOrder(portraitButton, landscapeButton);
    setTabOrder(landscapeButton, leftSpin);
    setTabOrder(leftSpin, rightSpin);
    setTabOrder(rightSpin, topSpin);
    setTabOrder(topSpin, bottomSpin);
    setTabOrder(bottomSpin, okButton);
    setTabOrder(okButton, cancelButton);

    portraitButton->setChecked(true);

    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // clicked() reports the user's action and not setChecked(), which is why setOrientation()
    // informs the preview itself.
    connect(portraitButton, &QRadioButton::clicked, this, &PageSetupDialog::updatePreview);
    connect(landscapeButton, &QRadioButton::clicked, this, &PageSetupDialog::updatePreview);
    // Unlike clicked(), valueChanged() is also emitted when code sets a different value, so
    // setMargin() passes through updatePreview() as well.
    for (QSpinBox* spin : { leftSpin, rightSpin, topSpin, bottomSpin })
        connect(spin, &QSpinBox::valueChanged, this, &PageSetupDialog::updatePreview);
    // activated() is emitted for the user's choice only, not for setCurrentIndex().
    connect(paperSizeCombo, &QComboBox::activated, this, &PageSetupDialog::paperSizeChanged);

    updatePreview();
}

// Reads the spin box, so the result lies within 1 to 250 even if a setter was given something
// else: after setLeftMargin(0) it is 1.
int PageSetupDialog::leftMargin() const
{
    return leftSpin->value();
}

int PageSetupDialog::rightMargin() const
{
    return rightSpin->value();
}

int PageSetupDialog::topMargin() const
{
    return topSpin->value();
}

int PageSetupDialog::bottomMargin() const
{
    return bottomSpin->value();
}

QPageLayout::Orientation PageSetupDialog::orientation() const
{
    return portraitButton->isChecked() ? QPageLayout::Portrait : QPageLayout::Landscape;
}

// The spin box clamps the value and, through updatePreview(), hands the clamped one to the
// preview; the preview then gets the value as passed, which it shows until the next
// change in the dialog.
void PageSetupDialog::setMargin(
    QSpinBox* spin, void (PagePreviewWidget::*setter)(int), int millimetres)
{
    // The order counts: with 300 the spin box holds 250 and updatePreview() sends 250, then the
    // call below puts 300 into the preview. The other way round, 250 would overwrite it.
    spin->setValue(millimetres);
    (pagePreview->*setter)(millimetres);
}

void PageSetupDialog::setLeftMargin(int millimetres)
{
    setMargin(leftSpin, &PagePreviewWidget::setLeftMargin, millimetres);
}

void PageSetupDialog::setRightMargin(int millimetres)
{
    setMargin(rightSpin, &PagePreviewWidget::setRightMargin, millimetres);
}

void PageSetupDialog::setTopMargin(int millimetres)
{
    setMargin(topSpin, &PagePreviewWidget::setTopMargin, millimetres);
}

void PageSetupDialog::setBottomMargin(int millimetres)
{
    setMargin(bottomSpin, &PagePreviewWidget::setBottomMargin, millimetres);
}

// Any orientation other than portrait selects the landscape button.
void PageSetupDialog::setOrientation(QPageLayout::Orientation orientation)
{
    if (orientation == QPageLayout::Portrait)
        portraitButton->setChecked(true);
    else
        landscapeButton->setChecked(true);
    pagePreview->setOrientation(orientation);
}

// The code is kept in three places, the field, the list and the preview, and all three must be set
// here because changing the list from code does not run paperSizeChanged().
void PageSetupDialog::setPageSize(int code)
{
    sizeCode = code;
    paperSizeCombo->setCurrentIndex(code);
    pagePreview->setPageSize(code);
}

void PageSetupDialog::paperSizeChanged(int index)
{
    // Without this, the next updatePreview() would put the preview back to the former size.
    sizeCode = index;
    pagePreview->setPageSize(index);
}

// Sends everything, whichever control changed, so one slot serves the buttons and the spin boxes.
// The size comes from sizeCode and not from the list, so both size methods have to keep that field
// current.
void PageSetupDialog::updatePreview()
{
    pagePreview->setOrientation(orientation());
    pagePreview->setPageSize(sizeCode);
    pagePreview->setLeftMargin(leftSpin->value());
    pagePreview->setRightMargin(rightSpin->value());
    pagePreview->setTopMargin(topSpin->value());
    pagePreview->setBottomMargin(bottomSpin->value());
}
