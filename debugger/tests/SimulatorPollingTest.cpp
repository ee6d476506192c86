/*
 * Runs a tiny program on the simulator and checks that the debugger reports its stop just once,
 * whether the user or a breakpoint ends it. The fixture writes the program to target memory and
 * counts onBreakpoint signals in stops. A test starts the debugger and then calls waitForStop,
 * which keeps the event loop turning so that timers and stop reports get through.
 */
#include "DebuggerTestSupport.h"

#include "core/GlobalMacros.h"
#include "target/interfaces/BreakpointDescription.h"
#include "target/simulator/MSP430Monitor.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

constexpr uint32_t codeStart = 0xC000;

// MOV.W #0x1234, &0x0200 then a jump to itself: the program runs until it is stopped.
const std::vector<uint16_t> program = { 0x40B2, 0x1234, 0x0200, 0x3FFF };

class SimulatorPolling : public ::testing::Test {
protected:
    SimulatorPolling()
    {
        testApplication();
        globalMacroTable.setMacro(QStringLiteral("VindleDir"), QStringLiteral(ORV_BUILD_DIR));
        simulator.connect();
        std::vector<uint8_t> bytes;
        // Low byte first: 0x40B2 is stored as B2 40.
        for (uint16_t w : program) {
            bytes.push_back(uint8_t(w));
            bytes.push_back(uint8_t(w >> 8));
        }
        simulator.programMemoryInterface()->writeBytes(
            codeStart, uint32_t(bytes.size()), bytes.data());
        QObject::connect(&debugger, &SymbolicDebuggerInterface::onBreakpoint, [this] { ++stops; });
    }

    bool waitForStop()
    {
        QElapsedTimer clock;
        clock.start();
        while (stops == 0 && clock.elapsed() < 5000)
            QCoreApplication::processEvents(
                QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        // Time for a second, wrong report to show.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 300)
            QCoreApplication::processEvents(
                QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        return stops > 0;
    }

    MSP430Monitor simulator;
    TestMainWindow window { &simulator };
    TestDebugger debugger;
    int stops = 0;
};

} // namespace

TEST_F(SimulatorPolling, UserStopOfARunningProgram)
{
    // Armed before the start, so that the request arrives while the program is looping.
    QTimer::singleShot(150, &debugger, [this] { debugger.stop(); });
    debugger.start(codeStart, 0);
    ASSERT_TRUE(waitForStop());
    EXPECT_EQ(stops, 1);
    // The move takes three words, six bytes, so the jump to itself lies at 0xC006 and the PC stays
    // there.
    EXPECT_EQ(simulator.registerInterface()->pc(), codeStart + 6);
    EXPECT_EQ(simulator.dataMemoryInterface()->readUint16(0x0200), 0x1234);
    EXPECT_EQ(ZelkDebugger::pollInterval(), 100);
    ASSERT_EQ(debugger.frameCount(), 1);
    EXPECT_EQ(debugger.frame(0)->registers, simulator.registerInterface());
}

TEST_F(SimulatorPolling, StopAtABreakpointTheSimulatorFinds)
{
    BreakpointDescription atLoop;
    atLoop.address = codeStart + 6;
    ASSERT_TRUE(simulator.addBreakpoint(&atLoop));
    // No stop is scheduled here, so the breakpoint has to end the run within waitForStop's five
    // seconds.
    debugger.start(codeStart, 0);
    ASSERT_TRUE(waitForStop());
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(simulator.registerInterface()->pc(), codeStart + 6);
    simulator.removeBreakpoint(&atLoop);
}
