// The emulation-module windows on a target whose EEM registers are a table the test reads,
// and the clock-control command with the simulator and with the FET-library target.

#include "TargetTestSupport.h"

#include "ide/debugwindows/EEMWindows.h"
#include "ide/debugwindows/TargetWindow.h"
#include "ide/widgets/VindleAction.h"
#include "platform/SharedLibrary.h"
#include "target/jtag/MSP430TargetInterface.h"

#include <QMap>
#include <QMessageBox>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using EEMWindows = TargetWindowFixture;

// The simulator with an emulation module: registers in a table, every write recorded. The
// state storage's data register answers for the entry and word last selected.
class EEMTarget : public CountingSimulator {
public:
    bool eemAvailable() override { return true; }
    // Decides how many triggers the trigger window lists.
    int deviceBreakpointCount() override { return 3; }
    // Register 0x9D is computed from the selection last written to 0x9A: after a write of 20 it
    // reads 0x1014. Registers never set read as 0.
    uint32_t readEemRegister(int number) override
    {
        if (number == 0x9D)
            return 0x1000 + registers.value(0x9A);
        return registers.value(number);
    }
    // Stores the value so that later reads return it, and keeps the pair in order. Tests that fill
    // the table directly leave no trace in the list of writes.
    void writeEemRegister(int number, uint32_t value) override
    {
        registers[number] = value;
        writes.append({ number, value });
    }

    QMap<int, uint32_t> registers;
    QList<QPair<int, uint32_t>> writes;
};

// Collects one column from top to bottom, so a whole list can be compared in one expectation.
QStringList column(QTreeWidget* list, int index)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts.append(list->topLevelItem(i)->text(index));
    return texts;
}

TEST_F(EEMWindows, TheStateStorageListsWhatTheBufferHolds)
{
    MSP430OrvaneWindow& w = window();
    EEMTarget eem;
    w.connectTargetInterface(&eem, true);
    EEMStateStorageWindow* storage = w.eemStateStorage();

    // Register 0x9F tells how the buffer is filled: 0x200 alone means empty, 0x100 alone partly
    // filled, and both together full.
    eem.registers[0x9F] = 0x200;
    storage->refresh();
    EXPECT_EQ(storage->entries()->topLevelItemCount(), 0);

    // A full buffer: eight entries from the position in register 0x9B, bits 10 and up.
    eem.registers[0x9F] = 0x300;
    eem.registers[0x9B] = 5 << 10;
    storage->refresh();
    ASSERT_EQ(storage->entries()->topLevelItemCount(), 8);
    EXPECT_EQ(
        column(storage->entries(), 0), (QStringList { "0", "1", "2", "3", "4", "5", "6", "7" }));
    // MAB is word 0 of each entry: the data register read after selecting 4i.
    QStringList mab;
    // The oldest entry comes first: reading starts at position 5 and wraps after 7. The first row
    // thus selects word 20 and shows 0x1014, and the fourth row shows 0x1000.
    for (int i : { 5, 6, 7, 0, 1, 2, 3, 4 })
        mab.append(QStringLiteral("0x%1").arg(0x1000 + 4 * i, 0, 16));
    EXPECT_EQ(column(storage->entries(), 1), mab);

    // Not full: as many entries as the position, from the first.
    eem.registers[0x9F] = 0x100;
    // Position 2 means that entries 0 and 1 are filled, whose first words are 0 and 4.
    eem.registers[0x9B] = 2 << 10;
    storage->refresh();
    EXPECT_EQ(column(storage->entries(), 1), (QStringList { "0x1000", "0x1004" }));
    w.connectTargetInterface(nullptr, true);
}

TEST_F(EEMWindows, TheGridShowsAndWritesTheSameRegister)
{
    MSP430OrvaneWindow& w = window();
    EEMTarget eem;
    // Each register holds its own number plus 0x100, so a shown value tells which register it came
    // from.
    for (int r = 0; r < 0x100; ++r)
        eem.registers[r] = uint32_t(0x100 + r);
    w.connectTargetInterface(&eem, true);
    EEMWindow* registers = w.eemRegisters();
    registers->refresh();
    // Rows are 8 registers apart, so row 2 starts at 0x10, and columns step by 2: column 2 is
    // register 0x12 and column 4 is 0x16.
    QTreeWidgetItem* row = registers->registerGrid()->topLevelItem(2);
    EXPECT_EQ(row->text(0), "0x10");
    EXPECT_EQ(row->text(1), "0x0110");
    EXPECT_EQ(row->text(2), "0x0112");
    EXPECT_EQ(row->text(4), "0x0116");

    eem.writes.clear();
    // Changing the cell's text is itself the edit; no further call is needed for the write.
    row->setText(2, "0x1234");
    ASSERT_EQ(eem.writes.size(), 1);
    EXPECT_EQ(eem.writes.first(), qMakePair(0x12, 0x1234u));
    // Reads the value back from the target, which shows that the cell and the write use the same
    // register.
    registers->refresh();
    EXPECT_EQ(row->text(2), "0x1234");
    w.connectTargetInterface(nullptr, true);
}

TEST_F(EEMWindows, ATriggerEditWritesOnlyWhatChanged)
{
    MSP430OrvaneWindow& w = window();
    EEMTarget eem;
    // The control word of trigger 1 is register 10, that is 8 per trigger plus 2. Its parts are 1
    // for MDB, 8 for ">=" and 36 for Read, together 45.
    eem.registers[8 * 1 + 2] = 1 | 8 | 36;
    eem.registers[0x80] = 0x1;
    w.connectTargetInterface(&eem, true);
    EEMTriggersWindow* triggers = w.eemTriggers();
    triggers->refresh();
    ASSERT_EQ(triggers->triggers()->topLevelItemCount(), 3);
    QTreeWidgetItem* second = triggers->triggers()->topLevelItem(1);
    EXPECT_EQ(second->text(2), "MDB");
    EXPECT_EQ(second->text(3), ">=");
    EXPECT_EQ(second->text(4), "Read");

    // The editors belong to the trigger whose properties are shown, so this must come before
    // value() is used for it.
    triggers->showProperties(second);
    eem.writes.clear();
    triggers->value(1, 4)->setStringValue("0x0F0F");
    triggers->valueChanged();
    // Only register 12, the value of trigger 1, is written; the control word stays untouched.
    EXPECT_EQ(eem.writes, (QList<QPair<int, uint32_t>> { { 8 * 1 + 4, 0x0F0F } }));

    // "Bus" alone rewrites the whole control word from the three texts.
    eem.writes.clear();
    // MAB has the bus bit at 0, so 45 becomes 44 while comparison and signals keep their bits.
    triggers->value(1, 1)->setStringValue("MAB");
    triggers->valueChanged();
    EXPECT_EQ(eem.writes, (QList<QPair<int, uint32_t>> { { 8 * 1 + 2, 8 | 36 } }));

    // CPU stop of trigger 2 sets bit 2 of register 0x80 and keeps the others.
    triggers->showProperties(triggers->triggers()->topLevelItem(2));
    eem.writes.clear();
    triggers->value(2, 6)->setStringValue("Yes");
    triggers->valueChanged();
    // Bit 0, set for trigger 0 at the start, has to stay, so the new value is 5 and not 4.
    EXPECT_EQ(eem.writes, (QList<QPair<int, uint32_t>> { { 0x80, 0x1 | 0x4 } }));
    w.connectTargetInterface(nullptr, true);
}

TEST_F(EEMWindows, TextsOutsideTheTablesWriteTheirFieldAsZero)
{
    // The comparison field is 0x18 and the signal field 0x66. An unknown text clears its own field
    // and leaves the other bits: 0xFF becomes 0xE7 here and 0x99 in the next case.
    EXPECT_EQ(EEMTriggersWindow::withComparison(0xFF, "=~"), 0xFFu & ~0x18u);
    EXPECT_EQ(EEMTriggersWindow::withSignals(0xFF, "Sometimes"), 0xFFu & ~0x66u);
    EXPECT_EQ(EEMTriggersWindow::withSignals(0, "Write & DMA"), 102u);
    // 102 is 0x66, the whole signal field, and 24 is 0x18, the whole comparison field, so both
    // highest table entries are read back.
    EXPECT_EQ(EEMTriggersWindow::signalText(102), "Write & DMA");
    EXPECT_EQ(EEMTriggersWindow::comparisonText(24), "!=");
}

TEST_F(EEMWindows, TheSimulatorHasNoEmulationModuleToShowOrWrite)
{
    MSP430OrvaneWindow& w = window();
    CountingSimulator sim;
    w.connectTargetInterface(&sim, true);
    w.eemRegisters()->refresh();
    // The grid keeps its rows without an emulation module; only the values stay empty. The trigger
    // list, in contrast, has no rows at all.
    EXPECT_TRUE(w.eemRegisters()->registerGrid()->topLevelItem(0)->text(1).isEmpty());
    w.eemTriggers()->refresh();
    EXPECT_EQ(w.eemTriggers()->triggers()->topLevelItemCount(), 0);
    EXPECT_FALSE(w.clockControlCommand()->isEnabled());
    w.connectTargetInterface(nullptr, true);
}

TEST_F(EEMWindows, ClockControlIsOfferedForTheFetLibraryTarget)
{
    MSP430OrvaneWindow& w = window();
    MSP430TargetInterface fet;
    fet.setObjectName("FET");
    // The library path must be set before connecting, because that is when it is needed.
    fet.setTargetDllPath(QStringLiteral(ORV_BUILD_DIR "/tests/lib/libmsp430fet.so"));
    w.connectTargetInterface(&fet, true);
    ASSERT_TRUE(fet.isConnected()) << questions.join('\n').toStdString();
    EXPECT_TRUE(w.clockControlCommand()->isEnabled());
    w.clockControlCommand()->activate();
    // The fixture records the dialog by its class name instead of showing it.
    EXPECT_EQ(dialogs, QStringList { "ClockControlEditor" });
    // Cancelled: the values stay.
    EXPECT_EQ(w.generalClockControl, 0x2Eu);
    EXPECT_EQ(w.moduleClockControl, 0x60D7u);
    w.connectTargetInterface(nullptr, true);
    // The command follows the connection and is disabled again once the target is gone.
    EXPECT_FALSE(w.clockControlCommand()->isEnabled());
}

} // namespace

namespace {

using FetLibraryTarget = TargetWindowFixture;

// The erase commands of the target window reach the FET library through the stand-in.
TEST_F(FetLibraryTarget, TheTargetWindowErasesARangeTypedInCNotation)
{
    const std::string stubPath = ORV_BUILD_DIR "/tests/lib/libmsp430fet.so";
    // Opens the same library file as the target does, so the test reads the record of calls that
    // the target's own calls fill.
    platform::LibraryHandle stub = platform::loadLibrary(stubPath);
    ASSERT_TRUE(stub);
    auto calls
        = reinterpret_cast<const char* (*)()>(platform::resolveSymbol(stub, "FetStub_Calls"));
    auto clear = reinterpret_cast<void (*)()>(platform::resolveSymbol(stub, "FetStub_ClearCalls"));
    ASSERT_TRUE(calls && clear);
    // Fetches the record anew each time and keeps only the erase calls, so other calls to the
    // library do not disturb the checks.
    const auto erases = [calls] {
        QStringList lines;
        for (const QString& line : QString::fromUtf8(calls()).split('\n'))
            if (line.startsWith("MSP430_Erase"))
                lines.append(line);
        return lines;
    };

    MSP430OrvaneWindow& w = window();
    MSP430TargetInterface fet;
    fet.setObjectName("FET");
    fet.setTargetDllPath(QString::fromStdString(stubPath));
    w.connectTargetInterface(&fet, true);
    ASSERT_TRUE(fet.isConnected());

    // Empties the record after connecting, so only calls made by the command are seen.
    clear();
    // Used in the order of the questions: first the start, in hexadecimal, then the length, in
    // decimal.
    textAnswers = { "0x8000", "512" };
    w.targetWindow()->eraseRangeConnectedTargetInterface();
    EXPECT_EQ(textQuestions,
        (QStringList { "Specify Range Start Address: Enter start address:",
            "Specify Range Length: Enter length of range in bytes:" }));
    const QStringList range = erases();
    ASSERT_FALSE(range.isEmpty());
    // The record shows the address in hexadecimal without a prefix; the spaces around it keep a
    // longer number from matching.
    EXPECT_TRUE(range.first().contains(" 8000 ")) << range.join('|').toStdString();

    // Erase all asks every time; No erases nothing.
    clear();
    // A single No is queued. It stops the first call, and the second goes through without it.
    answers = { QMessageBox::No };
    w.targetWindow()->eraseAllConnectedTargetInterface();
    EXPECT_TRUE(erases().isEmpty());
    w.targetWindow()->eraseAllConnectedTargetInterface();
    EXPECT_FALSE(erases().isEmpty());
    // One question per call: the second erase asks again although the first was refused.
    EXPECT_EQ(questions.size(), 2);

    // The target is disconnected while its library is still loaded. After freeLibrary() the calls
    // and clear pointers must not be used any more.
    w.connectTargetInterface(nullptr, true);
    platform::freeLibrary(stub);
}

} // namespace
