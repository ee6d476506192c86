/*
 * Checks command actions: menu texts built from a template and an argument, activation by call,
 * trigger or key, lookup by name, emission held back while a menu is open, and dropdown commands
 * in menus and tool bars. The tests drive an action directly or with key clicks and timers, and
 * count its signals with QSignalSpy. The alternate key needs the shown and active main window of
 * TestHost, because a shortcut fires only in an active window. The deferred test needs nested
 * event loops and starts them itself.
 */
#include "ide/widgets/VindleAction.h"

#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindlePopupMenu.h"
#include "ide/widgets/tests/WidgetTestSupport.h"

#include <QEventLoop>
#include <QMenu>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

TEST(VindleAction, MenuTextTemplatesTakeTheirArgumentWithABlank)
{
    struct Case {
        const char* menuTemplate;
        const char* argument;
        const char* expected;
    };
    // An empty argument removes "%1" without a trace; any other is put in with a blank before it,
    // so "&Build%1" with "MyProj" gives "&Build MyProj". A template without "%1" ignores the
    // argument. The last row fixes that only the first "%1" is filled and the second stays as
    // literal text: " x%1".
    const Case cases[] = {
        { "&Build%1", "", "&Build" },
        { "&Build%1", "MyProj", "&Build MyProj" },
        { "&Open Solution...", "MyProj", "&Open Solution..." },
        { "Re&build%1 Now", "Sum", "Re&build Sum Now" },
        { "%1%1", "x", " x%1" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VindleAction::expandMenuText(
                      QString::fromLatin1(c.menuTemplate), QString::fromLatin1(c.argument)),
            QString::fromLatin1(c.expected))
            << c.menuTemplate << " / " << c.argument;
    }

    QObject commands;
    VindleAction build(QStringLiteral("Build"), QStringLiteral("&Build%1"), QKeySequence(),
        &commands, "BuildBuildProject");
    EXPECT_EQ(build.menuText(), "&Build");
    build.setMenuTextArgument(QStringLiteral("MyProj"));
    EXPECT_EQ(build.menuText(), "&Build MyProj");
    EXPECT_EQ(build.menuTextArgument(), "MyProj");
    // The argument is still "MyProj", so setting the template "&Build%1" again expands to the text
    // the action already has. QAction::changed must stay silent then, or everything that shows the
    // action would refresh for nothing.
    QSignalSpy changed(&build, &QAction::changed);
    build.setMenuText(QStringLiteral("&Build%1"));
    EXPECT_EQ(changed.count(), 0) << "the same expansion is not set again";
    build.setMenuTextArgument(QString());
    EXPECT_EQ(build.menuText(), "&Build");
    // A template without a placeholder keeps its text whatever argument follows. The icon text
    // stays the "Build" given to the constructor, because menu texts do not touch it, and -1 is
    // the index of an action that was never given one.
    build.setMenuText(QStringLiteral("&Compile"));
    build.setMenuTextArgument(QStringLiteral("main.c"));
    EXPECT_EQ(build.menuText(), "&Compile");
    EXPECT_EQ(build.iconText(), "Build");
    EXPECT_EQ(build.index(), -1);
}

TEST(VindleAction, ActivateEmitsOnlyForEnabledCommands)
{
    QObject commands;
    VindleAction plain(&commands, "EditCopy");
    VindleAction toggle(&commands, "ViewToolbar", true);
    QSignalSpy plainActivated(&plain, &VindleAction::activated);
    QSignalSpy toggleActivated(&toggle, &VindleAction::activated);
    plain.activate();
    // The third constructor argument makes this action a toggle: activate() on it emits no
    // activated(), although it is enabled.
    toggle.activate();
    EXPECT_EQ(plainActivated.count(), 1);
    EXPECT_EQ(toggleActivated.count(), 0);
    plain.setEnabled(false);
    plain.activate();
    EXPECT_EQ(plainActivated.count(), 1);
    // The toolkit's trigger arrives as activated() as well.
    plain.setEnabled(true);
    plain.trigger();
    EXPECT_EQ(plainActivated.count(), 2);

    // A key set on a disabled command is stored but must not enable the command again.
    plain.setEnabled(false);
    plain.setAccel(QKeySequence(QStringLiteral("Ctrl+C")));
    EXPECT_FALSE(plain.isEnabled());
    EXPECT_EQ(plain.accel(), QKeySequence(QStringLiteral("Ctrl+C")));
}

TEST(VindleAction, TheAlternateKeyFiresActivateFromTheMainWindow)
{
    TestHost host;
    showAndActivate(host.window.get());
    QObject commands;
    // The command belongs to a plain QObject, not to the window, yet the key pressed in the window
    // reaches it. It is created with new because the test deletes it further down to see its
    // shortcut go.
    auto* build = new VindleAction(QStringLiteral("Build"), QStringLiteral("&Build%1"),
        QKeySequence(QStringLiteral("F7")), QKeySequence(QStringLiteral("Ctrl+Shift+B")), &commands,
        "BuildBuildProject");
    EXPECT_EQ(build->alternateAccel(), QKeySequence(QStringLiteral("Ctrl+Shift+B")));
    QSignalSpy activated(build, &VindleAction::activated);
    QTest::keyClick(host.window.get(), Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(activated.count(), 1);
    build->setEnabled(false);
    QTest::keyClick(host.window.get(), Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(activated.count(), 1);

    // Another key replaces the first; a deleted command takes its key with it.
    build->setEnabled(true);
    // Of the two clicks that follow only Ctrl+F7 may count, which takes the total from 1 to 2. The
    // search for QShortcut children then finds exactly one, so a replaced key leaves no second
    // shortcut behind in the window.
    build->setAlternateAccel(QKeySequence(QStringLiteral("Ctrl+F7")));
    QTest::keyClick(host.window.get(), Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(host.window.get(), Qt::Key_F7, Qt::ControlModifier);
    EXPECT_EQ(activated.count(), 2);
    EXPECT_EQ(host.window->findChildren<QShortcut*>().size(), 1);
    delete build;
    EXPECT_TRUE(host.window->findChildren<QShortcut*>().isEmpty());
}

TEST(VindleAction, CommandsAreFoundByNameTheNewestFirst)
{
    QObject commands;
    auto* first = new VindleAction(&commands, "DebugGo");
    EXPECT_EQ(findGuiObject(QStringLiteral("DebugGo")), first);
    // Two live commands may share one name. The newer hides the older without displacing it: once
    // the second is deleted the lookup gives the first again, and nullptr after both are gone.
    auto* second = new DeferredVindleAction(
        QStringLiteral("Go"), QStringLiteral("&Go"), QKeySequence(), &commands, "DebugGo");
    EXPECT_EQ(findGuiObject(QStringLiteral("DebugGo")), second);
    delete second;
    EXPECT_EQ(findGuiObject(QStringLiteral("DebugGo")), first);
    delete first;
    EXPECT_EQ(findGuiObject(QStringLiteral("DebugGo")), nullptr);
    QMenu popup;
    DropdownAction dropdown(&commands, &popup, "BuildConfigurations");
    EXPECT_EQ(findGuiObject(QStringLiteral("BuildConfigurations")), &dropdown);
}

TEST(DeferredVindleAction, ChosenInAnOpenMenuItEmitsAfterTheMenuCloses)
{
    QObject commands;
    DeferredVindleAction build(
        QStringLiteral("Build"), QStringLiteral("&Build%1"), QKeySequence(), &commands, "Build");
    QSignalSpy deferred(&build, &DeferredVindleAction::deferredActivated);
    // Without a running event loop there is nothing to wait for, so the deferred signal comes
    // within trigger() itself.
    build.trigger();
    EXPECT_EQ(deferred.count(), 1) << "no loop running";

    VindlePopupMenu menu;
    menu.addAction(&build);
    // The counts are recorded inside the callbacks and compared after the loops end. Starting at
    // -1, a callback that never ran cannot pass for a count.
    int fromMainLoop = -1;
    int insideMenu = -1;
    int whenClosed = -1;
    QEventLoop program;
    // The zero timer moves the body into the program's loop, the outermost level. A trigger there
    // emits at once, raising the count from 1 to 2.
    QTimer::singleShot(0, [&] {
        build.trigger();
        fromMainLoop = int(deferred.count());
        // This timer must be armed before menu.exec(), which blocks until the menu closes, so it
        // fires inside the menu's own loop. The trigger there leaves the count at 2, and close()
        // lets exec() return.
        QTimer::singleShot(20, [&] {
            build.trigger();
            insideMenu = int(deferred.count());
            menu.close();
        });
        menu.exec(QPoint(100, 100));
        // The emission held back by the menu is delivered here, back at the level of the program's
        // loop, and the count becomes 3.
        QCoreApplication::processEvents();
        whenClosed = int(deferred.count());
        program.quit();
    });
    program.exec();
    EXPECT_EQ(fromMainLoop, 2);
    EXPECT_EQ(insideMenu, 2);
    EXPECT_EQ(whenClosed, 3);
}

TEST(DropdownAction, IsASubmenuInMenusAndAMenuButtonInToolBars)
{
    QWidget window;
    VindlePopupMenu configurations(&window);
    configurations.addAction(QStringLiteral("Debug"));
    configurations.addAction(QStringLiteral("Release"));
    DropdownAction action(QStringLiteral("Configuration"), QIcon(),
        QStringLiteral("&Configuration"), QKeySequence(), &window, &configurations,
        "BuildConfiguration");

    QMenu menu;
    ASSERT_TRUE(action.addTo(&menu));
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions().first()->menu(), &configurations);
    EXPECT_EQ(menu.actions().first()->text(), "&Configuration");

    QToolBar bar;
    ASSERT_TRUE(action.addTo(&bar));
    // The tool bar makes its own widget for the action. The cast yields nullptr if that is no
    // QToolButton, and the checks below dereference it, hence the assertion.
    auto* button = qobject_cast<QToolButton*>(bar.widgetForAction(&action));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(button->menu(), &configurations);
    EXPECT_EQ(action.toolButtons(), QList<QToolButton*>({ button }));

    VindlePopupMenu other(&window);
    // Buttons made earlier must follow the action: a new popup and the disabled state both reach
    // the button already in the bar.
    action.setPopup(&other);
    EXPECT_EQ(button->menu(), &other);
    action.setEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    // A plain QWidget is neither a menu nor a tool bar, so addTo() refuses it and returns false.
    QWidget notAContainer;
    EXPECT_FALSE(action.addTo(&notAContainer));
}
