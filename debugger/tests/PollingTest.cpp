/*
 * Drives a debugger against a simulated target and checks how its poll timer notices stops, faults
 * and requests from the program. A typical test puts a short word program into the monitor's
 * memory, starts it, then runs the event loop until a signal handler has counted a stop or a time
 * limit passes. Only a later poll turns a halt into a signal, so checks made straight after
 * start() see the state before the report. The last tests cover address ranges, line tables and
 * tab expansion.
 */
#include "DebuggerTestSupport.h"

#include "debugger/CodeTextBlock.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

constexpr uint32_t programStart = 0xF000;

// Runs the event loop until the condition holds or the time is up.
bool waitFor(const std::function<bool()>& condition, int milliseconds = 3000)
{
    // The condition is tried once more after the time is up, so a result that arrives in the last
    // round still counts. With a condition that is false throughout, the function is a plain delay
    // that keeps timers running, which the tests use to show that nothing further happens.
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return condition();
}

// Wires one monitor, window and debugger together and records what the debugger reports. The
// window is given the monitor's address, so the monitor is declared before it.
class Polling : public ::testing::Test {
protected:
    Polling()
    {
        testApplication();
        monitor.connect();
        QObject::connect(&debugger, &SymbolicDebuggerInterface::onBreakpoint, [this] { ++stops; });
        QObject::connect(&debugger, &SymbolicDebuggerInterface::onThrow,
            [this](const char* name, const char* data, bool& stopNotGo) {
                throws.push_back(std::string(name) + " " + data);
                // The receiver answers through the reference, which works because a connection to
                // a plain lambda calls it directly, before the emit returns.
                if (continueAfterThrow)
                    stopNotGo = false;
            });
        QObject::connect(
            &monitor, &TargetInterface::stateChanged, &debugger, &ZelkDebugger::targetStateChanged);
    }

    void setDebugIOWords(uint32_t control, uint32_t comm)
    {
        // The words a bound program names; set as programLoaded would from its symbols.
        struct Access : TestDebugger {
            static void set(TestDebugger& d, uint32_t control, uint32_t comm)
            {
                static_cast<Access&>(d).hasDebugIO = true;
                static_cast<Access&>(d).controlWordAddress = control;
                static_cast<Access&>(d).commWordAddress = comm;
            }
        };
        Access::set(debugger, control, comm);
        // Monitor and debugger must use the same control word, or a request made by one would not
        // be found by the other.
        monitor.controlWord = control;
    }

    TestMonitor monitor;
    TestMainWindow window { &monitor };
    TestDebugger debugger;
    int stops = 0;
    std::vector<std::string> throws;
    bool continueAfterThrow = false;
};

} // namespace

TEST_F(Polling, AStopIsReportedOnce)
{
    monitor.memory.putWords(programStart, { 0x4303, 0x4303, 0x4303, 0x3FFF });
    debugger.start(programStart, 0);
    EXPECT_EQ(ZelkDebugger::pollInterval(), 100);
    EXPECT_EQ(debugger.pollTimerInterval(), 100);
    EXPECT_FALSE(debugger.isStopped());

    ASSERT_TRUE(waitFor([this] { return stops > 0; }));
    EXPECT_TRUE(debugger.isStopped());
    EXPECT_FALSE(debugger.isPolling());
    // Three one-word instructions of 2 bytes each lead to the closing 0x3FFF at 0xF006, where the
    // program rests.
    EXPECT_EQ(monitor.registers.pc(), programStart + 6);
    // The stop made the live registers the one frame.
    ASSERT_EQ(debugger.frameCount(), 1);
    EXPECT_EQ(debugger.frame(0)->registers, &monitor.registers);
    EXPECT_TRUE(debugger.frame(0)->targetOwned);

    waitFor([] { return false; }, 300);
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(throws.empty());
}

TEST_F(Polling, StopWhileRunning)
{
    // An endless loop; the user's stop arrives while the simulator yields.
    monitor.loopStart = programStart;
    monitor.memory.putWords(programStart, { 0x4303, 0x4303, 0x0003 });
    int yields = 0;
    // The twentieth yield happens inside start(), since no event loop runs between that call and
    // the checks after it; stop() is therefore called while start() is still on the stack.
    monitor.onYield = [&] {
        if (++yields == 20)
            debugger.stop();
    };
    debugger.start(programStart, 0);
    EXPECT_TRUE(debugger.isStopped()) << "stop() marks the stop as requested";
    EXPECT_EQ(stops, 0) << "the stop is reported by the next poll";
    ASSERT_TRUE(waitFor([this] { return stops > 0; }));
    waitFor([] { return false; }, 300);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(debugger.isPolling());
}

TEST_F(Polling, BuiltinBreakpointTakenUnlessAReceiverContinues)
{
    monitor.memory.putWords(programStart, { 0x4303, 0x0001, 0x4303, 0x3FFF });
    debugger.start(programStart, 0);
    ASSERT_TRUE(waitFor([this] { return stops > 0; }));
    // The fault word is the second one, at 0xF000 + 2, and the text names that address although pc
    // has already moved on to 0xF004.
    EXPECT_EQ(throws, std::vector<std::string> { "Test fault 0xf002" });
    EXPECT_EQ(monitor.registers.pc(), programStart + 4) << "stopped after the fault";
    EXPECT_EQ(stops, 1);
}

TEST_F(Polling, BuiltinBreakpointContinuedByAReceiver)
{
    continueAfterThrow = true;
    monitor.memory.putWords(programStart, { 0x0001, 0x4303, 0x3FFF });
    debugger.start(programStart, 0);
    ASSERT_TRUE(waitFor([this] { return stops > 0; }));
    EXPECT_EQ(throws, std::vector<std::string> { "Test fault 0xf000" });
    // Run one ends at the fault at 0xF000; the receiver clears stopNotGo, and run two goes over
    // 0x4303 to 0x3FFF at 0xF004.
    EXPECT_EQ(monitor.runs, 2) << "started, then sent on by the receiver";
    EXPECT_EQ(monitor.registers.pc(), programStart + 4) << "went on to the next stop";
    EXPECT_EQ(stops, 1);
}

TEST_F(Polling, DebugIORequestsAreServedAndTheProgramResumes)
{
    setDebugIOWords(0x0300, 0x0302);
    monitor.memory.putWords(programStart, { 0x0002, 7, 0x0002, 9, 0x4303, 0x3FFF });
    debugger.start(programStart, 0);
    ASSERT_TRUE(waitFor([this] { return stops > 0; }));
    // A request is the word 0x0002 followed by its number, so the window sees 7 and 9 in program
    // order.
    EXPECT_EQ(window.requests, (std::vector<int> { 7, 9 }));
    EXPECT_EQ(monitor.memory.readUint16(0x0300), 0) << "each request's word is cleared";
    EXPECT_EQ(ZelkDebugger::pollInterval(), 100) << "back to the normal interval";
    EXPECT_EQ(stops, 1);
    // Two requests of 4 bytes and one instruction of 2 put the end at 0xF00A.
    EXPECT_EQ(monitor.registers.pc(), programStart + 10);
}

TEST_F(Polling, ARequestPollsFaster)
{
    setDebugIOWords(0x0300, 0x0302);
    // The program stops at its second request until the test lets it go on.
    monitor.memory.putWords(programStart, { 0x0002, 7, 0x3FFF });
    std::vector<int> intervals;
    // The hook reads the timer each time the target is set going, because the short interval is
    // already gone when the test can look after the stop.
    monitor.onGo = [&] { intervals.push_back(debugger.pollTimerInterval()); };
    debugger.start(programStart, 0);
    ASSERT_TRUE(waitFor([this] { return stops > 0; }));
    // Started at the normal interval, resumed after the request at the fast one.
    EXPECT_EQ(intervals, (std::vector<int> { 100, 2 }));
    EXPECT_EQ(ZelkDebugger::pollInterval(), 100);
}

TEST_F(Polling, HaltRequestStopsSilently)
{
    setDebugIOWords(0x0300, 0x0302);
    monitor.memory.putWords(programStart, { 0x0002, 46, 0x4303, 0x3FFF });
    debugger.start(programStart, 0);
    // No stop signal will come here, so the test waits for the request itself and then gives
    // polling 300 ms to report something.
    ASSERT_TRUE(waitFor([this] { return !window.requests.empty(); }));
    waitFor([] { return false; }, 300);
    EXPECT_EQ(window.requests, std::vector<int> { 46 });
    EXPECT_EQ(stops, 0);
    EXPECT_FALSE(debugger.isPolling());
    EXPECT_FALSE(debugger.isStopped());
    EXPECT_EQ(monitor.registers.pc(), programStart + 4);
}

TEST_F(Polling, ConnectionStateSignals)
{
    int connects = 0;
    int disconnects = 0;
    QObject::connect(&debugger, &SymbolicDebuggerInterface::onConnect, [&] { ++connects; });
    QObject::connect(&debugger, &SymbolicDebuggerInterface::onDisconnect, [&] { ++disconnects; });
    debugger.targetStateChanged(TargetInterface::Connected);
    debugger.targetStateChanged(TargetInterface::Running);
    debugger.targetStateChanged(TargetInterface::Stopped);
    EXPECT_EQ(connects, 1);
    EXPECT_EQ(disconnects, 0);
    monitor.disconnect();
    EXPECT_EQ(disconnects, 1);
}

TEST_F(Polling, ADisconnectedTargetIsNotUsed)
{
    monitor.memory.putWords(programStart, { 0x3FFF });
    debugger.attach();
    EXPECT_TRUE(debugger.isPolling());
    monitor.disconnect();
    EXPECT_FALSE(debugger.isPolling());
    // Polls, run and stop requests find no target and touch none.
    debugger.timeout();
    debugger.go();
    debugger.stop();
    debugger.start(programStart, 0);
    EXPECT_EQ(monitor.executed, 0u);
    EXPECT_FALSE(debugger.isPolling());
    waitFor([] { return false; }, 250);
    EXPECT_EQ(stops, 0);
    QString file;
    EXPECT_EQ(debugger.addressOfLine(SymbolicDebuggerInterface::sourceMode, nullptr, file, 1),
        0xFFFFFFFFu);
}

TEST_F(Polling, RangeNames)
{
    EXPECT_EQ(debugger.rangeToString(0xf000, 0xf1ff, QString()), QStringLiteral("0xf000-0xf1ff"));
    EXPECT_EQ(debugger.rangeToString(0x10, 0x20, QStringLiteral("main")),
        QStringLiteral("0x10-0x20 main"));
    uint32_t low = 0;
    uint32_t high = 0;
    EXPECT_EQ(debugger.stringToRange(QStringLiteral("0x10-0x20 main"), low, high),
        QStringLiteral("main"));
    EXPECT_EQ(low, 0x10u);
    EXPECT_EQ(high, 0x20u);
    EXPECT_TRUE(debugger.stringToRange(QStringLiteral("0xf000-0xf1ff"), low, high).isNull());
    EXPECT_EQ(high, 0xf1ffu);
    // Increments and decrements stay inside the memory range that holds the address.
    EXPECT_EQ(debugger.decrementAddress(0x0010, 200), 0u);
    EXPECT_EQ(debugger.incrementAddress(0xFFF0, 200), 0xFFFFu);
    EXPECT_EQ(debugger.incrementAddress(0x1000, 200), 0x10C8u);
    EXPECT_EQ(debugger.incrementAddress(0x12345, 200), 0x12345u) << "outside every range";
}

TEST(CodeTextBlockTest, TablesAndTabs)
{
    CodeTextBlock block;
    block.add(3, 0xF004, 2);
    block.add(1, 0xF000, 4);
    block.add(2, 0xF006, 0);
    block.sort();
    int line = 0;
    EXPECT_TRUE(block.lineOfAddress(0xF004, line));
    EXPECT_EQ(line, 3);
    EXPECT_FALSE(block.lineOfAddress(0xF002, line)) << "inside an instruction";
    uint32_t start = 0;
    uint32_t size = 0;
    EXPECT_TRUE(block.rangeOfLine(1, start, size));
    EXPECT_EQ(start, 0xF000u);
    EXPECT_EQ(size, 4u);
    EXPECT_FALSE(block.rangeOfLine(4, start, size));

    // Tab stops lie 8 columns apart: after 7 characters a tab is one space wide, and after "ab"
    // two tabs fill 6 and then 8.
    EXPECT_EQ(expandTabs("1234567\tx"), QByteArray("1234567 x"));
    EXPECT_EQ(expandTabs("\tx"), QByteArray("        x"));
    EXPECT_EQ(expandTabs("ab\t\tc"), QByteArray("ab              c"));
}
