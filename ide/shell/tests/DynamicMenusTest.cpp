/*
 * Checks the window's menus that are filled as they open, and the status bar's blinking icon. The
 * menu tests build a ShellFixture and a window, look a menu up by its registered name, emit
 * aboutToShow by hand, then read or trigger the actions it now holds. State a menu reads, such as
 * a setting, an open solution or a registered widget, has to be in place before that emit. The
 * last two tests differ: one opens real popups through events, the other drives the status tick
 * directly.
 */
#include "ShellTestSupport.h"

#include "core/EnvironmentSettings.h"
#include "ide/shell/VindleWindow.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindlePopupMenu.h"

#include "ide/images/EmbeddedImages.h"
#include "ide/shell/builder/GUIBuilder.h"
#include "ide/widgets/VindleStatusBar.h"
#include "ide/widgets/VindleToolBar.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

// A main window that records the recent file chosen, as opening files will handle it.
class RecordingRecentWindow : public VindleWindow {
    Q_OBJECT

public:
    // Ids in order of arrival. Each is the zero-based place in the menu's file list, not the
    // number shown in the text.
    QList<int> chosen;

public slots:
    void recentFileSelected(int id) { chosen.append(id); }
};

// The Output window as the log menu reaches it: panes by name, one of them shown.
class FakeOutput : public QWidget {
    Q_OBJECT

public:
    // The order matters: the log test expects the menu to list the panes in this order and uses 0
    // and 1 as their indexes.
    QStringList names { QStringLiteral("Build Log"), QStringLiteral("Target Log") };
    QString shown = QStringLiteral("Target Log");
    // Q_INVOKABLE puts these methods in the meta-object, so they can be called by name without
    // knowing this class.
    Q_INVOKABLE QStringList paneNames() const { return names; }
    Q_INVOKABLE bool isPaneShown(const QString& name) const { return name == shown; }
    Q_INVOKABLE void showPane(const QString& name) { shown = name; }
};

namespace {

// Gives null both when no object has the name and when the object is not a QMenu, so callers
// assert on the result before using it.
QMenu* menuNamed(const char* name)
{
    return qobject_cast<QMenu*>(findGuiObject(QString::fromLatin1(name)));
}

// Separators are kept as "-" so that an index into this list is also the index of the action in
// the menu.
QStringList texts(QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        out.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

TEST(DynamicMenus, TwelveRecentFilesGetNineAcceleratorsAndReachTheirSelection)
{
    ShellFixture fixture;
    // The menu drops files that are gone, so these exist.
    QTemporaryDir folder(QStringLiteral("/tmp/r-XXXXXX"));
    QStringList files;
    for (int i = 1; i <= 12; ++i) {
        files.append(folder.filePath(QStringLiteral("f%1.c").arg(i)));
        // Opening for writing creates the empty file, and the temporary QFile closes it at the end
        // of the statement.
        QFile(files.last()).open(QIODevice::WriteOnly);
    }
    // One vanished file is left out of the menu and the list.
    files.insert(3, folder.filePath(QStringLiteral("gone.c")));
    fixture.settings().recentFiles->setValue(files);
    RecordingRecentWindow window;
    window.makeConnections();
    QMenu* menu = menuNamed("RecentFilesMenu");
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    const QStringList shown = texts(menu);
    // Twelve files, a separator and the clear command make 14. The setting held 13 paths, so the
    // vanished one is not counted.
    ASSERT_EQ(shown.size(), 14);
    // Takes the vanished path out of the expected list too; the setting must have been rewritten
    // when the menu was shown.
    files.removeAt(3);
    EXPECT_EQ(fixture.settings().recentFiles->toStringList(), files);
    EXPECT_EQ(shown.at(0), QStringLiteral("&1 ") + files.at(0));
    EXPECT_EQ(shown.at(8), QStringLiteral("&9 ") + files.at(8));
    // Only the first nine entries get a numbered accelerator; from the tenth, at index 9, the text
    // is the bare path.
    EXPECT_EQ(shown.at(9), files.at(9));
    EXPECT_EQ(shown.at(11), files.at(11));
    EXPECT_EQ(shown.at(12), QStringLiteral("-"));
    EXPECT_EQ(menu->actions().at(13)->objectName(), QStringLiteral("ClearRecentFilesList"));
    // Index 10 is f11.c. With gone.c still in the list it stood at 11, so the id must count places
    // in the cleaned list.
    menu->actions().at(10)->trigger();
    EXPECT_EQ(window.chosen, QList<int>({ 10 }));
    // Shown again, the menu is rebuilt, not added to.
    emit menu->aboutToShow();
    EXPECT_EQ(menu->actions().size(), 14);
}

TEST(DynamicMenus, AnEmptyListGivesOneDisabledPlaceholderAndNoClearCommand)
{
    for (const char* name : { "RecentFilesMenu", "RecentProjectsMenu" }) {
        SCOPED_TRACE(name);
        ShellFixture fixture;
        auto window = fixture.makeWindow();
        QMenu* menu = menuNamed(name);
        ASSERT_NE(menu, nullptr);
        emit menu->aboutToShow();
        // A single action also proves that no separator or clear command was added, and makes
        // at(0) valid below.
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("(No Files)"));
        EXPECT_FALSE(menu->actions().at(0)->isEnabled());
    }
}

TEST(DynamicMenus, ClearingTheRecentListsAsksAndNoKeepsThem)
{
    struct Case {
        const char* command;
        // A pointer to member, so one loop can run the same steps on either setting.
        EnvironmentPropertyValue* EnvironmentSettings::*list;
        const char* question;
    };
    const Case cases[] = {
        { "ClearRecentFilesList", &EnvironmentSettings::recentFiles,
            "Confirm clear recent files: Are you sure you want to clear the recent files list?" },
        { "ClearRecentProjectsList", &EnvironmentSettings::recentProjects,
            "Confirm clear recent projects: Are you sure you want to clear the recent projects "
            "list?" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ShellFixture fixture;
        // The dot in c.list binds tighter than .*, so this reads the member that c.list points to.
        EnvironmentPropertyValue* list = fixture.settings().*c.list;
        list->setValue(QStringList({ QStringLiteral("/a.c"), QStringLiteral("/b.c") }));
        auto window = fixture.makeWindow();
        auto* command = window->findChild<QAction*>(QString::fromLatin1(c.command));
        ASSERT_NE(command, nullptr);
        // Used in order, one for each trigger: No must leave both entries, Yes must empty the
        // list.
        fixture.answers = { QMessageBox::No, QMessageBox::Yes };
        command->trigger();
        EXPECT_EQ(list->toStringList().size(), 2);
        command->trigger();
        EXPECT_TRUE(list->toStringList().isEmpty());
        EXPECT_EQ(fixture.questions, QStringList({ c.question, c.question }));
    }
}

TEST(DynamicMenus, AHiddenToolBarIsListedUncheckedAndChoosingItShowsIt)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    auto* bar = new QToolBar(QStringLiteral("Debug"), window.get());
    window->addToolBar(bar);
    // The window has to be shown, since isVisible() at the end is true only when the parent is
    // visible as well.
    window->show();
    bar->hide();
    QMenu* menu = menuNamed("ToolbarMenu");
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    const QStringList shown = texts(menu);
    // Searched for by title because the window may list other tool bars; indexOf gives -1 when it
    // is missing.
    const int at = shown.indexOf(QStringLiteral("Debug"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(shown.mid(shown.size() - 2), QStringList({ "-", "Customi&ze..." }));
    QAction* item = menu->actions().at(at);
    EXPECT_FALSE(item->isChecked());
    item->trigger();
    EXPECT_TRUE(bar->isVisible());
}

TEST(DynamicMenus, ProjectsAndConfigurationsAreNumberedAndTheActiveOneChecked)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    QMenu* projects = menuNamed("ActiveProjectMenu");
    QMenu* configurations = menuNamed("BuildConfigurationMenu");
    ASSERT_NE(projects, nullptr);
    ASSERT_NE(configurations, nullptr);
    emit projects->aboutToShow();
    emit configurations->aboutToShow();
    // With no solution open, each menu holds just a placeholder.
    EXPECT_EQ(texts(projects), QStringList { QStringLiteral("(No Projects)") });
    EXPECT_FALSE(projects->actions().at(0)->isEnabled());
    EXPECT_EQ(texts(configurations), QStringList { QStringLiteral("(No Configurations)") });

    window->openSolution(fixture.exampleCopy(QStringLiteral("Sum.hzp")));
    emit projects->aboutToShow();
    ASSERT_FALSE(projects->actions().isEmpty());
    // The menu follows the combo box: its first project, with "&1 " in front, is the first action.
    EXPECT_EQ(projects->actions().at(0)->text(),
        QStringLiteral("&1 ") + window->activeProjectComboBox()->itemText(0));
    EXPECT_TRUE(projects->actions().at(0)->isChecked());
    emit configurations->aboutToShow();
    const QString current = window->buildConfigurationComboBox()->currentText();
    int checked = 0;
    for (QAction* item : configurations->actions()) {
        EXPECT_TRUE(item->text().startsWith(QLatin1Char('&')));
        if (item->isChecked()) {
            ++checked;
            // The space before the name forces a whole match: with Debug current, an item "&2
            // MyDebug" would not pass.
            EXPECT_TRUE(item->text().endsWith(QLatin1Char(' ') + current));
        }
    }
    // Without this count the loop would also pass if no item were checked.
    EXPECT_EQ(checked, 1);
}

TEST(DynamicMenus, TheLogMenuChecksTheShownPaneAndShowsTheChosenOne)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    auto* output = new FakeOutput;
    output->setWindowTitle(QStringLiteral("Output"));
    window->addDockWindow(output, VindleWindow::Bottom, false, false, false);
    // The log menu finds its panes through this name, so registration comes before aboutToShow.
    registerGuiObject(output, QStringLiteral("OutputWindow"));
    QMenu* logs = menuNamed("LogMenu");
    ASSERT_NE(logs, nullptr);
    emit logs->aboutToShow();
    ASSERT_EQ(texts(logs), output->names);
    EXPECT_FALSE(logs->actions().at(0)->isChecked());
    EXPECT_TRUE(logs->actions().at(1)->isChecked());
    // The window itself is never shown here, so isVisible() would be false either way.
    // isVisibleTo() asks whether the pane would appear if the window did.
    EXPECT_FALSE(output->isVisibleTo(window.get()));
    logs->actions().at(0)->trigger();
    EXPECT_EQ(output->shown, QStringLiteral("Build Log"));
    EXPECT_TRUE(output->isVisibleTo(window.get()));
}

TEST(DynamicMenus, TheToolBarAreaAndTheStatusBarOpenTheirMenusWithoutShortcutTexts)
{
    ShellFixture fixture;
    // Declared before the window so that it outlives it; the global instance points at this local
    // object.
    GUIBuilder builder;
    ASSERT_TRUE(builder.load(QStringLiteral(ORV_SOURCE_DIR "/ide/commands/vindle.xml")));
    GUIBuilder::setInstance(&builder);
    auto window = fixture.makeWindow();
    auto* bar = new QToolBar(QStringLiteral("Standard"), window.get());
    window->addToolBar(bar);
    window->show();
    QApplication::processEvents();

    // Each menu is modal: it is looked at and closed as soon as it shows.
    QList<VindlePopupMenu*> opened;
    // These lists run in step with opened: index 0 is the tool bar click, index 1 the status bar
    // request. The values are copied while the menu is open, so later checks need not touch the
    // menu itself.
    QList<int> itemCounts;
    QList<bool> cleared;
    // Must be called before each menu is opened, because the opening call does not return until
    // the menu closes. The zero timer fires inside the menu's own event loop. If no popup is up,
    // null, 0 and false are recorded and the checks below fail.
    const auto closeNext = [&] {
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<VindlePopupMenu*>(QApplication::activePopupWidget());
            opened.append(menu);
            itemCounts.append(menu ? int(menu->actions().size()) : 0);
            cleared.append(menu && menu->accelsCleared());
            if (menu)
                menu->close();
        });
    };
    closeNext();
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), bar->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(bar, &click);
    closeNext();
    emit window->vindleStatusBar()->contextMenuRequested(window->mapToGlobal(QPoint(20, 20)));
    // Reset before the assertions, as a failed ASSERT leaves the test at once and would keep a
    // pointer to the destroyed builder.
    GUIBuilder::setInstance(nullptr);

    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.at(0), window->viewPopup());
    EXPECT_GT(itemCounts.at(0), 0);
    EXPECT_TRUE(cleared.at(0));
    ASSERT_NE(opened.at(1), nullptr);
    EXPECT_NE(opened.at(1), window->viewPopup());
    EXPECT_GT(itemCounts.at(1), 0);
    EXPECT_TRUE(cleared.at(1));
}

TEST(StatusBarBlink, TheRunningIconAlternatesOnlyWhileRunning)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    // Renders the label's first icon to an image, since images can be compared by their pixels.
    const auto iconImage
        = [&] { return window->ideStateLabel()->icon(0).pixmap(16, 16).toImage(); };
    const QImage running = QIcon(*statusRunningIcon()).pixmap(16, 16).toImage();
    const QImage idle = QIcon(*statusIdleIcon()).pixmap(16, 16).toImage();
    // If the two icons looked the same, the alternation below would prove nothing.
    ASSERT_NE(running, idle);
    const QDateTime now = QDateTime::currentDateTime();
    window->showIdeState(VindleWindow::Running);
    const QList<QImage> expected { running, idle, running };
    for (const QImage& image : expected) {
        // Ticks are made by hand with the same time, so the change depends on the number of ticks
        // and not on the clock.
        window->statusTick(now);
        EXPECT_EQ(iconImage(), image);
    }
    window->showIdeState(VindleWindow::Stopped);
    // Taken after the state change, so it is the stopped icon that the next tick must leave alone.
    const QImage before = iconImage();
    window->statusTick(now);
    EXPECT_EQ(iconImage(), before);
    // Running again starts with the running icon.
    window->showIdeState(VindleWindow::Running);
    // The first run ended on the running icon, so a phase carried over from it would show idle
    // here.
    window->statusTick(now);
    EXPECT_EQ(iconImage(), running);
}

} // namespace

#include "DynamicMenusTest.moc"
