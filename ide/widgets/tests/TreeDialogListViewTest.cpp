/*
 * Checks a tree whose rows are addressed by slash-separated paths: how addPath and setCurrentPath
 * create rows, how itemPath and currentPath turn them back into text, and which image a row shows.
 * Most checks flatten the tree with rows() and compare the list, so they cover both structure and
 * order.
 */
#include "ide/widgets/TreeDialogListView.h"

#include "ide/widgets/KitImages.h"
#include "ide/widgets/tests/WidgetTestSupport.h"

#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace {

// Every row as its path, in the tree's order.
QStringList rows(TreeDialogListView& tree)
{
    // The iterator visits a parent before its children, so a row added late still appears right
    // below its parent's earlier rows.
    QStringList paths;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        paths << tree.itemPath(*it);
    return paths;
}

bool shows(QTreeWidgetItem* row, KitImage image)
{
    // Compares the pixels, because two pixmaps with the same content need not be the same object.
    return row->data(0, Qt::DecorationRole).value<QPixmap>().toImage() == kitImage(image).toImage();
}

} // namespace

TEST(TreeDialogListView, PathsNameOneRowPerComponentInTheOrderAdded)
{
    struct Case {
        QStringList added;
        QStringList rows;
    };
    // Empty components are dropped, so "a//b/" and "a/b" name one row. Rows aren't sorted, but
    // "z/y" is listed under "z" although "a" was added before it. Components differ by case.
    const Case cases[] = {
        { { "Text Editor/General", "Text Editor/Tabs", "Text Editor/General" },
            { "Text Editor", "Text Editor/General", "Text Editor/Tabs" } },
        { { "a//b/", "a/b", "/a/c" }, { "a", "a/b", "a/c" } },
        { { "z", "a", "z/y" }, { "z", "z/y", "a" } },
        { { "A", "a" }, { "A", "a" } },
    };
    for (const Case& c : cases) {
        TreeDialogListView tree;
        for (const QString& path : c.added)
            tree.addPath(path);
        EXPECT_EQ(rows(tree), c.rows) << c.added.join(", ").toStdString();
    }
    TreeDialogListView tree;
    // A path of separators alone has no component, so there is no row to return and none is made.
    EXPECT_EQ(tree.addPath("//"), nullptr);
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    QTreeWidgetItem* row = tree.addPath("a/b");
    EXPECT_EQ(tree.addPath("a//b/"), row);
}

TEST(TreeDialogListView, SetCurrentPathMakesAndSelectsTheRow)
{
    TreeDialogListView tree;
    tree.addPath("General");
    tree.setCurrentPath("Debugger//Breakpoints/");
    // The test doesn't call show(); setCurrentPath makes the tree visible itself.
    EXPECT_TRUE(tree.isVisible());
    EXPECT_EQ(tree.currentPath(), "Debugger/Breakpoints");
    ASSERT_NE(tree.currentItem(), nullptr);
    EXPECT_TRUE(tree.currentItem()->isSelected());
    EXPECT_EQ(rows(tree), (QStringList { "General", "Debugger", "Debugger/Breakpoints" }));
}

TEST(TreeDialogListView, ItemPathTrimsWhatCurrentPathKeeps)
{
    TreeDialogListView tree;
    tree.setCurrentPath(" Editor /  Tabs");
    // currentPath returns the spaces around each component, itemPath strips them. For such a row
    // the two texts differ and can't be compared with each other.
    EXPECT_EQ(tree.currentPath(), " Editor /  Tabs");
    EXPECT_EQ(tree.itemPath(tree.currentItem()), "Editor/Tabs");
    EXPECT_EQ(tree.itemPath(nullptr), "");
    tree.setCurrentItem(nullptr);
    EXPECT_EQ(tree.currentPath(), "");
}

TEST(TreeDialogListView, ImagesFollowSelectionAndOpenState)
{
    TreeDialogListView tree;
    QTreeWidgetItem* first = tree.addPath("Options/First");
    QTreeWidgetItem* second = tree.addPath("Options/Second");
    QTreeWidgetItem* folder = first->parent();
    EXPECT_TRUE(shows(folder, KitImage::FolderClosed));
    EXPECT_TRUE(shows(first, KitImage::TreeDialogLeaf));
    tree.setCurrentPath("Options/First");
    EXPECT_TRUE(shows(first, KitImage::TreeDialogSelectedLeaf));
    EXPECT_TRUE(shows(second, KitImage::TreeDialogLeaf));
    // Changing the current item directly, without setCurrentPath, must also swap both leaves'
    // images.
    tree.setCurrentItem(second);
    EXPECT_TRUE(shows(first, KitImage::TreeDialogLeaf));
    EXPECT_TRUE(shows(second, KitImage::TreeDialogSelectedLeaf));
    folder->setExpanded(true);
    EXPECT_TRUE(shows(folder, KitImage::FolderOpen));
    folder->setExpanded(false);
    EXPECT_TRUE(shows(folder, KitImage::FolderClosed));
    // If the two leaf images were equal, the selection checks above would pass whatever was shown.
    EXPECT_FALSE(kitImage(KitImage::TreeDialogLeaf).toImage()
        == kitImage(KitImage::TreeDialogSelectedLeaf).toImage());
}
