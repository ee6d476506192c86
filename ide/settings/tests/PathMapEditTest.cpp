// The file mappings editor and the session's list form of the map.

#include "ide/settings/PathMapEdit.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The middle column holds the arrow, so joining the columns with blanks gives texts such as "a ->
// b".
QStringList rowTexts(const PathMapEdit& edit)
{
    QStringList rows;
    for (int i = 0; i < edit.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = edit.topLevelItem(i);
        rows << item->text(0) + " " + item->text(1) + " " + item->text(2);
    }
    return rows;
}

// The entries are put in out of order, and one key has an empty path, which stands for a file that
// was not found.
PathMap sampleMap()
{
    PathMap map;
    map[Path("/build/src/main.c")] = Path("/home/user/src/main.c");
    map[Path("/build/src/gone.c")] = Path();
    map[Path("/build/src/adc.s43")] = Path("/home/user/src/adc.s43");
    return map;
}

} // namespace

TEST(PathMap, StringListRoundTripAndOddLength)
{
    const PathMap map = sampleMap();
    const QStringList list = pathMapToStringList(map);
    // Keys and values alternate, sorted by key, so three entries give six strings. The empty path
    // is written as an empty string; leaving it out would shift all later pairs.
    EXPECT_EQ(list,
        (QStringList { "/build/src/adc.s43", "/home/user/src/adc.s43", "/build/src/gone.c", "",
            "/build/src/main.c", "/home/user/src/main.c" }));
    PathMap restored;
    // This entry must be gone after the reading, which replaces the map's contents instead of
    // adding to them.
    restored[Path("/stale")] = Path("/old");
    pathMapFromStringList(restored, list);
    EXPECT_EQ(pathMapToStringList(restored), list);

    // An odd-length list keeps its complete pairs; a repeated key keeps the later value.
    pathMapFromStringList(
        restored, { "/a.c", "/x/a.c", "/b.c", "/x/b.c", "/a.c", "/y/a.c", "/dangling" });
    EXPECT_EQ(pathMapToStringList(restored), (QStringList { "/a.c", "/y/a.c", "/b.c", "/x/b.c" }));

    // Paths compare case-sensitively, as the file system does.
    pathMapFromStringList(restored, { "/src/Main.c", "/1", "/src/main.c", "/2" });
    EXPECT_EQ(restored.size(), 2);

    // The return value tells a missing key from a key mapped to nothing. A miss gives false and
    // leaves value as it was, while gone.c gives true and sets value to an empty path.
    Path value("/untouched");
    EXPECT_FALSE(pathMapLookup(restored, Path("/none.c"), value));
    EXPECT_EQ(value.toString(), QStringLiteral("/untouched"));
    EXPECT_TRUE(pathMapLookup(sampleMap(), Path("/build/src/gone.c"), value));
    EXPECT_TRUE(value.isEmpty());
}

TEST(PathMapEdit, ListsSortedRowsAndDeleteRemovesTheCurrentOne)
{
    const PathMap owners = sampleMap();
    PathMapEdit edit(owners);
    EXPECT_TRUE(edit.isHeaderHidden());
    EXPECT_EQ(rowTexts(edit),
        (QStringList { "/build/src/adc.s43 -> /home/user/src/adc.s43",
            "/build/src/gone.c -> [File does not exist]",
            "/build/src/main.c -> /home/user/src/main.c" }));

    // No current row: Delete does nothing.
    edit.setCurrentItem(nullptr);
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.mappings().size(), 3);

    // In the sorted list row 1 is gone.c. The key has to remove both the row and its entry in the
    // editor's map.
    edit.setCurrentItem(edit.topLevelItem(1));
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(rowTexts(edit),
        (QStringList { "/build/src/adc.s43 -> /home/user/src/adc.s43",
            "/build/src/main.c -> /home/user/src/main.c" }));
    EXPECT_FALSE(edit.mappings().contains(Path("/build/src/gone.c")));
    // The owner's map is a separate copy: dropping the editor (Cancel) keeps it whole.
    EXPECT_EQ(owners.size(), 3);

    edit.deleteAllMappings();
    EXPECT_EQ(edit.topLevelItemCount(), 0);
    EXPECT_TRUE(edit.mappings().isEmpty());
    EXPECT_EQ(owners.size(), 3);
}

TEST(PathMapEdit, ContextMenuOffersDeleteMappingOnlyOnARow)
{
    PathMapEdit edit(sampleMap());
    struct Case {
        bool onItem;
        QStringList entries;
    };
    // The empty text in the first case is the separator between the two commands.
    const Case cases[] = {
        { true, { "&Delete Mapping", "", "Delete &All Mappings" } },
        { false, { "Delete &All Mappings" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.onItem);
        QStringList entries;
        // The menu request below does not return while the menu is open. The timer is therefore
        // set beforehand and fires inside the menu's own event loop, where it reads the entries
        // and closes the menu. If no menu appears, entries stays empty and the comparison fails.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // The texts are copied while the menu is still open, as it may not exist after the
            // request returns.
            for (QAction* action : menu->actions())
                entries << action->text();
            menu->close();
        });
        // A null item stands for a click beside the rows, where there is no mapping to delete.
        edit.contextMenuRequested(c.onItem ? edit.topLevelItem(0) : nullptr, QPoint(10, 10), 0);
        EXPECT_EQ(entries, c.entries);
    }
}
