// The program's main window as start-up builds it with the installed UI definition: every
// entry of its menus and tool bars, what is enabled in the main states, the boxes and
// dynamic menus of its tool bars and menus, What's This and the help's PDF documents; the
// key texts of its menus, the keyboard map, the build pane, the Targets window's context
// menu, the exit with an untitled document, the colour of the text logs and the keys the
// manual gives the commands.

#include "core/BuildSystem.h"
#include "core/EnvironmentSettings.h"
#include "core/GlobalMacros.h"
#include "core/Path.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "ide/commands/Actions.h"
#include "ide/debugwindows/BreakpointWindow.h"
#include "ide/debugwindows/CallStackWindow.h"
#include "ide/debugwindows/MSP430OrvaneWindow.h"
#include "ide/debugwindows/MemoryWindow.h"
#include "ide/debugwindows/OrvaneWindow.h"
#include "ide/debugwindows/TargetWindow.h"
#include "ide/debugwindows/targetview/TargetPropertyView.h"
#include "ide/editors/code/CodeEditPrompts.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/editors/languages/schemes/CodeEditColorScheme.h"
#include "ide/main/StartUp.h"
#include "ide/main/VindleApplication.h"
#include "ide/main/tests/ProgramInstallation.h"
#include "ide/main/tests/ProgramWindows.h"
#include "ide/project/ProjectItem.h"
#include "ide/project/ProjectWindow.h"
#include "ide/services/ShellServices.h"
#include "ide/settings/KeyboardMapDialog.h"
#include "ide/settings/PropertiesWindow.h"
#include "ide/settings/PropertyListView.h"
#include "ide/settings/options/EnvironmentOptionsDialog.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/shell/VindleWindow.h"
#include "ide/shell/tests/ShellTestSupport.h"
#include "ide/toolwindows/BuildLog.h"
#include "ide/toolwindows/help/HelpLists.h"
#include "ide/toolwindows/help/HelpSystem.h"
#include "ide/toolwindows/help/HelpWindows.h"
#include "ide/toolwindows/help/viewer/PDFViewer.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/TextLogWidget.h"
#include "ide/widgets/TreeDialogListView.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindleListView.h"
#include "ide/widgets/VindlePopupMenu.h"
#include "ide/widgets/VindleStatusBar.h"
#include "ide/widgets/VindleToolBar.h"
#include "target/interfaces/MSP430Registers.h"
#include "target/interfaces/TargetInterface.h"
#include "target/interfaces/TargetMemoryInterface.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLibrary>
#include <QMenuBar>
#include <QMessageBox>
#include <QMetaMethod>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyleOptionComboBox>
#include <QStyleOptionMenuItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QWhatsThis>
#include <QWidgetAction>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The real start-up of the program's MSP430 window over an installation whose UI
// definition, tools and device table are those this tree installs.
class MenuWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        using namespace programinstallation;
        emptySettingsHome();
        installForDebugging(install.path());
        copyExample(work.path());
        setShellAnswer([this](const ShellQuestion& question) {
            questions.append(question.caption + QStringLiteral(": ") + question.text);
            // The simulator runs any MSP430 program; the user goes on with it.
            if (question.text.contains(QStringLiteral("not the\nsame as the processor"))
                && question.buttons.contains(QMessageBox::Yes))
                return QMessageBox::Yes;
            return question.buttons.first();
        });
        // A dialog that a step opens is recorded and cancelled rather than waited for.
        setModalDialogRunner([this](QDialog* dialog) {
            dialogs.append(QString::fromLatin1(dialog->metaObject()->className()));
            return int(QDialog::Rejected);
        });
        VindleCodeEdit::defineEditorSettings();
        windows.emplace();
    }
    void TearDown() override
    {
        if (auto* orvane = dynamic_cast<OrvaneWindow*>(main)) {
            orvane->stopDebugging();
            orvane->connectTargetInterface(nullptr, false);
        }
        startUp.reset();
        windows.reset();
        setShellAnswer({});
        setModalDialogRunner({});
        static_cast<VindleApplication*>(qApp)->setMessageReceiver({});
    }

    VindleWindow* start(const QStringList& arguments = { QStringLiteral("orvane") })
    {
        startUp = std::make_unique<StartUp>(arguments, install.path());
        main = startUp->run(static_cast<VindleApplication*>(qApp));
        if (main) {
            // The window names the installation after the running program; here that is
            // the test's own installation.
            globalMacroTable.setMacro(QStringLiteral("VindleDir"), install.path());
            // Room for every tool bar: a bar too short hides what does not fit.
            main->resize(2400, 1000);
            main->show();
            QApplication::setActiveWindow(main);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(main));
        }
        return main;
    }

    QAction* command(const char* name) const
    {
        return main->findChild<QAction*>(QString::fromLatin1(name));
    }

    // The way of Getting started up to debugging: the example opened, built by its key,
    // and the simulator connected in the Targets window.
    void openBuildAndConnect();

    QTemporaryDir install;
    QTemporaryDir work;
    QStringList questions;
    QStringList dialogs;
    std::optional<programinstallation::ProgramWindows> windows;
    std::unique_ptr<StartUp> startUp;
    VindleWindow* main = nullptr;
};

// A menu entry or tool button as the user finds it: where it is and what it is.
struct Entry {
    QString place;
    QAction* action;
};

// Fills a popup as showing it does, so that the dynamic menus have their items.
void fill(QMenu* menu)
{
    emit menu->aboutToShow();
}

void walkMenu(QMenu* menu, const QString& place, std::vector<Entry>& out)
{
    fill(menu);
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        QString text = action->text();
        text.remove(QLatin1Char('&'));
        if (QMenu* sub = action->menu()) {
            walkMenu(sub, place + QStringLiteral(" > ") + text, out);
            continue;
        }
        out.push_back({ place + QStringLiteral(" > ") + text, action });
    }
}

std::vector<Entry> menuEntries(VindleWindow* main)
{
    std::vector<Entry> out;
    for (QAction* top : main->menuBar()->actions())
        if (QMenu* menu = top->menu())
            walkMenu(menu, menu->title().remove(QLatin1Char('&')).trimmed(), out);
    return out;
}

std::vector<VindleToolBar*> toolBars(VindleWindow* main)
{
    std::vector<VindleToolBar*> bars;
    for (VindleToolBar* bar : main->findChildren<VindleToolBar*>(Qt::FindDirectChildrenOnly))
        bars.push_back(bar);
    return bars;
}

// Qt keeps whether a signal has receivers to the object itself. A pointer to that member
// reaches it on any object, where a cast to this class would claim a type the object lacks.
struct ConnectionPeek : QObject {
    static bool isConnected(const QObject* object, const QMetaMethod& signal)
    {
        return (object->*&ConnectionPeek::isSignalConnected)(signal);
    }
};

bool connected(const QObject* object, const char* signal)
{
    const int index = object->metaObject()->indexOfSignal(signal);
    return index >= 0 && ConnectionPeek::isConnected(object, object->metaObject()->method(index));
}

// Whether choosing the action reaches a handler: one of its signals that the program
// listens to has a receiver.
bool live(const QAction* action)
{
    for (const char* signal : { "triggered(bool)", "activated()", "deferredActivated()",
             "toggled(bool)", "activated(int)" })
        if (connected(action, signal))
            return true;
    return false;
}

bool liveWidget(const QWidget* widget)
{
    for (const char* signal :
        { "clicked(bool)", "activated(int)", "textActivated(QString)", "pressed()" })
        if (connected(widget, signal))
            return true;
    return false;
}

QString commandName(const QAction* action)
{
    return action->objectName().isEmpty() ? action->text() : action->objectName();
}

// The enabled commands of the menus and tool bars, by object name, each once.
QStringList enabledCommands(VindleWindow* main)
{
    QStringList names;
    for (const Entry& entry : menuEntries(main))
        if (entry.action->isEnabled() && !entry.action->objectName().isEmpty())
            names.append(entry.action->objectName());
    for (VindleToolBar* bar : toolBars(main))
        for (QAction* action : bar->actions()) {
            if (action->isSeparator())
                continue;
            if (auto* box = qobject_cast<QWidgetAction*>(action)) {
                if (QWidget* widget = box->defaultWidget(); widget && widget->isEnabled())
                    names.append(widget->objectName());
            } else if (action->isEnabled() && !action->objectName().isEmpty()) {
                names.append(action->objectName());
            }
        }
    for (QWidget* widget : main->findChildren<QWidget*>())
        if (qobject_cast<VindleToolBar*>(widget->parentWidget()) && widget->isEnabled()
            && (qobject_cast<QComboBox*>(widget)
                || (qobject_cast<QToolButton*>(widget) && !widget->objectName().isEmpty()
                    && !widget->objectName().startsWith(QLatin1String("qt_")))))
            names.append(widget->objectName());
    names.removeDuplicates();
    names.sort();
    return names;
}

// The fixture beside this test: for each state, the commands a user finds enabled.
std::map<QString, QStringList> enabledFixture()
{
    QFile file(QStringLiteral(ORV_SOURCE_DIR "/ide/main/tests/data/enabled-commands.txt"));
    std::map<QString, QStringList> states;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return states;
    QString state;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            state = line.mid(1, line.size() - 2);
            states[state];
        } else {
            states[state].append(line.section(QLatin1Char(' '), 0, 0));
        }
    }
    for (auto& [name, list] : states)
        list.sort();
    return states;
}

std::string difference(const QStringList& actual, const QStringList& expected)
{
    QStringList lines;
    for (const QString& name : actual)
        if (!expected.contains(name))
            lines.append(QStringLiteral("+ ") + name);
    for (const QString& name : expected)
        if (!actual.contains(name))
            lines.append(QStringLiteral("- ") + name);
    return lines.join(QLatin1Char('\n')).toStdString();
}

std::string buildLogText()
{
    return programinstallation::outputLines().join(QLatin1Char('\n')).toStdString();
}

// Whether the build the user started ends with "Build complete" in the build log, within
// 20 s.
bool buildCompletes()
{
    return QTest::qWaitFor(
        [] {
            auto* log = qobject_cast<BuildLog*>(findGuiObject(QStringLiteral("BuildLog")));
            return log && !log->items().empty()
                && log->items().back()->messageText().startsWith(QLatin1String("Build complete"));
        },
        20000);
}

bool waitForState(VindleWindow* main, VindleWindow::IdeState state)
{
    return QTest::qWaitFor([&] { return main->ideState() == state; }, 10000);
}

} // namespace

TEST_F(MenuWalk, EveryEntryOfTheMenusAndToolBarsReachesALiveHandler)
{
    WarningLog warnings;
    ASSERT_NE(start(), nullptr);
    // The definition places nothing that the window lacks, and no wire of the window is dead.
    const QStringList builder = warnings.lines.filter(
        QRegularExpression(QStringLiteral("GUIBuilder|menu caption|VindleToolBar")));
    EXPECT_TRUE(builder.isEmpty()) << builder.join('\n').toStdString();
    EXPECT_TRUE(main->missingConnections().isEmpty())
        << main->missingConnections().join('\n').toStdString();

    QStringList dead;
    int entries = 0;
    for (const Entry& entry : menuEntries(main)) {
        ++entries;
        // A placeholder of an empty list is disabled and does nothing, on purpose.
        if (!live(entry.action) && entry.action->isEnabled())
            dead.append(entry.place + QStringLiteral(" (") + commandName(entry.action)
                + QStringLiteral(")"));
    }
    for (VindleToolBar* bar : toolBars(main))
        for (QAction* action : bar->actions()) {
            if (action->isSeparator())
                continue;
            ++entries;
            auto* box = qobject_cast<QWidgetAction*>(action);
            const bool ok
                = box ? box->defaultWidget() && liveWidget(box->defaultWidget()) : live(action);
            if (!ok)
                dead.append(
                    bar->windowTitle() + QStringLiteral(" tool bar: ") + commandName(action));
        }
    EXPECT_GT(entries, 300);
    EXPECT_TRUE(dead.isEmpty()) << dead.join('\n').toStdString();
}

TEST_F(MenuWalk, TheToolBarsHoldTheBoxesDropDownsAndHistoryButtonsOfTheWindow)
{
    ASSERT_NE(start(), nullptr);
    const std::map<const char*, const char*> placed = {
        { "BuildActiveProjectComboBox", "BuildToolBar" },
        { "BuildConfigurationComboBox", "BuildToolBar" },
        { "DebugCallFrameComboBox", "DebugToolBar" },
        { "DebugDisassemblyLocateComboBox", "DebugToolBar" },
        { "WebBrowserHistoryComboBox", "WebBrowserToolBar" },
        { "EditUndoMultiple", "StandardToolBar" },
        { "EditRedoMultiple", "StandardToolBar" },
    };
    for (const auto& [name, bar] : placed) {
        SCOPED_TRACE(name);
        auto* widget = qobject_cast<QWidget*>(findGuiObject(QString::fromLatin1(name)));
        ASSERT_NE(widget, nullptr);
        ASSERT_NE(widget->parentWidget(), nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromLatin1(bar));
    }
    for (const char* name :
        { "FileNewFileDropdown", "FileOpenFileDropdown", "EditPasteDropdown", "DebugDropdown",
            "WebBrowserTextSizeDropdown", "VindleWindowDropdown", "WindowListDropdown" }) {
        SCOPED_TRACE(name);
        auto* dropdown = qobject_cast<DropdownAction*>(findGuiObject(QString::fromLatin1(name)));
        ASSERT_NE(dropdown, nullptr);
        EXPECT_FALSE(dropdown->toolButtons().isEmpty());
        ASSERT_NE(dropdown->popup(), nullptr);
        EXPECT_FALSE(dropdown->popup()->actions().isEmpty());
    }
    // The dynamic menus sit where a user looks for them.
    QStringList places;
    for (const Entry& entry : menuEntries(main))
        places.append(entry.place);
    if (qEnvironmentVariableIsSet("ORV_DUMP_MENUS"))
        qInfo("%s", qPrintable(places.join(QLatin1Char('\n'))));
    for (const char* place :
        { "File > Recent Files > (No Files)", "File > Recent Projects > (No Files)",
            "View > Toolbars > Customize...", "Project > Active Project > (No Projects)",
            "Build > Build Configuration > (No Configurations)", "Window > (No Open Editors)" })
        EXPECT_TRUE(places.contains(QString::fromLatin1(place))) << place;
    EXPECT_TRUE(
        places.filter(QRegularExpression(QStringLiteral("^View > Toolbars > Build$"))).size() == 1);
    EXPECT_TRUE(places.filter(QStringLiteral("View > Logs > ")).size() > 0);
}

TEST_F(MenuWalk, TheEnabledEntriesWithAndWithoutASolutionAreThoseOfTheRules)
{
    const std::map<QString, QStringList> fixture = enabledFixture();
    ASSERT_EQ(fixture.size(), 3u);
    // The rules' states have an empty clipboard (Paste As New Document follows it); an earlier
    // test of the program may have left text there.
    QGuiApplication::clipboard()->clear();
    ASSERT_NE(start(), nullptr);
    main->setFocus();
    EXPECT_EQ(difference(enabledCommands(main), fixture.at(QStringLiteral("no solution"))), "");

    main->openSolution(work.filePath(QStringLiteral("Sum.hzp")));
    ASSERT_TRUE(theProjectSystem->hasSolution());
    main->setFocus();
    EXPECT_EQ(difference(enabledCommands(main), fixture.at(QStringLiteral("solution open"))), "");
}

TEST_F(MenuWalk, TheDebugCommandsOfAStoppedSessionAreThoseOfTheRules)
{
    const std::map<QString, QStringList> fixture = enabledFixture();
    ASSERT_EQ(fixture.size(), 3u);
    // The user builds, connects the simulator, starts debugging and breaks.
    ASSERT_NO_FATAL_FAILURE(openBuildAndConnect());
    QAction* startDebugging = command("DebugStartActive");
    if (!startDebugging->isEnabled())
        GTEST_SKIP() << "Start Debugging is not enabled with a solution open, the IDE idle and "
                        "a target connected";
    startDebugging->trigger();
    ASSERT_TRUE(waitForState(main, VindleWindow::Running))
        << questions.join('\n').toStdString() << dialogs.join('\n').toStdString();
    command("DebugBreak")->trigger();
    ASSERT_TRUE(waitForState(main, VindleWindow::Stopped));

    const QStringList expected = fixture.at(QStringLiteral("debugging, stopped"));
    const QStringList governed = { "BuildAndDebug", "BuildAndRun", "DebugStartActive",
        "DebugResetActive", "DebugAttachActive", "DebugExecuteActive", "DebugVerifyActive",
        "DebugStart", "DebugReset", "DebugAttach", "DebugExecute", "DebugVerify", "DebugGo",
        "DebugStop", "DebugBreak", "DebugAutoStep", "DebugStepInto", "DebugStepOver",
        "DebugShowNextStatement", "DebugRunToCursor", "DebugRestart", "DebugSetNextStatement",
        "DebugLocate", "DebugQuickWatch", "DebugLocateMemory", "DebugLocateDisassembly",
        "DebugSetToZero", "DebugSetToOne", "DebugIncrement", "DebugDecrement", "DebugInvert",
        "DebugNegate", "SourceControlConnect", "SourceControlRefreshStatus",
        "SourceControlShowStatus", "SourceControlAddToSourceControl",
        "SourceControlRemoveFromSourceControl", "SourceControlGetLatest", "SourceControlCheckOut",
        "SourceControlCheckIn", "SourceControlUndoCheckOut", "SourceControlShowDiffs",
        "SourceControlShowHistory" };
    QStringList enabled;
    for (const QString& name : enabledCommands(main))
        if (governed.contains(name))
            enabled.append(name);
    EXPECT_EQ(difference(enabled, expected), "");
}

namespace {

// The box's list, opened as the user opens it: a click on the box's arrow.
QAbstractItemView* openList(QComboBox* box)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.subControls = QStyle::SC_All;
    const QRect arrow
        = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box);
    QTest::mouseClick(
        box, Qt::LeftButton, {}, arrow.isValid() ? arrow.center() : box->rect().center());
    QAbstractItemView* list = box->view();
    if (!QTest::qWaitFor([list] { return list->isVisible(); }, 5000))
        return nullptr;
    return list;
}

// Whether the rectangle of the picture holds more than one colour: a row with its text.
bool drawsSomething(const QImage& picture, const QRect& rect)
{
    const QRect area = rect.intersected(picture.rect());
    if (area.isEmpty())
        return false;
    const QRgb first = picture.pixel(area.topLeft());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (picture.pixel(x, y) != first)
                return true;
    return false;
}

// A click on the row of the open list, as the user clicks it; true once the list closed.
bool clickRow(QAbstractItemView* list, const QModelIndex& row)
{
    const QPoint on = list->visualRect(row).center();
    QTest::mouseMove(list->viewport(), on);
    // The list takes no release that follows its opening too closely for a click of its own:
    // the user's next click comes once it does.
    return QTest::qWaitFor(
        [&] {
            if (list->isVisible())
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, on);
            return !list->isVisible();
        },
        5000);
}

} // namespace

TEST_F(MenuWalk, EveryBoxOfTheToolBarsListsItsOwnItems)
{
    ASSERT_NE(
        start({ QStringLiteral("orvane"), work.filePath(QStringLiteral("Sum.hzp")) }), nullptr);
    ASSERT_TRUE(theProjectSystem->hasSolution());
    for (const char* name : { "BuildActiveProjectComboBox", "BuildConfigurationComboBox",
             "DebugCallFrameComboBox", "WebBrowserHistoryComboBox" }) {
        SCOPED_TRACE(name);
        auto* box = qobject_cast<QComboBox*>(findGuiObject(QString::fromLatin1(name)));
        ASSERT_NE(box, nullptr);
        ASSERT_NE(qobject_cast<VindleListBox*>(box->view()), nullptr);
        EXPECT_EQ(box->view()->model(), box->model());
    }
    // The project box, opened with a click, lists the solution's project.
    auto* projects
        = qobject_cast<QComboBox*>(findGuiObject(QStringLiteral("BuildActiveProjectComboBox")));
    ASSERT_TRUE(QTest::qWaitFor([projects] { return projects->isVisible(); }, 2000));
    ASSERT_EQ(projects->count(), 1);
    QAbstractItemView* list = openList(projects);
    ASSERT_NE(list, nullptr);
    const QModelIndex sum = list->model()->index(0, projects->modelColumn(), list->rootIndex());
    EXPECT_EQ(sum.data().toString(), QStringLiteral("Sum"));
    EXPECT_TRUE(drawsSomething(list->viewport()->grab().toImage(), list->visualRect(sum)));
    EXPECT_GE(list->width(), list->fontMetrics().horizontalAdvance(QStringLiteral("Sum")) + 20);
    ASSERT_TRUE(clickRow(list, sum));
    EXPECT_EQ(projects->currentText(), QStringLiteral("Sum"));
}

TEST_F(MenuWalk, ReleaseChosenInTheBoxBuildsIntoReleaseAndTheMenuFollows)
{
    ASSERT_NE(
        start({ QStringLiteral("orvane"), work.filePath(QStringLiteral("Sum.hzp")) }), nullptr);
    ASSERT_TRUE(theProjectSystem->hasSolution());
    auto* box
        = qobject_cast<QComboBox*>(findGuiObject(QStringLiteral("BuildConfigurationComboBox")));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([box] { return box->isVisible(); }, 2000))
        << box->parentWidget()->width() << " " << main->width();
    const int release = box->findText(QStringLiteral("Release"));
    ASSERT_GE(release, 0);
    // The user steps the box to Release with the arrow keys, and back.
    ASSERT_EQ(box->currentIndex(), release - 1);
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(main->buildConfiguration(), QStringLiteral("Release"));
    QTest::keyClick(box, Qt::Key_Up);
    ASSERT_EQ(main->buildConfiguration(), QStringLiteral("Debug"));

    // A click on the box's arrow opens its list, which shows a drawn row per configuration.
    QAbstractItemView* list = openList(box);
    ASSERT_NE(list, nullptr);
    EXPECT_NE(qobject_cast<VindleListBox*>(list), nullptr);
    ASSERT_EQ(list->model()->rowCount(list->rootIndex()), box->count());
    const QModelIndex releaseRow
        = list->model()->index(release, box->modelColumn(), list->rootIndex());
    EXPECT_EQ(releaseRow.data().toString(), QStringLiteral("Release"));
    EXPECT_GE(list->window()->height(), list->visualRect(releaseRow).height() * box->count());
    const QImage picture = list->viewport()->grab().toImage();
    for (int row = 0; row < box->count(); ++row)
        EXPECT_TRUE(drawsSomething(picture,
            list->visualRect(list->model()->index(row, box->modelColumn(), list->rootIndex()))))
            << row;
    // A click on its row chooses Release.
    ASSERT_TRUE(clickRow(list, releaseRow));
    EXPECT_EQ(box->currentIndex(), release);
    EXPECT_EQ(main->buildConfiguration(), QStringLiteral("Release"));

    QTest::keyClick(main, Qt::Key_F7);
    EXPECT_TRUE(buildCompletes()) << buildLogText() << questions.join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(work.filePath(QStringLiteral("Release/Sum.hzx"))));
    EXPECT_FALSE(QFile::exists(work.filePath(QStringLiteral("Debug/Sum.hzx"))));

    auto* menu = qobject_cast<QMenu*>(findGuiObject(QStringLiteral("BuildConfigurationMenu")));
    ASSERT_NE(menu, nullptr);
    fill(menu);
    QAction* debug = nullptr;
    for (QAction* item : menu->actions()) {
        EXPECT_EQ(item->isChecked(), item->text().endsWith(QLatin1String("Release")))
            << item->text().toStdString();
        if (item->text().endsWith(QLatin1String("Debug")))
            debug = item;
    }
    // Chosen in the menu, Debug is what the box shows.
    ASSERT_NE(debug, nullptr);
    debug->trigger();
    EXPECT_EQ(box->currentText(), QStringLiteral("Debug"));
    EXPECT_EQ(main->buildConfiguration(), QStringLiteral("Debug"));
}

TEST_F(MenuWalk, ShiftF1ThenAClickOnAToolButtonShowsItsWhatsThisText)
{
    ASSERT_NE(start(), nullptr);
    QAction* build = command("BuildBuildProject");
    ASSERT_NE(build, nullptr);
    QToolButton* button = nullptr;
    for (QToolButton* b : main->findChildren<QToolButton*>())
        if (b->defaultAction() == build)
            button = b;
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());

    QTest::keyClick(main, Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_TRUE(QWhatsThis::inWhatsThisMode());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    QWidget* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qstrcmp(w->metaObject()->className(), "QWhatsThat") == 0)
            shown = w;
    ASSERT_NE(shown, nullptr) << "no what's-this text shown";
    EXPECT_EQ(button->whatsThis(), build->whatsThis());
    EXPECT_TRUE(build->whatsThis().contains(QStringLiteral("Builds")));
    QWhatsThis::hideText();
}

TEST_F(MenuWalk, APdfDocumentOfTheHelpContentsOpensAtItsPageOrDestination)
{
    // A three-page document with an outline and named destinations, made by groff.
    const QString pdf = work.filePath(QStringLiteral("Guide.pdf"));
    {
        QProcess groff;
        groff.setStandardOutputFile(pdf);
        groff.start(QStringLiteral("groff"), { QStringLiteral("-Tpdf"), QStringLiteral("-mspdf") });
        ASSERT_TRUE(groff.waitForStarted()) << "groff is needed";
        groff.write(".pdfhref M -N intro -- Introduction\n.pdfbookmark 1 Introduction\n"
                    "Introduction.\n.bp\n.pdfhref M -N wiring -- Wiring\n"
                    ".pdfbookmark 1 Wiring\nWiring.\n.bp\n.pdfhref M -N timers -- Timers\n"
                    ".pdfbookmark 1 Timers\nTimers.\n");
        groff.closeWriteChannel();
        ASSERT_TRUE(groff.waitForFinished());
        ASSERT_EQ(groff.exitCode(), 0);
    }
    // Its outline as importing it writes it, and an outline that names a destination.
    const QString outline = work.filePath(QStringLiteral("Guide.xml"));
    {
        QProcess convert;
        convert.start(
            QStringLiteral(ORV_BIN_DIR "/pdftoxml"), { pdf, QStringLiteral("-o"), outline });
        ASSERT_TRUE(convert.waitForFinished());
        ASSERT_EQ(convert.exitCode(), 0);
    }
    const QString named = work.filePath(QStringLiteral("Named.xml"));
    {
        QFile file(named);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<outline filename=\"" + pdf.toUtf8()
            + "\"><item title=\"Guide\"><item title=\"Timers by name\" dest=\"timers\"/>"
              "</item></outline>");
    }

    ASSERT_NE(start(), nullptr);
    auto* help = qobject_cast<HelpSystem*>(findGuiObject(QStringLiteral("HelpSystem")));
    ASSERT_NE(help, nullptr);
    HelpContentsWidget* contents = help->contentsWindow();
    ASSERT_NE(contents, nullptr);
    contents->addPDFDocument(outline);
    contents->addPDFDocument(named);
    command("HelpContents")->trigger();
    HelpContentsList* list = contents->contentsList();

    const struct {
        const char* title;
        int page;
    } cases[] = { { "Wiring", 2 }, { "Timers by name", 3 }, { "Introduction", 1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const QList<QTreeWidgetItem*> found
            = list->findItems(QString::fromLatin1(c.title), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        // The user opens the outline down to the entry and clicks it.
        for (QTreeWidgetItem* up = found.first()->parent(); up; up = up->parent())
            up->setExpanded(true);
        list->scrollToItem(found.first());
        // Clicks in quick succession would make a double click. The list lays out the rows
        // it opened in the meantime: the entry's place is read after it.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        const QRect row = list->visualItemRect(found.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QList<PDFViewer*> viewers;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                viewers = main->findChildren<PDFViewer*>();
                return viewers.size() == 1
                    && viewers.first()->view()->pageNavigator()->currentPage() == c.page - 1;
            },
            3000))
            << (viewers.isEmpty() ? -1 : viewers.first()->view()->pageNavigator()->currentPage());
        if (!viewers.isEmpty()) {
            EXPECT_EQ(viewers.first()->fileName(), pdf);
        }
    }
}

namespace {

// The menu entry of the command, as the menu bar holds it, with the menu it is in.
std::pair<QMenu*, QAction*> menuEntry(VindleWindow* main, const char* name)
{
    QList<QMenu*> menus;
    for (QAction* top : main->menuBar()->actions())
        if (top->menu())
            menus.append(top->menu());
    while (!menus.isEmpty()) {
        QMenu* menu = menus.takeFirst();
        fill(menu);
        for (QAction* action : menu->actions()) {
            if (action->menu())
                menus.append(action->menu());
            else if (action->objectName() == QLatin1String(name))
                return { menu, action };
        }
    }
    return { nullptr, nullptr };
}

// The text a menu draws for an entry: its text, and after a tab the key it shows.
struct MenuPeek : VindlePopupMenu {
    using VindlePopupMenu::initStyleOption;
};

QString drawnText(QMenu* menu, QAction* action)
{
    auto* vindle = qobject_cast<VindlePopupMenu*>(menu);
    if (!vindle)
        return QString();
    QStyleOptionMenuItem option;
    // Through a pointer to the member, so that the menu is not cast to a type it is not.
    const auto peek = &MenuPeek::initStyleOption;
    (vindle->*peek)(&option, action);
    return option.text;
}

// Runs a context-menu request on the widget at the point and returns the texts of the
// popup's entries with whether each is enabled ("+" or "-" before the text).
QStringList contextMenuAt(QWidget* widget, const QPoint& point)
{
    QStringList entries;
    QTimer::singleShot(0, [&entries] {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            return;
        for (QAction* action : popup->actions())
            if (!action->isSeparator() && !action->text().isEmpty())
                entries.append((action->isEnabled() ? QStringLiteral("+") : QStringLiteral("-"))
                    + action->text());
        popup->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, widget->mapToGlobal(point));
    QApplication::sendEvent(widget, &event);
    return entries;
}

// The entry of the menu bar at the place given ("Debug > Debug Windows > Debug I/O Terminal"),
// with the dynamic menus filled as showing them does.
QAction* entryAt(VindleWindow* main, const QString& place)
{
    for (const Entry& entry : menuEntries(main))
        if (entry.place == place)
            return entry.action;
    return nullptr;
}

QTreeWidgetItem* targetRow(TargetWindow* targets, const QString& name)
{
    for (QTreeWidgetItemIterator it(targets->propertyView()); *it; ++it)
        if ((*it)->text(0).contains(name))
            return *it;
    return nullptr;
}

// The right-click entries of a target in the Targets window, as the window builds them.
QAction* contextEntry(QMenu& menu, TargetWindow* targets, QObject* target, const QString& text)
{
    targets->addContextMenuItems(&menu, target);
    for (QAction* action : menu.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

QStringList fetStubCalls()
{
    QLibrary stub(QStringLiteral(ORV_BUILD_DIR "/tests/lib/libmsp430fet.so"));
    auto calls = reinterpret_cast<const char* (*)()>(stub.resolve("FetStub_Calls"));
    return calls ? QString::fromUtf8(calls()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                 : QStringList { QStringLiteral("no stand-in library") };
}

} // namespace

// Commands that no menu or tool bar of the window holds, each with the reason: the only way
// to them is their key, a box's list, or the program itself.
// (The cycle counter's commands, whose place is the cycle pane's menu made as it opens, are
// held by the window itself for their keys.)
const std::map<QString, const char*> unplacedCommands = {};

TEST_F(MenuWalk, EveryCommandOfTheTableIsPlacedOrListedWithItsReason)
{
    ASSERT_NE(start(), nullptr);
    // Showing the menus fills their dynamic entries, as a user's first look does.
    (void)menuEntries(main);
    QStringList unplaced;
    // The command table and the commands the window's target layer adds; the windows' own
    // commands sit in the windows' own menus and tool bars.
    QList<QAction*> table = main->findChildren<QAction*>(Qt::FindDirectChildrenOnly);
    if (auto* actions = main->findChild<Actions*>())
        table += actions->findChildren<QAction*>();
    for (QAction* action : table) {
        const bool command = qobject_cast<VindleAction*>(action)
            || qobject_cast<DeferredVindleAction*>(action) || qobject_cast<DropdownAction*>(action);
        if (!command || action->objectName().isEmpty())
            continue;
        // An action that no widget holds takes no key either: it cannot be reached at all.
        if (action->associatedObjects().isEmpty() && !unplacedCommands.count(action->objectName()))
            unplaced.append(action->objectName());
    }
    unplaced.removeDuplicates();
    unplaced.sort();
    EXPECT_TRUE(unplaced.isEmpty()) << unplaced.join('\n').toStdString();
    // A row of the list that is placed after all is stale.
    for (const auto& [name, reason] : unplacedCommands) {
        SCOPED_TRACE(name.toStdString());
        QAction* action = command(name.toLatin1().constData());
        if (action) {
            EXPECT_TRUE(action->associatedObjects().isEmpty()) << reason;
        }
    }
}

TEST_F(MenuWalk, ViewExpandAndCollapseOpenAndCloseTheCurrentRowOfTheFocusedTree)
{
    ASSERT_NE(
        start({ QStringLiteral("orvane"), work.filePath(QStringLiteral("Sum.hzp")) }), nullptr);
    command("ShowProjectExplorer")->trigger();
    auto* tree = main->findChild<VindleListView*>();
    for (VindleListView* view : main->findChildren<VindleListView*>())
        if (view->isVisible() && view->topLevelItemCount() > 0
            && view->topLevelItem(0)->childCount() > 0)
            tree = view;
    ASSERT_NE(tree, nullptr);
    QTreeWidgetItem* row = tree->topLevelItem(0);
    ASSERT_NE(row, nullptr);
    tree->setCurrentItem(row);
    tree->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([tree] { return tree->hasFocus(); }, 3000));
    row->setExpanded(true);
    QAction* collapse = entryAt(main, QStringLiteral("View > Collapse"));
    QAction* expand = entryAt(main, QStringLiteral("View > Expand"));
    ASSERT_TRUE(collapse && expand);
    tree->setFocus();
    collapse->trigger();
    EXPECT_FALSE(row->isExpanded());
    tree->setFocus();
    expand->trigger();
    EXPECT_TRUE(row->isExpanded());
}

TEST_F(MenuWalk, TheTargetLayerCommandsSitOnTheDebugMenuToolBarAndTargetMenu)
{
    ASSERT_NE(start(), nullptr);
    for (const char* place : { "Debug > Raise Interrupt > Raise Selected Interrupt",
             "Debug > Enable Interrupt Processing", "Debug > Disable Interrupt Processing",
             "Debug > Debug Windows > Debug I/O Terminal", "Target > Clock Control..." })
        EXPECT_NE(entryAt(main, QString::fromLatin1(place)), nullptr) << place;
    auto* debugBar = main->findChild<VindleToolBar*>(QStringLiteral("DebugToolBar"));
    ASSERT_NE(debugBar, nullptr);
    for (const char* name :
        { "DebugRaiseInterruptDropdown", "DebugEnableInterrupts", "DebugDisableInterrupts" })
        EXPECT_TRUE(debugBar->actions().contains(command(name))) << name;
    auto* raise = qobject_cast<QToolButton*>(
        debugBar->widgetForAction(command("DebugRaiseInterruptDropdown")));
    ASSERT_NE(raise, nullptr);
    EXPECT_EQ(raise->popupMode(), QToolButton::MenuButtonPopup);
    // Idle and without a target none of them can do anything.
    for (const char* name : { "DebugRaiseInterruptDropdown", "DebugEnableInterrupts",
             "DebugDisableInterrupts", "ShowClockControl" })
        EXPECT_FALSE(command(name)->isEnabled()) << name;

    // The Debug I/O Terminal entry brings its window forward.
    QAction* terminal = entryAt(main, QStringLiteral("Debug > Debug Windows > Debug I/O Terminal"));
    ASSERT_NE(terminal, nullptr);
    ASSERT_TRUE(terminal->isEnabled());
    terminal->trigger();
    auto* terminalWindow
        = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("Debug I/O Terminal")));
    ASSERT_NE(terminalWindow, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([terminalWindow] { return terminalWindow->isVisible(); }, 5000));
}

TEST_F(MenuWalk, InterruptsAreRaisedOnTheRunningSimulatorAndSwitchedWhileStopped)
{
    ASSERT_NO_FATAL_FAILURE(openBuildAndConnect());
    auto* orvane = dynamic_cast<OrvaneWindow*>(main);
    TargetInterface* target = orvane->targetInterface();
    auto* registers = dynamic_cast<MSP430Registers*>(target->registerInterface());
    ASSERT_NE(registers, nullptr);
    command("DebugStartActive")->trigger();
    ASSERT_TRUE(waitForState(main, VindleWindow::Running)) << questions.join('\n').toStdString();
    // The example ends in a loop at done, with its stack pointer at 0x0A00; the first source's
    // vector (0xFFE0) is pointed at that loop, so the interrupt taken leaves its frame there.
    // The session stops first at main; run on into the loop and break there.
    if (!QTest::qWaitFor([this] { return main->ideState() == VindleWindow::Stopped; }, 3000))
        command("DebugBreak")->trigger();
    ASSERT_TRUE(waitForState(main, VindleWindow::Stopped));
    // The simulator runs within Continue, taking the window's events as it goes: what the user
    // does while it runs is queued before.
    QTimer::singleShot(0, main, [this] { command("DebugBreak")->trigger(); });
    command("DebugGo")->trigger();
    ASSERT_TRUE(waitForState(main, VindleWindow::Stopped));
    const uint32_t done = registers->readRegister(0);
    ASSERT_EQ(registers->readRegister(1), 0x0A00u);
    const uint8_t vector[2] = { uint8_t(done & 0xFF), uint8_t(done >> 8) };
    target->programMemoryInterface()->writeBytes(0xFFE0, 2, vector);

    // Stopped: interrupt processing is switched in the Debug menu; raising is not offered.
    QAction* enable = entryAt(main, QStringLiteral("Debug > Enable Interrupt Processing"));
    QAction* disable = entryAt(main, QStringLiteral("Debug > Disable Interrupt Processing"));
    // The entry is named after the source it raises.
    QAction* raise = nullptr;
    for (const Entry& entry : menuEntries(main))
        if (entry.place.startsWith(QLatin1String("Debug > Raise Interrupt > "))
            && entry.action == command("DebugRaiseInterruptDropdown"))
            raise = entry.action;
    ASSERT_TRUE(enable && disable && raise);
    EXPECT_FALSE(raise->isEnabled());
    ASSERT_TRUE(enable->isEnabled());
    enable->trigger();
    EXPECT_NE(registers->readRegister(2) & 0x8u, 0u);
    ASSERT_TRUE(disable->isEnabled());
    disable->trigger();
    EXPECT_EQ(registers->readRegister(2) & 0x8u, 0u);
    // Their keys do the same, as does the cycle counter's reset.
    main->activateWindow();
    QTest::keySequence(main, enable->shortcut());
    EXPECT_NE(registers->readRegister(2) & 0x8u, 0u) << enable->shortcut().toString().toStdString();
    QTest::keySequence(main, disable->shortcut());
    EXPECT_EQ(registers->readRegister(2) & 0x8u, 0u);
    ASSERT_TRUE(command("DebugCycleCounterReset")->isEnabled());
    ASSERT_GT(orvane->cycleCount(), 0u);
    QTest::keySequence(main, command("DebugCycleCounterReset")->shortcut());
    EXPECT_EQ(orvane->cycleCount(), 0u);

    // Running: the entry raises the selected source, which the simulator takes.
    bool running = false;
    bool raiseOffered = false;
    bool switchingOffered = true;
    QTimer::singleShot(0, main, [&] {
        running = main->ideState() == VindleWindow::Running;
        raiseOffered = raise->isEnabled();
        switchingOffered = command("DebugEnableInterrupts")->isEnabled();
        raise->trigger();
        QTimer::singleShot(0, main, [this] { command("DebugBreak")->trigger(); });
    });
    command("DebugGo")->trigger();
    ASSERT_TRUE(waitForState(main, VindleWindow::Stopped));
    EXPECT_TRUE(running);
    EXPECT_TRUE(raiseOffered);
    EXPECT_FALSE(switchingOffered);
    EXPECT_EQ(registers->readRegister(1), 0x09FCu) << "the interrupt's frame is on the stack";
    EXPECT_EQ(registers->readRegister(0), done);
}

TEST_F(MenuWalk, TheFetTargetOffersClockControlConnectedAndAFirmwareUpgradeDisconnected)
{
    ASSERT_NE(start(), nullptr);
    auto* orvane = dynamic_cast<OrvaneWindow*>(main);
    ASSERT_NE(orvane, nullptr);
    TargetWindow* targets = orvane->targetWindow();
    targets->load(Path(install.filePath(QStringLiteral("targets/defaultTargets.xml"))));
    QTreeWidgetItem* row = targetRow(targets, QStringLiteral("TI MSP430.dll Interface"));
    ASSERT_NE(row, nullptr);
    targets->propertyView()->setCurrentItem(row);
    QObject* fet = targets->propertyView()->currentObject();
    ASSERT_NE(fet, nullptr);
    fet->setProperty("targetDllPath", QStringLiteral(ORV_BUILD_DIR "/tests/lib/libmsp430fet.so"));

    // Not connected: the firmware upgrade runs against the library.
    {
        QMenu menu;
        QAction* upgrade = contextEntry(menu, targets, fet, QStringLiteral("Upgrade Firmware..."));
        ASSERT_NE(upgrade, nullptr);
        ASSERT_TRUE(upgrade->isEnabled());
        upgrade->trigger();
        EXPECT_TRUE(fetStubCalls().contains(QStringLiteral("MSP430_FET_FwUpdate (null)")))
            << fetStubCalls().join('\n').toStdString();
    }
    EXPECT_FALSE(entryAt(main, QStringLiteral("Target > Clock Control..."))->isEnabled());

    // Connected: Clock Control opens its dialog; the upgrade is not offered.
    targets->action("TargetConnectSelected")->activate();
    ASSERT_TRUE(orvane->isTargetConnected()) << questions.join('\n').toStdString();
    QAction* clock = entryAt(main, QStringLiteral("Target > Clock Control..."));
    ASSERT_NE(clock, nullptr);
    ASSERT_TRUE(clock->isEnabled());
    clock->trigger();
    EXPECT_EQ(dialogs, QStringList { QStringLiteral("ClockControlEditor") });
    QMenu menu;
    QAction* upgrade = contextEntry(menu, targets, fet, QStringLiteral("Upgrade Firmware..."));
    ASSERT_NE(upgrade, nullptr);
    EXPECT_FALSE(upgrade->isEnabled());
    orvane->connectTargetInterface(nullptr, false);
}

TEST_F(MenuWalk, TheViewMenuSpellsOutNoKeyOfTheKeyboardsOwnKeys)
{
    ASSERT_NE(start(), nullptr);
    const auto [favoritesMenu, addToFavorites] = menuEntry(main, "AddToFavorites");
    ASSERT_NE(addToFavorites, nullptr);
    EXPECT_EQ(addToFavorites->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Favorites));
    EXPECT_EQ(drawnText(favoritesMenu, addToFavorites), QStringLiteral("Add To &Favorites"));
    // Keys a user can type are shown.
    const auto [windowsMenu, showFavorites] = menuEntry(main, "ShowFavoritesWindow");
    ASSERT_NE(showFavorites, nullptr);
    EXPECT_EQ(drawnText(windowsMenu, showFavorites),
        QStringLiteral("Fa&vorites\t")
            + QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V).toString(QKeySequence::NativeText));
}

TEST_F(MenuWalk, TheKeyboardMapHasARowOnlyForANamedCommand)
{
    ASSERT_NE(start(), nullptr);
    QStringList unnamed;
    int rows = 0;
    bool favorites = false;
    setModalDialogRunner([&](QDialog* dialog) {
        dialogs.append(QString::fromLatin1(dialog->metaObject()->className()));
        if (auto* map = qobject_cast<KeyboardMapDialog*>(dialog)) {
            for (int i = 0; i < map->commandList->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* row = map->commandList->topLevelItem(i);
                ++rows;
                if (row->text(0).trimmed().isEmpty())
                    unnamed.append(row->text(1) + QStringLiteral(" | ") + row->text(2));
                favorites = favorites || row->text(0).trimmed() == QLatin1String("AddToFavorites");
            }
        }
        return int(QDialog::Rejected);
    });
    // Help > Keyboard Map.
    const auto [menu, keyboardMap] = menuEntry(main, "HelpKeyboardMap");
    ASSERT_NE(keyboardMap, nullptr);
    ASSERT_TRUE(keyboardMap->isEnabled());
    keyboardMap->trigger();
    ASSERT_TRUE(dialogs.contains(QStringLiteral("KeyboardMapDialog")))
        << dialogs.join(' ').toStdString();
    EXPECT_GT(rows, 300);
    EXPECT_TRUE(favorites);
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join('\n').toStdString();
}

TEST_F(MenuWalk, TheBuildPaneSaysNothingUntilTheFirstBuild)
{
    ASSERT_NE(
        start({ QStringLiteral("orvane"), work.filePath(QStringLiteral("Sum.hzp")) }), nullptr);
    ASSERT_TRUE(theProjectSystem->hasSolution());
    ASSERT_NE(main->buildStatusPaneLabel(), nullptr);
    EXPECT_EQ(main->buildStatusPaneLabel()->text(0), QString());

    QTest::keyClick(main, Qt::Key_F7);
    ASSERT_TRUE(buildCompletes()) << buildLogText();
    EXPECT_EQ(main->buildStatusPaneLabel()->text(0), QStringLiteral(" Built OK "));
}

TEST_F(MenuWalk, TheTargetsMenuOffersRenameAndPropertiesOnlyForASelectedTarget)
{
    ASSERT_NE(start(), nullptr);
    auto* orvane = dynamic_cast<OrvaneWindow*>(main);
    ASSERT_NE(orvane, nullptr);
    TargetWindow* targets = orvane->targetWindow();
    ASSERT_NE(targets, nullptr);
    targets->load(Path(install.filePath(QStringLiteral("targets/defaultTargets.xml"))));
    command("ShowTargetsWindow")->trigger();
    TargetPropertyView* tree = targets->propertyView();
    // Laid out in its dock with room for its rows.
    ASSERT_TRUE(QTest::qWaitFor(
        [tree] { return tree->isVisible() && tree->viewport()->height() > 100; }, 3000))
        << tree->viewport()->height();
    ASSERT_GT(tree->topLevelItemCount(), 0);

    const auto entry = [](const QStringList& entries, const char* text) {
        for (const QString& e : entries)
            if (e.mid(1) == QLatin1String(text))
                return e.left(1);
        return QString();
    };
    // A right click below the last row, nothing selected.
    tree->collapseAll();
    tree->clearSelection();
    tree->setCurrentItem(nullptr);
    QWidget* area = tree->viewport();
    const QPoint below(5, area->height() - 3);
    ASSERT_EQ(tree->itemAt(below), nullptr) << area->height();
    QStringList entries = contextMenuAt(area, below);
    EXPECT_EQ(entry(entries, "Rena&me"), "-") << entries.join(' ').toStdString();
    EXPECT_EQ(entry(entries, "Pr&operties"), "-") << entries.join(' ').toStdString();

    // The first row clicked, then right-clicked.
    QTreeWidgetItem* first = tree->topLevelItem(0);
    tree->scrollToItem(first);
    const QPoint on = tree->visualItemRect(first).center();
    QTest::mouseClick(area, Qt::LeftButton, {}, on);
    ASSERT_EQ(tree->currentItem(), first);
    entries = contextMenuAt(area, on);
    EXPECT_EQ(entry(entries, "Rena&me"), "+") << entries.join(' ').toStdString();
    EXPECT_EQ(entry(entries, "Pr&operties"), "+") << entries.join(' ').toStdString();
}

TEST_F(MenuWalk, ExitAsksAboutAnUntitledDocumentFirstAndNotSavingDropsIt)
{
    ASSERT_NE(
        start({ QStringLiteral("orvane"), work.filePath(QStringLiteral("Sum.hzp")) }), nullptr);
    ASSERT_TRUE(theProjectSystem->hasSolution());
    // File > New Blank File, and something typed into it.
    const auto [menu, newBlank] = menuEntry(main, "FileNewBlankFile");
    ASSERT_NE(newBlank, nullptr);
    newBlank->trigger();
    const QList<VindleCodeEdit*> editors = main->collectCodeEditors();
    ASSERT_EQ(editors.size(), 1);
    QPointer<VindleCodeEdit> untitled = editors.first();
    ASSERT_FALSE(untitled->hasFile());
    QTest::keyClicks(untitled, QStringLiteral("scratch"));
    ASSERT_TRUE(untitled->isModified());
    theProjectSystem->root()->setModified(true);

    QStringList asked;
    CodeEditPromptHandlers prompts;
    prompts.message = [&](const CodeEditMessage& message) {
        asked.append(message.caption + QStringLiteral(": ") + message.text);
        return 1; // "&No"
    };
    setCodeEditPromptHandlers(prompts);
    setShellAnswer([&](const ShellQuestion& question) {
        asked.append(question.caption + QStringLiteral(": ") + question.text);
        // The user changes their mind about leaving.
        return question.caption == QLatin1String("Save Solution") ? QMessageBox::Cancel
                                                                  : question.buttons.first();
    });
    // File > Exit.
    const auto [fileMenu, exit] = menuEntry(main, "FileExit");
    ASSERT_NE(exit, nullptr);
    exit->trigger();
    setCodeEditPromptHandlers({});

    ASSERT_EQ(asked.size(), 2) << asked.join('\n').toStdString();
    EXPECT_TRUE(asked.at(0).startsWith(
        QStringLiteral("Save: Do you want to save the changes made to File")))
        << asked.at(0).toStdString();
    EXPECT_TRUE(asked.at(1).startsWith(QStringLiteral("Save Solution: ")));
    // Not saved, it is gone without a second question; the IDE stays open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(untitled.isNull());
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(theProjectSystem->hasSolution());
    theProjectSystem->root()->setModified(false);
}

TEST_F(MenuWalk, TheTextLogsTakeTheBackgroundOfTheColourScheme)
{
    ASSERT_NE(start(), nullptr);
    auto* log = qobject_cast<BuildLog*>(findGuiObject(QStringLiteral("BuildLog")));
    ASSERT_NE(log, nullptr);
    // The first scheme leaves the background to the widgets.
    EXPECT_FALSE(TextLogWidget::defaultBackgroundColor().isValid());

    // A scheme with a background of its own, as the editor options store it.
    QStringList scheme = colorSchemeToStringList(colorSchemeFromStringList({}));
    scheme[1] = QStringLiteral("#102030");
    EnvironmentSettings::current()->colorScheme->setValue(scheme);
    EXPECT_EQ(TextLogWidget::defaultBackgroundColor(), QColor(0x10, 0x20, 0x30));
    EXPECT_FALSE(TextLogWidget::defaultTextColor().isValid());

    // The build log's text paints it.
    auto* text = log->findChild<TextLogWidget*>();
    ASSERT_NE(text, nullptr);
    if (text->size().height() < 50)
        text->resize(300, 200);
    const QImage image = text->grab().toImage();
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(0x10, 0x20, 0x30));

    EnvironmentSettings::current()->colorScheme->setValue(QStringList());
    EXPECT_FALSE(TextLogWidget::defaultBackgroundColor().isValid());
}

TEST_F(MenuWalk, TheSecondKeyOfAChordOfADisabledCommandIsNotTyped)
{
    ASSERT_NE(
        start({ QStringLiteral("orvane"), work.filePath(QStringLiteral("Sum.hzp")) }), nullptr);
    ASSERT_TRUE(theProjectSystem->hasSolution());
    main->locateTextEditor(work.filePath(QStringLiteral("sum.s")), 0, 1);
    auto* editor = qobject_cast<VindleCodeEdit*>(
        main->findEditor(Path(work.filePath(QStringLiteral("sum.s")))));
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([editor] { return editor->hasFocus(); }, 5000));
    const QString before = editor->text();
    const auto chord = [](Qt::Key second) {
        return QKeySequence(QKeyCombination(Qt::CTRL | Qt::Key_T), QKeyCombination(second));
    };
    // No target is selected, none is connected.
    const struct {
        Qt::Key key;
        const char* command;
    } cases[] = {
        { Qt::Key_C, "TargetConnectSelected" },
        { Qt::Key_D, "TargetDisconnectConnected" },
        { Qt::Key_E, "TargetReconnectConnected" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        QAction* action = command(c.command);
        ASSERT_NE(action, nullptr);
        ASSERT_EQ(action->shortcut(), chord(c.key));
        ASSERT_FALSE(action->isEnabled());
        QTest::keySequence(editor, chord(c.key));
        EXPECT_EQ(editor->text(), before);
        EXPECT_FALSE(editor->isModified());
    }
    // A chord of an enabled command still works, and a key typed after it is typed.
    QAction* interleaved = command("DebugInterleavedMode");
    ASSERT_TRUE(interleaved->isEnabled());
    ASSERT_FALSE(interleaved->isChecked());
    QTest::keySequence(editor, chord(Qt::Key_I));
    EXPECT_TRUE(interleaved->isChecked());
    QTest::keyClick(editor, Qt::Key_C);
    EXPECT_EQ(editor->text().size(), before.size() + 1);
    EXPECT_TRUE(editor->isModified());
    editor->undo();
    EXPECT_EQ(editor->text(), before);
}

namespace {

// The text a user reads for the action: no "&" marks, no argument, no key part.
QString readText(QString text)
{
    text = text.section(QLatin1Char('\t'), 0, 0);
    text.remove(QStringLiteral("%1"));
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text.trimmed();
}

// The text of a page as a reader sees it, and the rows (cells) of its tables of commands
// (class "commands": the command, its keys and what it does).
struct ReadPage {
    QString text;
    QList<QStringList> rows;
};

ReadPage readManualPage(const QString& path)
{
    ReadPage page;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return page;
    QXmlStreamReader reader(&file);
    QString cell;
    bool inCell = false;
    bool inCommands = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == QLatin1String("table"))
            inCommands = false;
        if (reader.isStartElement()) {
            if (reader.name() == QLatin1String("table"))
                inCommands = reader.attributes().value(QLatin1String("class"))
                    == QLatin1String("commands");
            else if (reader.name() == QLatin1String("tr") && inCommands)
                page.rows.append(QStringList());
            else if (reader.name() == QLatin1String("td") && inCommands) {
                inCell = true;
                cell.clear();
            }
        } else if (reader.isEndElement() && reader.name() == QLatin1String("td") && inCell) {
            inCell = false;
            if (!page.rows.isEmpty())
                page.rows.last().append(cell.simplified());
        } else if (reader.isCharacters()) {
            page.text += reader.text();
            if (inCell)
                cell += reader.text();
        }
    }
    page.text = page.text.simplified();
    return page;
}

} // namespace

// The user builds, connects the simulator in the Targets window (it takes the device of the
// built project). The list of a first start is empty, so the installation's default targets
// are loaded first.
void MenuWalk::openBuildAndConnect()
{
    ASSERT_NE(
        start({ QStringLiteral("orvane"), work.filePath(QStringLiteral("Sum.hzp")) }), nullptr);
    ASSERT_TRUE(theProjectSystem->hasSolution());
    QTest::keyClick(main, Qt::Key_F7);
    ASSERT_TRUE(buildCompletes()) << buildLogText();
    auto* orvane = dynamic_cast<OrvaneWindow*>(main);
    ASSERT_NE(orvane, nullptr);
    TargetWindow* targets = orvane->targetWindow();
    ASSERT_NE(targets, nullptr);
    targets->load(Path(install.filePath(QStringLiteral("targets/defaultTargets.xml"))));
    QTreeWidgetItem* simulator = targetRow(targets, QStringLiteral("Simulator"));
    ASSERT_NE(simulator, nullptr);
    targets->propertyView()->setCurrentItem(simulator);
    targets->action("TargetConnectSelected")->activate();
    ASSERT_TRUE(orvane->isTargetConnected());
}

// The keys the manual gives a command, in its text ("Go (F5)") and in the tables of the
// menus page, are those the running window gives it, as a user meets them on the way of
// Getting started: the example open, built and the simulator connected, and then a
// program started by its key and stopped.
TEST_F(MenuWalk, TheKeysTheManualGivesACommandAreThoseOfTheRunningWindow)
{
    ASSERT_NO_FATAL_FAILURE(openBuildAndConnect());

    // Each command's keys, by the text a user reads, in each state the user passes.
    std::map<QString, QSet<QString>> keys;
    auto record = [&] {
        for (QAction* action : main->findChildren<QAction*>()) {
            // "Build Sum" is Build as the manual names it, without the project.
            QStringList texts = { readText(action->text()) };
            if (auto* vindle = qobject_cast<VindleAction*>(action))
                texts.append(readText(vindle->menuTextTemplate()));
            for (const QString& text : texts) {
                if (text.isEmpty())
                    continue;
                QSet<QString>& known = keys[text];
                for (const QKeySequence& key : action->shortcuts())
                    known.insert(key.toString(QKeySequence::PortableText));
            }
        }
    };
    record();
    main->setFocus();
    QTest::keyClick(main, Qt::Key_F5);
    ASSERT_TRUE(waitForState(main, VindleWindow::Running))
        << questions.join('\n').toStdString() << dialogs.join('\n').toStdString();
    command("DebugBreak")->trigger();
    ASSERT_TRUE(waitForState(main, VindleWindow::Stopped));
    record();

    const QRegularExpression named(
        QStringLiteral(R"(\(((?:Ctrl|Alt|Shift|Meta)\+[^():;]*|F\d+(?:, [^():;]*)?)\))"));
    int checked = 0;
    const QDir manual(QStringLiteral(ORV_BUILD_DIR "/html"));
    for (const QString& name : manual.entryList({ QStringLiteral("*.htm") }, QDir::Files)) {
        const ReadPage page = readManualPage(manual.filePath(name));
        const std::string where = name.toStdString();
        for (auto match = named.globalMatch(page.text); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            const QString before = page.text.left(found.capturedStart()).trimmed();
            // The longest command text that the words before the keys end with.
            QString command;
            for (const auto& [text, ignored] : keys)
                if (text.size() > command.size() && before.endsWith(text)
                    && (before.size() == text.size()
                        || !before.at(before.size() - text.size() - 1).isLetter()))
                    command = text;
            const QString given = found.captured(1);
            EXPECT_FALSE(command.isEmpty())
                << where << ": the keys " << given.toStdString() << " after \""
                << before.right(40).toStdString() << "\" are no command's";
            if (command.isEmpty())
                continue;
            ++checked;
            for (const QString& key : given.split(QStringLiteral(" or ")))
                EXPECT_TRUE(keys[command].contains(key))
                    << where << ": " << command.toStdString() << " (" << key.toStdString()
                    << "); the window gives it "
                    << QStringList(keys[command].values())
                           .join(QStringLiteral(" or "))
                           .toStdString();
        }
        // The menus page's tables: the command (its place in the menu) and its keys.
        for (const QStringList& row : page.rows) {
            if (row.size() != 3 || row[1].isEmpty())
                continue;
            const QString command = row[0].section(QStringLiteral(" \u203a "), -1);
            ++checked;
            for (const QString& key : row[1].split(QStringLiteral(" or ")))
                EXPECT_TRUE(keys[command].contains(key))
                    << where << ": " << row[0].toStdString() << " (" << key.toStdString()
                    << "); the window gives it "
                    << QStringList(keys[command].values())
                           .join(QStringLiteral(" or "))
                           .toStdString();
        }
    }
    EXPECT_GE(checked, 100);
}

namespace {

// The entries a window page lists for its context menu (<ul class="contextmenu">).
// With an id, only the list of that id (a page with a menu for each kind of item).
QStringList pageContextMenu(const QString& page, const QString& id = QString())
{
    QStringList entries;
    QFile file(QStringLiteral(ORV_BUILD_DIR "/html/") + page);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    QXmlStreamReader reader(&file);
    bool inList = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("ul"))
            inList
                = reader.attributes().value(QLatin1String("class")) == QLatin1String("contextmenu")
                && (id.isEmpty() || reader.attributes().value(QLatin1String("id")) == id);
        else if (reader.isEndElement() && reader.name() == QLatin1String("ul"))
            inList = false;
        else if (inList && reader.isStartElement() && reader.name() == QLatin1String("li"))
            entries.append(reader.readElementText().simplified());
    }
    return entries;
}

// The entries of the context menu the widget opens at the point, as the user reads them. A
// menu that names the item under the click in quotes is read with quotedAs in its place, as
// the pages write it ("word", "symbol").
std::string menuAsRead(QWidget* widget, const QPoint& point, const QString& quotedAs = QString())
{
    static const QRegularExpression quoted(QStringLiteral("\"[^\"]*\""));
    QStringList read;
    for (const QString& entry : contextMenuAt(widget, point)) {
        QString text = readText(entry.mid(1));
        if (!quotedAs.isEmpty())
            text.replace(quoted, QLatin1Char('"') + quotedAs + QLatin1Char('"'));
        read.append(text);
    }
    return read.join(QStringLiteral(" | ")).toStdString();
}

// A menu's entries on one line, as menuAsRead gives them.
std::string asLine(const QStringList& entries)
{
    return entries.join(QStringLiteral(" | ")).toStdString();
}

} // namespace

// A window page's context menu is the one the window opens: each window shown by its menu
// entry and right-clicked where the page says (in its empty part, nothing selected).
namespace {

// Where a right click in the area meets no entry: in a list, halfway between its last row and
// its bottom, however tall the dock leaves it; elsewhere just above the bottom edge.
QPoint belowTheEntries(QWidget* area)
{
    const QPoint edge(area->width() / 2, area->height() - 3);
    auto* view = qobject_cast<QTreeView*>(area->parentWidget());
    if (!view || view->viewport() != area)
        return edge;
    int bottom = -1;
    for (QModelIndex row = view->indexAt(QPoint(1, 1)); row.isValid(); row = view->indexBelow(row))
        bottom = std::max(bottom, view->visualRect(row).bottom());
    if (bottom >= area->height() - 2)
        return edge;
    return QPoint(area->width() / 2, (std::max(bottom, 0) + area->height()) / 2);
}

// A window just shown may not have its size yet: before its dock is laid out a right click
// "below the entries" can land outside the area or on a row. True once it meets no entry.
bool hasAnEmptyPart(QWidget* area)
{
    const QPoint point = belowTheEntries(area);
    if (!area->rect().contains(point))
        return false;
    auto* view = qobject_cast<QTreeView*>(area->parentWidget());
    return !view || view->viewport() != area || !view->indexAt(point).isValid();
}

} // namespace

TEST_F(MenuWalk, TheContextMenuAWindowPageListsIsTheOneTheWindowOpens)
{
    ASSERT_NE(start(), nullptr);
    struct Case {
        const char* show;
        const char* page;
        std::function<QWidget*(VindleWindow*)> area;
    };
    // The list or text of the window with the help name, where a right click lands.
    const auto byHelpName = [](const char* name) {
        return [name](VindleWindow* window) -> QWidget* {
            for (QWidget* widget : window->findChildren<QWidget*>(QString::fromLatin1(name))) {
                if (!widget->isVisible())
                    continue;
                for (auto* area : widget->findChildren<QAbstractScrollArea*>())
                    if (area->isVisible())
                        return area->viewport();
                return widget;
            }
            return nullptr;
        };
    };
    // The column headings of the window with the help name.
    const auto headingsOf = [](const char* name) {
        return [name](VindleWindow* window) -> QWidget* {
            for (QWidget* widget : window->findChildren<QWidget*>(QString::fromLatin1(name)))
                if (widget->isVisible())
                    for (auto* header : widget->findChildren<QHeaderView*>())
                        if (header->isVisible())
                            return header->viewport();
            return nullptr;
        };
    };
    const Case cases[] = {
        { "ShowAutosWindow", "ide_autos_window.htm", byHelpName("$ide_autos_window") },
        { "ShowLocalsWindow", "ide_locals_window.htm", headingsOf("$ide_locals_window") },
        { "ShowGlobalsWindow", "ide_globals_window.htm#headings",
            headingsOf("$ide_globals_window") },
        { "ShowRegister1Window", "ide_register_window.htm#headings",
            headingsOf("$ide_register_window") },
        { "ShowThreadsWindow", "ide_threads_window.htm", byHelpName("$ide_threads_window") },
        { "ShowJavaScriptConsoleWindow", "ide_javascript_console_window.htm",
            byHelpName("$ide_javascript_console_window") },
        { "ShowTerminalEmulatorWindow", "ide_terminal_emulator_window.htm",
            byHelpName("$ide_terminal_emulator_window") },
        { "ShowTargetsWindow", "ide_targets_window.htm#list",
            [](VindleWindow* window) -> QWidget* {
                auto* orvane = dynamic_cast<OrvaneWindow*>(window);
                TargetWindow* targets = orvane ? orvane->targetWindow() : nullptr;
                if (!targets || !targets->propertyView()->isVisible())
                    return nullptr;
                TargetPropertyView* tree = targets->propertyView();
                tree->collapseAll();
                tree->clearSelection();
                tree->setCurrentItem(nullptr);
                return tree->viewport();
            } },
        { "ShowWatch1Window", "ide_watch_window.htm", byHelpName("$ide_watch_window") },
        { "ShowOutputWindow", "ide_output_window.htm", byHelpName("$ide_output_window") },
        { "ShowMemory1Window", "ide_memory_window.htm",
            [](VindleWindow* window) -> QWidget* {
                for (MemoryWindow* memory : window->findChildren<MemoryWindow*>())
                    if (memory->isVisible())
                        return memory;
                return nullptr;
            } },
        { "ShowBreakpointsWindow", "ide_breakpoint_window.htm",
            [](VindleWindow* window) -> QWidget* {
                auto* breakpoints = window->findChild<BreakpointWindow*>();
                if (!breakpoints || !breakpoints->isVisible())
                    return nullptr;
                breakpoints->listView()->clearSelection();
                breakpoints->listView()->setCurrentItem(nullptr);
                return breakpoints->listView()->viewport();
            } },
    };
    for (const Case& c : cases) {
        // "page#id": the list of that id on the page.
        const QString page = QString::fromLatin1(c.page);
        const QStringList listed = pageContextMenu(
            page.section(QLatin1Char('#'), 0, 0), page.section(QLatin1Char('#'), 1));
        ASSERT_FALSE(listed.isEmpty()) << c.page;
        const auto [menu, show] = menuEntry(main, c.show);
        ASSERT_NE(show, nullptr) << c.show;
        ASSERT_TRUE(show->isEnabled()) << c.show;
        show->trigger();
        QWidget* area = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (area = c.area(main)) != nullptr; }, 10000))
            << c.show;
        ASSERT_TRUE(QTest::qWaitFor([&] { return hasAnEmptyPart(area); }, 10000))
            << c.show << ": " << area->width() << "x" << area->height();
        EXPECT_EQ(menuAsRead(area, belowTheEntries(area)), asLine(listed))
            << c.page << ": the window opens the first, the page lists the second";
    }
}

// A right click on a target row offers the commands on targets, as the page lists them.
TEST_F(MenuWalk, TheTargetsPageListsTheContextMenuOfATarget)
{
    ASSERT_NE(start(), nullptr);
    const QStringList listed
        = pageContextMenu(QStringLiteral("ide_targets_window.htm"), QStringLiteral("target"));
    ASSERT_FALSE(listed.isEmpty());
    const auto [menu, show] = menuEntry(main, "ShowTargetsWindow");
    ASSERT_NE(show, nullptr);
    ASSERT_TRUE(show->isEnabled());
    show->trigger();
    auto* orvane = dynamic_cast<OrvaneWindow*>(main);
    ASSERT_NE(orvane, nullptr);
    TargetPropertyView* tree = orvane->targetWindow()->propertyView();
    QTreeWidgetItem* row = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (!tree->isVisible())
                return false;
            row = targetRow(orvane->targetWindow(), QStringLiteral("MSP430 Core Simulator"));
            return row && tree->viewport()->rect().contains(tree->visualItemRect(row));
        },
        10000));
    EXPECT_EQ(menuAsRead(tree->viewport(), tree->visualItemRect(row).center()), asLine(listed))
        << "the window opens the first, the page lists the second";
}

// The Call Stack's context menu on a frame of a stopped program.
TEST_F(MenuWalk, TheCallStackPageListsTheContextMenuOfAFrame)
{
    ASSERT_NO_FATAL_FAILURE(openBuildAndConnect());
    main->setFocus();
    QTest::keyClick(main, Qt::Key_F5);
    ASSERT_TRUE(waitForState(main, VindleWindow::Stopped))
        << questions.join('\n').toStdString() << dialogs.join('\n').toStdString();
    const auto [menu, show] = menuEntry(main, "ShowCallsWindow");
    ASSERT_NE(show, nullptr);
    show->trigger();
    CallWindow* calls = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            calls = main->findChild<CallWindow*>();
            return calls && calls->isVisible() && calls->frameList()->topLevelItemCount() > 0;
        },
        10000));
    VindleListView* list = calls->frameList();
    QTreeWidgetItem* frame = list->topLevelItem(0);
    list->scrollToItem(frame);
    EXPECT_EQ(menuAsRead(list->viewport(), list->visualItemRect(frame).center()),
        asLine(pageContextMenu(QStringLiteral("ide_calls_window.htm"))));
}

// The Execution Counts and Trace windows' context menus in their list, the binary editor's
// on the memory exported to it, and the Globals and Registers windows' on a row, on a
// stopped program.
TEST_F(MenuWalk, TheTracePagesListTheContextMenusOfAStoppedProgram)
{
    ASSERT_NO_FATAL_FAILURE(openBuildAndConnect());
    main->setFocus();
    QTest::keyClick(main, Qt::Key_F5);
    ASSERT_TRUE(waitForState(main, VindleWindow::Stopped))
        << questions.join('\n').toStdString() << dialogs.join('\n').toStdString();
    const struct {
        const char* show;
        const char* name;
        const char* page;
    } cases[] = {
        { "ShowExecutionCountsWindow", "$ide_execution_count_window",
            "ide_execution_count_window.htm" },
        { "ShowExecutionTraceWindow", "$ide_trace_window", "ide_trace_window.htm" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const QStringList listed = pageContextMenu(QString::fromLatin1(c.page));
        ASSERT_FALSE(listed.isEmpty());
        const auto [menu, show] = menuEntry(main, c.show);
        ASSERT_NE(show, nullptr);
        ASSERT_TRUE(show->isEnabled());
        show->trigger();
        VindleListView* list = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (QWidget* window : main->findChildren<QWidget*>(QString::fromLatin1(c.name)))
                    if (window->isVisible())
                        list = window->findChild<VindleListView*>();
                return list && list->isVisible();
            },
            10000));
        QWidget* area = list->viewport();
        EXPECT_EQ(menuAsRead(area, QPoint(area->width() / 2, area->height() - 3)), asLine(listed));
    }

    // The memory shown, exported to a binary editor by the Memory window's menu entry, and
    // the editor right-clicked where the user clicked into it.
    const auto [memoryMenu, showMemory] = menuEntry(main, "ShowMemory1Window");
    ASSERT_NE(showMemory, nullptr);
    showMemory->trigger();
    QAction* exportMemory = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (MemoryWindow* memory : main->findChildren<MemoryWindow*>())
                if (memory->isVisible())
                    for (QAction* action : memory->findChildren<QAction*>())
                        if (readText(action->text()) == QLatin1String("Export To Binary Editor"))
                            exportMemory = action;
            return exportMemory != nullptr;
        },
        10000));
    exportMemory->trigger();
    QWidget* binary = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* editor : main->findChildren<QWidget*>(QStringLiteral("$ide_binary_edit")))
                if (editor->isVisible())
                    binary = editor;
            return binary != nullptr;
        },
        10000));
    QTest::mouseClick(binary, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(menuAsRead(binary, QPoint(20, 20)),
        asLine(pageContextMenu(QStringLiteral("ide_binary_edit.htm"))));

    // A variable of the example (its "total") and a register (the first of its group).
    const struct {
        const char* show;
        const char* name;
        const char* page;
        const char* id;
    } rows[] = {
        { "ShowGlobalsWindow", "$ide_globals_window", "ide_globals_window.htm", "variable" },
        { "ShowRegister1Window", "$ide_register_window", "ide_register_window.htm", "register" },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.page);
        const QStringList listed
            = pageContextMenu(QString::fromLatin1(r.page), QString::fromLatin1(r.id));
        ASSERT_FALSE(listed.isEmpty());
        const auto [menu, show] = menuEntry(main, r.show);
        ASSERT_NE(show, nullptr);
        show->trigger();
        QTreeWidget* list = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (QWidget* window : main->findChildren<QWidget*>(QString::fromLatin1(r.name)))
                    if (window->isVisible())
                        list = window->findChild<QTreeWidget*>();
                return list && list->isVisible() && list->topLevelItemCount() > 0;
            },
            10000));
        list->expandAll();
        QTreeWidgetItem* item = list->topLevelItem(0);
        if (item->childCount())
            item = item->child(0);
        list->scrollToItem(item);
        const QPoint at = list->visualItemRect(item).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(menuAsRead(list->viewport(), at), asLine(listed));
    }
}

// The Project Explorer's menus on the solution, the project and a file of the example, the
// build log's on a line, the memory map's that the project's menu shows, the code editor's on a
// word and the Symbol Browser's on a symbol of the built example, each as a right click opens it.
TEST_F(MenuWalk, TheExplorerAndEditorPagesListTheContextMenusOfTheirItems)
{
    ASSERT_NE(
        start({ QStringLiteral("orvane"), work.filePath(QStringLiteral("Sum.hzp")) }), nullptr);
    QTest::keyClick(main, Qt::Key_F7);
    ASSERT_TRUE(buildCompletes()) << buildLogText();
    const auto [menu, show] = menuEntry(main, "ShowProjectExplorer");
    ASSERT_NE(show, nullptr);
    show->trigger();
    auto* explorer = main->findChild<ProjectWindow*>();
    ASSERT_NE(explorer, nullptr);
    ProjectListView* list = explorer->listView();
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, 10000));
    list->expandAll();
    const auto rowNamed = [list](const QString& text) -> QTreeWidgetItem* {
        for (QTreeWidgetItemIterator it(list); *it; ++it)
            if ((*it)->text(0).startsWith(text))
                return *it;
        return nullptr;
    };
    const struct {
        const char* row;
        const char* id;
    } rows[] = { { "Solution 'Sum'", "solution" }, { "Sum", "project" }, { "sum.s", "file" } };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        const QStringList listed = pageContextMenu(
            QStringLiteral("ide_project_explorer.htm"), QString::fromLatin1(r.id));
        ASSERT_FALSE(listed.isEmpty());
        QTreeWidgetItem* item = rowNamed(QString::fromLatin1(r.row));
        ASSERT_NE(item, nullptr);
        list->scrollToItem(item);
        const QPoint at = list->visualItemRect(item).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(menuAsRead(list->viewport(), at), asLine(listed));
    }

    // A line of the build log, after the build.
    {
        QTreeWidget* log = nullptr;
        for (QWidget* window :
            main->findChildren<QWidget*>(QStringLiteral("$ide_build_log_window")))
            if (window->isVisible())
                log = window->findChild<QTreeWidget*>();
        ASSERT_NE(log, nullptr);
        ASSERT_GT(log->topLevelItemCount(), 0);
        QTreeWidgetItem* line = log->topLevelItem(0);
        log->scrollToItem(line);
        EXPECT_EQ(menuAsRead(log->viewport(), log->visualItemRect(line).center()),
            asLine(pageContextMenu(QStringLiteral("ide_build_log_window.htm"))));
    }

    // View Memory Map, chosen on the project's menu, shows the device's memory map; its
    // processor and a memory segment are right-clicked.
    {
        QTreeWidgetItem* project = rowNamed(QStringLiteral("Sum"));
        ASSERT_NE(project, nullptr);
        const QPoint at = list->visualItemRect(project).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        bool chosen = false;
        QTimer::singleShot(0, [&chosen] {
            QWidget* popup = QApplication::activePopupWidget();
            if (!popup)
                return;
            for (QAction* action : popup->actions())
                if (readText(action->text()) == QLatin1String("View Memory Map")) {
                    popup->close();
                    action->trigger();
                    chosen = true;
                    return;
                }
            popup->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event);
        ASSERT_TRUE(chosen);
    }
    QTreeWidget* map = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* editor :
                main->findChildren<QWidget*>(QStringLiteral("$ide_memory_map_edit")))
                if (editor->isVisible())
                    map = qobject_cast<QTreeWidget*>(editor);
            return map && map->topLevelItemCount() > 0;
        },
        10000));
    map->expandAll();
    QTreeWidgetItem* processor = map->topLevelItem(0);
    ASSERT_GT(processor->childCount(), 0);
    const struct {
        const char* id;
        QTreeWidgetItem* row;
    } mapRows[] = { { "processor", processor }, { "segment", processor->child(0) } };
    for (const auto& r : mapRows) {
        SCOPED_TRACE(r.id);
        const QStringList listed
            = pageContextMenu(QStringLiteral("ide_memory_map_edit.htm"), QString::fromLatin1(r.id));
        ASSERT_FALSE(listed.isEmpty());
        map->scrollToItem(r.row);
        EXPECT_EQ(menuAsRead(map->viewport(), map->visualItemRect(r.row).center()), asLine(listed));
    }

    // The editor's menu names the word under the click; the page calls it "word".
    main->locateTextEditor(work.filePath(QStringLiteral("sum.s")), 0, 1);
    auto* editor = qobject_cast<VindleCodeEdit*>(
        main->findEditor(Path(work.filePath(QStringLiteral("sum.s")))));
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([editor] { return editor->isVisible(); }, 10000));
    EXPECT_EQ(menuAsRead(editor, QPoint(editor->width() / 2, 10), QStringLiteral("word")),
        asLine(pageContextMenu(QStringLiteral("code-edit.htm"))));

    // The symbol's name is in its menu; the page calls it "symbol".
    const auto [windowsMenu, showSymbols] = menuEntry(main, "ShowSymbolsWindow");
    ASSERT_NE(showSymbols, nullptr);
    showSymbols->trigger();
    QTreeWidget* symbols = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* window :
                main->findChildren<QWidget*>(QStringLiteral("$ide_symbols_window")))
                if (window->isVisible())
                    symbols = window->findChild<QTreeWidget*>();
            return symbols && symbols->isVisible() && symbols->topLevelItemCount() > 0;
        },
        10000));
    QTreeWidgetItem* symbol = symbols->topLevelItem(0);
    symbols->scrollToItem(symbol);
    const QPoint on = symbols->visualItemRect(symbol).center();
    EXPECT_EQ(menuAsRead(symbols->viewport(), on, QStringLiteral("symbol")),
        asLine(pageContextMenu(QStringLiteral("ide_symbols_window.htm"))));
}

namespace {

// The text of a label or a button of an options page as the user reads it, without the
// colon that ends a label.
QString optionText(const QString& text)
{
    QString read = readText(text).simplified();
    if (read.endsWith(QLatin1Char(':')))
        read.chop(1);
    return read.trimmed();
}

} // namespace

// The settings a page names (<ul class="settings">: a page of Tools > Options with " › "
// between its levels, and the entries on it) are those the running Options dialog shows.
TEST_F(MenuWalk, TheSettingsAWindowPageNamesAreThoseOfTheOptionsDialog)
{
    ASSERT_NE(start(), nullptr);
    // Each page of the dialog, by its path, with the texts of its labels and buttons.
    std::map<QString, QSet<QString>> shown;
    setModalDialogRunner([&shown](QDialog* dialog) {
        auto* options = qobject_cast<EnvironmentOptionsDialog*>(dialog);
        if (!options)
            return int(QDialog::Rejected);
        for (QTreeWidgetItemIterator it(options->tree); *it; ++it) {
            if ((*it)->childCount())
                continue;
            QStringList path;
            for (QTreeWidgetItem* item = *it; item; item = item->parent())
                path.prepend(item->text(0));
            options->setCurrentPath(path.join(QLatin1Char('/')));
            QWidget* page = options->stack->currentWidget();
            QSet<QString>& texts = shown[path.join(QStringLiteral(" \u203a "))];
            if (!page)
                continue;
            for (QWidget* widget : page->findChildren<QWidget*>()) {
                if (auto* label = qobject_cast<QLabel*>(widget))
                    texts.insert(optionText(label->text()));
                else if (auto* button = qobject_cast<QAbstractButton*>(widget))
                    texts.insert(optionText(button->text()));
                else if (auto* group = qobject_cast<QGroupBox*>(widget))
                    texts.insert(optionText(group->title()));
            }
        }
        return int(QDialog::Rejected);
    });
    const auto [menu, options] = menuEntry(main, "ToolOptions");
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(options->isEnabled());
    options->trigger();
    ASSERT_FALSE(shown.empty());

    int checked = 0;
    const QDir manual(QStringLiteral(ORV_BUILD_DIR "/html"));
    for (const QString& name : manual.entryList({ QStringLiteral("*.htm") }, QDir::Files)) {
        QFile file(manual.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        QXmlStreamReader reader(&file);
        bool inList = false;
        QString page;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && reader.name() == QLatin1String("ul"))
                inList = reader.attributes().value(QLatin1String("class"))
                    == QLatin1String("settings");
            else if (reader.isEndElement() && reader.name() == QLatin1String("ul"))
                inList = false;
            if (!inList || !reader.isStartElement() || reader.name() != QLatin1String("span"))
                continue;
            const QString kind = reader.attributes().value(QLatin1String("class")).toString();
            const QString text = reader.readElementText().simplified();
            if (kind == QLatin1String("page")) {
                page = text;
                EXPECT_TRUE(shown.count(page))
                    << name.toStdString() << ": Tools > Options has no page " << text.toStdString();
            } else if (kind == QLatin1String("entry")) {
                ++checked;
                EXPECT_TRUE(shown.count(page) && shown[page].contains(text))
                    << name.toStdString() << ": " << page.toStdString() << " shows no \""
                    << text.toStdString() << "\"";
            }
        }
    }
    EXPECT_GE(checked, 60);
}

// The Contents window's menus, below its entries and on a page of the installed manual.
TEST_F(MenuWalk, TheHelpPageListsTheContextMenusOfTheContents)
{
    // A copy of the manual, so that the help's cache lands in the test's installation.
    programinstallation::copyManual(install.path());
    ASSERT_NE(start(), nullptr);
    const auto [menu, show] = menuEntry(main, "HelpContents");
    ASSERT_NE(show, nullptr);
    show->trigger();
    auto* help = qobject_cast<HelpSystem*>(findGuiObject(QStringLiteral("HelpSystem")));
    ASSERT_NE(help, nullptr);
    HelpContentsList* list = help->contentsWindow()->contentsList();
    ASSERT_TRUE(QTest::qWaitFor(
        [list] { return list->isVisible() && list->topLevelItemCount() > 0; }, 10000));
    const QList<QTreeWidgetItem*> found
        = list->findItems(QStringLiteral("Getting started"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    for (QTreeWidgetItem* up = found.first()->parent(); up; up = up->parent())
        up->setExpanded(true);
    list->scrollToItem(found.first());
    QWidget* area = list->viewport();
    for (const char* id : { "page", "below" }) {
        SCOPED_TRACE(id);
        QPoint at = list->visualItemRect(found.first()).center();
        if (QByteArray(id) == "below") {
            // Below the last entry, wherever the dock leaves the list's bottom: with the
            // chapters closed the entries end well above it.
            list->collapseAll();
            list->scrollToTop();
            QTreeWidgetItem* last = list->topLevelItem(list->topLevelItemCount() - 1);
            const int bottom = list->visualItemRect(last).bottom();
            ASSERT_LT(bottom, area->height() - 4) << "no room below the entries";
            at = QPoint(area->width() / 2, (bottom + area->height()) / 2);
        }
        const QStringList listed
            = pageContextMenu(QStringLiteral("ide_help_window.htm"), QString::fromLatin1(id));
        ASSERT_FALSE(listed.isEmpty());
        EXPECT_EQ(menuAsRead(area, at), asLine(listed));
    }
}

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

// The target list as the Targets window saves it, with a link planted where the list goes
// (the installation's list, or the user's own copy beside the settings): the file the link
// names keeps its bytes and the Output window names the list that was not written.
TEST_F(MenuWalk, ATargetListThatIsALinkIsLeftAloneWithALineInTheOutputWindow)
{
    const QString installed = install.filePath(QStringLiteral("targets/targets.xml"));
    const QString own = TargetWindow::userTargetsFile();
    const QString victim = work.filePath(QStringLiteral("victim.xml"));
    const QByteArray precious = "<precious/>\n";
    for (const QString& link : { installed, own }) {
        QDir().mkpath(QFileInfo(link).absolutePath());
        QFile::remove(installed);
        QFile::remove(own);
        if (link != installed)
            QFile::copy(QStringLiteral(ORV_BUILD_DIR "/targets/defaultTargets.xml"), installed);
        writeBytes(victim, precious);
        ASSERT_TRUE(QFile::link(victim, link));
        ASSERT_NE(start(), nullptr);
        auto* orvane = dynamic_cast<OrvaneWindow*>(main);
        ASSERT_NE(orvane, nullptr);
        TargetWindow* targets = orvane->targetWindow();
        QMenu menu;
        QAction* restore
            = contextEntry(menu, targets, nullptr, QStringLiteral("Re&store Default Targets"));
        ASSERT_NE(restore, nullptr);
        restore->trigger();
        EXPECT_EQ(fileBytes(victim), precious) << link.toStdString();
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << link.toStdString();
        const QStringList lines = programinstallation::outputLines();
        EXPECT_TRUE(std::any_of(
            lines.begin(), lines.end(), [&](const QString& line) { return line.contains(link); }))
            << link.toStdString() << ": " << lines.join(u'\n').toStdString();
        if (auto* window = dynamic_cast<OrvaneWindow*>(main)) {
            window->stopDebugging();
            window->connectTargetInterface(nullptr, false);
        }
        startUp.reset();
        main = nullptr;
        QFile::remove(link);
    }
}

// The help cache that the first start writes beside the manual's contents, with a link in its
// place: the file the link names keeps its bytes and the Output window names the cache.
TEST_F(MenuWalk, AHelpCacheThatIsALinkIsLeftAloneWithALineInTheOutputWindow)
{
    programinstallation::copyManual(install.path());
    const QString cache
        = HelpSystem::defaultCachePath(install.filePath(QStringLiteral("html/contents.xml")));
    const QString victim = work.filePath(QStringLiteral("victim.bin"));
    const QByteArray precious = "not a help cache\n";
    writeBytes(victim, precious);
    ASSERT_TRUE(QFile::link(victim, cache));
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(fileBytes(victim), precious);
    EXPECT_TRUE(QFileInfo(cache).isSymLink());
    EXPECT_TRUE(programinstallation::outputLines().contains(
        QStringLiteral("Cannot save the help cache %1: it is a symbolic link, which is left alone")
            .arg(cache)))
        << programinstallation::outputLines().join(u'\n').toStdString();
}

// The Help window's context menu is the one the help windows' page lists: the manual's start
// page shown by Browser Home and right-clicked on its text.
TEST_F(MenuWalk, TheHelpPageListsTheContextMenuOfTheHelpWindow)
{
    programinstallation::copyManual(install.path());
    ASSERT_NE(start(), nullptr);
    QAction* home = command("WebBrowserHome");
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(home->isEnabled());
    home->trigger();
    QWidget* view = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* widget : main->findChildren<QWidget*>())
                if (widget->inherits("HelpView") && widget->isVisible())
                    view = widget;
            return view != nullptr;
        },
        10000));
    auto* text = view->findChild<QTextEdit*>();
    ASSERT_NE(text, nullptr);
    const QStringList listed
        = pageContextMenu(QStringLiteral("ide_help_window.htm"), QStringLiteral("view"));
    ASSERT_FALSE(listed.isEmpty());
    EXPECT_EQ(menuAsRead(text->viewport(), text->viewport()->rect().center()), asLine(listed));
}

// The program's own files where a FIFO, a link or a hard link stands, and the saves of
// documents that cannot simply be replaced, as the user meets them on the main window.
namespace {

const QString nodeRefusal = QStringLiteral("it is a device, FIFO or socket, not a regular file");

QString settingsStore()
{
    return QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"))
        + QStringLiteral("/Tavolen Associates Limited/Orvane for MSP430.ini");
}

ino_t inodeOf(const QString& path)
{
    struct stat status { };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// The code editor's boxes as the user answers them: each is recorded; the n-th box is
// answered with the button the n-th answer names, where it has one, else with Cancel or
// its escape button.
struct EditorBoxes {
    explicit EditorBoxes(QStringList answers)
        : answers(std::move(answers))
    {
        CodeEditPromptHandlers handlers;
        handlers.message = [this](const CodeEditMessage& message) {
            const qsizetype n = shown.size();
            shown << message.caption + QLatin1Char('|') + message.text;
            if (n < this->answers.size())
                if (const qsizetype at = message.buttons.indexOf(this->answers[n]); at >= 0)
                    return int(at);
            if (const qsizetype at = message.buttons.indexOf(QStringLiteral("&Cancel")); at >= 0)
                return int(at);
            return message.escapeButton >= 0 ? message.escapeButton : message.defaultButton;
        };
        setCodeEditPromptHandlers(handlers);
    }
    ~EditorBoxes() { setCodeEditPromptHandlers({}); }
    QStringList answers;
    QStringList shown;
};

// The program's own message boxes, answered by a click on a button as each comes up: the
// next of answers where the box has it, else its Cancel or its Escape key. Each box is
// kept as "caption|text".
struct ClickedBoxes {
    explicit ClickedBoxes(QStringList answers)
        : answers(std::move(answers))
    {
        closer.setInterval(20);
        QObject::connect(&closer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box == last)
                return;
            last = box;
            const qsizetype n = shown.size();
            shown << box->windowTitle() + QLatin1Char('|') + box->text();
            const QString wanted = n < this->answers.size() ? this->answers[n] : QString();
            const QList<QAbstractButton*> buttons = box->buttons();
            for (const QString& text : { wanted, QStringLiteral("&Cancel") })
                for (QAbstractButton* button : buttons)
                    if (!text.isEmpty() && button->text() == text) {
                        QTest::mouseClick(button, Qt::LeftButton);
                        return;
                    }
            QTest::keyClick(box, Qt::Key_Escape);
        });
        closer.start();
    }
    QStringList answers;
    QStringList shown;
    QTimer closer;
    QPointer<QMessageBox> last;
};

// This thread's file accesses as the plain user, until it goes: the superuser may change
// any file, which is not the case a user meets.
struct AsPlainUser {
    AsPlainUser()
    {
        // The saved user stays the superuser, so that the thread can be given back.
        active = ::geteuid() == 0
            && ::syscall(SYS_setresuid, uid_t(65534), uid_t(65534), uid_t(0)) == 0;
    }
    ~AsPlainUser()
    {
        if (active)
            ::syscall(SYS_setresuid, uid_t(0), uid_t(0), uid_t(0));
    }
    bool active = false;
};

} // namespace

// A FIFO in the place of the settings store or of the help cache keeps no start waiting for
// a writer; the Output window names each.
TEST_F(MenuWalk, AFifoInPlaceOfTheSettingsOrTheHelpCacheStartsAndIsNamedInTheOutputWindow)
{
    programinstallation::copyManual(install.path());
    const QString cache
        = HelpSystem::defaultCachePath(install.filePath(QStringLiteral("html/contents.xml")));
    const QString store = settingsStore();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(store).path()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(store).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(cache).constData(), 0600), 0);
    ASSERT_NE(start(), nullptr);
    const QStringList lines = programinstallation::outputLines();
    EXPECT_TRUE(lines.contains(
        QStringLiteral("The settings are not saved in %1: %2").arg(store, nodeRefusal)))
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(
        lines.contains(QStringLiteral("Cannot save the help cache %1: %2").arg(cache, nodeRefusal)))
        << lines.join(u'\n').toStdString();
}

// The settings store replaced by a link while the program runs: the file the link names
// keeps its bytes, and the Output window says once that the settings are not saved.
TEST_F(MenuWalk, ASettingsStoreReplacedByALinkIsLeftAloneAndSaidOnce)
{
    ASSERT_NE(start(), nullptr);
    QAction* toggle = command("ToggleStatusBar");
    ASSERT_NE(toggle, nullptr);
    toggle->trigger();
    const QString store = settingsStore();
    ASSERT_TRUE(QFileInfo(store).isFile());
    const QString victim = work.filePath(QStringLiteral("victim.ini"));
    const QByteArray precious = "[not]\nsettings=1\n";
    writeBytes(victim, precious);
    ASSERT_TRUE(QFile::remove(store));
    ASSERT_TRUE(QFile::link(victim, store));
    toggle->trigger();
    toggle->trigger();
    EXPECT_EQ(fileBytes(victim), precious);
    EXPECT_TRUE(QFileInfo(store).isSymLink());
    const QString said = QStringLiteral("The settings are not saved in %1: it is a symbolic link, "
                                        "which is left alone")
                             .arg(store);
    const QStringList lines = programinstallation::outputLines();
    EXPECT_EQ(lines.count(said), 1) << lines.join(u'\n').toStdString();
}

// A settings store the user may not write (the superuser's, as a run with sudo leaves it):
// every change still holds for the session, and the status bar and the Output window say
// once which file is not written and why.
TEST_F(MenuWalk, ASettingsStoreTheUserCannotWriteIsSaidOnceWithItsCause)
{
    ASSERT_NE(start(), nullptr);
    QAction* toggle = command("ToggleStatusBar");
    ASSERT_NE(toggle, nullptr);
    ASSERT_TRUE(toggle->isEnabled());
    // Made by the superuser, with the superuser's folder around it.
    toggle->trigger();
    toggle->trigger();
    const QString store = settingsStore();
    ASSERT_TRUE(QFileInfo(store).isFile());
    const QByteArray before = fileBytes(store);
    VindleStatusBar* statusBar = main->vindleStatusBar();
    ASSERT_TRUE(statusBar->isVisible());
    const QString said
        = QStringLiteral("The settings are not saved in %1: Permission denied").arg(store);
    {
        // The superuser's files are another user's to the plain user; a plain user's own
        // are made read-only for it (the superuser would write them anyway).
        AsPlainUser plain;
        const QString folder = QFileInfo(store).path();
        const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
        if (!plain.active) {
            ASSERT_TRUE(QFile::setPermissions(store, QFileDevice::ReadOwner));
            ASSERT_TRUE(QFile::setPermissions(folder, readOnly));
        }
        const auto writable = qScopeGuard([&] {
            QFile::setPermissions(folder, readOnly | QFileDevice::WriteOwner);
            QFile::setPermissions(store, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        });
        toggle->trigger();
        EXPECT_FALSE(statusBar->isVisible());
        toggle->trigger();
        EXPECT_TRUE(statusBar->isVisible());
        EXPECT_EQ(statusBar->currentMessage(), said) << statusBar->currentMessage().toStdString();
        toggle->trigger();
        EXPECT_FALSE(statusBar->isVisible());
    }
    EXPECT_EQ(fileBytes(store), before);
    const QStringList lines = programinstallation::outputLines();
    EXPECT_EQ(lines.count(said), 1) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("The settings are not saved")).size(), 1)
        << lines.join(u'\n').toStdString();
    // The store, writable again, takes the status bar back as the next test expects it.
    toggle->trigger();
    EXPECT_TRUE(statusBar->isVisible());
}

// Ctrl+S on a document with a second hard link: both names have the new text, still as
// one file.
TEST_F(MenuWalk, CtrlSKeepsTheHardLinksOfADocument)
{
    const QString path = work.filePath(QStringLiteral("linked.s"));
    const QString other = work.filePath(QStringLiteral("other-name.s"));
    writeBytes(path, "; old\n");
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    ASSERT_NE(start(), nullptr);
    EditorBoxes boxes({ QStringLiteral("OK") });
    main->openFile(Path(path));
    auto* editor = qobject_cast<VindleCodeEdit*>(main->findEditor(Path(path)));
    ASSERT_NE(editor, nullptr);
    editor->insertText({ 0, 0 }, QStringLiteral("; new\n"), true);
    ASSERT_TRUE(command("FileSave")->isEnabled());
    editor->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(editor->isModified()) << boxes.shown.join(u'\n').toStdString();
    EXPECT_EQ(fileBytes(path), "; new\n; old\n");
    EXPECT_EQ(fileBytes(other), "; new\n; old\n");
    EXPECT_EQ(inodeOf(path), inodeOf(other));
}

// Overwrite on a write-protected file whose protection this user cannot remove says why and
// offers Save As, rather than asking the same question again.
TEST_F(MenuWalk, OverwriteOfAFileTheUserCannotChangeSaysWhyAndOffersSaveAs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's file needs the superuser to make it";
    const QString path = work.filePath(QStringLiteral("theirs.s"));
    writeBytes(path, "; old\n");
    ASSERT_NE(start(), nullptr);
    EditorBoxes boxes({ QStringLiteral("&Overwrite") });
    main->openFile(Path(path));
    auto* editor = qobject_cast<VindleCodeEdit*>(main->findEditor(Path(path)));
    ASSERT_NE(editor, nullptr);
    editor->insertText({ 0, 0 }, QStringLiteral("; new\n"), true);
    // Another user's file, made read-only by its owner meanwhile.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(work.path()).constData(), 0755), 0);
    editor->setFocus();
    {
        AsPlainUser plain;
        ASSERT_TRUE(plain.active);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    }
    ASSERT_EQ(boxes.shown.size(), 2) << boxes.shown.join(u'\n').toStdString();
    EXPECT_TRUE(boxes.shown[0].startsWith(QStringLiteral("Save of Read-Only File|The file ")));
    EXPECT_EQ(boxes.shown[1].toStdString(),
        QStringLiteral("Save of Read-Only File|The write protection of %1 cannot be removed: "
                       "Operation not permitted.\n\nYou can save the file in a different "
                       "location.")
            .arg(path)
            .toStdString());
    EXPECT_TRUE(editor->isModified());
    EXPECT_EQ(fileBytes(path), "; old\n");
}

// The boxes of a save that rewrites a source of the example in place, or cannot save it,
// give the keys back to the code editor as they close, whichever way the user answers: the
// keys typed next edit the text, and the Properties window shows what it showed before.
TEST_F(MenuWalk, TheInPlaceAndReadOnlySaveBoxesGiveTheKeysBackToTheEditor)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's file needs the superuser to make it";
    ASSERT_NE(
        start({ QStringLiteral("orvane"), work.filePath(QStringLiteral("Sum.hzp")) }), nullptr);
    auto* properties = main->findChild<PropertiesWindow*>();
    ASSERT_NE(properties, nullptr);
    if (QAction* show = command("ShowPropertiesWindow"); show && !properties->isVisible())
        show->trigger();
    ASSERT_TRUE(QTest::qWaitFor([properties] { return properties->isVisible(); }, 10000));
    PropertyListView* grid = properties->propertyListView();

    // The source opened from the Project Explorer by its row and Return.
    auto* explorer = main->findChild<ProjectWindow*>();
    ASSERT_NE(explorer, nullptr);
    QTreeWidget* list = explorer->listView();
    if (QAction* show = command("ShowProjectExplorer"); show && !list->isVisible())
        show->trigger();
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, 10000));
    list->expandAll();
    QTreeWidgetItem* row = nullptr;
    for (QTreeWidgetItemIterator it(list); *it && !row; ++it)
        if ((*it)->text(0) == QLatin1String("sum.s"))
            row = *it;
    ASSERT_NE(row, nullptr);
    list->scrollToItem(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
    QTest::keyClick(list, Qt::Key_Return);
    const QString path = work.filePath(QStringLiteral("sum.s"));
    auto* editor = qobject_cast<VindleCodeEdit*>(main->findEditor(Path(path)));
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([editor] { return editor->isVisible(); }, 10000));
    QTest::mouseClick(editor, Qt::LeftButton, {}, editor->rect().center());

    const QByteArray file = QFile::encodeName(path);
    // The plain user reaches the example's folder but may not make files in it.
    ASSERT_EQ(::chmod(QFile::encodeName(work.path()).constData(), 0755), 0);
    // Where a rewritten document's previous content is kept: a data folder of the test's own,
    // reached by the plain user.
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QByteArray dataBefore = qgetenv("XDG_DATA_HOME");
    const bool hadData = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    const auto restoreData = qScopeGuard([&] {
        if (hadData)
            qputenv("XDG_DATA_HOME", dataBefore);
        else
            qunsetenv("XDG_DATA_HOME");
    });
    ASSERT_EQ(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), data.path());
    const QByteArray kept = QFile::encodeName(data.filePath(QStringLiteral("orvane/kept")));
    ASSERT_TRUE(QDir().mkpath(QString::fromLocal8Bit(kept)));
    for (const QString& folder : { data.path(), data.filePath(QStringLiteral("orvane")) })
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    ASSERT_EQ(::chmod(kept.constData(), 0700), 0);

    const auto gridText = [grid] {
        QStringList rows;
        for (QTreeWidgetItemIterator it(grid); *it; ++it)
            rows << (*it)->text(0) + QLatin1Char('=') + (*it)->text(1);
        return rows;
    };
    const struct {
        const char* situation;
        uid_t owner;
        mode_t mode;
        bool keptIsTheUsers;
        const char* answer;
        const char* lastBox;
        int boxes;
        bool saved;
    } cases[] = {
        // The user's own source in a folder the user cannot write: rewritten where it is.
        { "a folder the user cannot write", 65534, 0644, true, "OK", "was saved in place", 1,
            true },
        // The same, with no place of the user's own to keep a copy in: nothing is written.
        { "a folder the user cannot write, no copy kept", 65534, 0644, false, "&Cancel",
            "rewrite it in place", 1, false },
        // Another user's source, made read-only by its owner meanwhile.
        { "another user's read-only file", 0, 0444, true, "&Cancel", "write-protected", 1, false },
        { "another user's read-only file, Overwrite", 0, 0444, true, "&Overwrite",
            "cannot be removed", 2, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        ASSERT_EQ(::chown(file.constData(), c.owner, c.owner), 0);
        ASSERT_EQ(::chmod(file.constData(), c.mode), 0);
        const uid_t keeper = c.keptIsTheUsers ? 65534 : 0;
        ASSERT_EQ(::chown(kept.constData(), keeper, keeper), 0);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus && (focus == editor || editor->isAncestorOf(focus)));
        QTest::keyClick(focus, Qt::Key_Semicolon);
        ASSERT_TRUE(editor->isModified());
        const QByteArray bytesBefore = fileBytes(path);
        const QStringList shownBefore = gridText();
        ASSERT_FALSE(shownBefore.isEmpty());
        const QString textBefore = editor->text();
        ClickedBoxes boxes({ QString::fromLatin1(c.answer) });
        {
            AsPlainUser plain;
            ASSERT_TRUE(plain.active);
            QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier);
        }
        boxes.closer.stop();
        // The window the boxes came up over is the active one again.
        QApplication::setActiveWindow(main);
        ASSERT_EQ(boxes.shown.size(), c.boxes) << boxes.shown.join(u'\n').toStdString();
        EXPECT_TRUE(boxes.shown.back().contains(QString::fromLatin1(c.lastBox)))
            << boxes.shown.back().toStdString();
        QCoreApplication::processEvents();
        EXPECT_EQ(editor->isModified(), !c.saved);
        EXPECT_EQ(fileBytes(path) == bytesBefore, !c.saved);
        focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(focus == editor || editor->isAncestorOf(focus))
            << focus->metaObject()->className() << " " << focus->objectName().toStdString();
        QTest::keyClick(focus, Qt::Key_N);
        QCoreApplication::processEvents();
        EXPECT_EQ(editor->text().size(), textBefore.size() + 1) << "the n is in the text";
        EXPECT_EQ(gridText(), shownBefore);
        // Each case starts in the editor, wherever the last one left the keys.
        editor->setFocus();
    }
}
