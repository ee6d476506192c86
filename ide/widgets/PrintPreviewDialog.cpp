/*
 * Previews a printable view by letting it draw its own pages, scaled down, onto a sheet on screen.
 * The constructor reads the page settings, lets the view measure its fonts, computes the printable
 * area, and hands the finished layout to the preview widget and the view before asking for the
 * page count. One QPainter, owned by the dialog, is shared through the layout: it is begun on an
 * image for measuring and afterwards on the widget in each paint event. Buttons, keys and scroll
 * bar change the page through setPageNumber(), which schedules the repaint.
 */
#include "ide/widgets/PrintPreviewDialog.h"

#include "core/EnvironmentSettings.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/widgets/PaperSizes.h"

#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <qdrawutil.h>

namespace {

struct PageSettings {
    int sizeCode = 0;
    bool landscape = false;
    int left = 25;
    int right = 25;
    int top = 25;
    int bottom = 25;
};

// A missing settings object or property leaves the default in place, so without settings the
// result is A4 portrait with 25 mm margins.
PageSettings readPageSettings()
{
    PageSettings page;
    EnvironmentSettings* settings = EnvironmentSettings::current();
    if (!settings)
        return page;
    auto read = [](EnvironmentPropertyValue* value, int& into) {
        if (value)
            into = value->toInt();
    };
    read(settings->printPageSize, page.sizeCode);
    int orientation = 0;
    read(settings->printOrientation, orientation);
    page.landscape = orientation != 0;
    read(settings->printLeftMargin, page.left);
    read(settings->printRightMargin, page.right);
    read(settings->printTopMargin, page.top);
    read(settings->printBottomMargin, page.bottom);
    return page;
}

int millimetresToPixels(int dotsPerInch, int millimetres)
{
    // The cast truncates: 25 mm at 96 dpi is 94.49 and gives 94.
    return int(dotsPerInch * millimetres * 0.03937007874015748);
}

QRect inclusiveRect(int left, int top, int width, int height)
{
    // The second corner is the last pixel inside, hence the - 1: left 94 and width 604 end at 697,
    // and QRect::width() gives 604 again.
    return QRect(QPoint(left, top), QPoint(left + width - 1, top + height - 1));
}

} // namespace

PreviewWidget::PreviewWidget(PrintPreviewDialog* dialog)
    : QWidget(dialog)
    , dialog(dialog)
    , bar(new QScrollBar(Qt::Vertical, this))
{
    setMinimumSize(100, 100);
    setBackgroundRole(QPalette::Dark);
    setAutoFillBackground(true);
}

QSize PreviewWidget::sizeHint() const
{
    return QSize(500, 580);
}

void PreviewWidget::resizeEvent(QResizeEvent*)
{
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
    bar->setGeometry(width() - barWidth - 2, 2, barWidth, height() - 4);
}

void PreviewWidget::paintEvent(QPaintEvent*)
{
    QPainter* painter = pageLayout.painter;
    // Until a layout is set there is no painter, and the page size is still 0, which the divisions
    // below could not take.
    if (!painter)
        return;
    const int available = bar->x();
    const int pageWidth = pageLayout.pageWidth;
    const int pageHeight = pageLayout.pageHeight;
    // Sheet height if the full width left of the scroll bar were used; the smaller of this and the
    // widget's height wins. In a 500 by 580 widget with a 16 pixel bar, available is 482 and A4
    // gives 681, so h is 580, dh 560 and dw 395.
    const int fitted = available * pageHeight / pageWidth;
    const int h = height() < fitted ? height() : fitted;
    const int dh = h - 20;
    const int dw = pageWidth * dh / pageHeight;

    // The view holds this same painter through its copy of the layout, so beginning it here is
    // what lets printPage() draw on the widget.
    painter->begin(this);
    qDrawShadePanel(painter, rect(), palette(), true);
    const int x0 = available / 2 - dw / 2;
    const int y0 = height() / 2 - dh / 2;
    painter->translate(x0, y0);
    painter->setPen(Qt::black);
    painter->setBrush(Qt::NoBrush);
    // An outline covering pixels 0 to dw - 3, with a two-pixel shadow right and below.
    painter->drawRect(0, 0, dw - 3, dh - 3);
    painter->drawLine(2, dh - 2, dw - 1, dh - 2);
    painter->drawLine(2, dh - 1, dw - 1, dh - 1);
    painter->drawLine(dw - 2, 2, dw - 2, dh - 1);
    painter->drawLine(dw - 1, 2, dw - 1, dh - 1);
    painter->fillRect(1, 1, dw - 4, dh - 4, Qt::white);
    painter->resetTransform();

    // The view draws in device pixels of the preview's resolution, scaled down to the
    // sheet on screen.
    painter->setClipRect(x0 + 1, y0 + 1, dw - 4, dh - 4);
    painter->translate(x0 + 1, y0 + 1);
    const float dotsPerMillimetre = float(logicalDpiX()) / 25.4f;
    // Screen pixels per device pixel: at 96 dpi an A4 page is about 793.7 pixels wide, so a dw of
    // 395 gives 393 / 793.7, about 0.495.
    const qreal scale = float(dw - 2) / dotsPerMillimetre / float(pageWidth);
    painter->scale(scale, scale);
    // Comes after scale() so that the margin offset shrinks with the page: 94 device pixels become
    // about 46.5 on screen.
    painter->translate(pageLayout.printablePixels.left(), pageLayout.printablePixels.top());
    if (pageLayout.view)
        pageLayout.view->printPage(dialog->currentPage());
    painter->end();
}

PrintPreviewDialog::PrintPreviewDialog(
    PrintInterface* view, QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , painter(std::make_unique<QPainter>())
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    setModal(modal);
    setWindowTitle(QStringLiteral("Print Preview"));

    auto* toolBar = new QToolBar(tr("Print Preview Toolbar"), this);
    toolBar->setObjectName(QStringLiteral("print-preview-toolbar"));
    toolBar->setMovable(false);
    toolBar->layout()->setContentsMargins(1, 1, 1, 1);
    toolBar->layout()->setSpacing(0);
    firstButton = addPageButton(
        tr("&First"), tr("First"), printPreviewFirstIcon(), false, &PrintPreviewDialog::firstPage);
    previousButton = addPageButton(tr("&Previous"), tr("Previous"), printPreviewPreviousIcon(),
        true, &PrintPreviewDialog::previousPage);
    nextButton = addPageButton(
        tr("&Next"), tr("Next"), printPreviewNextIcon(), true, &PrintPreviewDialog::nextPage);
    lastButton = addPageButton(
        tr("&Last"), tr("Last"), printPreviewLastIcon(), false, &PrintPreviewDialog::lastPage);
    for (QToolButton* button : { firstButton, previousButton, nextButton, lastButton })
        toolBar->addWidget(button);
    toolBar->addSeparator();
    auto* closeButton = new QToolButton(toolBar);
    closeButton->setText(tr("&Close"));
    closeButton->setToolTip(tr("Close"));
    closeButton->setAutoRaise(true);
    connect(closeButton, &QToolButton::clicked, this, &QDialog::reject);
    toolBar->addWidget(closeButton);
    auto* stretch = new QWidget(toolBar);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolBar->addWidget(stretch);

    preview = new PreviewWidget(this);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addSpacing(5);
    row->addWidget(preview, 100);
    row->addSpacing(5);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(3);
    column->addWidget(toolBar);
    column->addSpacing(3);
    column->addLayout(row, 100);
    column->addSpacing(2);

    const PageSettings settings = readPageSettings();
    QSize paper = paperSizeMillimetres(settings.sizeCode);
    if (settings.landscape)
        paper.transpose();
    layout.kind = 1;
    layout.pageWidth = paper.width();
    layout.pageHeight = paper.height();
    layout.painter = painter.get();
    layout.metrics = preview;
    layout.view = view;

    // Views measure their fonts here; outside a paint event the painter works on an
    // image of the preview's resolution.
    QImage measure(preview->sizeHint(), QImage::Format_ARGB32_Premultiplied);
    // QImage stores its resolution per metre: 96 dpi becomes 3780. Fonts given in points then
    // measure on the image as they do on the preview.
    measure.setDotsPerMeterX(qRound(preview->logicalDpiX() / 0.0254));
    measure.setDotsPerMeterY(qRound(preview->logicalDpiY() / 0.0254));
    measure.fill(Qt::white);
    if (view) {
        painter->begin(&measure);
        view->beginPrinting(layout);
        // Must end here: the painter cannot be begun on the widget while still active on the
        // image, and the image goes away with the constructor.
        painter->end();
    }

    // A4 with 25 mm margins leaves 160 by 247 mm, which at 96 dpi becomes 604 by 933 pixels.
    const int widthMm = layout.pageWidth - settings.left - settings.right;
    const int heightMm = layout.pageHeight - settings.top - settings.bottom;
    layout.printableMillimetres = inclusiveRect(settings.left, settings.top, widthMm, heightMm);
    const int dpiX = preview->logicalDpiX();
    const int dpiY = preview->logicalDpiY();
    layout.printablePixels = inclusiveRect(millimetresToPixels(dpiX, settings.left),
        millimetresToPixels(dpiY, settings.top), millimetresToPixels(dpiX, widthMm),
        millimetresToPixels(dpiY, heightMm));

    preview->setPageLayout(layout);
    if (view) {
        view->setPageLayout(layout);
        pages = view->pageCount();
    }
    QScrollBar* bar = preview->scrollBar();
    // With no pages the maximum of -1 falls below the minimum, and Qt then keeps the range at 0 to
    // 0.
    bar->setRange(0, pages - 1);
    bar->setPageStep(1);
    connect(bar, &QScrollBar::valueChanged, this, &PrintPreviewDialog::setPageNumber);

    status = new QStatusBar(this);
    column->addWidget(status);
    // Comes last because it uses the buttons, the scroll bar and the status bar; page is still -1,
    // so the request for 0 is not skipped as unchanged.
    setPageNumber(0);
}

// Defined here, where QPainter is a complete type, as unique_ptr needs in order to delete it.
PrintPreviewDialog::~PrintPreviewDialog() = default;

QToolButton* PrintPreviewDialog::addPageButton(const QString& text, const QString& toolTip,
    const QPixmap& icon, bool repeats, void (PrintPreviewDialog::*slot)())
{
    auto* button = new QToolButton(this);
    button->setText(text);
    button->setToolTip(toolTip);
    button->setIcon(QIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setAutoRepeat(repeats);
    connect(button, &QToolButton::clicked, this, slot);
    return button;
}

// Clamps the request, so callers may pass a number out of range: with 3 pages, 7 becomes 2 and -1
// becomes 0.
void PrintPreviewDialog::setPageNumber(int requested)
{
    // A view without pages still shows (and is asked to print) page 0.
    if (requested > pages - 1)
        requested = pages - 1;
    if (requested < 0)
        requested = 0;
    if (requested == page)
        return;
    // Current before the scroll bar moves, so its signal finds nothing left to do.
    page = requested;
    preview->scrollBar()->setValue(page);
    firstButton->setEnabled(page > 0 && pages > 1);
    lastButton->setEnabled(page < pages - 1 && pages > 1);
    nextButton->setEnabled(page < pages - 1);
    previousButton->setEnabled(page > 0);
    preview->update();
    status->showMessage(tr("Page %1 of %2").arg(page + 1).arg(pages));
}

void PrintPreviewDialog::firstPage()
{
    setPageNumber(0);
}

void PrintPreviewDialog::lastPage()
{
    setPageNumber(pages - 1);
}

void PrintPreviewDialog::nextPage()
{
    // Needs no check on the last page: setPageNumber() clamps the number back to the current page
    // and returns.
    setPageNumber(page + 1);
}

void PrintPreviewDialog::previousPage()
{
    setPageNumber(page - 1);
}

void PrintPreviewDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        nextPage();
        break;
    case Qt::Key_PageUp:
        previousPage();
        break;
    case Qt::Key_Home:
        firstPage();
        break;
    case Qt::Key_End:
        lastPage();
        break;
    default:
        // Leaves the other keys to QDialog, where Escape rejects the dialog.
        QDialog::keyPressEvent(event);
    }
}
