// A program of MSP430X calls, returns and address moves debugged as a user does: the
// MSP430FG4618 chosen from the project's Target Processor menu, built with F7, started on
// the simulator with F5 and stepped with F10, F11 and Step Out; the registers after each step
// are those of the same program run by single steps on a simulator of its own. The Call
// Stack, the Registers window's groups and the disassembly are looked at on the way.

#include "JourneySupport.h"
#include "TargetProcessorMenu.h"

#include "core/Path.h"
#include "ide/debugwindows/CallStackWindow.h"
#include "ide/debugwindows/DisassemblyCodeEdit.h"
#include "ide/widgets/VindleListView.h"
#include "ide/widgets/VindlePopupMenu.h"
#include "target/interfaces/TargetMemoryInterface.h"
#include "target/simulator/MSP430Monitor.h"

#include <QTimer>
#include <QToolButton>

#include <array>

namespace {

const char program[]
    = R"(; Calls, returns and an address move of the MSP430X, one instruction a line.
        msp430x
        .code
start::
main::  .proc
        .root
        mov.w #0x5A80, &0x0120
        mov.w #0x3100, sp
        calla #sub1
        mova #0x12345, r5
        calla #sub1
        calla #sub1
done:   jmp done
        .endproc

sub1::  .proc
        .root
        add.w #7, r4
        reta
        .endproc

; The reset vector, the last of the 32 interrupt vectors.
        .rseg INTVEC:CONST
        .keep
        .org 0x3E
        .dw start
)";

// PC, SP, R4 and R5.
using Shown = std::array<int64_t, 4>;

class MSP430XJourney : public Journey {
protected:
    // The built program on a simulator of its own, of the device the project names, run
    // from main (start, in the map) one instruction at a time: what it holds before and after each
    // instruction.
    std::vector<Shown> singleSteps(int count)
    {
        MSP430Monitor simulator;
        simulator.connect();
        EXPECT_TRUE(simulator.isMSP430X());
        // The program as the hex tool writes it for a programmer, read back record by record.
        QProcess hex;
        hex.setWorkingDirectory(work.path());
        hex.start(QStringLiteral(ORV_BIN_DIR "/hex"),
            { "-Fhex", "-o", "program", work.filePath(QStringLiteral("Debug/Sum.hzx")) });
        QFile image(work.filePath(QStringLiteral("program.hex")));
        if (!hex.waitForFinished(30000) || hex.exitCode() != 0
            || !image.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "hex failed: " << hex.readAllStandardError().toStdString();
            return {};
        }
        uint32_t base = 0;
        int written = 0;
        for (const QByteArray& line : image.readAll().split('\n')) {
            const QByteArray record = QByteArray::fromHex(line.trimmed().mid(1));
            if (record.size() < 5)
                continue;
            const uint32_t count = uint8_t(record[0]);
            const uint32_t offset = uint32_t(uint8_t(record[1])) << 8 | uint8_t(record[2]);
            const int type = uint8_t(record[3]);
            if (type == 0 && uint32_t(record.size()) >= count + 5) {
                simulator.programMemoryInterface()->writeBytes(
                    base + offset, count, reinterpret_cast<const uint8_t*>(record.data()) + 4);
                written += int(count);
            } else if (type == 2 && count == 2) {
                base = (uint32_t(uint8_t(record[4])) << 8 | uint8_t(record[5])) << 4;
            } else if (type == 4 && count == 2) {
                base = (uint32_t(uint8_t(record[4])) << 8 | uint8_t(record[5])) << 16;
            }
        }
        EXPECT_GT(written, 20);
        MSP430Registers& registers = *simulator.registers();
        registers.setPC(symbol(QStringLiteral("start")));
        std::vector<Shown> states;
        auto record = [&] {
            states.push_back(
                { registers.value(0), registers.value(1), registers.value(4), registers.value(5) });
        };
        record();
        for (int i = 0; i < count; ++i) {
            simulator.step();
            record();
        }
        simulator.disconnect();
        return states;
    }

    Shown shown(RegisterWindow* window) const
    {
        return { shownRegister(window, QStringLiteral("PC")),
            shownRegister(window, QStringLiteral("SP")),
            shownRegister(window, QStringLiteral("R4")),
            shownRegister(window, QStringLiteral("R5")) };
    }

    // The functions of the Call Stack window's rows, the outermost first.
    static QStringList callStack(CallWindow* calls)
    {
        QStringList functions;
        VindleListView* list = calls->frameList();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (auto* row = dynamic_cast<CallStackItem*>(list->topLevelItem(i)))
                functions.append(row->functionName);
        return functions;
    }
};

TEST_F(MSP430XJourney, StepIntoOverAndOutOfMSP430XCallsReturnsAndMoves)
{
    QFile source(work.filePath(QStringLiteral("sum.s")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly | QIODevice::Truncate));
    source.write(program);
    source.close();
    ASSERT_NE(start(), nullptr);

    QStringList offered;
    ASSERT_NO_FATAL_FAILURE(chooseTargetProcessor(main, QStringLiteral("MSP430FG4618"), offered));
    EXPECT_EQ(offered, (QStringList { "MSP430F449", "MSP430FG4618" }));
    ASSERT_NO_FATAL_FAILURE(buildWithF7());
    ASSERT_NO_FATAL_FAILURE(connectSimulator());
    pressEnabled("DebugStartActive", QKeySequence(Qt::Key_F5));
    ASSERT_TRUE(waitState(VindleWindow::Stopped, 30000)) << otherQuestions.join('\n').toStdString();
    EXPECT_EQ(main->targetInterface()->connectedName(), QStringLiteral("MSP430FG4618"));

    const std::vector<Shown> expected = singleSteps(12);
    ASSERT_EQ(expected.size(), 13u);
    ASSERT_EQ(expected[0][0], symbol(QStringLiteral("start")));
    ASSERT_EQ(expected[3][0], symbol(QStringLiteral("sub1")));
    ASSERT_EQ(expected[6][3], 0x12345);

    auto* registers
        = qobject_cast<RegisterWindow*>(findGuiObject(QStringLiteral("Register1Window")));
    ASSERT_NE(registers, nullptr);
    pressEnabled("ShowRegister1Window",
        QKeySequence(QKeyCombination(Qt::CTRL | Qt::Key_T), QKeyCombination(Qt::Key_R),
            QKeyCombination(Qt::Key_1)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return registers->isVisible(); }));
    EXPECT_EQ(shownRegister(registers, QStringLiteral("PC")), expected[0][0]);

    // Each key, and the number of instructions the processor runs for it.
    const struct {
        const char* command;
        QKeySequence key;
        size_t after;
        const char* what;
    } steps[] = {
        { "DebugStepOver", QKeySequence(Qt::Key_F10), 1, "F10 on a move" },
        { "DebugStepOver", QKeySequence(Qt::Key_F10), 2, "F10 on a move to SP" },
        { "DebugStepInto", QKeySequence(Qt::Key_F11), 3, "F11 on CALLA" },
        { "DebugStepOut", QKeySequence(Qt::SHIFT | Qt::Key_F11), 5, "Step Out of the routine" },
        { "DebugStepOver", QKeySequence(Qt::Key_F10), 6, "F10 on MOVA" },
        { "DebugStepInto", QKeySequence(Qt::Key_F11), 7, "F11 on CALLA" },
        { "DebugStepOver", QKeySequence(Qt::Key_F10), 8, "F10 in the routine" },
        { "DebugStepOver", QKeySequence(Qt::Key_F10), 9, "F10 on RETA" },
        { "DebugStepOver", QKeySequence(Qt::Key_F10), 12, "F10 over CALLA" },
    };
    auto* calls = qobject_cast<CallWindow*>(findGuiObject(QStringLiteral("CallsWindow")));
    ASSERT_NE(calls, nullptr);
    // A step that runs on instead of stopping stops only at Break, which the user presses
    // after a while.
    bool ranOn = false;
    QTimer hang;
    hang.setSingleShot(true);
    QObject::connect(&hang, &QTimer::timeout, main, [&] {
        if (main->ideState() != VindleWindow::Running)
            return;
        ranOn = true;
        pressEnabled("DebugBreak", QKeySequence(Qt::CTRL | Qt::Key_Period));
    });
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        hang.start(5000);
        pressEnabled(s.command, s.key);
        ASSERT_TRUE(waitState(VindleWindow::Stopped, 10000)) << main->windowTitle().toStdString();
        hang.stop();
        ASSERT_FALSE(ranOn) << "the step ran on until Break";
        EXPECT_EQ(shown(registers), expected[s.after]);
        if (s.after == 3) {
            // Into the routine: the Call Stack shows it and main, which called it.
            pressEnabled("ShowCallsWindow", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
            ASSERT_TRUE(QTest::qWaitFor([&] { return calls->isVisible(); }));
            EXPECT_EQ(callStack(calls), (QStringList { "main", "sub1" }));
            pressEnabled("ShowRegister1Window",
                QKeySequence(QKeyCombination(Qt::CTRL | Qt::Key_T), QKeyCombination(Qt::Key_R),
                    QKeyCombination(Qt::Key_1)));
            ASSERT_TRUE(QTest::qWaitFor([&] { return registers->isVisible(); }));
        }
    }

    // The Registers window's Groups button offers the installed peripheral registers; the
    // Watchdog Timer chosen from it shows WDTCTL as the target holds it.
    QToolButton* groups = registers->groupsCommand();
    ASSERT_NE(groups, nullptr);
    ASSERT_TRUE(groups->isEnabled());
    QStringList entries;
    bool chosen = false;
    int opened = 0;
    // The menu opens as the button is pressed; its entry is chosen once it shows.
    QTimer waitForMenu;
    QObject::connect(&waitForMenu, &QTimer::timeout, [&] {
        QMenu* menu = registers->groupsPopup();
        if (!menu->isVisible())
            return;
        // A menu that comes up again after the choice is counted and closed.
        ++opened;
        if (chosen) {
            menu->close();
            return;
        }
        QAction* watchdog = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            entries.append(action->text());
            if (action->text() == QLatin1String("Watchdog Timer"))
                watchdog = action;
        }
        menu->close();
        if (watchdog) {
            chosen = true;
            watchdog->trigger();
        }
    });
    waitForMenu.start(20);
    QTest::mouseClick(groups, Qt::LeftButton);
    waitForMenu.stop();
    EXPECT_EQ(opened, 1) << "the menu opened again after the choice";
    ASSERT_TRUE(chosen) << entries.join(QLatin1Char(' ')).toStdString();
    for (const char* group : { "CPU Registers", "Port 1", "Timer_A", "Hardware Multiplier",
             "USCI_A0 (MSP430FG4618)", "DMA (MSP430FG4618)" })
        EXPECT_TRUE(entries.contains(QLatin1String(group))) << group;
    const int64_t watchdogControl
        = main->targetInterface()->dataMemoryInterface()->readUint16(0x0120);
    EXPECT_EQ(shownRegister(registers, QStringLiteral("WDTCTL")), watchdogControl);

    // Ctrl+T, A: the disassembly shows the MSP430X instructions as text, all their words.
    press(QKeySequence(QKeyCombination(Qt::CTRL | Qt::Key_T), QKeyCombination(Qt::Key_A)));
    ASSERT_TRUE(command("DebugAssemblyMode")->isChecked());
    DisassemblyCodeEdit* view = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QList<DisassemblyCodeEdit*> views = main->findChildren<DisassemblyCodeEdit*>();
        view = views.isEmpty() ? nullptr : views.first();
        return view && view->isVisible();
    }));
    const QString text = view->text();
    // A line of the view: the code words after its marks and the instruction's text.
    const auto shownAs = [&](const QString& words, const QString& instruction) {
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (line.trimmed().startsWith(words) && line.contains(instruction))
                return true;
        return false;
    };
    const uint32_t sub1 = symbol(QStringLiteral("sub1"));
    const QString callaWords = QStringLiteral("b013%1%2")
                                   .arg(sub1 & 0xFF, 2, 16, QLatin1Char('0'))
                                   .arg((sub1 >> 8) & 0xFF, 2, 16, QLatin1Char('0'));
    EXPECT_TRUE(shownAs(callaWords + QLatin1Char(' '),
        QStringLiteral("CALLA #0x%1").arg(sub1, 4, 16, QLatin1Char('0'))))
        << text.toStdString();
    EXPECT_TRUE(shownAs(QStringLiteral("85014523 "), QStringLiteral("MOVA #0x12345, R5")))
        << text.toStdString();
    EXPECT_TRUE(shownAs(QStringLiteral("1001 "), QStringLiteral("RETA"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("????????"))) << text.toStdString();

    pressEnabled("DebugStop", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    ASSERT_TRUE(waitState(VindleWindow::Idle));
    EXPECT_TRUE(otherQuestions.isEmpty()) << otherQuestions.join('\n').toStdString();
}

} // namespace
