// A new user's first session, through the main window that start-up builds: the example
// opened, built with F7, the simulator connected from the Targets window, debugged with F5,
// stepped, stopped at a margin breakpoint and ended with Shift+F5. Every command is reached
// by its key or its menu entry, after checking that it is enabled.

#include "core/BuildSystem.h"
#include "core/ProjectSystem.h"
#include "debugger/SymbolicDebuggerInterface.h"
#include "ide/debugwindows/MSP430OrvaneWindow.h"
#include "ide/debugwindows/MemoryWindow.h"
#include "ide/debugwindows/RegisterWindow.h"
#include "ide/debugwindows/TargetWindow.h"
#include "ide/debugwindows/VariableViewItem.h"
#include "ide/debugwindows/targetview/TargetPropertyView.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/main/StartUp.h"
#include "ide/main/VindleApplication.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleHost.h"
#include "target/interfaces/TargetInterface.h"
#include "target/interfaces/TargetRegisterInterface.h"
#include "target/simulator/tests/MspdebugSim.h"
#include "testsupport/Oracles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <map>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The files of a folder, followed links left alone, with their sizes and times.
std::map<QString, QString> snapshot(const QString& folder)
{
    std::map<QString, QString> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.isSymLink()) {
            files[info.filePath()] = QStringLiteral("link");
            continue;
        }
        files[info.filePath()] = QString::number(info.size()) + QLatin1Char(' ')
            + info.lastModified().toString(Qt::ISODateWithMs);
    }
    return files;
}

class Journey : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir home(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")));
        home.removeRecursively();
        home.mkpath(QStringLiteral("."));
        // An installation laid out as the installer lays it: the installed UI definition and
        // target files, the toolchain of this tree.
        QDir installation(install.path());
        installation.mkpath(QStringLiteral("bin"));
        installation.mkpath(QStringLiteral("targets"));
        QFile::copy(QStringLiteral(ORV_BIN_DIR "/vindle.xml"),
            install.filePath(QStringLiteral("bin/vindle.xml")));
        for (const char* tool :
            { "bin/has", "bin/ostrel", "bin/libpartlyn.so", "bin/templates.xml", "lib", "include" })
            QFile::link(QStringLiteral(ORV_BUILD_DIR "/") + QLatin1String(tool),
                install.filePath(QLatin1String(tool)));
        for (const QFileInfo& file :
            QDir(QStringLiteral(ORV_BUILD_DIR "/targets")).entryInfoList(QDir::Files))
            QFile::copy(
                file.filePath(), install.filePath(QStringLiteral("targets/") + file.fileName()));
        // Users do not own a system installation.
        for (const char* folder : { "targets", "bin", "." })
            QFile::setPermissions(install.filePath(QLatin1String(folder)),
                QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
        installed = snapshot(install.path());

        for (const char* name : { "Sum.hzp", "sum.s" })
            QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/examples/") + QLatin1String(name),
                work.filePath(QLatin1String(name)));
        // The processor check's question is the one a connected simulator asks; any other
        // box is a fault of the journey.
        setShellAnswer([this](const ShellQuestion& question) {
            const QString text = question.caption + QStringLiteral(": ") + question.text;
            if (question.text.contains(QStringLiteral("attached to the target interface"))) {
                processorQuestions.append(text);
                return QMessageBox::Yes;
            }
            otherQuestions.append(text);
            return question.buttons.isEmpty() ? QMessageBox::Ok : question.buttons.first();
        });
        VindleCodeEdit::defineEditorSettings();
        registerProgramToolWindows();
        registerMSP430MainWindow();
    }

    void TearDown() override
    {
        setShellAnswer({});
        static_cast<VindleApplication*>(qApp)->setMessageReceiver({});
        for (const char* folder : { ".", "bin", "targets" })
            QFile::setPermissions(install.filePath(QLatin1String(folder)),
                QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    MSP430OrvaneWindow* start()
    {
        startUp = std::make_unique<StartUp>(
            QStringList { QStringLiteral("orvane"), work.filePath(QStringLiteral("Sum.hzp")) },
            install.path());
        main = dynamic_cast<MSP430OrvaneWindow*>(
            startUp->run(static_cast<VindleApplication*>(qApp)));
        if (main) {
            main->show();
            main->activateWindow();
            if (!QTest::qWaitForWindowActive(main))
                ADD_FAILURE() << "the main window did not become active";
        }
        return main;
    }

    VindleAction* command(const char* name) const
    {
        return main->findChild<VindleAction*>(QString::fromLatin1(name));
    }

    // Keys go where a user's go: to the widget with the focus, else the window.
    void press(const QKeySequence& keys)
    {
        QWidget* target = QApplication::focusWidget();
        QTest::keySequence(target ? target : main, keys);
        QCoreApplication::processEvents();
    }

    // The command's key, once it is checked to be enabled.
    void pressEnabled(const char* name, const QKeySequence& keys)
    {
        VindleAction* action = command(name);
        ASSERT_NE(action, nullptr) << name;
        ASSERT_TRUE(action->isEnabled()) << name;
        press(keys);
    }

    // The entry of the menu bar's menu with that caption, searched through its submenus.
    static QAction* menuEntry(QMenu* menu, const QString& text)
    {
        emit menu->aboutToShow();
        for (QAction* action : menu->actions()) {
            if (action->text() == text)
                return action;
            if (action->menu())
                if (QAction* found = menuEntry(action->menu(), text))
                    return found;
        }
        return nullptr;
    }
    QAction* menuBarEntry(const QString& menu, const QString& text) const
    {
        for (QAction* top : main->menuBar()->actions())
            if (top->text().trimmed() == menu && top->menu())
                return menuEntry(top->menu(), text);
        return nullptr;
    }

    bool waitState(int state, int milliseconds = 5000)
    {
        return QTest::qWaitFor([&] { return main->ideState() == state; }, milliseconds);
    }

    // The address of a symbol in the example's map file.
    uint32_t symbol(const QString& name) const
    {
        QFile map(work.filePath(QStringLiteral("Debug/Sum.map")));
        if (!map.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : map.readAll().split('\n')) {
            const QStringList fields
                = QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (fields.size() >= 3 && fields.at(2) == name)
                return fields.at(0).toUInt(nullptr, 16);
        }
        return 0;
    }

    // A register's value as the Registers window shows it.
    static int64_t shownRegister(RegisterWindow* window, const QString& name)
    {
        RegisterVariableView* view = window->registerView();
        for (int g = 0; g < view->topLevelItemCount(); ++g) {
            QTreeWidgetItem* group = view->topLevelItem(g);
            for (int i = 0; i < group->childCount(); ++i)
                if (group->child(i)->text(0) == name)
                    if (auto* row = dynamic_cast<VariableViewItem*>(group->child(i)))
                        return int64_t(row->value().toUnsigned());
        }
        return -1;
    }

    // PC, R4 and R5 after each number of single steps from reset, as mspdebug's simulator
    // runs the example.
    std::vector<std::vector<uint32_t>> mspdebugSteps(int steps, std::string& error)
    {
        QProcess hex;
        hex.setWorkingDirectory(work.path());
        hex.start(QStringLiteral(ORV_BIN_DIR "/hex"),
            { "-Fhex", "-o", "sum", work.filePath(QStringLiteral("Debug/Sum.hzx")) });
        if (!hex.waitForFinished(30000) || hex.exitCode() != 0) {
            error = "hex failed";
            return {};
        }
        QStringList arguments = { QStringLiteral("-n"), QStringLiteral("sim"),
            QStringLiteral("prog ") + work.filePath(QStringLiteral("sum.hex")),
            QStringLiteral("regs") };
        for (int i = 0; i < steps; ++i)
            arguments << QStringLiteral("step 1") << QStringLiteral("regs");
        QProcess mspdebug;
        mspdebug.start(QStringLiteral("mspdebug"), arguments);
        if (!mspdebug.waitForFinished(20000)) {
            error = "mspdebug did not finish";
            return {};
        }
        const QString output = QString::fromLatin1(mspdebug.readAllStandardOutput());
        std::vector<std::vector<uint32_t>> blocks;
        for (const std::vector<uint32_t>& all : mspdebugRegisterBlocks(output))
            blocks.push_back({ all[0], all[4], all[5] });
        // "step" lists the registers too: the last listing of each step counts.
        std::vector<std::vector<uint32_t>> result;
        for (const std::vector<uint32_t>& b : blocks)
            if (result.empty() || result.back() != b)
                result.push_back(b);
        if (int(result.size()) < steps + 1)
            error = "mspdebug's output:\n" + output.toStdString();
        return result;
    }

    // Selects the simulator in the Targets window with a click and connects it by its key.
    void connectSimulator()
    {
        auto* targets = qobject_cast<TargetWindow*>(findGuiObject(QStringLiteral("TargetsWindow")));
        ASSERT_NE(targets, nullptr);
        pressEnabled("ShowTargetsWindow", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T));
        ASSERT_TRUE(QTest::qWaitFor([&] { return targets->isVisible(); }));
        TargetPropertyView* tree = targets->propertyView();
        QTreeWidgetItem* simulator = nullptr;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(0) == QLatin1String("MSP430 Core Simulator"))
                simulator = tree->topLevelItem(i);
        ASSERT_NE(simulator, nullptr);
        QTest::mouseClick(
            tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(simulator).center());
        ASSERT_EQ(tree->currentItem(), simulator);
        // The key works from wherever the focus is: the editor area here.
        main->setFocus();
        press(QKeySequence(QKeyCombination(Qt::CTRL | Qt::Key_T), QKeyCombination(Qt::Key_C)));
        ASSERT_TRUE(main->isTargetConnected());
    }

    void buildWithF7()
    {
        const QString executable = work.filePath(QStringLiteral("Debug/Sum.hzx"));
        pressEnabled("BuildBuildProject", QKeySequence(Qt::Key_F7));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return main->ideState() == VindleWindow::Idle && QFileInfo::exists(executable); },
            30000));
    }

    QTemporaryDir install;
    QTemporaryDir work;
    std::map<QString, QString> installed;
    QStringList processorQuestions;
    QStringList otherQuestions;
    std::unique_ptr<StartUp> startUp;
    MSP430OrvaneWindow* main = nullptr;
};

const char* const startCommands[] = { "BuildAndDebug", "BuildAndRun", "DebugStartActive",
    "DebugResetActive", "DebugExecuteActive", "DebugVerifyActive", "DebugStart", "DebugReset",
    "DebugExecute", "DebugVerify" };

TEST_F(Journey, OpenBuildConnectDebugStepBreakAndStop)
{
    ORV_REQUIRE_PROGRAM("mspdebug");
    ASSERT_NE(start(), nullptr);
    ASSERT_TRUE(theProjectSystem && theProjectSystem->hasSolution());
    // The Target menu is on the menu bar.
    bool targetMenu = false;
    for (QAction* top : main->menuBar()->actions())
        targetMenu = targetMenu || top->text().trimmed() == QLatin1String("T&arget");
    EXPECT_TRUE(targetMenu);

    // First start: the targets are there at once, the hardware in its own folder.
    auto* targets = qobject_cast<TargetWindow*>(findGuiObject(QStringLiteral("TargetsWindow")));
    ASSERT_NE(targets, nullptr);
    QStringList listed;
    for (int i = 0; i < targets->propertyView()->topLevelItemCount(); ++i)
        listed << targets->propertyView()->topLevelItem(i)->text(0);
    EXPECT_EQ(listed, (QStringList { "MSP430 Core Simulator", "Hardware" }));

    ASSERT_NO_FATAL_FAILURE(buildWithF7());
    // No target yet: nothing that needs one can start.
    for (const char* name : { "BuildAndRun", "DebugExecuteActive", "DebugVerifyActive" })
        EXPECT_FALSE(command(name)->isEnabled()) << name;

    ASSERT_NO_FATAL_FAILURE(connectSimulator());
    for (const char* name :
        { "BuildAndDebug", "DebugStartActive", "DebugResetActive", "DebugVerifyActive" })
        EXPECT_TRUE(command(name)->isEnabled()) << name;
    // The rest as the simulator's abilities say.
    for (const char* name : { "BuildAndRun", "DebugExecuteActive" })
        EXPECT_EQ(command(name)->isEnabled(), main->targetCanExecute()) << name;
    EXPECT_EQ(command("DebugAttachActive")->isEnabled(), main->targetCanAttach());
    EXPECT_FALSE(command("DebugGo")->isEnabled());
    // The project's row clicked in the explorer: the selected-project forms follow.
    auto* explorer = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("ProjectWindow")));
    ASSERT_NE(explorer, nullptr);
    auto* rows = explorer->findChild<QTreeWidget*>();
    ASSERT_NE(rows, nullptr);
    const QList<QTreeWidgetItem*> projectRows
        = rows->findItems(QStringLiteral("Sum"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(projectRows.isEmpty());
    rows->scrollToItem(projectRows.first());
    QTest::mouseClick(
        rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(projectRows.first()).center());
    for (const char* name : { "DebugStart", "DebugReset", "DebugVerify" })
        EXPECT_TRUE(command(name)->isEnabled()) << name;
    EXPECT_EQ(command("DebugExecute")->isEnabled(), main->targetCanExecute());

    // Ctrl+T, S is Source Mode's alone; the target's reset keeps its button and menu entry.
    EXPECT_TRUE(targets->action("TargetResetConnected")->shortcut().isEmpty());
    press(QKeySequence(QKeyCombination(Qt::CTRL | Qt::Key_T), QKeyCombination(Qt::Key_I)));
    ASSERT_TRUE(command("DebugInterleavedMode")->isChecked());
    press(QKeySequence(QKeyCombination(Qt::CTRL | Qt::Key_T), QKeyCombination(Qt::Key_S)));
    EXPECT_TRUE(command("DebugSourceMode")->isChecked());

    std::string error;
    const std::vector<std::vector<uint32_t>> expected = mspdebugSteps(5, error);
    ASSERT_GE(expected.size(), 6u) << error;

    // F5 starts debugging; the processor question is answered Yes; it stops at main.
    pressEnabled("DebugStartActive", QKeySequence(Qt::Key_F5));
    ASSERT_TRUE(waitState(VindleWindow::Stopped)) << otherQuestions.join('\n').toStdString();
    EXPECT_LE(processorQuestions.size(), 1);
    EXPECT_TRUE(main->windowTitle().contains(QStringLiteral("[break]")))
        << main->windowTitle().toStdString();
    // main is the entry, where the reset vector's start is.
    const uint32_t mainAddress = symbol(QStringLiteral("start"));
    ASSERT_NE(mainAddress, 0u);
    EXPECT_EQ(theDebugger->frame(0)->registers->value(0), mainAddress);
    for (const char* name : startCommands)
        EXPECT_FALSE(command(name)->isEnabled()) << name;
    EXPECT_TRUE(command("DebugGo")->isEnabled());
    EXPECT_TRUE(command("DebugStop")->isEnabled());
    EXPECT_FALSE(command("DebugBreak")->isEnabled());

    // The Registers window shows what mspdebug's simulator holds after the same steps.
    auto* registers
        = qobject_cast<RegisterWindow*>(findGuiObject(QStringLiteral("Register1Window")));
    ASSERT_NE(registers, nullptr);
    pressEnabled("ShowRegister1Window",
        QKeySequence(QKeyCombination(Qt::CTRL | Qt::Key_T), QKeyCombination(Qt::Key_R),
            QKeyCombination(Qt::Key_1)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return registers->isVisible(); }));
    const auto expectShown = [&](size_t step) {
        EXPECT_EQ(shownRegister(registers, QStringLiteral("PC")), expected[step][0]) << step;
        EXPECT_EQ(shownRegister(registers, QStringLiteral("R4")), expected[step][1]) << step;
        EXPECT_EQ(shownRegister(registers, QStringLiteral("R5")), expected[step][2]) << step;
    };
    expectShown(0);
    const struct {
        const char* command;
        Qt::Key key;
    } steps[] = { { "DebugStepOver", Qt::Key_F10 }, { "DebugStepInto", Qt::Key_F11 } };
    size_t step = 0;
    for (const auto& s : steps) {
        pressEnabled(s.command, QKeySequence(s.key));
        ASSERT_TRUE(waitState(VindleWindow::Stopped));
        expectShown(++step);
    }

    // Behind the Call Stack, the Registers window falls behind; brought forward, it is current.
    pressEnabled("ShowCallsWindow", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !registers->isVisible(); }));
    for (int i = 0; i < 3; ++i) {
        pressEnabled("DebugStepOver", QKeySequence(Qt::Key_F10));
        ASSERT_TRUE(waitState(VindleWindow::Stopped));
        ++step;
    }
    pressEnabled("ShowRegister1Window",
        QKeySequence(QKeyCombination(Qt::CTRL | Qt::Key_T), QKeyCombination(Qt::Key_R),
            QKeyCombination(Qt::Key_1)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return registers->isVisible(); }));
    expectShown(step);

    // A click in the margin of the line that stores the total sets a breakpoint; F5 runs
    // on to it.
    auto* editor = qobject_cast<VindleCodeEdit*>(
        main->findEditor(Path(work.filePath(QStringLiteral("sum.s")))));
    ASSERT_NE(editor, nullptr);
    const QStringList lines = editor->text().split(QLatin1Char('\n'));
    int storeLine = -1;
    for (int line = 0; line < lines.size(); ++line)
        if (lines.at(line).contains(QStringLiteral("&total")))
            storeLine = line;
    ASSERT_GE(storeLine, 0);
    QTest::mouseClick(editor, Qt::LeftButton, {},
        QPoint(
            5, (storeLine - editor->topLine()) * editor->lineHeight() + editor->lineHeight() / 2));
    pressEnabled("DebugGo", QKeySequence(Qt::Key_F5));
    ASSERT_TRUE(waitState(VindleWindow::Stopped));
    EXPECT_EQ(editor->executionPointLine(), storeLine);
    EXPECT_EQ(shownRegister(registers, QStringLiteral("R4")), 55);

    // Memory 1, an address typed into its field and Return: the rows fill the window.
    auto* memory = qobject_cast<MemoryWindow*>(findGuiObject(QStringLiteral("Memory1Window")));
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->windowTitle(), QStringLiteral("Memory 1"));
    pressEnabled("ShowMemory1Window",
        QKeySequence(QKeyCombination(Qt::CTRL | Qt::Key_T), QKeyCombination(Qt::Key_M),
            QKeyCombination(Qt::Key_1)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return memory->isVisible(); }));
    auto* address = memory->findChild<QLineEdit*>(QStringLiteral("address"));
    ASSERT_NE(address, nullptr);
    QTest::mouseClick(address, Qt::LeftButton);
    QTest::keyClicks(address, QStringLiteral("0x%1").arg(symbol(QStringLiteral("total")), 0, 16));
    QTest::keyClick(address, Qt::Key_Return);
    EXPECT_NE(memory->cellOf(symbol(QStringLiteral("total"))).first, nullptr);
    EXPECT_NE(memory->cellOf(symbol(QStringLiteral("total")) + 63).first, nullptr);

    // The simulator counts executions: the window opens from its menu entry.
    QAction* counts = menuBarEntry(QStringLiteral("&Debug"), QStringLiteral("E&xecution Counts"));
    ASSERT_NE(counts, nullptr);
    ASSERT_TRUE(counts->isEnabled());
    counts->trigger();
    auto* countWindow
        = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("ExecutionCountsWindow")));
    ASSERT_NE(countWindow, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return countWindow->isVisible(); }));

    // Shift+F5 ends the session; the title no longer tells of it.
    pressEnabled("DebugStop", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    ASSERT_TRUE(waitState(VindleWindow::Idle));
    EXPECT_FALSE(main->windowTitle().contains(QLatin1Char('[')))
        << main->windowTitle().toStdString();
    EXPECT_TRUE(command("DebugStartActive")->isEnabled());

    EXPECT_TRUE(otherQuestions.isEmpty()) << otherQuestions.join('\n').toStdString();
    EXPECT_EQ(snapshot(install.path()), installed);
}

TEST_F(Journey, BuildAndDebugBuildsFirstAndDebugsOnlyAfterASuccessfulBuild)
{
    ASSERT_NE(start(), nullptr);
    ASSERT_NO_FATAL_FAILURE(connectSimulator());
    // Out of date, never built: the build runs without a question and the session starts.
    const QKeySequence buildAndDebug(
        QKeyCombination(Qt::CTRL | Qt::Key_T), QKeyCombination(Qt::Key_F5));
    pressEnabled("BuildAndDebug", buildAndDebug);
    ASSERT_TRUE(waitState(VindleWindow::Stopped, 30000)) << otherQuestions.join('\n').toStdString();
    EXPECT_TRUE(otherQuestions.isEmpty()) << otherQuestions.join('\n').toStdString();
    pressEnabled("DebugStop", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    ASSERT_TRUE(waitState(VindleWindow::Idle));

    // An instruction the assembler does not know, typed at the end of the example: the
    // build fails, and that ends the command with no question and no session.
    auto* editor = qobject_cast<VindleCodeEdit*>(
        main->findEditor(Path(work.filePath(QStringLiteral("sum.s")))));
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("        dcx.w r5"));
    pressEnabled("BuildAndDebug", buildAndDebug);
    ASSERT_TRUE(waitState(VindleWindow::Idle, 30000));
    EXPECT_NE(main->buildErrorCounts(), (std::array<int, 3> {}));
    QTest::qWait(300);
    EXPECT_EQ(main->ideState(), VindleWindow::Idle);
    EXPECT_TRUE(otherQuestions.isEmpty()) << otherQuestions.join('\n').toStdString();
    EXPECT_EQ(snapshot(install.path()), installed);
}

TEST_F(Journey, AnInstallationTheUserCannotWriteKeepsTheTargetListInTheUsersFolder)
{
    ASSERT_NE(start(), nullptr);
    auto* targets = qobject_cast<TargetWindow*>(findGuiObject(QStringLiteral("TargetsWindow")));
    ASSERT_NE(targets, nullptr);
    // The user adds a folder from the list's right-button menu.
    QMenu menu;
    targets->addContextMenuItems(&menu, nullptr);
    QAction* newFolder = nullptr;
    for (QAction* action : menu.actions())
        if (action->text() == QLatin1String("New &Folder"))
            newFolder = action;
    ASSERT_NE(newFolder, nullptr);
    newFolder->trigger();
    ASSERT_EQ(targets->propertyView()->topLevelItemCount(), 3);
    // Settings are saved as the program ends: the list goes to the user's folder.
    main->saveSettings();
    EXPECT_EQ(snapshot(install.path()), installed);
    EXPECT_TRUE(QFileInfo::exists(TargetWindow::userTargetsFile()));
    EXPECT_TRUE(otherQuestions.isEmpty()) << otherQuestions.join('\n').toStdString();
    // The next start reads the user's list first.
    targets->load();
    EXPECT_EQ(targets->propertyView()->topLevelItemCount(), 3);
}

} // namespace
