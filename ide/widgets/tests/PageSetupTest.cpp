/*
 * Checks the paper tables, the drawing of the page preview and the dialog that holds a preview.
 * Drawing is tested by grabbing the widget as an image and looking for black pixels in
 * drawnPage(), so the outline colour matters to these tests. The dialog tests share a fixture that
 * makes a fresh dialog for each test and finds its controls by object name. They follow a value
 * from a setter, key press or click to the preview and to the dialog's own accessors.
 */
#include "ide/widgets/PageSetupDialog.h"

#include "ide/widgets/PaperSizes.h"
#include "ide/widgets/tests/WidgetTestSupport.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Drawn {
    QRect sheet;
    QRect printable; // empty when no dotted rectangle is drawn
};

// The sheet is the bounding box of the black pixels on its outline; the printable area's
// left and top are the first black pixels inside it.
Drawn drawnPage(PagePreviewWidget& preview)
{
    const QImage image = grabImage(&preview);
    QRect sheet;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)) == Qt::black)
                sheet |= QRect(x, y, 1, 1);
    Drawn drawn { sheet, {} };
    QRect inner;
    // QRect's bottom() and right() are inclusive, so starting at + 1 and stopping before them
    // skips the sheet's outline. With nothing black inside, the result stays a null QRect.
    for (int y = sheet.top() + 1; y < sheet.bottom(); ++y)
        for (int x = sheet.left() + 1; x < sheet.right(); ++x)
            if (QColor(image.pixel(x, y)) == Qt::black)
                inner |= QRect(x, y, 1, 1);
    drawn.printable = inner;
    return drawn;
}

QStringList itemTexts(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

QImage iconImage(const QComboBox* combo, int index)
{
    return combo->itemIcon(index).pixmap(combo->iconSize()).toImage();
}

} // namespace

TEST(PaperSizes, NamesAndSizesOfTheCodes)
{
    struct Case {
        int code;
        const char* name;
        QSize points;
        QSize millimetres;
    };
    const QSize a4Points(595, 842);
    const QSize a4Millimetres(210, 297);
    // A point is 1/72 inch, so the 210 mm of A4 are 595.3 points. One column cannot simply be
    // computed from the other, though: the 540 points of Executive are 190.5 mm, listed as 190.
    // Ledger and Tabloid are the same sheet with its sides swapped.
    const Case cases[] = {
        { 0, "A4", a4Points, a4Millimetres },
        { 1, "B5 (JIS)", { 499, 709 }, { 176, 250 } },
        { 4, "Executive", { 540, 720 }, { 190, 254 } },
        { 25, "Envelope #10", { 298, 683 }, { 105, 241 } },
        { 28, "Ledger", { 1225, 791 }, { 432, 279 } },
        { 29, "Tabloid", { 791, 1225 }, { 279, 432 } },
        // No dimensions of their own: the previews draw A4 for them.
        { 30, "Custom", a4Points, a4Millimetres },
        { 31, "Unknown", a4Points, a4Millimetres },
        { -1, "Unknown", a4Points, a4Millimetres },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(pageSizeName(c.code), c.name);
        EXPECT_EQ(paperSizePoints(c.code), c.points);
        EXPECT_EQ(paperSizeMillimetres(c.code), c.millimetres);
    }
    const std::pair<int, const char*> sources[] = { { 0, "Only One" }, { 9, "Large format" },
        { 12, "Form Source" }, { 13, "Unknown" }, { -1, "Unknown" } };
    for (const auto& [code, name] : sources)
        EXPECT_EQ(paperSourceName(code), name) << code;
}

TEST(PagePreview, DrawsThePageToScaleWithItsPrintableArea)
{
    struct Case {
        const char* what;
        int size;
        QPageLayout::Orientation orientation;
        int margins;
        QRect sheet;
        QRect printable;
    };
    // The widget is 200 x 300, and 10 pixels stay free at the two sides that limit the sheet.
    // Fractions are dropped: a sheet 127 high starts at (300 - 127) / 2 = 86, and portrait A4 is
    // 280 * 595 / 842 = 197 wide and starts at 1. The printable area loses the margin on both
    // sides, so 180 - 2 * 9 = 162.
    const Case cases[] = {
        // 180 x 180*595/842; 15 mm are 43 points, 43*180/842 = 9 and 43*127/595 = 9 pixels.
        { "landscape A4", 0, QPageLayout::Landscape, 15, QRect(10, 86, 180, 127),
            QRect(19, 95, 162, 109) },
        // 25 mm are 71 points: 71*197/595 = 23 and 71*280/842 = 23 pixels.
        { "portrait A4", 0, QPageLayout::Portrait, 25, QRect(1, 10, 197, 280),
            QRect(24, 33, 151, 234) },
        // Ledger is stored wider than tall, so in portrait it is fitted to the width.
        { "portrait Ledger", 28, QPageLayout::Portrait, 15, QRect(10, 92, 180, 116),
            QRect(16, 98, 168, 104) },
        { "landscape Tabloid", 29, QPageLayout::Landscape, 15, QRect(10, 92, 180, 116),
            QRect(16, 98, 168, 104) },
        // Margins whose pixels fill the page leave only the sheet.
        { "margins filling the page", 0, QPageLayout::Landscape, 300, QRect(10, 86, 180, 127),
            QRect() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PagePreviewWidget preview;
        preview.resize(200, 300);
        preview.setPageSize(c.size);
        preview.setOrientation(c.orientation);
        // The preview takes 300 mm as given; the limits of 1 and 250 apply to the margins the
        // dialog shows. 300 mm are 850 points, or 850 * 180 / 842 = 181 pixels, more than the
        // sheet's 180.
        for (auto setter : { &PagePreviewWidget::setLeftMargin, &PagePreviewWidget::setRightMargin,
                 &PagePreviewWidget::setTopMargin, &PagePreviewWidget::setBottomMargin })
            (preview.*setter)(c.margins);
        const Drawn drawn = drawnPage(preview);
        EXPECT_EQ(drawn.sheet, c.sheet);
        if (c.printable.isNull()) {
            EXPECT_TRUE(drawn.printable.isNull()) << drawn.printable.x();
        } else {
            EXPECT_EQ(drawn.printable.topLeft(), c.printable.topLeft());
            EXPECT_EQ(drawn.printable.bottomRight(), c.printable.bottomRight());
        }
    }
}

TEST(PagePreview, ASizeWithoutDimensionsIsDrawnAsA4)
{
    // No size is set on the reference, so the fallback must look exactly like what a fresh preview
    // draws.
    PagePreviewWidget a4;
    a4.resize(200, 300);
    const QImage expected = grabImage(&a4);
    for (int code : { 30, 31, -1, 1000 }) {
        PagePreviewWidget preview;
        preview.resize(200, 300);
        preview.setPageSize(code);
        EXPECT_EQ(grabImage(&preview), expected) << code;
    }
}

class PageSetupTest : public ::testing::Test {
protected:
    template <class T> T* child(const char* name)
    {
        T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
        // EXPECT is used because ASSERT only works in functions that return void. A missing name
        // is recorded as a failure and null is returned.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    PageSetupDialog dialog;
};

TEST_F(PageSetupTest, OffersThirtySizesAndElevenSources)
{
    EXPECT_EQ(dialog.objectName(), "QPageSetupDialog");
    EXPECT_EQ(dialog.windowTitle(), "Page Setup");
    const auto* sizes = child<QComboBox>("paperSizeCombo");
    const QStringList sizeNames = itemTexts(sizes);
    ASSERT_EQ(sizeNames.size(), 30);
    EXPECT_EQ(sizeNames.first(), "A4");
    EXPECT_EQ(sizeNames.last(), "Tabloid");
    // Index 24 is Envelope C5, just before Envelope #10 at 25. The loop collects the entries with
    // the same picture, so giving this icon to another size makes the test fail.
    const QImage envelope = iconImage(sizes, 24);
    EXPECT_NE(envelope, iconImage(sizes, 0));
    QStringList withEnvelope;
    for (int i = 0; i < sizes->count(); ++i)
        if (iconImage(sizes, i) == envelope)
            withEnvelope << sizeNames.at(i);
    EXPECT_EQ(withEnvelope, QStringList({ "Envelope C5", "Envelope #10", "Envelope DL" }));

    const QStringList sourceNames = itemTexts(child<QComboBox>("paperSourceCombo"));
    ASSERT_EQ(sourceNames.size(), 11);
    EXPECT_EQ(sourceNames.first(), "Lower");
    EXPECT_EQ(sourceNames.last(), "Cassette");

    EXPECT_EQ(dialog.leftMargin(), 15);
    EXPECT_EQ(dialog.bottomMargin(), 15);
    EXPECT_EQ(dialog.orientation(), QPageLayout::Portrait);
    EXPECT_EQ(dialog.pageSize(), 0);
}

TEST_F(PageSetupTest, MarginsOutsideTheRangeShowClampedWhileThePreviewKeepsThemUntilTheNextChange)
{
    // Each spin box change copies every shown margin into the preview; the value passed
    // lands there last.
    dialog.setLeftMargin(0);
    // The box goes from 15 to 1, that change copies 1 to the preview, and then the 0 that was
    // passed overwrites it.
    EXPECT_EQ(dialog.leftMargin(), 1);
    EXPECT_EQ(dialog.preview()->leftMargin(), 0);
    // The shown right margin must really change here, from 15 to 250, because QSpinBox signals
    // only a changed value. That signal is what takes the preview's left margin from 0 to 1.
    dialog.setRightMargin(300);
    EXPECT_EQ(dialog.rightMargin(), 250);
    EXPECT_EQ(dialog.preview()->rightMargin(), 300);
    EXPECT_EQ(dialog.preview()->leftMargin(), 1);
    dialog.setTopMargin(40);
    EXPECT_EQ(dialog.topMargin(), 40);
    EXPECT_EQ(dialog.preview()->topMargin(), 40);

    // A change in the dialog copies what the spin boxes show.
    auto* bottom = child<QSpinBox>("margin-bottom-spin");
    showAndActivate(&dialog);
    bottom->setFocus();
    QTest::keyClick(bottom, Qt::Key_Up);
    EXPECT_EQ(dialog.bottomMargin(), 16);
    EXPECT_EQ(dialog.preview()->leftMargin(), 1);
    EXPECT_EQ(dialog.preview()->rightMargin(), 250);
    EXPECT_EQ(dialog.preview()->bottomMargin(), 16);
}

TEST_F(PageSetupTest, SizeAndOrientationReachThePreviewAndTheAccessors)
{
    dialog.setOrientation(QPageLayout::Landscape);
    dialog.setPageSize(28);
    EXPECT_EQ(dialog.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(dialog.preview()->orientation(), QPageLayout::Landscape);
    EXPECT_EQ(dialog.pageSize(), 28);
    EXPECT_EQ(dialog.preview()->pageSize(), 28);
    auto* sizes = child<QComboBox>("paperSizeCombo");
    EXPECT_EQ(sizes->currentText(), "Ledger");

    showAndActivate(&dialog);
    sizes->setFocus();
    // Entries are in code order, so one step down from Ledger, 28, gives Tabloid, 29, the last
    // entry.
    QTest::keyClick(sizes, Qt::Key_Down);
    EXPECT_EQ(dialog.pageSize(), 29);
    EXPECT_EQ(dialog.preview()->pageSize(), 29);

    QTest::mouseClick(child<QRadioButton>("portraitRadioButton"), Qt::LeftButton);
    EXPECT_EQ(dialog.orientation(), QPageLayout::Portrait);
    EXPECT_EQ(dialog.preview()->orientation(), QPageLayout::Portrait);

    // A stored code without a list entry is kept as it is, and the preview shows A4.
    dialog.setPageSize(30);
    // The list's indices end at 29, so this value cannot be the combo box's current index.
    EXPECT_EQ(dialog.pageSize(), 30);
}

TEST_F(PageSetupTest, OkAcceptsAndCancelRejects)
{
    showAndActivate(&dialog);
    QTest::mouseClick(child<QPushButton>("OkButton"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(child<QPushButton>("OkButton")->isDefault());
    // OK has closed the dialog, so it is shown again. Rejected is also the result of a dialog not
    // yet finished, so checking Cancel first would pass even if the button did nothing.
    showAndActivate(&dialog);
    QTest::mouseClick(child<QPushButton>("CancelButton"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}
