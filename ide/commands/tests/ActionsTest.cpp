/*
 * Tests the command table as built on a real main window: the order, parents, names, texts, keys
 * and icons of chosen commands, the filling in of menu texts, and the ways a command is activated.
 * Every test builds its own Table, so settings, window and commands start fresh and a command
 * disabled in one test is enabled again in the next. Activations are counted with signal spies.
 * Most checks go through the fields of Actions, while the order check walks the window's children,
 * where the commands hang.
 */
#include "ide/commands/Actions.h"

#include "core/EnvironmentSettings.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/settings/PropertyAction.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleHost.h"

#include <QActionGroup>
#include <QApplication>
#include <QEventLoop>
#include <QMainWindow>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The main window with its settings and command table, as the program makes them.
struct Table {
    // The properties are defined before the commands are made, since property commands come out
    // bound to fields of these settings although only the window is handed over.
    Table()
        : settings(std::make_unique<EnvironmentSettings>())
    {
        settings->defineProperties(QStringLiteral("/opt/orvane"));
        window = std::make_unique<QMainWindow>();
        window->resize(300, 200);
        actions = new Actions(window.get());
    }

    // Members are destroyed in reverse order, so the window and the commands it owns go while the
    // settings they are bound to still exist.
    std::unique_ptr<EnvironmentSettings> settings;
    std::unique_ptr<QMainWindow> window;
    // Owned by the window, its parent, so it is not deleted here.
    Actions* actions;
};

QString portable(const QKeySequence& keys)
{
    // Portable text does not depend on the language in use, so the expected strings can be written
    // out.
    return keys.toString(QKeySequence::PortableText);
}

} // namespace

TEST(Actions, MakesEachCommandInOrderAsAChildOfTheMainWindow)
{
    Table table;
    Actions* actions = table.actions;
    EXPECT_STREQ(actions->metaObject()->className(), "Actions");
    EXPECT_EQ(actions->parent(), table.window.get());
    EXPECT_TRUE(actions->objectName().isEmpty());
    // The commands belong to the window, not to this object, although its fields point to them.
    EXPECT_TRUE(actions->children().isEmpty());

    // These stand in this order among the rest (the whole order is the command rows' test).
    const QStringList wanted({ "ViewExpand", "FileSave", "ToolFindInFiles",
        "CallStackShowParameterNames", "EditCut", "BuildBuildSolution", "DebugGo" });
    QStringList order;
    // children() keeps the order of insertion, so the names gathered show the order of
    // construction. Members of a group are not met here, because their parent is the group.
    for (QObject* child : table.window->children()) {
        if (qobject_cast<QAction*>(child) && wanted.contains(child->objectName()))
            order << child->objectName();
    }
    EXPECT_EQ(order, wanted);

    // The members of a group are its children; the group is the window's and has no name.
    auto* group = qobject_cast<QActionGroup*>(actions->debugSourceMode->parent());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->parent(), table.window.get());
    EXPECT_TRUE(group->objectName().isEmpty());
    EXPECT_EQ(group->exclusionPolicy(), QActionGroup::ExclusionPolicy::Exclusive);
    EXPECT_EQ(group->actions(),
        QList<QAction*>({ actions->debugSourceMode, actions->debugInterleavedMode,
            actions->debugAssemblyMode }));
    for (QAction* member : group->actions())
        EXPECT_TRUE(member->isCheckable()) << member->objectName().toStdString();

    struct Row {
        QAction* command;
        const char* name;
        const char* text;
        const char* keys;
        const char* statusTip;
    };
    const Row rows[] = {
        { actions->viewExpand, "ViewExpand", "Expand", "", "Expands the selected item" },
        { actions->fileSave, "FileSave", "Save", "Ctrl+S", "Saves the document" },
        { actions->toolFindInFiles, "ToolFindInFiles", "Find in Files", "Ctrl+Shift+F",
            "Searches for a string in multiple files" },
        { actions->callStackShowParameterNames, "CallStackShowParameterNames",
            "Show Parameter Names", "",
            "Enables the display of parameter names in the call stack." },
        { actions->editCut, "EditCut", "Cut", "Ctrl+X", "Cut the selected text to the clipboard" },
        { actions->buildBuildSolution, "BuildBuildSolution", "Build Solution", "Shift+F7",
            "Builds all projects in the solution using the active configuration" },
        { actions->debugSourceMode, "DebugSourceMode", "Source Mode", "Ctrl+T, S", "" },
        { actions->debugGo, "DebugGo", "Continue Execution", "F5", "" },
    };
    for (const Row& row : rows) {
        ASSERT_NE(row.command, nullptr) << row.name;
        EXPECT_EQ(row.command->objectName(), row.name);
        EXPECT_EQ(row.command->iconText(), row.text) << row.name;
        EXPECT_EQ(portable(row.command->shortcut()), row.keys) << row.name;
        EXPECT_EQ(row.command->statusTip(), row.statusTip) << row.name;
        EXPECT_EQ(findGuiObject(QString::fromLatin1(row.name)), row.command) << row.name;
        // Builds the image name from the command name: FileSave gives fileSaveIcon. Where no such
        // image exists the icon must be null, so the lookup decides which check applies.
        const QPixmap* image = embeddedImage(QString::fromLatin1(row.name).replace(0, 1,
                                                 QString::fromLatin1(row.name).at(0).toLower())
            + QStringLiteral("Icon"));
        if (image)
            EXPECT_EQ(row.command->icon().pixmap(16, 16).toImage(), image->toImage()) << row.name;
        else
            EXPECT_TRUE(row.command->icon().isNull()) << row.name;
    }
    // The alternate key is held apart from shortcut(), which for these two gave Ctrl+Shift+F and
    // Ctrl+X above.
    EXPECT_EQ(portable(actions->toolFindInFiles->alternateAccel()), "Shift+Search");
    EXPECT_EQ(portable(actions->editCut->alternateAccel()), "Shift+Del");
    EXPECT_EQ(actions->viewExpand->whatsThis(), "<b>Expand</b><p>Expands the selected item.");

    // A property command takes its check mark from its setting, which is on in fresh settings.
    PropertyAction* names = actions->callStackShowParameterNames;
    EXPECT_TRUE(names->isCheckable());
    EXPECT_TRUE(names->isChecked());
    EXPECT_EQ(names->setting(), table.settings->callStackShowParameterNames);
    EXPECT_EQ(names->toolTip(), "Show Parameter Names");
    // Blanks in the title become non-breaking ones, while those in the body stay as they are.
    EXPECT_EQ(names->whatsThis(),
        "<b>Show&nbsp;Parameter&nbsp;Names</b><p>Enables the display of parameter names in the "
        "call stack.");
    EXPECT_TRUE(names->icon().isNull());
}

TEST(Actions, MenuTextsTakeTheirArgumentAfterOneBlank)
{
    Table table;
    struct Case {
        VindleAction* command;
        const char* argument;
        const char* menuText;
    };
    // The rows run in order on shared commands, so an empty argument after a filled one shows that
    // the template survives and the argument can be taken back. The blank comes with the argument:
    // an empty one leaves no gap before "in Files...". Expand has no place for an argument and
    // stays unchanged.
    const Case cases[] = {
        { table.actions->fileSave, "", "&Save" },
        { table.actions->fileSave, "main.c", "&Save main.c" },
        { table.actions->fileSave, "", "&Save" },
        { table.actions->toolFindInFiles, "", "F&ind in Files..." },
        { table.actions->toolFindInFiles, "\"count\"", "F&ind \"count\" in Files..." },
        { table.actions->toolFindInFiles, "", "F&ind in Files..." },
        { table.actions->viewExpand, "all", "&Expand" },
    };
    for (const Case& c : cases) {
        c.command->setMenuTextArgument(QString::fromUtf8(c.argument));
        EXPECT_EQ(c.command->menuText(), c.menuText) << c.argument;
    }

    struct Reduced {
        const char* menuText;
        const char* text;
    };
    // Each entry spells out Reduced, since bare inner braces would give the loop no type to
    // deduce. "F&ind%1 in Files..." loses the marker, the ampersand and the closing dots; the Cut
    // text loses everything from the tab on.
    for (const Reduced& r :
        { Reduced { "F&ind%1 in Files...", "Find in Files" }, Reduced { "&Save%1", "Save" },
            Reduced { "Cu&t\tCtrl+X", "Cut" }, Reduced { "Search For File...", "Search For File" },
            Reduced { "B&uild Solution%1", "Build Solution" } })
        EXPECT_EQ(Actions::reducedText(QString::fromUtf8(r.menuText)), r.text) << r.menuText;
}

TEST(Actions, FireByNameActivatesOnlyAnEnabledNamedCommandOfTheWindow)
{
    Table table;
    Actions* actions = table.actions;
    // Has no object name, so that firing the empty name below has a command it could wrongly hit.
    auto* nameless = new VindleAction(QStringLiteral("Nameless"), QStringLiteral("&Nameless"),
        QKeySequence(), table.window.get(), nullptr);
    QSignalSpy save(actions->fileSave, &VindleAction::activated);
    QSignalSpy cut(actions->editCut, &VindleAction::activated);
    QSignalSpy sourceMode(actions->debugSourceMode, &VindleAction::activated);
    QSignalSpy namelessActivated(nameless, &VindleAction::activated);
    QSignalSpy names(actions->callStackShowParameterNames, &VindleAction::activated);
    QSignalSpy settingChanged(table.settings.get(), &EnvironmentSettings::settingChanged);

    actions->editCut->setEnabled(false);
    // Each name must fail for its own reason: unknown, disabled, empty, a member of a group rather
    // than a child of the window, and wrong letter case.
    for (const char* name : { "NoSuchCommand", "EditCut", "", "DebugSourceMode", "filesave" })
        actions->fireByName(QString::fromLatin1(name));
    EXPECT_EQ(save.count() + cut.count() + sourceMode.count() + namelessActivated.count(), 0);

    actions->fireByName(QStringLiteral("FileSave"));
    EXPECT_EQ(save.count(), 1);

    // Firing by name emits activated but leaves the check mark alone, so the bound setting does
    // not change either.
    actions->fireByName(QStringLiteral("CallStackShowParameterNames"));
    EXPECT_EQ(names.count(), 1);
    EXPECT_TRUE(actions->callStackShowParameterNames->isChecked()) << "not toggled";
    EXPECT_EQ(settingChanged.count(), 0);

    // The first of two same-named commands among the children is the one fired, even when
    // the registry finds the later one.
    auto* later = new VindleAction(QStringLiteral("Save"), QStringLiteral("&Save"), QKeySequence(),
        table.window.get(), "FileSave");
    QSignalSpy laterActivated(later, &VindleAction::activated);
    EXPECT_EQ(findGuiObject(QStringLiteral("FileSave")), later);
    actions->fireByName(QStringLiteral("FileSave"));
    // One activation from the earlier call and one from this.
    EXPECT_EQ(save.count(), 2);
    EXPECT_EQ(laterActivated.count(), 0);
    actions->fileSave->setEnabled(false);
    actions->fireByName(QStringLiteral("FileSave"));
    EXPECT_EQ(laterActivated.count(), 0) << "a disabled first command ends the search";
}

TEST(Actions, ADeferredCommandFiredInsideADialogsLoopEmitsWhenThatLoopHasEnded)
{
    Table table;
    DeferredVindleAction* build = table.actions->buildBuildSolution;
    QSignalSpy deferred(build, &DeferredVindleAction::deferredActivated);
    // No count can be -1, so a step that never ran shows up in the checks.
    int fromMainLoop = -1;
    int insideDialog = -1;
    int dialogEnded = -1;
    QEventLoop mainLoop;
    // The zero timer fires once mainLoop runs, so the first command is fired one loop deep and
    // emits at once. The inner loop plays the part of a dialog: a command fired there is held
    // back, and the count stays at 1.
    QTimer::singleShot(0, &mainLoop, [&] {
        table.actions->fireByName(QStringLiteral("BuildBuildSolution"));
        fromMainLoop = int(deferred.count());
        QEventLoop dialog;
        QTimer::singleShot(0, &dialog, [&] {
            table.actions->fireByName(QStringLiteral("BuildBuildSolution"));
            insideDialog = int(deferred.count());
            dialog.quit();
        });
        dialog.exec();
        dialogEnded = int(deferred.count());
        // Delivers the held event while still inside mainLoop, which brings the count to 2.
        // Without this the loop could end with the event undelivered.
        QCoreApplication::processEvents();
        mainLoop.quit();
    });
    mainLoop.exec();
    EXPECT_EQ(fromMainLoop, 1);
    EXPECT_EQ(insideDialog, 1);
    EXPECT_EQ(dialogEnded, 1) << "not before the posted event is delivered";
    EXPECT_EQ(deferred.count(), 2);
}

TEST(Actions, AnAlternateKeyFiresAnEnabledPlainCommandOnly)
{
    Table table;
    QMainWindow* window = table.window.get();
    // Checkable, with Ctrl+F12 as its alternate and no primary key, so only the alternate could
    // reach it.
    auto* toggle = new VindleAction(QStringLiteral("Toggle"), QIcon(), QStringLiteral("&Toggle"),
        QKeySequence(), QKeySequence(QStringLiteral("Ctrl+F12")), window, "ViewToggle", true);
    window->show();
    QApplication::setActiveWindow(window);
    // Shortcuts are matched for the active window, so keys sent earlier could fire nothing and the
    // counts would mislead.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    VindleAction* find = table.actions->toolFindInFiles;
    QSignalSpy findActivated(find, &VindleAction::activated);
    QSignalSpy toggleActivated(toggle, &VindleAction::activated);
    QTest::keyClick(window, Qt::Key_Search, Qt::ShiftModifier);
    EXPECT_EQ(findActivated.count(), 1);
    find->setEnabled(false);
    QTest::keyClick(window, Qt::Key_Search, Qt::ShiftModifier);
    EXPECT_EQ(findActivated.count(), 1);

    // For a checkable command the alternate does nothing: no signal and no change of state.
    QTest::keyClick(window, Qt::Key_F12, Qt::ControlModifier);
    EXPECT_EQ(toggleActivated.count(), 0);
    EXPECT_FALSE(toggle->isChecked());
}

TEST(Actions, CheckingOneDisplayModeUnchecksTheOther)
{
    Table table;
    Actions* actions = table.actions;
    // A member can be checked by setChecked() or by trigger(); either way the exclusive group must
    // uncheck the one before.
    actions->debugSourceMode->setChecked(true);
    actions->debugAssemblyMode->trigger();
    EXPECT_FALSE(actions->debugSourceMode->isChecked());
    EXPECT_TRUE(actions->debugAssemblyMode->isChecked());
    actions->debugInterleavedMode->setChecked(true);
    EXPECT_FALSE(actions->debugAssemblyMode->isChecked());
    EXPECT_FALSE(actions->debugSourceMode->isChecked());
}
