// The register and memory windows in a debug session of the example on the simulator:
// what they show at each stop against mspdebug's simulator after the same steps, edits of
// a register and a memory cell run on in both, and the register groups that come from the
// register file and the project's memory map, with the display state kept in the session.

#include "TargetTestSupport.h"

#include "core/GlobalMacros.h"
#include "debugger/SymbolicDebuggerInterface.h"
#include "ide/debugwindows/MemoryWindow.h"
#include "ide/debugwindows/RegisterWindow.h"
#include "ide/debugwindows/VariableValueText.h"
#include "ide/debugwindows/VariableViewItem.h"
#include "ide/services/ShellServices.h"
#include "target/interfaces/TargetMemoryInterface.h"
#include "target/interfaces/TargetRegisterInterface.h"
#include "target/simulator/tests/MspdebugSim.h"
#include "testsupport/Oracles.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The example stopped in a debug session on the simulator, with a register window and a
// memory window over the word "total" shown.
class DebugSession : public TargetWindowFixture {
protected:
    void SetUp() override
    {
        std::string failure;
        executable = buildExample(failure);
        ASSERT_FALSE(executable.isEmpty()) << failure;
        MSP430OrvaneWindow& w = window();
        // Made after the window, which names the installation with the device table.
        simulator = std::make_unique<CountingSimulator>();
        w.connectTargetInterface(simulator.get(), true);
        startAndBreakSoon(w);
        ASSERT_TRUE(waitStopped(w)) << questions.join('\n').toStdString();
        QObject::connect(
            theDebugger, &SymbolicDebuggerInterface::onBreakpoint, &w, [this] { ++stopsSeen; });
    }
    void TearDown() override
    {
        registers.reset();
        memory.reset();
        window().stopDebugging();
        window().connectTargetInterface(nullptr, true);
    }

    void showWindows()
    {
        registers = std::make_unique<RegisterWindow>(&window());
        memory = std::make_unique<MemoryWindow>(&window(), 1);
        for (QWidget* shown :
            { static_cast<QWidget*>(registers.get()), static_cast<QWidget*>(memory.get()) }) {
            shown->setWindowFlag(Qt::Window);
            shown->resize(500, 700);
            shown->show();
        }
        memory->locate("&total", "2");
        registers->updateDisplay();
    }

    // One instruction, ended by the debugger's next poll and its stop notification, which
    // the windows follow.
    void step()
    {
        const int before = stopsSeen;
        ASSERT_TRUE(theDebugger->stepInto(SymbolicDebuggerInterface::disassemblyMode));
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 3000 && stopsSeen == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_GT(stopsSeen, before);
    }

    // The value row of a register of the CPU group, by name.
    VariableViewItem* registerRow(const QString& name) const
    {
        RegisterVariableView* view = registers->registerView();
        for (int g = 0; g < view->topLevelItemCount(); ++g) {
            QTreeWidgetItem* group = view->topLevelItem(g);
            for (int i = 0; i < group->childCount(); ++i)
                if (group->child(i)->text(0) == name)
                    return dynamic_cast<VariableViewItem*>(group->child(i));
        }
        return nullptr;
    }

    QString executable;
    int stopsSeen = 0;
    std::unique_ptr<CountingSimulator> simulator;
    std::unique_ptr<RegisterWindow> registers;
    std::unique_ptr<MemoryWindow> memory;
};

// What the windows show, as mspdebug lists it: the sixteen registers (PC, SP, SR, R3 to
// R15) and the two bytes of "total".
struct Shown {
    uint32_t reg[16] = {};
    uint32_t bytes[2] = {};
};

// The "md 0x200 2" lines of mspdebug's output, in order.
std::vector<std::pair<uint32_t, uint32_t>> wordLines(const QString& output)
{
    static const QRegularExpression line(QStringLiteral("00200: ([0-9a-f]{2}) ([0-9a-f]{2})"));
    std::vector<std::pair<uint32_t, uint32_t>> words;
    for (auto it = line.globalMatch(output); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        words.emplace_back(m.captured(1).toUInt(nullptr, 16), m.captured(2).toUInt(nullptr, 16));
    }
    return words;
}

TEST_F(DebugSession, RegistersAndMemoryAtEachStopEqualMspdebugsAndEditsRunOnAlike)
{
    ORV_REQUIRE_PROGRAM("mspdebug");
    // The example's image as mspdebug loads it.
    QProcess hex;
    hex.setWorkingDirectory(scratchPath(QString()));
    hex.start(QStringLiteral(ORV_BIN_DIR "/hex"), { "-Fhex", "-o", "sum", executable });
    ASSERT_TRUE(hex.waitForFinished(30000) && hex.exitCode() == 0);
    const QString image = scratchPath(QStringLiteral("sum.hex"));

    // From the program's start, with whatever the first run left in the registers and RAM.
    TargetRegisterInterface* live = theDebugger->frame(0)->registers;
    live->setPC(window().programStart());
    window().emit_invalidateDisplayWindows();
    showWindows();
    uint32_t start[16] = {};
    for (int r = 0; r < 16; ++r)
        start[r] = live->value(r);
    TargetMemoryInterface* ram = simulator->dataMemoryInterface();
    const uint32_t first = ram->readUint8(0x200);
    const uint32_t second = ram->readUint8(0x201);

    const auto shown = [this] {
        Shown s;
        for (int r = 4; r < 16; ++r) {
            VariableViewItem* row = registerRow(QStringLiteral("R%1").arg(r));
            EXPECT_TRUE(row) << r;
            s.reg[r] = row ? uint32_t(row->value().toUnsigned()) : 0xDEAD;
        }
        for (const auto& [name, r] : { std::pair { "PC", 0 }, { "SP", 1 } }) {
            VariableViewItem* row = registerRow(QString::fromLatin1(name));
            EXPECT_TRUE(row) << name;
            s.reg[r] = row ? uint32_t(row->value().toUnsigned()) : 0xDEAD;
        }
        // The status register as its flag rows.
        VariableViewItem* sr = registerRow(QStringLiteral("SR"));
        EXPECT_TRUE(sr);
        const char* flags[] = { "C", "Z", "N", "GIE", "CPUoff", "OSCoff", "SCG0", "SCG1", "V" };
        for (int bit = 0; sr && bit < 9; ++bit) {
            QTreeWidgetItem* flag = nullptr;
            for (int i = 0; i < sr->childCount(); ++i)
                if (sr->child(i)->text(0) == QLatin1String(flags[bit]))
                    flag = sr->child(i);
            EXPECT_TRUE(flag) << flags[bit];
            if (auto* row = dynamic_cast<VariableViewItem*>(flag); row && row->value().toUnsigned())
                s.reg[2] |= 1u << bit;
        }
        for (int i = 0; i < 2; ++i) {
            const auto cell = memory->cellOf(0x200 + uint32_t(i));
            EXPECT_TRUE(cell.first) << i;
            s.bytes[i]
                = cell.first ? cell.first->text(cell.second).trimmed().toUInt(nullptr, 16) : 0xDEAD;
        }
        return s;
    };

    constexpr int steps = 7;
    std::vector<Shown> stops;
    for (int i = 0; i < steps; ++i) {
        step();
        stops.push_back(shown());
    }
    // The edits at the last stop: R5 in place in the register window, the low byte of
    // "total" in the memory window's grid; then on until the program's end.
    VariableViewItem* r5 = registerRow(QStringLiteral("R5"));
    ASSERT_TRUE(r5);
    registers->registerView()->renamedItem(r5, VariableViewItem::valueColumn, "3");
    EXPECT_EQ(live->value(live->indexOfName("R5")), 3u);
    EXPECT_EQ(registerRow(QStringLiteral("R5"))->value().toUnsigned(), 3u);
    const auto cell = memory->cellOf(0x200);
    ASSERT_TRUE(cell.first);
    QTreeWidget* grid = memory->grid();
    const QPoint at(grid->header()->sectionViewportPosition(cell.second) + 4,
        grid->visualItemRect(cell.first).center().y());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "55");
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor commits, then the window writes the value.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(ram->readUint8(0x200), 0x55u);
    EXPECT_EQ(memory->cellOf(0x200).first->text(1), " 55");
    EXPECT_TRUE(memory->cellOf(0x200).first->cellChanged(1));
    // On to the loop at the program's end ("done"), where mspdebug stops too.
    constexpr uint32_t done = 0x1114;
    const auto red = [this](uint32_t address) {
        const auto c = memory->cellOf(address);
        return c.first && c.first->cellChanged(c.second);
    };
    for (int i = 0; i < 40 && theDebugger->frame(0)->registers->pc() != done; ++i) {
        step();
        // Only the store of the sum changes memory, and only its low byte.
        const bool stored = theDebugger->frame(0)->registers->pc() == done;
        EXPECT_EQ(red(0x200), stored) << "step " << i;
        EXPECT_FALSE(red(0x201)) << "step " << i;
    }
    ASSERT_EQ(theDebugger->frame(0)->registers->pc(), done);
    const uint32_t result = ram->readUint16(0x200);
    EXPECT_EQ(memory->cellOf(0x200).first->text(1),
        QStringLiteral(" %1").arg(result & 0xFF, 2, 16, QLatin1Char('0')));

    QStringList commands = mspdebugSetRegisters(start, 0);
    commands << QStringLiteral("mw 0x200 0x%1 0x%2").arg(first, 0, 16).arg(second, 0, 16);
    for (int i = 0; i < steps; ++i)
        commands << "step"
                 << "md 0x200 2";
    commands << "set 5 3"
             << "mw 0x200 0x55"
             << "setbreak 0x1114"
             << "run"
             << "md 0x200 2";
    QString output;
    std::string error;
    ASSERT_TRUE(runMspdebugSim(image, commands, output, error)) << error;
    const auto blocks = mspdebugRegisterBlocks(output);
    const auto words = wordLines(output);
    ASSERT_EQ(words.size(), size_t(steps + 1)) << output.toStdString();
    // The step listings come after the fifteen listings of the settings.
    ASSERT_GE(blocks.size(), size_t(15 + steps)) << output.toStdString();
    for (int i = 0; i < steps; ++i) {
        const std::vector<uint32_t>& theirs = blocks[15 + size_t(i)];
        for (int r = 0; r < 16; ++r) {
            if (r == 3)
                continue;
            // The flags that the status register's rows show.
            const uint32_t expected = r == 2 ? theirs[2] & 0x1FF : theirs[size_t(r)];
            EXPECT_EQ(stops[size_t(i)].reg[r], expected) << "stop " << i + 1 << " register " << r;
        }
        EXPECT_EQ(stops[size_t(i)].bytes[0], words[size_t(i)].first) << "stop " << i + 1;
        EXPECT_EQ(stops[size_t(i)].bytes[1], words[size_t(i)].second) << "stop " << i + 1;
    }
    EXPECT_EQ(result, words.back().first | words.back().second << 8);
}

class RegisterGroups : public DebugSession {
protected:
    void SetUp() override
    {
        DebugSession::SetUp();
        if (HasFatalFailure())
            return;
        // The installation's register file and memory map, from the test's own folder.
        QDir install(scratchPath(QStringLiteral("install")));
        install.mkpath(QStringLiteral("targets"));
        for (const char* name : { "cpu_registers.xml", "MSP430F449.xml" })
            ASSERT_TRUE(QFile::copy(QStringLiteral(ORV_TEST_DATA "/registers/") + name,
                install.filePath(QStringLiteral("targets/")) + name));
        globalMacroTable.setMacro(QStringLiteral("VindleDir"), install.path());
    }
    void TearDown() override
    {
        globalMacroTable.setMacro(QStringLiteral("VindleDir"), QStringLiteral(ORV_BUILD_DIR));
        DebugSession::TearDown();
    }

    // The rows under a group's title, by name.
    QStringList rowsOf(const QString& group) const
    {
        QStringList names;
        RegisterVariableView* view = registers->registerView();
        for (int g = 0; g < view->topLevelItemCount(); ++g)
            if (view->topLevelItem(g)->text(0) == group)
                for (int i = 0; i < view->topLevelItem(g)->childCount(); ++i)
                    names << view->topLevelItem(g)->child(i)->text(0);
        names.sort();
        return names;
    }
    int entry(const QString& text) const
    {
        return int(registers->groupEntries().indexOf(text)) + 1;
    }
};

TEST_F(RegisterGroups, GroupsComeFromTheProcessorTheRegisterFileAndTheMemoryMap)
{
    TargetRegisterInterface* live = theDebugger->frame(0)->registers;
    const int r5 = live->indexOfName("R5");
    live->setValue(r5, 5);
    showWindows();
    EXPECT_TRUE(registers->groupsCommand()->isEnabled());
    EXPECT_EQ(registers->groupEntries(),
        (QStringList { "CPU Registers", "Words", "Bytes", "Alpha", "Sums" }));
    // One entry for the two groups of one name, holding the registers of both.
    EXPECT_EQ(registers->groupRegisters("Words").size(), 3);
    EXPECT_EQ(registers->groupRegisters("Words").at(1).first, "ratio");
    // The register without access is not offered.
    ASSERT_EQ(registers->groupRegisters("Sums").size(), 1);
    EXPECT_EQ(registers->groupRegisters("Sums").first().first, "TOTAL");

    // With nothing saved, only the processor's group shows, closed.
    EXPECT_EQ(registers->visibleGroupList(), QStringList { "CPU Registers" });
    EXPECT_TRUE(registers->groupEntry(1)->isChecked());
    EXPECT_FALSE(registers->groupEntry(entry("Words"))->isChecked());
    RegisterVariableView* view = registers->registerView();
    ASSERT_EQ(view->topLevelItemCount(), 1);
    EXPECT_FALSE(view->topLevelItem(0)->isExpanded());

    // A chosen group shows open after those already shown; its failing register has no row.
    registers->activated(entry("Words"));
    EXPECT_EQ(registers->visibleGroupList(), (QStringList { "CPU Registers", "Words" }));
    ASSERT_EQ(view->topLevelItemCount(), 2);
    EXPECT_EQ(view->topLevelItem(1)->text(0), "Words");
    EXPECT_TRUE(view->topLevelItem(1)->isExpanded());
    EXPECT_EQ(rowsOf("Words"), (QStringList { "ratio", "total" }));
    EXPECT_TRUE(registers->groupEntry(entry("Words"))->isChecked());
    registers->activated(entry("Sums"));
    EXPECT_EQ(rowsOf("Sums"), QStringList { "TOTAL" });
    EXPECT_EQ(view->findRow(registers->groupRegisters("Sums").first().second)->value().toUnsigned(),
        simulator->dataMemoryInterface()->readUint16(0x200));

    // A register that no longer evaluates leaves its group, and comes back when it does.
    live->setValue(r5, 0);
    registers->updateDisplay();
    EXPECT_EQ(rowsOf("Words"), QStringList { "total" });
    live->setValue(r5, 5);
    registers->updateDisplay();
    EXPECT_EQ(rowsOf("Words"), (QStringList { "ratio", "total" }));

    // A checked group hides again.
    registers->activated(entry("Sums"));
    EXPECT_EQ(registers->visibleGroupList(), (QStringList { "CPU Registers", "Words" }));
    EXPECT_TRUE(rowsOf("Sums").isEmpty());
}

TEST_F(RegisterGroups, ARegisterShownInBinaryIsBinaryAgainAfterTheSessionIsReadBack)
{
    showWindows();
    registers->activated(entry("Words"));
    RegisterVariableView* view = registers->registerView();
    VariableViewItem* total = view->findRow("*(int*)0x200");
    ASSERT_TRUE(total);
    view->setCurrentItem(total);
    registers->displayCommands().at(0)->setChecked(true); // Binary
    EXPECT_EQ(total->radix(), 2);
    EXPECT_TRUE(total->valueText().startsWith("0b"));
    // The user closes the processor's group.
    view->topLevelItem(0)->setExpanded(true);
    view->topLevelItem(0)->setExpanded(false);

    // The end of the debug session keeps the state, and the session file carries it.
    registers->reset();
    EXPECT_EQ(view->topLevelItemCount(), 0);
    EXPECT_FALSE(registers->groupsCommand()->isEnabled());
    EXPECT_EQ(registers->binaryDisplayList(), QStringList { "*(int*)0x200" });
    EXPECT_EQ(registers->openGroupList(), QStringList { "Words" });
    QDomDocument document;
    QDomElement element = document.createElement("Register1");
    document.appendChild(element);
    registers->saveSession(document, element);
    EXPECT_EQ(element.firstChildElement().tagName(), "RegisterWindow");
    EXPECT_EQ(element.firstChildElement().attribute("visibleGroups"), "CPU Registers\nWords");

    // The session is read back before the window shows, as a solution's opening does.
    RegisterWindow again(&window());
    again.setWindowFlag(Qt::Window);
    again.loadSession(document, element);
    again.show();
    again.updateDisplay();
    VariableViewItem* restored = again.registerView()->findRow("*(int*)0x200");
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->radix(), 2);
    EXPECT_EQ(restored->valueText(),
        formatValue(
            DebugValue::makeSigned(int16_t(simulator->dataMemoryInterface()->readUint16(0x200)), 2),
            2));
    EXPECT_FALSE(again.registerView()->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(again.registerView()->topLevelItem(1)->isExpanded());
}

using StartUpWindows = TargetWindowFixture;

TEST_F(StartUpWindows, StartUpMakesFourRegisterAndFourMemoryWindows)
{
    registerMSP430MainWindow();
    for (int n = 1; n <= 4; ++n) {
        const auto makeRegisters
            = ShellServices::toolWindowFactory(QStringLiteral("Register%1Window").arg(n));
        const auto makeMemory
            = ShellServices::toolWindowFactory(QStringLiteral("Memory%1Window").arg(n));
        ASSERT_TRUE(makeRegisters && makeMemory) << n;
        std::unique_ptr<QWidget> r(makeRegisters(&window()));
        std::unique_ptr<QWidget> m(makeMemory(&window()));
        EXPECT_EQ(r->objectName(), "$ide_register_window");
        EXPECT_EQ(m->objectName(), "$ide_memory_window");
        ASSERT_TRUE(qobject_cast<MemoryWindow*>(m.get()));
        EXPECT_EQ(qobject_cast<MemoryWindow*>(m.get())->number(), n);
    }
}

} // namespace
