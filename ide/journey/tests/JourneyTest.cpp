// A new user's first session, through the main window that start-up builds: the example
// opened, built with F7, the simulator connected from the Targets window, debugged with F5,
// stepped, stopped at a margin breakpoint and ended with Shift+F5. Every command is reached
// by its key or its menu entry, after checking that it is enabled.

#include "JourneySupport.h"

namespace {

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
    ASSERT_NO_FATAL_FAILURE(clickProjectRow());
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
