/*
 * Puts a small JavaScript peripheral script behind the simulator in each scripted test and checks
 * what crosses between them: page reads and writes, resets, interrupt polls and errors. Connecting
 * starts the script, so the file and its path must be set first. From then on the simulated
 * program, the memory interface and eval() all act on the same script globals, which is how a test
 * sees what the script was given. The script can also reach back into target memory through
 * TargetInterface, even while one of its own functions is still running.
 */
#include "SimulatorTestSupport.h"

#include "core/HException.h"
#include "target/simulator/PeripheralSimulator.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace msp;

namespace {

// A simulator whose peripherals are the given script.
class ScriptedSimulator : public Simulator {
public:
    // The script is written and closed before its path is handed over, so the buffered text is on
    // disk by the time connect() reads it. The constructor does not connect: a test of a script
    // that fails to start needs to catch the exception from connect() itself.
    explicit ScriptedSimulator(const char* script)
    {
        const QString path = dir.filePath(QStringLiteral("peripherals.js"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(script);
        file.close();
        sim().setPeripheralFileEnabled(true);
        sim().setPeripheralFile(path);
    }
    // Needs a successful connect() first, because the script pointer is dereferenced directly and
    // stays null when no script was loaded. The text runs among the script's own globals, so a
    // bare variable name returns its current value as an int.
    int eval(const char* text)
    {
        return sim().peripheralScript()->evaluate(QString::fromLatin1(text));
    }

private:
    // Owns the directory that holds the script and removes it on destruction, so the file exists
    // for as long as a test uses the simulator.
    QTemporaryDir dir;
};

// Keeps a page of its own, counts calls and remembers what it was given.
const char* const storingScript = R"(
var page = [];
var polls = 0, lastCycles = -1, lastStoreAddress = -1, lastStoreValue = -1, resets = 0;
var nextInterrupt = -1;
function reset() { resets++; page = []; }
function pollForInterrupts(cycles) { polls++; lastCycles = cycles; var n = nextInterrupt; nextInterrupt = -1; return n; }
function loadPeripheral(address) { return page[address] == undefined ? 0x5A : page[address]; }
function storePeripheral(address, value) { lastStoreAddress = address; lastStoreValue = value; page[address] = value; }
)";

TEST(PeripheralSimulator, AnswersReadsAndWritesOfThePeripheralPage)
{
    ScriptedSimulator s(storingScript);
    s.connect();
    ASSERT_NE(s.sim().peripheralScript(), nullptr);
    // MOV.B #0xFF,&0x21; MOV #0x1234,&0x120; MOV &0x120,R5; MOV.B &0x30,R6
    s.load({ fmt1(MOV, 0, 3, 1, 1, 2), 0xFF, 0x21, fmt1(MOV, 0, 3, 0, 1, 2), 0x1234, 0x120,
        fmt1(MOV, 2, 1, 0, 0, 5), 0x120, fmt1(MOV, 2, 1, 1, 0, 6), 0x30 });
    // One step runs just the byte store, so its odd address and value can be seen before the word
    // store to 0x120 overwrites both variables.
    s.step();
    EXPECT_EQ(s.eval("lastStoreAddress"), 0x21);
    EXPECT_EQ(s.eval("lastStoreValue"), 0xFF);
    s.step(3);
    EXPECT_EQ(s.reg(5), 0x1234u);
    // Nothing was stored at 0x30, so this is the script's default answer of 0x5A.
    EXPECT_EQ(s.reg(6), 0x5Au);
    // The debugger's reads go through the script too.
    EXPECT_EQ(s.word(0x120), 0x1234u);
    // The multiplier still answers its own addresses.
    const uint8_t op[2] = { 3, 0 };
    s.memory().writeBytes(0x130, 2, op);
    // Still 0x120 from the second MOV: the write to 0x130 did not go through storePeripheral.
    EXPECT_EQ(s.eval("lastStoreAddress"), 0x120);
    // RAM is not the script's.
    s.writeWords(0x200, { 0x4444 });
    EXPECT_EQ(s.eval("lastStoreAddress"), 0x120);
}

TEST(PeripheralSimulator, UndefinedReadsGiveCD)
{
    ScriptedSimulator s("function loadPeripheral(a) { }\nfunction storePeripheral(a, v) { }\n"
                        "function reset() { }\n");
    s.connect();
    // A word read of an undefined answer gives 0x00CD, not the byte repeated as 0xCDCD.
    EXPECT_EQ(s.memory().readWord(0x100), 0x00CDu);
    EXPECT_EQ(s.memory().readByte(0x21), 0xCDu);
    EXPECT_EQ(s.sim().peripheralScript()->evaluate(QStringLiteral("true")), 1);
    // Fractions are cut towards zero: -7.9 becomes -7, where rounding down would give -8.
    EXPECT_EQ(s.sim().peripheralScript()->evaluate(QStringLiteral("-7.9")), -7);
}

TEST(PeripheralSimulator, ResetIsPassedToTheScript)
{
    ScriptedSimulator s(storingScript);
    s.connect();
    // Connecting leaves the count at 0, so the 1 below comes from the explicit reset alone.
    EXPECT_EQ(s.eval("resets"), 0);
    s.sim().reset(true);
    EXPECT_EQ(s.eval("resets"), 1);
}

TEST(PeripheralSimulator, InterruptLevelsFromThePoll)
{
    // An answer from 0 to 15 is the level to take; 16 and -1 lie outside that range and must leave
    // the program running, shown here as takenLevel -1.
    struct Case {
        int answer;
        int takenLevel;
    };
    for (const Case& c :
        { Case { 15, 15 }, Case { 16, -1 }, Case { -1, -1 }, Case { 0, 0 }, Case { 7, 7 } }) {
        SCOPED_TRACE(c.answer);
        ScriptedSimulator s(storingScript);
        s.connect();
        // A jump to itself at 0xC000. It takes 2 cycles, so five rounds make up the poll interval
        // of 10 exactly.
        s.load({ jump(7, -1) });
        // Taking an interrupt pushes PC and SR, so the stack pointer must have RAM below it.
        s.setReg(1, 0x400);
        // Each level gets its own one-word handler: level 7's vector at 0xFFEE points to 0xD00E.
        // The final PC therefore tells which vector was used.
        for (uint32_t level = 0; level < 16; ++level)
            s.writeWords(0xFFE0 + 2 * level, { uint16_t(0xD000 + 2 * level) });
        for (uint32_t level = 0; level < 16; ++level)
            s.writeWords(0xD000 + 2 * level, { 0x13C0 });
        s.setReg(2, GIE);
        s.sim().peripheralScript()->evaluate(QStringLiteral("nextInterrupt = %1").arg(c.answer));
        // The word 0x13C0 in the handlers ends go() through this breakpoint; without it the run
        // would not stop there.
        s.sim().setBuiltinBreakpointEnabled("Unsupported opcode", true);
        s.sim().setProperty("interruptPollInterval", 10);
        // Without an interrupt the run is ended by a stop from the script's second poll.
        s.sim().peripheralScript()->evaluate(
            QStringLiteral("function pollForInterrupts(cycles) { polls++; lastCycles = cycles;"
                           " if (polls > 1) TargetInterface.pokeUint16(0xC000, 0x13C0);"
                           " var n = nextInterrupt; nextInterrupt = -1; return n; }"));
        s.sim().go();
        if (c.takenLevel >= 0) {
            // The PC has moved past the stopping word: for level 7 that word is at 0xD00E, so the
            // PC reads 0xD010.
            EXPECT_EQ(s.reg(0), 0xD002u + 2 * uint32_t(c.takenLevel));
            EXPECT_EQ(s.eval("polls"), 1);
        } else {
            // The second poll replaced the jump at 0xC000 with the stopping word, so the PC ends
            // one word after it.
            EXPECT_EQ(s.reg(0), 0xC002u);
            EXPECT_EQ(s.eval("polls"), 2);
        }
        EXPECT_EQ(s.eval("lastCycles"), 10);
    }
}

TEST(PeripheralSimulator, NotPolledWhileGieIsClear)
{
    ScriptedSimulator s(storingScript);
    s.connect();
    // MOV #0,R5 (1 cycle) and JMP back (2 cycles), forever.
    s.load({ fmt1(MOV, 3, 0, 0, 0, 5), jump(7, -2) });
    s.sim().setProperty("interruptPollInterval", 4);
    s.setReg(2, 0);
    for (int i = 0; i < 6; ++i) {
        s.step();
        s.sim().serviceInterrupts();
    }
    // Kept as the base for the cycle check below. It moves on even though GIE is clear, so the
    // script is later told the cycles since this unasked poll, not since the start of the run.
    const uint32_t lastPoll = s.sim().lastPollCycleCount();
    EXPECT_GT(lastPoll, 0u) << "the polls happened";
    EXPECT_EQ(s.eval("polls"), 0) << "but the script was not asked";
    s.setReg(2, GIE);
    // Ends at the first poll that reaches the script; the limit of 10 steps makes a missing poll
    // fail the test instead of hanging it.
    for (int i = 0; i < 10 && s.eval("polls") == 0; ++i) {
        s.step();
        s.sim().serviceInterrupts();
    }
    EXPECT_EQ(s.eval("polls"), 1);
    EXPECT_EQ(uint32_t(s.eval("lastCycles")), s.sim().lastPollCycleCount() - lastPoll)
        << "cycles since the previous poll";
}

TEST(PeripheralSimulator, ScriptErrorsBecomeExceptions)
{
    {
        ScriptedSimulator s("function loadPeripheral(a) { throw new Error('bad register'); }\n");
        s.connect();
        try {
            s.memory().readWord(0x120);
            FAIL() << "no exception";
        } catch (const HException& e) {
            // For a thrown Error the message is passed on unchanged; any other thrown value, such
            // as the 5 below, gets a prefix.
            EXPECT_EQ(e.message, "bad register");
        }
        // During a run the error leaves go, and the processor stays stopped.
        s.load({ fmt1(MOV, 2, 1, 0, 0, 5), 0x120 });
        EXPECT_THROW(s.sim().go(), HException);
        EXPECT_TRUE(s.sim().isStopped());
    }
    {
        ScriptedSimulator s("function loadPeripheral(a) { throw 5; }\n");
        s.connect();
        try {
            s.memory().readByte(0x20);
            FAIL() << "no exception";
        } catch (const HException& e) {
            EXPECT_EQ(e.message, "Uncaught exception: 5");
        }
    }
    {
        // This script loads and connects, since a missing function matters only once it is called.
        ScriptedSimulator s("function reset() { }\n");
        s.connect();
        EXPECT_THROW(s.memory().readByte(0x20), HException) << "no loadPeripheral";
    }
    {
        ScriptedSimulator s("throw new Error('cannot start');\n");
        try {
            s.connect();
            FAIL() << "no exception";
        } catch (const HException& e) {
            EXPECT_EQ(e.message, "cannot start");
        }
        // A script that throws while loading must undo the connection as well, leaving no memory
        // object behind.
        EXPECT_FALSE(s.sim().isConnected());
        EXPECT_EQ(s.sim().memory(), nullptr);
    }
}

TEST(PeripheralSimulator, MissingFileMeansNoScript)
{
    Simulator s;
    s.sim().setPeripheralFileEnabled(true);
    s.sim().setPeripheralFile(QStringLiteral("/nonexistent/peripherals.js"));
    // A file that does not exist is no error: connecting succeeds and the script pointer stays
    // null.
    s.connect();
    EXPECT_EQ(s.sim().peripheralScript(), nullptr);
}

TEST(PeripheralSimulator, ScriptReachesTheTarget)
{
    ScriptedSimulator s(
        "function loadPeripheral(a) { return TargetInterface.peekUint16(0x200 + a); }\n"
        "function storePeripheral(a, v) { }\n");
    s.connect();
    s.writeWords(0x220, { 0x0BAD });
    // The script adds 0x200 to the address it is asked for, so reading 0x20 fetches the word just
    // written at 0x220.
    EXPECT_EQ(s.memory().readWord(0x20), 0x0BADu);
}

} // namespace

namespace {

TEST(PeripheralSimulator, NestedCallsKeepTheOuterCallIntact)
{
    // Reading 0x40 reads 0x42 through the target, which calls the script again.
    ScriptedSimulator s(
        "function loadPeripheral(a) {\n"
        "  if (a == 0x40) { var x = 1000; var y = TargetInterface.peekByte(0x42); return x + y; }\n"
        "  return 7; }\n"
        "function storePeripheral(a, v) { }\n");
    s.connect();
    // The inner call for 0x42 returns 7 while the outer one still holds x = 1000, so 1007 shows
    // that both x and the outer call's result survived.
    EXPECT_EQ(s.sim().peripheralScript()->loadPeripheral(0x40), 1007);
}

} // namespace
