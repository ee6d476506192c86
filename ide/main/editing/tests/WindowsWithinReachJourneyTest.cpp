// Windows and commands a user must always be able to reach: a tool window floated out and
// closed comes back by its command, a tool bar left floating comes back in front of the main
// window, a dock site collapses and expands by its header, the target menu's keys work before
// the menu was ever opened, and Edit's Undo and Redo say what they would do to the stack they
// act on.

#include "EditingSupport.h"

#include "ide/main/tests/DockMenus.h"
#include "ide/main/tests/MenuBarEntries.h"

#include "core/EnvironmentSettings.h"
#include "ide/debugwindows/OrvaneWindow.h"
#include "ide/debugwindows/TargetWindow.h"
#include "ide/debugwindows/targetview/TargetPropertyView.h"
#include "ide/project/ProjectItem.h"
#include "ide/project/ProjectWindow.h"
#include "ide/widgets/ObjectTree.h"
#include "ide/widgets/VindleDockHeader.h"
#include "ide/widgets/VindleDockSite.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindleTabGroup.h"
#include "ide/widgets/VindleToolBar.h"
#include "target/interfaces/TargetInterface.h"
#include "testsupport/BuildTreeInstallation.h"
#include "testsupport/ChildHome.h"
#include "testsupport/GroupedProcess.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace {

using namespace dockmenus;

class WithinReach : public EditingJourney {
protected:
    static VindleDockSite* siteOf(QWidget* window)
    {
        for (QWidget* up = window->parentWidget(); up; up = up->parentWidget())
            if (auto* site = qobject_cast<VindleDockSite*>(up))
                return site;
        return nullptr;
    }

    // The entry of the menu bar's menu (or of one of its submenus) with this command,
    // filled as opening the menu fills it.
    QAction* menuEntry(const char* menuTitle, const char* name) const
    {
        return menubar::menuBarEntry(window, menuTitle, name);
    }

    // A click at the point of the widget, on whatever the user would hit there.
    static void clickAt(QWidget* widget, const QPoint& point)
    {
        QWidget* hit = widget->childAt(point);
        if (!hit)
            hit = widget;
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(widget, point));
        QCoreApplication::processEvents();
    }
};

// Properties by its key, the Clipboard Ring by its entry in the View menu: each dragged out
// of its site by the header, closed by the floating window's cross, and shown again.
TEST_F(WithinReach, AFloatingToolWindowClosedByItsCrossComesBackByItsCommand)
{
    ASSERT_NE(startOnExample(), nullptr);
    window->resize(1200, 800);
    QCoreApplication::processEvents();
    struct Case {
        const char* window;
        const char* command;
        int key;
    };
    for (const Case& c : {
             Case { "PropertiesWindow", "ShowPropertiesWindow", Qt::Key_W },
             Case { "clipboardRingWindow", "ShowClipboardRingWindow", 0 },
         }) {
        SCOPED_TRACE(c.window);
        auto* tool = qobject_cast<QWidget*>(findGuiObject(QString::fromLatin1(c.window)));
        ASSERT_NE(tool, nullptr);
        ASSERT_TRUE(fire(c.command));
        ASSERT_TRUE(QTest::qWaitFor([&] { return tool->isVisible(); }, 10000));
        VindleDockSite* site = siteOf(tool);
        ASSERT_NE(site, nullptr);
        const QPoint documents = window->mapToGlobal(QPoint(window->width() / 2, 400));
        dragHeader(site->header(), { documents - QPoint(20, 0), documents });
        auto* floating = qobject_cast<VindleFloatingWindow*>(tool->window());
        ASSERT_NE(floating, nullptr) << "the header's drag floats the window";
        ASSERT_TRUE(QTest::qWaitFor([&] { return floating->isVisible(); }, 10000));

        QTest::mouseClick(floating->header()->closeButtonWidget(), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_FALSE(tool->isVisible());

        // The keyboard is back in the main window, where it was before.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        if (c.key) {
            press(c.key, Qt::ControlModifier | Qt::AltModifier);
        } else {
            QAction* entry = menuEntry("View", c.command);
            ASSERT_NE(entry, nullptr);
            ASSERT_TRUE(entry->isEnabled());
            entry->trigger();
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(QTest::qWaitFor([&] { return tool->isVisible(); }, 5000));
        EXPECT_EQ(tool->window(), window) << "it is docked in the main window again";
        EXPECT_EQ(siteOf(tool), site) << "in the site it was dragged out of";
    }
}

// Output stands in the bottom site, whose header is at its side; the explorer in a left site,
// whose header is above it. Each collapses to its header by the header's second button and
// expands again by the same button, and a double click on the header does the same.
TEST_F(WithinReach, TheDockHeaderCollapsesAndExpandsItsSite)
{
    ASSERT_NE(startOnExample(), nullptr);
    window->resize(1200, 800);
    QCoreApplication::processEvents();
    for (const char* name : { "OutputWindow", "ProjectWindow" }) {
        SCOPED_TRACE(name);
        auto* tool = qobject_cast<QWidget*>(findGuiObject(QString::fromLatin1(name)));
        ASSERT_NE(tool, nullptr);
        window->showWindow(tool, true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tool->isVisible(); }, 10000));
        VindleDockSite* site = siteOf(tool);
        ASSERT_NE(site, nullptr);
        VindleDockHeader* header = site->header();
        const int full = site->height();
        // The second button stands before the cross: below it in a side header, left of it
        // in a header above.
        const QPoint second
            = header->isVertical() ? QPoint(8, 21) : QPoint(header->width() - 25, 8);
        ASSERT_NE(header->childAt(second), nullptr) << "the header has a second button";
        EXPECT_EQ(header->childAt(second)->toolTip(), QStringLiteral("Collapse"));

        clickAt(header, second);
        EXPECT_FALSE(tool->isVisible()) << "collapsed, only the header shows";
        EXPECT_LT(site->height(), 40);
        EXPECT_TRUE(header->isVisible());
        EXPECT_EQ(header->pos(), QPoint(0, 0)) << "at the start of its site";
        ASSERT_NE(header->childAt(second), nullptr) << "the button stays within reach";
        EXPECT_EQ(header->childAt(second)->toolTip(), QStringLiteral("Expand"));

        clickAt(header, second);
        EXPECT_TRUE(tool->isVisible());
        EXPECT_GE(site->height(), std::min(full, 100)) << "expanded, the window has room again";

        const QPoint caption
            = header->isVertical() ? QPoint(8, header->height() - 20) : QPoint(20, 8);
        QTest::mouseDClick(header, Qt::LeftButton, {}, caption);
        QCoreApplication::processEvents();
        EXPECT_FALSE(tool->isVisible()) << "a double click collapses";
        QTest::mouseDClick(header, Qt::LeftButton, {}, caption);
        QCoreApplication::processEvents();
        EXPECT_TRUE(tool->isVisible()) << "and a second one expands";
        EXPECT_EQ(tool->window(), window) << "the double click moved nothing out";
    }
}

// The targets the Targets window lists are connected by Ctrl+T and their number from the
// start, before anyone opened the Target menu.
TEST_F(WithinReach, TheTargetMenusNumberedKeysWorkFromTheStart)
{
    ASSERT_NE(startOnExample(), nullptr);
    QCoreApplication::processEvents();
    auto* orvane = qobject_cast<OrvaneWindow*>(window);
    ASSERT_NE(orvane, nullptr);
    ASSERT_EQ(orvane->targetInterface(), nullptr);
    press(Qt::Key_T, Qt::ControlModifier);
    press(Qt::Key_1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return orvane->targetInterface() != nullptr; }, 10000))
        << "Ctrl+T, 1 connects the first target";
    TargetInterface* first = orvane->targetInterface();
    EXPECT_TRUE(first->isConnected());

    // The menu, opened now, offers the same target under the same keys.
    QMenu* targetMenu = nullptr;
    for (QAction* top : window->menuBar()->actions())
        if (top->menu() && top->menu()->objectName() == QLatin1String("TargetMenu"))
            targetMenu = top->menu();
    ASSERT_NE(targetMenu, nullptr);
    emit targetMenu->aboutToShow();
    QAction* entry = nullptr;
    for (QAction* action : targetMenu->actions())
        if (action->shortcut()
            == QKeySequence(QKeyCombination(Qt::CTRL | Qt::Key_T), QKeyCombination(Qt::Key_1)))
            entry = action;
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->text().endsWith(first->objectName())) << entry->text().toStdString();
    EXPECT_TRUE(entry->isChecked());

    // Ctrl+T, D disconnects it again.
    press(Qt::Key_T, Qt::ControlModifier);
    press(Qt::Key_D);
    EXPECT_TRUE(QTest::qWaitFor([&] { return orvane->targetInterface() == nullptr; }, 10000));

    // A simulator added by the Targets window's own menu is numbered after every target
    // before it, and its key connects it while the Target menu stays closed.
    press(Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
    auto* targets = qobject_cast<TargetWindow*>(findGuiObject(QStringLiteral("TargetsWindow")));
    ASSERT_NE(targets, nullptr);
    ObjectTree* tree = targets->propertyView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree->isVisible(); }, 10000));
    // In the tree's order, folders and all.
    const auto listed = [tree] {
        QList<TargetInterface*> found;
        for (QObject* top : tree->topLevelObjects()) {
            if (auto* target = qobject_cast<TargetInterface*>(top))
                found.append(target);
            found.append(top->findChildren<TargetInterface*>());
        }
        return found;
    };
    const QList<TargetInterface*> before = listed();
    ASSERT_LT(before.size(), 9);
    bool added = false;
    QTimer::singleShot(0, tree, [&] {
        QMenu* menu = nullptr;
        (void)QTest::qWaitFor(
            [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }, 5000);
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            if (action->menu() && action->text() == QLatin1String("&New Target Interface"))
                for (QAction* type : action->menu()->actions())
                    if (type->text().contains(QLatin1String("Simulator")) && !added) {
                        menu->close();
                        type->trigger();
                        added = true;
                    }
        menu->close();
    });
    tree->clearSelection();
    const QPoint blank(10, tree->viewport()->height() - 5);
    QTest::mouseClick(
        window->windowHandle(), Qt::RightButton, {}, tree->viewport()->mapTo(window, blank));
    QCoreApplication::processEvents();
    ASSERT_TRUE(added) << "the Targets window's menu offers a new simulator";
    TargetInterface* made = nullptr;
    for (TargetInterface* target : listed())
        if (!before.contains(target))
            made = target;
    ASSERT_NE(made, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    tree->setFocus();
    press(Qt::Key_T, Qt::ControlModifier);
    press(Qt::Key(Qt::Key_1 + before.size()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return orvane->targetInterface() == made; }, 10000))
        << "Ctrl+T, " << before.size() + 1 << " connects the new simulator";
    orvane->connectTargetInterface(nullptr, false);
}

// With a code editor open, a rename undone in the Project Explorer: Edit offers the redo
// under its own text and no undo, where it read "Can't Redo" from the editor's stack; the
// texts follow the code editor again once it has the keyboard.
TEST_F(WithinReach, EditsUndoAndRedoTextsFollowTheStackTheyActOn)
{
    ASSERT_NE(startOnExample(), nullptr);
    const auto shows = [&](const char* name, bool on, const char* text) {
        window->updateGUI(nullptr);
        QAction* action = menuEntry("Edit", name);
        ASSERT_NE(action, nullptr) << name;
        EXPECT_EQ(action->isEnabled(), on) << name;
        EXPECT_EQ(action->text().toStdString(), text) << name;
    };
    const Path source(work.filePath(QStringLiteral("sum.s")));
    window->locateTextEditor(source.toString(), 0, 1);
    auto* code = qobject_cast<VindleCodeEdit*>(window->findEditor(source));
    ASSERT_NE(code, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([code] { return code->isVisible(); }, 10000));
    code->setFocus();
    QCoreApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(shows("EditUndo", false, "Can't &Undo"));
    ASSERT_NO_FATAL_FAILURE(shows("EditRedo", false, "Can't &Redo"));

    auto* explorer = window->findChild<ProjectWindow*>();
    ASSERT_NE(explorer, nullptr);
    ASSERT_TRUE(fire("ShowProjectExplorer"));
    QTreeWidget* list = explorer->listView();
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, 10000));
    QTreeWidgetItem* row = nullptr;
    for (QTreeWidgetItemIterator it(list); *it && !row; ++it)
        if ((*it)->text(0) == QLatin1String("Sum"))
            row = *it;
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
    ASSERT_TRUE(list->hasFocus() || list->viewport()->hasFocus());
    window->updateGUI(nullptr);
    QAction* rename = menuEntry("Project", "EditRename");
    ASSERT_NE(rename, nullptr);
    ASSERT_TRUE(rename->isEnabled());
    rename->trigger();
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(field, nullptr) << "Rename opens the row's field";
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("Twin"));
    QTest::keyClick(field, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(theProjectSystem->projectNames(), QStringList { QStringLiteral("Twin") });
    list->setFocus();
    ASSERT_NO_FATAL_FAILURE(shows("EditUndo", true, "&Undo"));
    ASSERT_NO_FATAL_FAILURE(shows("EditRedo", false, "Can't &Redo"));

    press(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(theProjectSystem->projectNames(), QStringList { QStringLiteral("Sum") });
    ASSERT_NO_FATAL_FAILURE(shows("EditUndo", false, "Can't &Undo"));
    ASSERT_NO_FATAL_FAILURE(shows("EditRedo", true, "&Redo"));

    // Back in the code editor, its own stack: typing makes a step of its kind.
    code->setFocus();
    QCoreApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(shows("EditRedo", false, "Can't &Redo"));
    typeText(QStringLiteral("x"));
    ASSERT_NO_FATAL_FAILURE(shows("EditUndo", true, "&Undo Typing"));
}

// The real program under a window manager, started with the arrangement a session left
// with a tool bar floating over the documents: the bar comes up in front of the main window
// and stays there when the main window is brought to the front.
TEST_F(WithinReach, AToolBarLeftFloatingComesBackInFrontOfTheMainWindow)
{
    for (const char* tool : { "xvfb-run", "openbox", "xdotool", "xprop", "xwininfo" })
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is needed";
    // The arrangement, made as the user makes it: the bar dragged out by its handle.
    ASSERT_NE(start(), nullptr);
    auto* bar = window->findChild<VindleToolBar*>(
        QStringLiteral("TextEditToolBar"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    const QPoint handle(3, bar->height() / 2);
    const QPoint from = bar->mapToGlobal(handle);
    const QPoint to = window->mapToGlobal(QPoint(window->width() / 2, window->height() / 2));
    QTest::mousePress(bar, Qt::LeftButton, {}, handle);
    for (int step = 1; step <= 10; ++step) {
        const QPoint at = from + (to - from) * step / 10;
        QMouseEvent move(QEvent::MouseMove, QPointF(bar->mapFromGlobal(at)), QPointF(at),
            Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        QCoreApplication::processEvents();
    }
    QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->mapFromGlobal(to));
    QCoreApplication::processEvents();
    ASSERT_TRUE(bar->isFloating());
    window->saveSettings();
    const QString arrangement = EnvironmentSettings::current()->mainWindowToolbarState->value();
    const QString title = bar->windowTitle();
    ASSERT_FALSE(arrangement.isEmpty());

    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("run"));
    QFile::setPermissions(home.filePath(QStringLiteral("run")),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const char* name : { "Sum.hzp", "sum.s" })
        QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/examples/") + QLatin1String(name),
            home.filePath(QLatin1String(name)));
    {
        QSettings stored(home.filePath(QStringLiteral(
                             ".config/Tavolen Associates Limited/Orvane for MSP430.ini")),
            QSettings::IniFormat);
        stored.setValue(QStringLiteral("Environment/Main Window/Toolbar State"), arrangement);
    }
    // The display, the window manager and the program end with the test; the program runs
    // from an installation of its own, so that its help cache stays out of the build tree.
    testsupport::GroupedProcess process;
    QTemporaryDir installation;
    QString error;
    ASSERT_TRUE(
        testsupport::installBuildTree(QStringLiteral(ORV_BUILD_DIR), installation.path(), &error))
        << error.toStdString();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    testsupport::giveHome(environment, home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
    environment.insert(
        QStringLiteral("ORVANE"), installation.path() + QStringLiteral("/bin/orvane"));
    environment.insert(QStringLiteral("BAR"), title);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(home.path());
    process.start(QStringLiteral("xvfb-run"),
        { QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"),
            QStringLiteral("bash"), QStringLiteral("-c"), QStringLiteral(R"sh(
openbox >/dev/null 2>&1 & wm=$!
sleep 1
"$ORVANE" Sum.hzp 2>/dev/null & ide=$!
for i in $(seq 100); do
  w=$(xdotool search --onlyvisible --name "^Orvane for MSP430" 2>/dev/null | head -1)
  [ -n "$w" ] && break
  sleep 0.2
done
sleep 2
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //'; }
echo "main=$(printf '0x%x' "$w")"
xwininfo -root -tree | grep -F "\"$BAR\":" | awk '{ print "bar=" $1 }'
echo "started=$(stacking)"
xdotool windowactivate --sync "$w"; sleep 1
echo "raised=$(stacking)"
kill $ide; wait $ide 2>/dev/null
kill $wm
)sh") });
    ASSERT_TRUE(process.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(process.readAllStandardOutput());
    const auto field = [&](const char* name) {
        return QRegularExpression(QLatin1String(name) + QStringLiteral("=(.*)\n"))
            .match(output)
            .captured(1)
            .trimmed();
    };
    const QString mainId = field("main");
    const QString barId = field("bar");
    ASSERT_FALSE(mainId.isEmpty()) << output.toStdString();
    ASSERT_FALSE(barId.isEmpty()) << "the bar is on the screen again\n" << output.toStdString();
    for (const char* moment : { "started", "raised" }) {
        SCOPED_TRACE(moment);
        // Bottom to top.
        const QStringList order = field(moment).split(QStringLiteral(", "));
        ASSERT_TRUE(order.contains(mainId)) << output.toStdString();
        EXPECT_GT(order.indexOf(barId), order.indexOf(mainId)) << output.toStdString();
    }
}

} // namespace
