/*
 * Checks the widgets and actions that are bound to one environment setting each, the file filter
 * table, and the hook that gives dialogs their property grid. The bound controls are driven from
 * both ends: a write to the setting must show in the control, and a key press, trigger or history
 * entry must reach the setting. The fixture gives each of its tests a fresh settings object and
 * removes the values they write. The last test installs makers that are shared beyond it, so it
 * resets them at its end.
 */
#include "ide/widgets/PropertyControls.h"
#include "ide/settings/PropertyControlsInstall.h"
#include "ide/settings/PropertyListView.h"

#include "core/EnvironmentSettings.h"
#include "ide/widgets/FindDialog.h"
#include "ide/widgets/PropertyGrid.h"

#include <QActionGroup>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The destructor removes the three settings that tests of this fixture write, so a later test does
// not start from a value left behind. A test that writes a further setting has to add it here.
struct SettingsFixture : public ::testing::Test {
    EnvironmentSettings settings;
    SettingsFixture() { settings.defineProperties(QStringLiteral("/opt/orvane")); }
    ~SettingsFixture() override
    {
        settings.findMatchCase->remove();
        settings.findHistory->remove();
        settings.editorUndoMode->remove();
    }
};

} // namespace

TEST_F(SettingsFixture, CheckBoxWritesWhenToggledAndFollowsOutsideWritesSilently)
{
    EnvironmentPropertyValue* matchCase = settings.findMatchCase;
    // Sets a known start before the box is built, so that the later write of true is a real
    // change.
    matchCase->setValue(false);
    PropertyCheckBox box(matchCase, QStringLiteral("Match &case"));
    EXPECT_FALSE(box.isChecked());
    EXPECT_EQ(box.text(), "Match &case");
    EXPECT_EQ(box.whatsThis(), matchCase->propertyClass()->description());

    // Both spies start after the box is built, so they count only what the steps below cause.
    QSignalSpy written(&settings, &EnvironmentSettings::settingChanged);
    QSignalSpy toggled(&box, &QCheckBox::toggled);
    matchCase->setValue(true);
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(toggled.count(), 0) << "following the setting emits nothing";
    EXPECT_EQ(written.count(), 1) << "and writes nothing back";

    box.show();
    QTest::keyClick(&box, Qt::Key_Space);
    EXPECT_FALSE(box.isChecked());
    EXPECT_EQ(matchCase->stringValue(), "No");
    // One write came from the outside change and one from the key press.
    EXPECT_EQ(written.count(), 2);
}

TEST_F(SettingsFixture, ValueActionsOfAGroupFollowTheSettingAndWriteTheirText)
{
    EnvironmentPropertyValue* mode = settings.editorUndoMode;
    QObject window;
    QActionGroup group(&window);
    // Exclusivity is what unchecks the first action when the second is triggered further down.
    group.setExclusive(true);
    const QStringList texts { "Individual Characters", "Individual Words" };
    QList<PropertyValueAction*> actions;
    for (const QString& text : texts) {
        actions << new PropertyValueAction(mode, text, text, QKeySequence(), &window, "undo-mode");
        group.addAction(actions.back());
    }
    EXPECT_EQ(actions[0]->iconText(), "Undo and Redo Behavior");
    EXPECT_EQ(actions[0]->text(), "Individual Characters");
    EXPECT_FALSE(actions[0]->isChecked()) << "not switched on at construction";
    EXPECT_FALSE(actions[1]->isChecked());

    mode->setValue(QStringLiteral("Individual Characters"));
    EXPECT_TRUE(actions[0]->isChecked());
    // Triggering stores the action's own text, here "Individual Words", as the setting's value.
    actions[1]->trigger();
    EXPECT_EQ(mode->stringValue(), "Individual Words");
    EXPECT_FALSE(actions[0]->isChecked());
    // A value no action stands for leaves the group's choice as it was.
    mode->setValue(QStringLiteral("Whole Of Last Insertion"));
    EXPECT_TRUE(actions[1]->isChecked());
}

TEST_F(SettingsFixture, HistoryComboKeepsTenEntriesMostRecentFirst)
{
    EnvironmentPropertyValue* history = settings.findHistory;
    history->setValue(QStringList({ "one", "two" }));
    PropertyHistoryComboBox box(history);
    EXPECT_TRUE(box.isEditable());
    EXPECT_EQ(box.count(), 2);
    EXPECT_EQ(box.currentText(), "one");

    // Empty edit text is not worth an entry: the stored list must stay as it was.
    box.setEditText(QString());
    box.addCurrentToHistory();
    EXPECT_EQ(history->toStringList(), QStringList({ "one", "two" }));
    // A text already in the history moves to the front and is not stored twice: one, two becomes
    // two, one.
    box.setEditText(QStringLiteral("two"));
    box.addCurrentToHistory();
    EXPECT_EQ(history->toStringList(), QStringList({ "two", "one" }));

    QStringList ten;
    for (int i = 1; i <= 10; ++i)
        ten << QStringLiteral("entry %1").arg(i);
    history->setValue(ten);
    EXPECT_EQ(box.count(), 10);
    box.setEditText(QStringLiteral("eleventh"));
    box.addCurrentToHistory();
    EXPECT_EQ(box.count(), 10);
    EXPECT_EQ(box.itemText(0), "eleventh");
    EXPECT_EQ(box.currentText(), "eleventh");
    // With "eleventh" at index 0, "entry 1" moves to index 1 and "entry 9" to index 9, which
    // leaves no place for "entry 10".
    EXPECT_EQ(box.itemText(9), "entry 9") << "the oldest entry dropped out";
}

TEST(FileFilterTable, NamesTypesAndListsTheOfferedFilters)
{
    // The lookup is case-sensitive: "c" names C sources, while "C" falls through to "Other Files",
    // as the empty extension does.
    const std::pair<const char*, const char*> names[] = {
        { "c", "C Source Files" },
        { "h", "C Header Files" },
        { "cpp", "C++ Source Files" },
        { "hzo", "Object Files" },
        { "C", "Other Files" },
        { "", "Other Files" },
    };
    for (const auto& [extension, name] : names)
        EXPECT_EQ(FileFilterTable::filterName(QString::fromLatin1(extension)), name) << extension;

    const QStringList all = FileFilterTable::filters(-1);
    EXPECT_EQ(all.size(), 13);
    EXPECT_EQ(all.first(), "All Files|*");
    // Library and object files are left out of the offered list, although the lookup above does
    // have a name for "hzo".
    EXPECT_FALSE(all.contains("Library Files|hza"));
    EXPECT_FALSE(all.contains("Object Files|hzo"));
    EXPECT_EQ(all.last(), "XML Files|xml;xsd;xsl;xslt");
    EXPECT_TRUE(FileFilterTable::filters(2).isEmpty());
}

TEST_F(SettingsFixture, TheKitsPanelsGetTheGridAndTheBoundCheckBoxes)
{
    // Registers the makers; without it makePropertyGrid would have no reason to return a
    // PropertyListView.
    installPropertyControls();
    QWidget parent;
    PropertyGridInterface* grid = makePropertyGrid(&parent);
    ASSERT_NE(dynamic_cast<PropertyListView*>(grid), nullptr);
    EXPECT_EQ(grid->gridView()->parentWidget(), &parent);
    PropertyValueList values(false);
    values.append(settings.findMatchCase);
    grid->setPropertyValues(&values, nullptr);
    // The grid shows its values grouped, so the top-level item is a category and the property row
    // is its first child.
    QTreeWidgetItem* row = grid->gridView()->topLevelItem(0)->child(0);
    ASSERT_EQ(row->type(), PropertyGridInterface::propertyRowType);
    EXPECT_EQ(grid->rowValue(row), settings.findMatchCase);
    // A category row stands for no value, so callers must be ready for null.
    EXPECT_EQ(grid->rowValue(grid->gridView()->topLevelItem(0)), nullptr);
    // Empty makers undo the installation, which would otherwise stay in force for tests that run
    // later in the same process.
    setPropertyGridMaker({});
    setPropertyCheckBoxMaker({});
}
