/*
 * Drives PrintPreviewDialog with a fake printable view that logs the calls it gets and keeps the
 * layouts handed to it. The dialog calls begin first, then passes the layout, and afterwards asks
 * for a page whenever the preview paints. Tests look at the result from outside: status text,
 * enabled buttons, scroll bar, stored layout and painted pixels. Page numbers are zero-based in
 * the code and one-based in the status bar.
 */
#include "ide/widgets/PrintPreviewDialog.h"

#include "ide/widgets/tests/WidgetTestSupport.h"

#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A printable view that records the calls and draws its page as page + 1 black bars
// across the top of the printable area, each 50 device pixels wide with gaps of 50.
class BarView : public PrintInterface {
public:
    explicit BarView(int pages)
        : pages(pages)
    {
    }

    // Keeps a copy of the layout, and notes whether its painter was already active at this moment,
    // which a later look could not tell.
    void beginPrinting(const PrintPageLayout& layout) override
    {
        calls.push_back("begin");
        begun = layout;
        paintingInBegin = layout.painter && layout.painter->isActive();
    }
    // Has to run before printPage, which draws with the painter from this copy. The copy holds
    // only the pointer, not the painter.
    void setPageLayout(const PrintPageLayout& layout) override
    {
        calls.push_back("layout");
        stored = layout;
    }
    int pageCount() const override { return pages; }
    // Coordinates start at the corner of the printable area, so no margin is added here. Page 2
    // gives bars at x = 0, 100 and 200.
    void printPage(int page) override
    {
        calls.push_back("page " + std::to_string(page));
        QPainter* painter = stored.painter;
        paintingInPrint = painter->isActive();
        for (int bar = 0; bar <= page; ++bar)
            painter->fillRect(bar * 100, 0, 50, 200, Qt::black);
    }
    void endPrinting() override { calls.push_back("end"); }

    int pages;
    std::vector<std::string> calls;
    PrintPageLayout begun;
    PrintPageLayout stored;
    // Both flags start false, so a call that does not arrive fails the test too.
    bool paintingInBegin = false;
    bool paintingInPrint = false;
};

// Matches the whole text, including the ampersand. If there is no such button, the test is marked
// as failed and the result is null.
QToolButton* button(const PrintPreviewDialog& dialog, const char* text)
{
    for (QToolButton* candidate : dialog.findChildren<QToolButton*>())
        if (candidate->text() == QLatin1String(text))
            return candidate;
    ADD_FAILURE() << text;
    return nullptr;
}

// Which of First, Previous, Next and Last are enabled, as "FPNL" with '-' for disabled.
std::string enabledButtons(const PrintPreviewDialog& dialog)
{
    std::string flags;
    const char* texts[] = { "&First", "&Previous", "&Next", "&Last" };
    // The letter is picked by the same index as the text, so both lists must keep the same order.
    // The first of three pages gives "--NL".
    for (int i = 0; i < 4; ++i)
        flags += button(dialog, texts[i])->isEnabled() ? "FPNL"[i] : '-';
    return flags;
}

std::string statusText(const PrintPreviewDialog& dialog)
{
    return dialog.statusBar()->currentMessage().toStdString();
}

class PrintPreviewTest : public ::testing::Test {
protected:
    // Sets one margin, in millimetres, on all four sides. Call it before building a dialog,
    // because the layout is handed to the view during construction.
    void setPage(int sizeCode, const char* orientation, int margin)
    {
        settings->printPageSize->setValue(sizeCode);
        settings->printOrientation->setValue(orientation);
        for (EnvironmentPropertyValue* value :
            { settings->printLeftMargin, settings->printRightMargin, settings->printTopMargin,
                settings->printBottomMargin })
            value->setValue(margin);
    }

    // The dialog is given only a view, so the page settings reach it through the settings made
    // here.
    std::unique_ptr<EnvironmentSettings> settings = makeSettings();
};

} // namespace

TEST_F(PrintPreviewTest, PageButtonsAndStatusFollowThePage)
{
    struct Case {
        int pages;
        int requested;
        const char* status;
        const char* buttons;
    };
    // Requests out of range are clamped: 7 of 5 pages shows the last page, and -3 shows the first.
    // With no pages the status still says page 1 and every button is off.
    const Case cases[] = {
        { 1, 0, "Page 1 of 1", "----" },
        { 3, 0, "Page 1 of 3", "--NL" },
        { 3, 1, "Page 2 of 3", "FPNL" },
        { 3, 2, "Page 3 of 3", "FP--" },
        { 0, 0, "Page 1 of 0", "----" },
        { 5, 7, "Page 5 of 5", "FP--" },
        { 5, -3, "Page 1 of 5", "--NL" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pages << " pages, asked for " << c.requested);
        BarView view(c.pages);
        PrintPreviewDialog dialog(&view);
        dialog.setPageNumber(c.requested);
        EXPECT_EQ(statusText(dialog), c.status);
        EXPECT_EQ(enabledButtons(dialog), c.buttons);
        EXPECT_EQ(dialog.previewWidget()->scrollBar()->value(), dialog.currentPage());
        // The bar runs from 0 to pages - 1; std::max keeps the maximum at 0, not -1, when there
        // are no pages.
        EXPECT_EQ(dialog.previewWidget()->scrollBar()->maximum(), std::max(c.pages - 1, 0));
    }
}

TEST_F(PrintPreviewTest, KeysButtonsAndTheScrollBarMoveThroughThePages)
{
    BarView view(4);
    PrintPreviewDialog dialog(&view);
    showAndActivate(&dialog);
    dialog.setFocus();
    QTest::keyClick(&dialog, Qt::Key_PageDown);
    EXPECT_EQ(dialog.currentPage(), 1);
    QTest::keyClick(&dialog, Qt::Key_End);
    EXPECT_EQ(dialog.currentPage(), 3);
    // Already on the last page, index 3 of 4, so a further step must change nothing.
    QTest::keyClick(&dialog, Qt::Key_PageDown);
    EXPECT_EQ(dialog.currentPage(), 3);
    QTest::keyClick(&dialog, Qt::Key_PageUp);
    EXPECT_EQ(dialog.currentPage(), 2);
    QTest::keyClick(&dialog, Qt::Key_Home);
    EXPECT_EQ(dialog.currentPage(), 0);
    QTest::mouseClick(button(dialog, "&Last"), Qt::LeftButton);
    EXPECT_EQ(dialog.currentPage(), 3);
    QTest::mouseClick(button(dialog, "&Previous"), Qt::LeftButton);
    EXPECT_EQ(statusText(dialog), "Page 3 of 4");
    // The link works both ways: moving the bar turns the page as well.
    dialog.previewWidget()->scrollBar()->setValue(1);
    EXPECT_EQ(statusText(dialog), "Page 2 of 4");
    // Closing counts as a rejection and hides the dialog.
    QTest::mouseClick(button(dialog, "&Close"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(dialog.isHidden());
}

TEST_F(PrintPreviewTest, TheLayoutComesFromThePageSettings)
{
    // One view serves both dialogs below, and each new dialog overwrites the stored layout.
    BarView view(1);
    {
        setPage(0, "Portrait", 25);
        PrintPreviewDialog dialog(&view);
        // The pixel figures below hold only at 96 dpi, so the test stops here on another
        // resolution.
        ASSERT_EQ(dialog.previewWidget()->logicalDpiX(), 96);
        const PrintPageLayout& layout = view.stored;
        EXPECT_EQ(layout.kind, 1);
        EXPECT_EQ(layout.pageWidth, 210);
        EXPECT_EQ(layout.pageHeight, 297);
        // A QRect made from two points includes both. 210 - 2 * 25 = 160 millimetres run from 25
        // to 184, and 297 - 50 = 247 run from 25 to 271.
        EXPECT_EQ(layout.printableMillimetres, QRect(QPoint(25, 25), QPoint(184, 271)));
        // 96 * 160 / 25.4 = 604.7 and 96 * 247 / 25.4 = 933.5, truncated.
        EXPECT_EQ(layout.printablePixels.topLeft(), QPoint(94, 94));
        // The origin above is cut off in the same way: 96 * 25 / 25.4 = 94.49 becomes 94.
        EXPECT_EQ(layout.printablePixels.width(), 604);
        EXPECT_EQ(layout.printablePixels.height(), 933);
        EXPECT_EQ(layout.view, &view);
        EXPECT_EQ(layout.metrics, dialog.previewWidget());
        EXPECT_EQ(layout.painter, view.begun.painter);
        EXPECT_EQ(view.begun.pageWidth, 210);
        EXPECT_EQ(view.begun.view, &view);
    }
    {
        // Landscape swaps the sheet before the margins come off.
        setPage(2, "Landscape", 10);
        PrintPreviewDialog dialog(&view);
        EXPECT_EQ(view.stored.pageWidth, 279);
        EXPECT_EQ(view.stored.pageHeight, 215);
        // 279 - 20 = 259 runs from 10 to 268, and 215 - 20 = 195 from 10 to 204.
        EXPECT_EQ(view.stored.printableMillimetres, QRect(QPoint(10, 10), QPoint(268, 204)));
    }
}

TEST_F(PrintPreviewTest, TheViewDrawsTheCurrentPageIntoTheScaledSheet)
{
    setPage(0, "Portrait", 25);
    BarView view(3);
    PrintPreviewDialog dialog(&view);
    dialog.resize(500, 640);
    showAndActivate(&dialog);
    PreviewWidget* preview = dialog.previewWidget();

    // The sheet fits the height (minus 20) and is centred left of the scroll bar.
    const int available = preview->scrollBar()->x();
    // Takes the smaller of the real height and the height a sheet of full width would need. With
    // 600 high and 480 available, 480 * 297 / 210 = 678, so dh is 580 and dw is 410. The integer
    // divisions cut off fractions, so their order matters.
    const int dh = std::min(preview->height(), available * 297 / 210) - 20;
    const int dw = 210 * dh / 297;
    const int x0 = available / 2 - dw / 2;
    const int y0 = preview->height() / 2 - dh / 2;
    // The outline takes one pixel on each side. A sheet 210 mm wide is 793.7 pixels at 96 dpi, so
    // dw = 410 gives 408 / 793.7 = 0.514.
    const double scale = (dw - 2) / (96 / 25.4) / 210;
    // Aims at the middle of the bars: they start at the top margin of 94 and are 200 high.
    const int row = y0 + 1 + int((94 + 100) * scale);

    auto countBars = [&] {
        const QImage image = grabImage(preview);
        EXPECT_EQ(pixelColour(image, x0, y0 + dh / 2), QColor(Qt::black)) << "outline";
        EXPECT_EQ(pixelColour(image, x0 + 2, y0 + dh / 2), QColor(Qt::white)) << "margin";
        int bars = 0;
        bool inBar = false;
        // Starts and stops inside the black outline, which would otherwise count as a bar.
        for (int x = x0 + 1; x < x0 + dw - 3; ++x) {
            const bool black = pixelColour(image, x, row) == QColor(Qt::black);
            // Adds one only where black begins, so a bar counts once however wide it is.
            bars += black && !inBar;
            inBar = black;
        }
        return bars;
    };
    EXPECT_EQ(countBars(), 1);
    // The first bar begins at the printable area's left edge, scaled.
    EXPECT_EQ(
        pixelColour(grabImage(preview), x0 + 1 + int(94 * scale) + 1, row), QColor(Qt::black));
    dialog.lastPage();
    EXPECT_EQ(countBars(), 3);

    EXPECT_TRUE(view.paintingInBegin);
    EXPECT_TRUE(view.paintingInPrint);
    ASSERT_GE(view.calls.size(), 3u);
    EXPECT_EQ(view.calls[0], "begin");
    EXPECT_EQ(view.calls[1], "layout");
    // The number of paints is not fixed, so only the kind of call is checked: after the first two
    // there is no second begin or layout, and no end while the dialog is open.
    for (size_t i = 2; i < view.calls.size(); ++i)
        EXPECT_EQ(view.calls[i].rfind("page ", 0), 0u) << view.calls[i];
}

TEST_F(PrintPreviewTest, AViewWithoutPagesIsStillAskedForPageZero)
{
    BarView view(0);
    PrintPreviewDialog dialog(&view);
    showAndActivate(&dialog);
    (void)grabImage(dialog.previewWidget());
    // back() needs a log that is not empty.
    ASSERT_FALSE(view.calls.empty());
    EXPECT_EQ(view.calls.back(), "page 0");
}
