// What debugging leaves of the program's state, on the program's main window as start-up
// builds it, with the simulator: a step leaves the registers as mspdebug's simulator leaves
// them after the same instructions, and Enable and Disable Interrupt Processing reach the
// processor that the next run uses.

#include "core/GlobalMacros.h"
#include "core/Path.h"
#include "core/ProjectSystem.h"
#include "core/PropertyClass.h"
#include "core/PropertyValue.h"
#include "ide/debugwindows/BreakpointWindow.h"
#include "ide/debugwindows/OrvaneWindow.h"
#include "ide/debugwindows/RegisterWindow.h"
#include "ide/debugwindows/TargetWindow.h"
#include "ide/debugwindows/VariableViewItem.h"
#include "ide/debugwindows/targetview/TargetPropertyView.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/main/StartUp.h"
#include "ide/main/VindleApplication.h"
#include "ide/main/tests/ProgramInstallation.h"
#include "ide/main/tests/ProgramWindows.h"
#include "ide/services/ShellServices.h"
#include "ide/settings/PropertiesWindow.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/shell/VindleWindow.h"
#include "ide/toolwindows/BuildLog.h"
#include "ide/toolwindows/OutputWindow.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleStatusBar.h"
#include "target/interfaces/MSP430Registers.h"
#include "target/interfaces/TargetInterface.h"
#include "target/interfaces/TargetMemoryInterface.h"
#include "target/simulator/tests/MspdebugSim.h"
#include "target/simulator/tests/RandomPrograms.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

namespace {

constexpr uint32_t flagGIE = 0x8;

// A program that switches interrupts on and idles; every interrupt vector points at an
// interrupt routine that counts in R4 and in "count".
QByteArray interruptProgram()
{
    QByteArray text = "        .code\n"
                      "start::\n"
                      "main::\n"
                      "        mov.w #0x0A00, sp\n"
                      "        eint\n"
                      "idle:   inc.w r5\n"
                      "        jmp idle\n"
                      "isr:    inc.w r4\n"
                      "        mov.w r4, &count\n"
                      "        reti\n"
                      "\n"
                      "        .bss\n"
                      "count:: .ds 2\n"
                      "\n"
                      "        .rseg INTVEC:CONST\n"
                      "        .keep\n";
    for (int vector = 0; vector < 15; ++vector)
        text += "        .dw isr\n";
    text += "        .dw start\n";
    return text;
}

bool waitForState(VindleWindow* main, VindleWindow::IdeState state)
{
    return QTest::qWaitFor([&] { return main->ideState() == state; }, 10000);
}

class DebugState : public ::testing::Test {
protected:
    void SetUp() override
    {
        using namespace programinstallation;
        emptySettingsHome();
        installForDebugging(install.path());
        copyExample(work.path());
        QFile source(work.filePath(QStringLiteral("sum.s")));
        ASSERT_TRUE(source.open(QIODevice::WriteOnly | QIODevice::Truncate));
        source.write(interruptProgram());
        source.close();
        setShellAnswer([this](const ShellQuestion& question) {
            questions.append(question.caption + QStringLiteral(": ") + question.text);
            if (question.text.contains(QStringLiteral("not the\nsame as the processor"))
                && question.buttons.contains(QMessageBox::Yes))
                return QMessageBox::Yes;
            return question.buttons.first();
        });
        setModalDialogRunner([this](QDialog* dialog) {
            dialogs.append(QString::fromLatin1(dialog->metaObject()->className())
                + QStringLiteral(": ") + dialog->windowTitle());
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

    QAction* command(const char* name) const
    {
        return main->findChild<QAction*>(QString::fromLatin1(name));
    }

    void press(const char* name)
    {
        QAction* action = command(name);
        ASSERT_NE(action, nullptr) << name;
        ASSERT_TRUE(action->isEnabled()) << name;
        main->activateWindow();
        QTest::keySequence(main, action->shortcut());
    }

    // The program opened, built by its key and the simulator connected in the Targets
    // window; then F5 starts it, and the session stops at main.
    void startWithTheSolution()
    {
        startUp = std::make_unique<StartUp>(
            QStringList { QStringLiteral("orvane"), work.filePath(QStringLiteral("Sum.hzp")) },
            install.path());
        main = startUp->run(static_cast<VindleApplication*>(qApp));
        ASSERT_NE(main, nullptr);
        globalMacroTable.setMacro(QStringLiteral("VindleDir"), install.path());
        main->resize(1600, 1000);
        main->show();
        QApplication::setActiveWindow(main);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
        orvane = dynamic_cast<OrvaneWindow*>(main);
        ASSERT_NE(orvane, nullptr);
    }

    // The row of the Targets window, from the shipped list, whose name holds name; it
    // becomes the selected one.
    QObject* selectTarget(const QString& name)
    {
        TargetWindow* targets = orvane->targetWindow();
        if (!targets)
            return nullptr;
        if (!loadedTargets) {
            targets->load(Path(install.filePath(QStringLiteral("targets/defaultTargets.xml"))));
            loadedTargets = true;
        }
        for (QTreeWidgetItemIterator it(targets->propertyView()); *it; ++it)
            if ((*it)->text(0).contains(name)) {
                targets->propertyView()->setCurrentItem(*it);
                return targets->propertyView()->currentObject();
            }
        return nullptr;
    }

    // F7, and the build log's end.
    void build()
    {
        QTest::keyClick(main, Qt::Key_F7);
        auto* log = qobject_cast<BuildLog*>(findGuiObject(QStringLiteral("BuildLog")));
        ASSERT_NE(log, nullptr);
        const bool complete = QTest::qWaitFor(
            [log] {
                return !log->items().empty()
                    && log->items().back()->messageText().startsWith(
                        QLatin1String("Build complete"));
            },
            20000);
        QStringList lines;
        for (BuildLogItem* item : log->items())
            lines.append(item->messageText());
        ASSERT_TRUE(complete) << lines.join('\n').toStdString();
    }

    void buildConnectAndStart()
    {
        ASSERT_NO_FATAL_FAILURE(startWithTheSolution());
        ASSERT_NO_FATAL_FAILURE(build());
        ASSERT_NE(selectTarget(QStringLiteral("Simulator")), nullptr);
        orvane->targetWindow()->action("TargetConnectSelected")->activate();
        ASSERT_TRUE(orvane->isTargetConnected());
        target = orvane->targetInterface();
        registers = dynamic_cast<MSP430Registers*>(target->registerInterface());
        ASSERT_NE(registers, nullptr);
        main->setFocus();
        QTest::keyClick(main, Qt::Key_F5);
        ASSERT_TRUE(waitForState(main, VindleWindow::Stopped))
            << questions.join('\n').toStdString();
    }

    // The key's command run, and the session stopped again.
    void stepBy(const char* name)
    {
        ASSERT_NO_FATAL_FAILURE(press(name));
        ASSERT_TRUE(waitForState(main, VindleWindow::Stopped)) << name;
    }

    std::vector<uint32_t> liveRegisters() const
    {
        std::vector<uint32_t> values(16);
        for (int r = 0; r < 16; ++r)
            values[size_t(r)] = r == 3 ? 0 : registers->readRegister(r);
        return values;
    }

    // The simulator's RAM, the program's code from main and the vectors as an Intel hex
    // file for mspdebug.
    QString memoryAsHex(uint32_t codeStart)
    {
        std::string image;
        auto add = [&](uint32_t address, uint32_t count) {
            std::vector<uint8_t> bytes(count);
            target->programMemoryInterface()->readBytes(address, count, bytes.data());
            appendIntelHex(image, address, bytes.data(), bytes.size());
        };
        add(0x200, 0x800);
        add(codeStart, 0x40);
        add(0xFFE0, 0x20);
        image += intelHexEnd();
        const QString path = work.filePath(QStringLiteral("memory.hex"));
        std::string error;
        EXPECT_TRUE(writeHexFile(path, image, error)) << error;
        return path;
    }

    bool interruptsShownEnabled() const
    {
        return command("DebugEnableInterrupts")->isChecked()
            && !command("DebugDisableInterrupts")->isChecked();
    }
    bool interruptsShownDisabled() const
    {
        return !command("DebugEnableInterrupts")->isChecked()
            && command("DebugDisableInterrupts")->isChecked();
    }

    // Continue, with the selected interrupt raised while the program runs and a break after
    // it; the stack word the processor pushed the status register to.
    uint32_t runRaisingAnInterrupt()
    {
        const uint32_t sp = registers->readRegister(1);
        QTimer::singleShot(0, main, [this] {
            command("DebugRaiseInterruptDropdown")->trigger();
            QTimer::singleShot(20, main, [this] { command("DebugBreak")->trigger(); });
        });
        press("DebugGo");
        EXPECT_TRUE(waitForState(main, VindleWindow::Stopped));
        uint8_t pushed[2] = {};
        target->programMemoryInterface()->readBytes(sp - 4, 2, pushed);
        return uint32_t(pushed[0]) | uint32_t(pushed[1]) << 8;
    }

    bool loadedTargets = false;
    QTemporaryDir install;
    QTemporaryDir work;
    QStringList questions;
    QStringList dialogs;
    std::optional<programinstallation::ProgramWindows> windows;
    std::unique_ptr<StartUp> startUp;
    VindleWindow* main = nullptr;
    OrvaneWindow* orvane = nullptr;
    TargetInterface* target = nullptr;
    MSP430Registers* registers = nullptr;
};

// Each step by its key leaves every register as mspdebug's simulator leaves it after the
// same instructions from the same registers: the interrupt flag that eint sets stays set.
TEST_F(DebugState, StepsLeaveTheRegistersAsTheInstructionsDo)
{
    if (!mspdebugInstalled())
        GTEST_SKIP() << "mspdebug is not installed";
    ASSERT_NO_FATAL_FAILURE(buildConnectAndStart());
    const std::vector<uint32_t> start = liveRegisters();
    const QString hex = memoryAsHex(start[0]);

    const char* const keys[] = { "DebugStepOver", "DebugStepOver", "DebugStepInto", "DebugStepOver",
        "DebugStepInto", "DebugStepOver", "DebugStepOver", "DebugStepInto" };
    std::vector<std::vector<uint32_t>> ours;
    for (const char* key : keys) {
        ASSERT_NO_FATAL_FAILURE(stepBy(key));
        ours.push_back(liveRegisters());
    }

    uint32_t initial[16] = {};
    for (int r = 0; r < 16; ++r)
        initial[r] = start[size_t(r)];
    QStringList commands = mspdebugSetRegisters(initial, 0);
    for (size_t i = 0; i < std::size(keys); ++i)
        commands << QStringLiteral("step");
    QString output;
    std::string error;
    ASSERT_TRUE(runMspdebugSim(hex, commands, output, error)) << error;
    const std::vector<std::vector<uint32_t>> blocks = mspdebugRegisterBlocks(output);
    ASSERT_GE(blocks.size(), std::size(keys)) << output.toStdString();
    const size_t first = blocks.size() - std::size(keys);
    for (size_t i = 0; i < std::size(keys); ++i) {
        std::vector<uint32_t> theirs = blocks[first + i];
        theirs[3] = 0;
        EXPECT_EQ(ours[i], theirs) << "after step " << i + 1 << " (" << keys[i] << ")";
    }
    EXPECT_NE(ours.back()[2] & flagGIE, 0u);
    EXPECT_TRUE(interruptsShownEnabled());

    // Run To Cursor on the loop's jump keeps the flag too.
    auto* code = qobject_cast<VindleCodeEdit*>(main->activeDocumentWindow(false));
    ASSERT_NE(code, nullptr);
    code->setCaretPosition({ 6, 8 });
    ASSERT_NO_FATAL_FAILURE(stepBy("DebugRunToCursor"));
    EXPECT_EQ(registers->readRegister(0), start[0] + 8);
    EXPECT_NE(registers->readRegister(2) & flagGIE, 0u);

    // A free run broken in the loop, and a step from there, keep the flag too.
    QTimer::singleShot(20, main, [this] { command("DebugBreak")->trigger(); });
    press("DebugGo");
    ASSERT_TRUE(waitForState(main, VindleWindow::Stopped));
    ASSERT_NE(registers->readRegister(2) & flagGIE, 0u);
    ASSERT_NO_FATAL_FAILURE(stepBy("DebugStepOver"));
    EXPECT_NE(registers->readRegister(2) & flagGIE, 0u);
    ASSERT_NO_FATAL_FAILURE(stepBy("DebugStepInto"));
    EXPECT_NE(registers->readRegister(2) & flagGIE, 0u);
    EXPECT_TRUE(interruptsShownEnabled());
}

// Single steps by F11 over the random programs the simulator is compared with mspdebug on,
// placed in the session's memory: after each step every register is mspdebug's after the
// same step.
TEST_F(DebugState, StepsOverRandomProgramsLeaveTheRegistersAsMspdebugDoes)
{
    if (!mspdebugInstalled())
        GTEST_SKIP() << "mspdebug is not installed";
    ASSERT_NO_FATAL_FAILURE(buildConnectAndStart());
    TargetMemoryInterface* memory = target->programMemoryInterface();
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        randomprograms::Generator generator(seed);
        randomprograms::Program p = generator.make(10);
        // Every other program runs with interrupts enabled, which no step may change.
        if (seed % 2)
            p.registers[2] |= flagGIE;
        std::vector<uint8_t> code;
        for (uint16_t w : p.code) {
            code.push_back(uint8_t(w));
            code.push_back(uint8_t(w >> 8));
        }
        memory->writeBytes(randomprograms::ramLow, uint32_t(p.ram.size()), p.ram.data());
        memory->writeBytes(randomprograms::codeAddress, uint32_t(code.size()), code.data());
        for (int r = 1; r < 16; ++r)
            if (r != 3)
                registers->writeRegister(r, p.registers[r]);
        registers->writeRegister(0, randomprograms::codeAddress);
        main->updateDebugState();

        // The program ends in a jump to itself, which a step would follow for ever: the
        // steps end there.
        const uint32_t end = randomprograms::codeAddress + 2 * uint32_t(p.code.size() - 1);
        std::vector<std::vector<uint32_t>> ours;
        while (registers->readRegister(0) != end && int(ours.size()) < p.steps) {
            ASSERT_NO_FATAL_FAILURE(stepBy("DebugStepInto"));
            ours.push_back(liveRegisters());
        }
        const size_t steps = ours.size();
        ASSERT_GT(steps, 0u);
        const QString hex = work.filePath(QStringLiteral("random.hex"));
        std::string error;
        ASSERT_TRUE(writeHexFile(hex, randomprograms::intelHex(p), error)) << error;
        QStringList commands = mspdebugSetRegisters(p.registers, 1);
        for (size_t step = 0; step < steps; ++step)
            commands << QStringLiteral("step");
        QString output;
        ASSERT_TRUE(runMspdebugSim(hex, commands, output, error)) << error;
        const std::vector<std::vector<uint32_t>> blocks = mspdebugRegisterBlocks(output);
        ASSERT_GE(blocks.size(), steps) << output.toStdString();
        const size_t first = blocks.size() - steps;
        for (size_t i = 0; i < steps; ++i) {
            std::vector<uint32_t> theirs = blocks[first + i];
            theirs[3] = 0;
            EXPECT_EQ(ours[i], theirs) << "after step " << i + 1;
        }
        if (HasFailure())
            return;
    }
}

// Disable and Enable Interrupt Processing by their keys change the processor's interrupt
// flag, which the next run uses: a raised interrupt is taken either way and pushes the
// flag as the command left it, and reti restores it.
TEST_F(DebugState, InterruptProcessingCommandsReachTheProcessor)
{
    ASSERT_NO_FATAL_FAILURE(buildConnectAndStart());
    // Past eint, and on into the loop.
    ASSERT_NO_FATAL_FAILURE(stepBy("DebugStepOver"));
    ASSERT_NO_FATAL_FAILURE(stepBy("DebugStepOver"));
    QTimer::singleShot(20, main, [this] { command("DebugBreak")->trigger(); });
    press("DebugGo");
    ASSERT_TRUE(waitForState(main, VindleWindow::Stopped));
    ASSERT_NE(registers->readRegister(2) & flagGIE, 0u);
    EXPECT_TRUE(interruptsShownEnabled());

    ASSERT_NO_FATAL_FAILURE(press("DebugDisableInterrupts"));
    EXPECT_EQ(registers->readRegister(2) & flagGIE, 0u);
    EXPECT_TRUE(interruptsShownDisabled());
    const uint32_t counted = registers->readRegister(4);
    const uint32_t pushedDisabled = runRaisingAnInterrupt();
    EXPECT_EQ(registers->readRegister(4), counted + 1) << "the raised interrupt is taken";
    EXPECT_EQ(pushedDisabled & flagGIE, 0u);
    EXPECT_EQ(registers->readRegister(2) & flagGIE, 0u);
    EXPECT_TRUE(interruptsShownDisabled());

    ASSERT_NO_FATAL_FAILURE(press("DebugEnableInterrupts"));
    EXPECT_NE(registers->readRegister(2) & flagGIE, 0u);
    EXPECT_TRUE(interruptsShownEnabled());
    const uint32_t pushedEnabled = runRaisingAnInterrupt();
    EXPECT_EQ(registers->readRegister(4), counted + 2);
    EXPECT_NE(pushedEnabled & flagGIE, 0u);
    EXPECT_NE(registers->readRegister(2) & flagGIE, 0u) << "reti restores the flag";
    EXPECT_TRUE(interruptsShownEnabled());

    // A step keeps what the command set, and the commands show it.
    ASSERT_NO_FATAL_FAILURE(press("DebugDisableInterrupts"));
    ASSERT_NO_FATAL_FAILURE(stepBy("DebugStepInto"));
    EXPECT_EQ(registers->readRegister(2) & flagGIE, 0u);
    EXPECT_TRUE(interruptsShownDisabled());
}

// An edit of the status register in the Registers window switches the commands with it.
TEST_F(DebugState, TheInterruptCommandsFollowAnEditOfTheStatusRegister)
{
    ASSERT_NO_FATAL_FAILURE(buildConnectAndStart());
    ASSERT_NO_FATAL_FAILURE(stepBy("DebugStepOver"));
    ASSERT_NO_FATAL_FAILURE(stepBy("DebugStepOver"));
    ASSERT_TRUE(interruptsShownEnabled());

    QAction* show = command("ShowRegister1Window");
    ASSERT_NE(show, nullptr);
    show->trigger();
    auto* window = qobject_cast<RegisterWindow*>(findGuiObject(QStringLiteral("Register1Window")));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }));
    RegisterVariableView* view = window->registerView();
    auto statusRow = [view]() -> QTreeWidgetItem* {
        for (int g = 0; g < view->topLevelItemCount(); ++g)
            for (int i = 0; i < view->topLevelItem(g)->childCount(); ++i)
                if (view->topLevelItem(g)->child(i)->text(0) == QLatin1String("SR"))
                    return view->topLevelItem(g)->child(i);
        return nullptr;
    };
    auto edit = [&](const char* text) {
        QTreeWidgetItem* row = statusRow();
        ASSERT_NE(row, nullptr);
        view->scrollToItem(row);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
            view->visualItemRect(row).topLeft()
                + QPoint(view->header()->sectionPosition(VariableViewItem::valueColumn) + 4, 4));
        QLineEdit* editor = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            return editor && view->isAncestorOf(editor);
        }));
        editor->selectAll();
        QTest::keyClicks(editor, QString::fromLatin1(text));
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->isVisible(); }));
    };
    ASSERT_NO_FATAL_FAILURE(edit("0"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return (registers->readRegister(2) & flagGIE) == 0; }));
    EXPECT_TRUE(interruptsShownDisabled());
    ASSERT_NO_FATAL_FAILURE(edit("8"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return (registers->readRegister(2) & flagGIE) != 0; }));
    EXPECT_TRUE(interruptsShownEnabled());
}

// Connecting, starting and the FET library's commands, as the user meets them.
class TargetConnect : public DebugState {
protected:
    QString installedLibrary() const
    {
        return install.filePath(QStringLiteral("bin/libmsp430fet.so"));
    }
    bool putTheLibraryInPlace()
    {
        return QFile::copy(
            QStringLiteral(ORV_BUILD_DIR "/tests/lib/libmsp430fet.so"), installedLibrary());
    }
    // The right-click entry of the target in the Targets window.
    QAction* contextEntry(QMenu& menu, QObject* target, const QString& text)
    {
        orvane->targetWindow()->addContextMenuItems(&menu, target);
        for (QAction* action : menu.actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }
    QString targetLogText() const
    {
        QStringList lines;
        if (auto* log = qobject_cast<BuildLog*>(findGuiObject(QStringLiteral("TargetLog"))))
            for (BuildLogItem* item : log->items())
                lines.append(item->messageText());
        return lines.join(QLatin1Char('\n'));
    }
};

// The FET target of the shipped list looks for its library where the installation keeps
// it: in place, Connect connects; missing, a box names the path tried and the property, and
// the simulator connected before stays connected.
TEST_F(TargetConnect, TheShippedFetTargetConnectsWithItsLibraryInPlace)
{
    ASSERT_NO_FATAL_FAILURE(startWithTheSolution());
    ASSERT_NE(selectTarget(QStringLiteral("Simulator")), nullptr);
    orvane->targetWindow()->action("TargetConnectSelected")->activate();
    ASSERT_TRUE(orvane->isTargetConnected());
    TargetInterface* simulator = orvane->targetInterface();

    QObject* fet = selectTarget(QStringLiteral("TI MSP430.dll Interface"));
    ASSERT_NE(fet, nullptr);
    questions.clear();
    orvane->targetWindow()->action("TargetConnectSelected")->activate();
    ASSERT_EQ(questions.size(), 1) << questions.join('\n').toStdString();
    EXPECT_TRUE(questions.front().contains(installedLibrary())) << questions.front().toStdString();
    EXPECT_TRUE(questions.front().contains(QStringLiteral("Target Driver DLL Path")))
        << questions.front().toStdString();
    EXPECT_EQ(orvane->targetInterface(), simulator);
    EXPECT_TRUE(simulator->isConnected());

    ASSERT_TRUE(putTheLibraryInPlace());
    questions.clear();
    ASSERT_EQ(selectTarget(QStringLiteral("TI MSP430.dll Interface")), fet);
    orvane->targetWindow()->action("TargetConnectSelected")->activate();
    EXPECT_TRUE(questions.isEmpty()) << questions.join('\n').toStdString();
    ASSERT_EQ(orvane->targetInterface(), fet);
    EXPECT_TRUE(orvane->isTargetConnected());
    EXPECT_EQ(orvane->targetInterface()->connectedName(), QStringLiteral("MSP430F149"));
    EXPECT_FALSE(simulator->isConnected());
}

// Upgrade Firmware... ends with its result said: the Target Log comes forward and says it
// finished; without the library a box says what to set. Clock Control's dialog
// carries its own caption.
TEST_F(TargetConnect, TheFirmwareUpgradeSaysItsEndAndClockControlItsName)
{
    ASSERT_NO_FATAL_FAILURE(startWithTheSolution());
    QObject* fet = selectTarget(QStringLiteral("TI MSP430.dll Interface"));
    ASSERT_NE(fet, nullptr);
    {
        QMenu menu;
        QAction* upgrade = contextEntry(menu, fet, QStringLiteral("Upgrade Firmware..."));
        ASSERT_NE(upgrade, nullptr);
        ASSERT_TRUE(upgrade->isEnabled());
        upgrade->trigger();
        ASSERT_EQ(questions.size(), 1) << questions.join('\n').toStdString();
        EXPECT_TRUE(questions.front().contains(installedLibrary()));
        EXPECT_TRUE(questions.front().contains(QStringLiteral("Target Driver DLL Path")));
    }
    ASSERT_TRUE(putTheLibraryInPlace());
    auto* output = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("OutputWindow")));
    ASSERT_NE(output, nullptr);
    if (output->isVisible())
        orvane->hideWindow(output);
    ASSERT_FALSE(output->isVisible());
    {
        QMenu menu;
        QAction* upgrade = contextEntry(menu, fet, QStringLiteral("Upgrade Firmware..."));
        ASSERT_NE(upgrade, nullptr);
        upgrade->trigger();
    }
    EXPECT_TRUE(QTest::qWaitFor([output] { return output->isVisible(); }, 3000));
    EXPECT_TRUE(targetLogText().endsWith(
        QStringLiteral("Firmware upgrade of \"TI MSP430.dll Interface\" finished")))
        << targetLogText().toStdString();

    orvane->targetWindow()->action("TargetConnectSelected")->activate();
    ASSERT_TRUE(orvane->isTargetConnected()) << questions.join('\n').toStdString();
    QAction* clock = command("ShowClockControl");
    ASSERT_NE(clock, nullptr);
    ASSERT_TRUE(clock->isEnabled());
    clock->trigger();
    EXPECT_EQ(dialogs, QStringList { QStringLiteral("ClockControlEditor: Clock Control") });
}

// F5 on a first start, with no target ever connected, says why nothing starts: in the
// status bar and in the Output window, naming the Targets window.
TEST_F(TargetConnect, AStartWithNoTargetToConnectSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(startWithTheSolution());
    ASSERT_NO_FATAL_FAILURE(build());
    main->setFocus();
    QTest::keyClick(main, Qt::Key_F5);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !targetLogText().isEmpty(); }, 20000))
        << questions.join('\n').toStdString();
    EXPECT_TRUE(targetLogText().contains(QStringLiteral("Targets window")))
        << targetLogText().toStdString();
    const QString shown = main->vindleStatusBar()->lastText() + questions.join('\n');
    EXPECT_TRUE(shown.contains(QStringLiteral("Targets window"))) << shown.toStdString();
    auto* output = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("OutputWindow")));
    ASSERT_NE(output, nullptr);
    EXPECT_TRUE(output->isVisible());
    EXPECT_EQ(main->ideState(), VindleWindow::Idle);
}

// The box that says the FET target's library is missing gives the keys back, once closed,
// to the Targets window the user connected from: a typed "n" there changes no property of
// the target.
TEST_F(TargetConnect, TheFailedConnectBoxGivesTheKeysBackToTheTargetsWindow)
{
    ASSERT_NO_FATAL_FAILURE(startWithTheSolution());
    QAction* show = command("ShowTargetsWindow");
    ASSERT_NE(show, nullptr);
    show->trigger();
    QObject* fet = selectTarget(QStringLiteral("TI MSP430.dll Interface"));
    ASSERT_NE(fet, nullptr);
    TargetPropertyView* tree = orvane->targetWindow()->propertyView();
    ASSERT_TRUE(QTest::qWaitFor([tree] { return tree->isVisible(); }));
    QTreeWidgetItem* row = tree->currentItem();
    ASSERT_NE(row, nullptr);
    tree->scrollToItem(row);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(row).center());
    ASSERT_EQ(tree->currentObject(), fet);
    ASSERT_TRUE(tree->hasFocus());
    const QVariant identify = fet->property("identify");
    ASSERT_TRUE(identify.toBool());

    // The box itself, closed by its key.
    setShellAnswer({});
    QString boxText;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, main, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxText = box->text();
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    closer.start();
    auto* bar = orvane->targetWindow()->findChild<QToolBar*>(QStringLiteral("target-toolbar"));
    ASSERT_NE(bar, nullptr);
    auto* connect = qobject_cast<QToolButton*>(
        bar->widgetForAction(orvane->targetWindow()->action("TargetConnectSelected")));
    ASSERT_NE(connect, nullptr);
    ASSERT_TRUE(connect->isEnabled());
    QTest::mouseClick(connect, Qt::LeftButton);
    closer.stop();
    ASSERT_TRUE(boxText.contains(installedLibrary())) << boxText.toStdString();
    QApplication::setActiveWindow(main);
    QCoreApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(focus == tree || tree->isAncestorOf(focus))
        << focus->metaObject()->className() << " " << focus->objectName().toStdString();
    QTest::keyClick(focus, Qt::Key_N);
    QCoreApplication::processEvents();
    EXPECT_EQ(fet->property("identify"), identify) << "the target's Identify is as it was";
    // The key may have moved the tree to a row of that letter: the test leaves it where it
    // found it.
    tree->setCurrentItem(row);
}

// File > Open > Open Solution... leaves the keyboard focus in the Project Explorer, where a
// typed key cannot change a setting.
TEST_F(TargetConnect, OpenSolutionLeavesTheFocusInTheProjectExplorer)
{
    startUp = std::make_unique<StartUp>(QStringList { QStringLiteral("orvane") }, install.path());
    main = startUp->run(static_cast<VindleApplication*>(qApp));
    ASSERT_NE(main, nullptr);
    main->resize(1600, 1000);
    main->show();
    QApplication::setActiveWindow(main);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    QAction* open = command("FileOpenSolution");
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(open->isEnabled());
    const QString solution = work.filePath(QStringLiteral("Sum.hzp"));
    bool chosen = false;
    QTimer::singleShot(0, main, [&] {
        if (!QTest::qWaitFor(
                [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); }))
            return;
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        dialog->selectFile(solution);
        // Accept as the dialog's own button does: QFileDialog keeps its override protected.
        static_cast<QDialog*>(dialog)->accept();
        chosen = true;
    });
    open->trigger();
    ASSERT_TRUE(chosen);
    ASSERT_TRUE(
        QTest::qWaitFor([] { return theProjectSystem && theProjectSystem->hasSolution(); }));
    QTest::qWait(200);
    auto* explorer = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("ProjectWindow")));
    ASSERT_NE(explorer, nullptr);
    // The widget the window gives the keys to when it is active again.
    QWidget* focus = main->focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(explorer->isAncestorOf(focus) || explorer == focus)
        << focus->metaObject()->className() << " " << focus->objectName().toStdString() << " in "
        << (focus->parentWidget() ? focus->parentWidget()->metaObject()->className() : "");
}

} // namespace

namespace {

QString targetLog()
{
    QStringList lines;
    if (auto* log = qobject_cast<BuildLog*>(findGuiObject(QStringLiteral("TargetLog"))))
        for (BuildLogItem* item : log->items())
            lines.append(item->messageText());
    return lines.join(QLatin1Char('\n'));
}

// The pixels of a row's picture that are near white: the mark drawn on a breakpoint's
// circle.
int whitePixels(const QVariant& decoration)
{
    const QPixmap pixmap = decoration.typeId() == QMetaType::QIcon
        ? decoration.value<QIcon>().pixmap(13, 13)
        : decoration.value<QPixmap>();
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 200 && c.red() > 200 && c.green() > 200 && c.blue() > 200)
                ++count;
        }
    return count;
}

// A start in Release, where the program has no symbol "main" to stop at, says in the
// Target Log that it will not stop there, rather than running without a word. (A label
// "main" of linked code is in the executable, Release or not: this program has none.)
TEST_F(DebugState, AReleaseStartThatCannotStopAtMainSaysSo)
{
    QFile source(work.filePath(QStringLiteral("sum.s")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly | QIODevice::Truncate));
    source.write(interruptProgram().replace("main::\n", ""));
    source.close();
    ASSERT_NO_FATAL_FAILURE(startWithTheSolution());
    auto* box
        = qobject_cast<QComboBox*>(findGuiObject(QStringLiteral("BuildConfigurationComboBox")));
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_Down);
    ASSERT_EQ(main->buildConfiguration(), QStringLiteral("Release"));
    ASSERT_NO_FATAL_FAILURE(build());
    ASSERT_NE(selectTarget(QStringLiteral("Simulator")), nullptr);
    orvane->targetWindow()->action("TargetConnectSelected")->activate();
    ASSERT_TRUE(orvane->isTargetConnected());

    QTimer breaker;
    breaker.setInterval(50);
    QObject::connect(&breaker, &QTimer::timeout, main, [this] {
        QAction* stop = command("DebugBreak");
        if (main->ideState() == VindleWindow::Running && stop->isEnabled())
            stop->trigger();
    });
    breaker.start();
    main->setFocus();
    QTest::keyClick(main, Qt::Key_F5);
    ASSERT_TRUE(waitForState(main, VindleWindow::Stopped));
    breaker.stop();
    const QString log = targetLog();
    EXPECT_EQ(
        log.count(QStringLiteral("The program cannot stop at main in the Release build (")), 1)
        << log.toStdString();
    auto* output = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("OutputWindow")));
    ASSERT_NE(output, nullptr);
    EXPECT_TRUE(output->isVisible()) << "the Target Log is shown";
}

// An MSP430X instruction the simulator would run wrong stops the program before it, as a
// breakpoint would: F5 from main stops there with the registers as the instructions before
// it left them, and the Target Log comes forward and says why. F5 again stops there again.
TEST_F(DebugState, AnExtendedInstructionTheSimulatorWouldRunWrongStopsTheProgramAndSaysSo)
{
    QFile source(work.filePath(QStringLiteral("sum.s")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly | QIODevice::Truncate));
    source.write("        msp430x\n"
                 "        .code\n"
                 "start::\n"
                 "main::\n"
                 "        mov.w #0x0A00, sp\n"
                 "        mov.w #0x1234, r5\n"
                 "        movx.a #0x12345, r5\n"
                 "        mov.w r5, &total\n"
                 "done:   jmp done\n"
                 "\n"
                 "        .bss\n"
                 "total:: .ds 2\n"
                 "\n"
                 "        .rseg INTVEC:CONST\n"
                 "        .keep\n"
                 "        .org 0x1E\n"
                 "        .dw start\n");
    source.close();
    ASSERT_NO_FATAL_FAILURE(buildConnectAndStart());
    const uint32_t extended = registers->readRegister(0) + 8;
    char address[8];
    std::snprintf(address, sizeof address, "%05x", unsigned(extended));
    const QString reason = QStringLiteral("MSP430X extended instruction at 0x%1: not simulated")
                               .arg(QLatin1String(address));
    auto* output = qobject_cast<OutputWindow*>(findGuiObject(QStringLiteral("OutputWindow")));
    ASSERT_NE(output, nullptr);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        // The user looks at another pane of the Output window.
        QComboBox* panes = output->paneSelector();
        panes->setCurrentIndex(panes->findText(QStringLiteral("Build Log")));
        ASSERT_FALSE(output->isPaneShown(QStringLiteral("Target Log")));
        // A run that went past the instruction would never stop by itself.
        QTimer breaker;
        breaker.setSingleShot(true);
        QObject::connect(&breaker, &QTimer::timeout, main, [this] {
            if (main->ideState() == VindleWindow::Running)
                command("DebugBreak")->trigger();
        });
        breaker.start(3000);
        ASSERT_NO_FATAL_FAILURE(press("DebugGo"));
        ASSERT_TRUE(waitForState(main, VindleWindow::Stopped));
        EXPECT_TRUE(breaker.isActive()) << "the run stopped by itself";
        EXPECT_EQ(registers->readRegister(0), extended);
        EXPECT_EQ(registers->readRegister(5), 0x1234u);
        const QString log = targetLog();
        EXPECT_EQ(log.count(reason), run) << log.toStdString();
        EXPECT_TRUE(output->isVisible());
        EXPECT_TRUE(output->isPaneShown(QStringLiteral("Target Log")));
    }
}

// On the MSP430FG4618 a routine placed above 64 KiB takes its immediate and its symbolic
// operand from its own words: run from main and broken in the loop after the call, the
// registers hold what the routine computed.
TEST_F(DebugState, CodeAbove64KiBTakesItsOwnOperandWords)
{
    auto write = [this](const char* name, const QByteArray& text) {
        QFile file(work.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    write("Sum.hzp",
        "<!DOCTYPE Orvane_Project_File>\n"
        "<solution Name=\"Sum\" version=\"1\">\n"
        "  <configuration Name=\"Debug\"/>\n"
        "  <project Name=\"Sum\">\n"
        "    <configuration Name=\"Common\" project_directory=\"\" project_type=\"Executable\"\n"
        "      Target=\"MSP430FG4618\"\n"
        "      property_groups_file_path=\"$(VindleDir)/targets/propertyGroups.xml\"\n"
        "      linker_memory_map_file=\"$(VindleDir)/targets/MSP430FG4618.xml\"\n"
        "      linker_section_placement_file=\"far_placement.xml\"/>\n"
        "    <file Name=\"sum.s\" file_name=\"sum.s\"/>\n"
        "  </project>\n"
        "</solution>\n");
    write("far_placement.xml",
        "<!DOCTYPE Linker_Placement_File>\n"
        "<Root name=\"Flash Section Placement\">\n"
        "  <MemorySegment name=\"INTVEC\"><ProgramSection name=\"INTVEC\" load=\"Yes\"/>"
        "</MemorySegment>\n"
        "  <MemorySegment name=\"FLASH\"><ProgramSection name=\"CODE\" load=\"Yes\"/>"
        "</MemorySegment>\n"
        "  <MemorySegment name=\"FAR_FLASH\"><ProgramSection name=\"FARCODE\" load=\"Yes\"/>"
        "</MemorySegment>\n"
        "  <MemorySegment name=\"RAM\"><ProgramSection name=\"UDATA0\" load=\"No\"/>"
        "</MemorySegment>\n"
        "</Root>\n");
    write("sum.s",
        "        msp430x\n"
        "        .code\n"
        "start::\n"
        "main::\n"
        "        mov.w #0x3100, sp\n"
        "        mov.w #0x1111, r4\n"
        "        calla #far\n"
        "done:   jmp done\n"
        "\n"
        "        .rseg FARCODE:CODE\n"
        "far:    add.w #0x100, r4\n"
        // mov.w value, r6, as words: $ is the address of the line, the offset counts from
        // its own word.
        "        .dw 0x4016, value - $ - 2\n"
        "        reta\n"
        "value:  .dw 0x2222\n"
        "\n"
        "        .rseg INTVEC:CONST\n"
        "        .keep\n"
        "        .org 0x3E\n"
        "        .dw start\n");
    // The simulator takes the project's device from the installation's device table.
    programinstallation::linkBuildTree(install.path(), { "bin/libpartlyn.so" });
    ASSERT_NO_FATAL_FAILURE(buildConnectAndStart());
    ASSERT_EQ(target->programMemoryInterface()->readUint16(0x10000), 0x5034u)
        << "the routine lies at 0x10000";
    QTimer::singleShot(200, main, [this] { command("DebugBreak")->trigger(); });
    ASSERT_NO_FATAL_FAILURE(press("DebugGo"));
    ASSERT_TRUE(waitForState(main, VindleWindow::Stopped));
    EXPECT_LT(registers->readRegister(0), 0x10000u);
    EXPECT_EQ(registers->readRegister(4), 0x1211u);
    EXPECT_EQ(registers->readRegister(6), 0x2222u);
}

// In Release the program's lines have no code to break at: F9 there marks the margin with
// a question, and the Breakpoints window, opened by its key, shows the row as the margin
// does, gives the reason in its tip and, on a click of the row, in the Properties window.
// F5 then says once in the Output window that no breakpoint was placed.
TEST_F(DebugState, BreakpointsWithoutCodeInReleaseSayWhy)
{
    ASSERT_NO_FATAL_FAILURE(startWithTheSolution());
    auto* box
        = qobject_cast<QComboBox*>(findGuiObject(QStringLiteral("BuildConfigurationComboBox")));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->currentIndex() + 1, box->findText(QStringLiteral("Release")));
    QTest::keyClick(box, Qt::Key_Down);
    ASSERT_EQ(main->buildConfiguration(), QStringLiteral("Release"));
    ASSERT_NO_FATAL_FAILURE(build());
    ASSERT_NE(selectTarget(QStringLiteral("Simulator")), nullptr);
    orvane->targetWindow()->action("TargetConnectSelected")->activate();
    ASSERT_TRUE(orvane->isTargetConnected());

    auto* code = qobject_cast<VindleCodeEdit*>(main->openFile(Path(work.filePath("sum.s"))));
    ASSERT_NE(code, nullptr);
    // F9 on "idle: inc.w r5" and on "isr: inc.w r4".
    for (int line : { 5, 7 }) {
        code->setCaretPosition({ line, 0 });
        code->setFocus();
        QTest::keyClick(code, Qt::Key_F9);
    }
    BreakpointWindow* breakpoints = BreakpointWindow::instance();
    ASSERT_NE(breakpoints, nullptr);
    ASSERT_EQ(breakpoints->breakpointRows().size(), 2u);

    // The program idles for ever without a breakpoint to stop it: a break ends the run.
    // The start builds, downloads and verifies before the program runs, however long that
    // takes on a busy machine: the break is pressed once the program is running.
    QTimer breaker;
    breaker.setInterval(50);
    QObject::connect(&breaker, &QTimer::timeout, main, [this] {
        QAction* stop = command("DebugBreak");
        if (main->ideState() == VindleWindow::Running && stop->isEnabled())
            stop->trigger();
    });
    breaker.start();
    main->setFocus();
    QTest::keyClick(main, Qt::Key_F5);
    ASSERT_TRUE(waitForState(main, VindleWindow::Stopped));
    breaker.stop();
    EXPECT_EQ(code->lineMarkerKind(5, nullptr), int(BreakpointInvalid));
    const QString said = QStringLiteral(
        "None of the 2 breakpoints could be placed in the Release build (No code for "
        "breakpoint): the program runs without stopping at them");
    EXPECT_EQ(targetLog().count(said), 1) << targetLog().toStdString();

    ASSERT_NO_FATAL_FAILURE(press("ShowBreakpointsWindow"));
    ASSERT_TRUE(QTest::qWaitFor([breakpoints] { return breakpoints->isVisible(); }));
    VindleListView* list = breakpoints->listView();
    BreakpointListItem* row = breakpoints->breakpointRows().front();
    ASSERT_EQ(row->state(), BreakpointInvalid);
    // The margin marks the line with a white question on its circle; so does the row, and
    // unlike an enabled breakpoint's.
    const QVariant picture = row->data(0, Qt::DecorationRole);
    ASSERT_TRUE(picture.isValid());
    EXPECT_GT(whitePixels(picture), 4);
    EXPECT_EQ(whitePixels(QVariant(*breakpointIcon())), 0);
    EXPECT_EQ(row->data(0, Qt::ToolTipRole).toString().toStdString(), "No code for breakpoint");

    auto* properties
        = qobject_cast<PropertiesWindow*>(findGuiObject(QStringLiteral("PropertiesWindow")));
    ASSERT_NE(properties, nullptr);
    const QRect at = list->visualItemRect(row);
    ASSERT_TRUE(at.isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at.center());
    const PropertySet* shown = properties->currentPropertySet();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->name.toStdString(), "Breakpoint Properties");
    QStringList texts;
    for (PropertyValue* value : *shown->list)
        texts << value->propertyClass()->shortName() + QStringLiteral("=") + value->value();
    EXPECT_TRUE(texts.contains(QStringLiteral("Reason=No code for breakpoint")))
        << texts.join(' ').toStdString();
}

} // namespace
