/*
 * Builds list views in memory and checks their frame, sorting, expansion and item painting.
 * Painting is tested in two ways: a cell is painted into an image and compared with one drawn step
 * by step here, or a shown list is grabbed and single pixels are compared with its palette.
 * Sorting tests read the order of the top-level items after each suspend and resume, which must
 * come in pairs. Further tests cover row height, text colour, the focus frame and the folder icon,
 * which must follow the item's open state whichever way it changes.
 */
#include "ide/widgets/VindleListView.h"

#include "core/gui/GuiTextUtils.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/widgets/tests/WidgetTestSupport.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Top-level items only, in their present order, so the result shows the effect of sorting.
QStringList itemTexts(const QTreeWidget& list)
{
    QStringList texts;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        texts << list.topLevelItem(i)->text(0);
    return texts;
}

// The image of one cell as the item paints it.
QImage paintedCell(VindleListViewItem* item, int column, int width)
{
    QImage image(width, item->height(), QImage::Format_ARGB32);
    // A colour that the cell does not use, so that a pixel left unpainted shows up in the
    // comparison.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    item->paintCell(&painter, item->treeWidget()->palette(), column, width, Qt::AlignLeft);
    return image;
}

} // namespace

TEST(VindleListView, NewListHasTheFlatMidFrameAndKeepsTabKeys)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* list = new VindleListView(&window);
    // Gives Tab somewhere to go: without a second widget the list would keep the focus even if it
    // let the key through.
    auto* next = new QLineEdit(&window);
    layout->addWidget(list);
    layout->addWidget(next);
    EXPECT_EQ(list->frameShape(), QFrame::Box);
    EXPECT_EQ(list->frameShadow(), QFrame::Plain);
    EXPECT_EQ(list->lineWidth(), 1);
    EXPECT_EQ(list->focusPolicy(), Qt::ClickFocus);
    showAndActivate(&window);

    const QImage image = grabImage(list);
    const QColor mid = roleColour(list, QPalette::Mid);
    for (const QPoint& p : { QPoint(0, 0), QPoint(0, list->height() / 2),
             QPoint(list->width() - 1, list->height() - 1), QPoint(list->width() / 2, 0) })
        EXPECT_EQ(colourName(pixelColour(image, p.x(), p.y())), colourName(mid))
            << p.x() << "," << p.y();
    // One pixel further in the frame has ended, so it is a single line.
    EXPECT_NE(colourName(pixelColour(image, 1, list->height() / 2)), colourName(mid));

    list->setFocus();
    QTest::keyClick(list, Qt::Key_Tab);
    QTest::keyClick(list, Qt::Key_Backtab);
    EXPECT_TRUE(list->hasFocus());
}

TEST(VindleListView, MinimumSizeFollowsTheHeader)
{
    VindleListView list;
    EXPECT_EQ(list.minimumSizeHint(), QSize(40, 40));
    list.setHeaderHidden(true);
    // Without the header the minimum height drops from 40 to 15, while the width stays.
    EXPECT_EQ(list.minimumSizeHint(), QSize(40, 15));
}

TEST(VindleListView, NestedSuspensionRestoresTheLastSortingOnlyAtTheOutermostResume)
{
    VindleListView list;
    list.setColumnCount(2);
    for (const char* name : { "delta", "alpha", "charlie" })
        new VindleListViewItem(
            &list, { QString::fromLatin1(name), QString::fromLatin1(name).right(2) });
    // The arguments are the column and whether to sort ascending.
    list.setSorting(0, true);
    EXPECT_EQ(itemTexts(list), QStringList({ "alpha", "charlie", "delta" }));

    list.suspendSorting();
    // A second level: the first resume below must leave sorting off, and only the second one sorts
    // the new item in.
    list.suspendSorting();
    new VindleListViewItem(&list, { QStringLiteral("bravo"), QStringLiteral("vo") });
    // While sorting is suspended a new item is simply appended.
    EXPECT_EQ(itemTexts(list).last(), "bravo");
    list.resumeSorting();
    EXPECT_FALSE(list.isSortingEnabled());
    EXPECT_EQ(itemTexts(list).last(), "bravo");
    list.resumeSorting();
    EXPECT_EQ(itemTexts(list), QStringList({ "alpha", "bravo", "charlie", "delta" }));

    // Given while suspended, a sorting applies at once and is the one restored.
    list.suspendSorting();
    list.setSorting(0, false);
    EXPECT_EQ(itemTexts(list), QStringList({ "delta", "charlie", "bravo", "alpha" }));
    new VindleListViewItem(&list, { QStringLiteral("echo"), QStringLiteral("ho") });
    // This nested suspension must not replace the remembered descending order. If it did, "echo"
    // would not be sent to the top by the last resume.
    list.suspendSorting();
    list.resumeSorting();
    list.resumeSorting();
    EXPECT_EQ(itemTexts(list).first(), "echo");
    EXPECT_EQ(list.sortColumn(), 0);
    EXPECT_FALSE(list.sortAscending());
}

TEST(VindleListView, AChosenSortIndicatorOutlastsEverySortingAgain)
{
    VindleListView list;
    list.setColumnCount(2);
    new VindleListViewItem(&list, { QStringLiteral("beta"), QStringLiteral("1") });
    new VindleListViewItem(&list, { QStringLiteral("alpha"), QStringLiteral("2") });
    // Until a choice, sorting shows the indicator.
    list.setSorting(0, true);
    EXPECT_TRUE(list.header()->isSortIndicatorShown());

    list.setShowSortIndicator(false);
    EXPECT_FALSE(list.header()->isSortIndicatorShown());
    // Turning sorting on in a QTreeWidget shows the header's indicator by itself, so the choice
    // has to be applied again on each such call, and likewise after the resume below.
    list.setSorting(1, true);
    EXPECT_FALSE(list.header()->isSortIndicatorShown());
    list.suspendSorting();
    list.resumeSorting();
    EXPECT_FALSE(list.header()->isSortIndicatorShown());
    // Sorted by the second column, "1" before "2": hiding the indicator does not turn off the
    // sorting.
    EXPECT_EQ(itemTexts(list), QStringList({ "beta", "alpha" }));

    list.setShowSortIndicator(true);
    list.setSorting(0, true);
    EXPECT_TRUE(list.header()->isSortIndicatorShown());
}

TEST(VindleListView, ExpandAndCollapseActOnTheCurrentSubtree)
{
    VindleListView list;
    auto* root = new VindleListViewItem(&list, { QStringLiteral("Solution") });
    auto* project = new VindleListViewItem(root, { QStringLiteral("Project") });
    auto* folder = new VindleListViewItem(project, { QStringLiteral("Folder") });
    new VindleListViewItem(folder, { QStringLiteral("main.c") });
    auto* other = new VindleListViewItem(&list, { QStringLiteral("Other") });
    auto* otherChild = new VindleListViewItem(other, { QStringLiteral("leaf") });
    new VindleListViewItem(otherChild, { QStringLiteral("deeper") });

    // No current item: both do nothing.
    list.setCurrentItem(nullptr);
    list.expandAll();
    EXPECT_FALSE(root->isExpanded());

    list.setCurrentItem(root);
    list.expandAll();
    EXPECT_TRUE(root->isExpanded());
    EXPECT_TRUE(project->isExpanded());
    EXPECT_TRUE(folder->isExpanded());
    // The neighbouring tree stays closed, as only the current item's subtree is opened.
    EXPECT_FALSE(other->isExpanded());

    // The first top-level item stays open; its descendants close.
    list.collapseAll();
    EXPECT_TRUE(root->isExpanded());
    EXPECT_FALSE(project->isExpanded());
    EXPECT_FALSE(folder->isExpanded());

    list.setCurrentItem(other);
    list.expandAll();
    EXPECT_TRUE(otherChild->isExpanded());
    list.collapseAll();
    // This item is the second at top level, so unlike the first one it is closed along with its
    // descendants.
    EXPECT_FALSE(other->isExpanded());
    EXPECT_FALSE(otherChild->isExpanded());
}

TEST(VindleListViewItem, OverflowingTextIsShortenedUnlessFixedPitch)
{
    VindleListView list;
    const QString text = QStringLiteral("a_rather_long_symbol_name_that_overflows");
    auto* item = new VindleListViewItem(&list, { text });
    const int width = 80;
    struct Case {
        bool fixed;
        bool withPixmap;
    };
    // Plain text, fixed pitch text and text behind a pixmap; the width of 80 is too narrow for the
    // text in each of them.
    for (const Case& c : { Case { false, false }, Case { true, false }, Case { false, true } }) {
        item->setFixedFont(c.fixed);
        item->setPixmap(0, c.withPixmap ? closedFolderImage() : QPixmap());
        const QImage cell = paintedCell(item, 0, width);

        const QFont font = VindleListViewItem::itemFont(&list, 0, false, false, c.fixed);
        const QFontMetrics metrics(font);
        // Text starts at 4, or 9 pixels behind the pixmap's width, and may run to the right edge
        // of the cell. For a pixmap 16 wide that is x = 25 with 55 pixels available, and without
        // one x = 4 with 76; both end at 80.
        const int x = c.withPixmap ? closedFolderImage().width() + 9 : 4;
        const int available = width - 4 - (c.withPixmap ? closedFolderImage().width() + 5 : 0);
        const QString expected = c.fixed ? text : elideText(text, metrics, available);
        // Makes sure that the text really was shortened where it should be, so the image
        // comparison below cannot pass on a text that happens to fit.
        ASSERT_EQ(expected.endsWith(QLatin1String("...")), !c.fixed);
        // The expected cell, drawn in the order background, pixmap, text. Font and pen come from
        // the item's own functions, so only the placement and the shortening are fixed here.
        QImage wanted(width, item->height(), QImage::Format_ARGB32);
        wanted.fill(list.palette().color(QPalette::Base));
        QPainter painter(&wanted);
        if (c.withPixmap)
            painter.drawPixmap(2, (item->height() - 16) / 2, closedFolderImage());
        painter.setFont(font);
        painter.setPen(item->textColor());
        painter.drawText(QRect(x, 0, available, item->height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, expected);
        painter.end();
        EXPECT_EQ(cell, wanted) << "fixed " << c.fixed << " pixmap " << c.withPixmap;
    }
}

TEST(VindleListViewItem, SelectionHighlightsOnlyTheFirstColumnsText)
{
    VindleListView list;
    list.setColumnCount(2);
    // Without the root decoration the first column begins at x = 0, which the computed text
    // position relies on.
    list.setRootIsDecorated(false);
    list.resize(400, 200);
    // The list is wider than this column, so the scan over the viewport also covers the second
    // column, where no highlight may appear.
    list.header()->resizeSection(0, 200);
    auto* plain
        = new VindleListViewItem(&list, { QStringLiteral("Counter"), QStringLiteral("0x0200") });
    auto* folder = new FolderListViewItem(&list, QStringLiteral("Sources"));
    folder->setText(1, QStringLiteral("3 files"));
    // The dotted focus frame crosses the highlight; it has a test of its own.
    list.setShowFocus(false);
    showAndActivate(&list);

    const QColor highlight = roleColour(&list, QPalette::Highlight);
    const QColor base = roleColour(&list, QPalette::Base);
    for (VindleListViewItem* item :
        { static_cast<VindleListViewItem*>(plain), static_cast<VindleListViewItem*>(folder) }) {
        list.clearSelection();
        item->setSelected(true);
        // Lets the list handle pending events before it is measured and grabbed.
        QApplication::processEvents();
        const QRect row = list.visualItemRect(item);
        const QImage image = list.viewport()->grab().toImage();
        const QFontMetrics metrics(list.font());
        const int textLeft = item->pixmap(0).isNull() ? 4 : item->pixmap(0).width() + 9;
        const QRect bounds = metrics.boundingRect(
            QRect(textLeft, 0, 200, row.height()), Qt::AlignLeft, item->text(0));
        // The highlight reaches 2 pixels beyond the measured text on either side.
        const int from = bounds.left() - 2;
        const int to = bounds.right() + 2;
        // The row's top line is read because the letters leave it free; further down their own
        // colour would break up the highlight.
        const int y = row.top();
        for (int x = 0; x < list.viewport()->width(); ++x) {
            const bool inside = x >= from && x <= to;
            const QColor pixel = pixelColour(image, x, y);
            if (inside)
                EXPECT_EQ(colourName(pixel), colourName(highlight)) << x;
            else if (!item->pixmap(0).isNull() && x >= 2 && x < 18)
                continue; // the folder icon sits on the Base background, outside
            else
                EXPECT_NE(colourName(pixel), colourName(highlight)) << x;
        }
        if (!item->pixmap(0).isNull()) {
            // The pixmap's transparent corner shows Base, not the highlight.
            EXPECT_EQ(colourName(pixelColour(image, 2, y)), colourName(base));
        }
    }
}

TEST(VindleListViewItem, FlagsRemeasureTheRowAndColourFollowsTheList)
{
    VindleListView list;
    auto* item = new VindleListViewItem(&list, { QStringLiteral("tall") });
    QPixmap tall(16, 40);
    tall.fill(Qt::red);
    item->setPixmap(0, tall);
    const int fontHeight = QFontMetrics(list.font()).height();
    // The row is as high as the taller of font and pixmap, here the 40 pixels of the pixmap.
    EXPECT_EQ(item->height(), std::max(fontHeight, 40));
    item->setBold(true);
    EXPECT_EQ(item->height(), 40);
    // The flags after the column are bold, underlined and fixed pitch, in this order.
    EXPECT_EQ(VindleListViewItem::itemFont(&list, 0, true, false, false).weight(), QFont::Bold);

    // A bold list still shows its items in normal weight unless they are bold.
    QFont boldList = list.font();
    boldList.setWeight(QFont::Bold);
    list.setFont(boldList);
    EXPECT_EQ(VindleListViewItem::itemFont(&list, 0, false, true, false).weight(), QFont::Normal);
    EXPECT_TRUE(VindleListViewItem::itemFont(&list, 0, false, true, false).underline());

    EXPECT_EQ(item->textColor(), list.palette().color(QPalette::Text));
    item->setColor(Qt::darkRed);
    EXPECT_EQ(item->textColor(), QColor(Qt::darkRed));
    // An invalid colour removes the item's own one, so it follows the list's palette again,
    // including a change made afterwards.
    item->setColor(QColor());
    QPalette changed = list.palette();
    changed.setColor(QPalette::Text, QColor(10, 20, 30));
    list.setPalette(changed);
    EXPECT_EQ(item->textColor(), QColor(10, 20, 30));
}

TEST(VindleListViewItem, FocusFrameFollowsTheShowFocusOption)
{
    // A style that draws the focus frame for mouse focus too.
    const std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
    VindleListView list;
    // setStyle does not take ownership, so the style is declared before the list and thereby
    // outlives it.
    list.setStyle(windows.get());
    list.setRootIsDecorated(false);
    list.resize(300, 120);
    auto* item = new VindleListViewItem(&list, { QStringLiteral("current") });
    new VindleListViewItem(&list, { QStringLiteral("other") });
    showAndActivate(&list);
    list.setFocus();
    // NoUpdate makes the item current without selecting it; a selection highlight would otherwise
    // be part of the images.
    list.setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    QApplication::processEvents();
    ASSERT_TRUE(list.hasFocus());
    const QImage focused = list.viewport()->grab().toImage();
    list.setShowFocus(false);
    // The list still has the focus here, only the option is off.
    const QImage withoutFocus = list.viewport()->grab().toImage();
    list.clearFocus();
    // The option is on again, so a missing frame in the next image is due to the lost focus alone.
    // That image must equal the previous one: the option takes away the frame and nothing else.
    list.setShowFocus(true);
    QApplication::processEvents();
    const QImage unfocused = list.viewport()->grab().toImage();
    EXPECT_NE(focused, unfocused);
    EXPECT_EQ(withoutFocus, unfocused);
}

TEST(FolderListViewItem, IconFollowsTheOpenState)
{
    VindleListView list;
    auto* folder = new FolderListViewItem(&list, QStringLiteral("Source Files"));
    new VindleListViewItem(folder, { QStringLiteral("main.c") });
    // Compared as images, since QPixmap offers no comparison of its contents.
    EXPECT_EQ(folder->pixmap(0).toImage(), closedFolderImage().toImage());
    folder->setOpen(true);
    EXPECT_EQ(folder->pixmap(0).toImage(), openFolderImage().toImage());
    // Opened by the user through the tree, too.
    list.collapseItem(folder);
    EXPECT_EQ(folder->pixmap(0).toImage(), closedFolderImage().toImage());
    list.expandItem(folder);
    EXPECT_EQ(folder->pixmap(0).toImage(), openFolderImage().toImage());
}
