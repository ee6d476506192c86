// The cycle counter's pause, start and reset against the simulator's own count, and the
// interrupts the simulator can raise.

#include "TargetTestSupport.h"

#include "ide/widgets/VindleAction.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace {

using CycleCounter = TargetWindowFixture;

// The simulator with a count the test moves on, and a record of the interrupts raised.
class ClockedSimulator : public CountingSimulator {
public:
    uint32_t cycleCount() const override { return cycles; }
    void raiseInterrupt(int number) override { raised.append(number); }

    // Starts away from zero, so a reset has to remember an offset: at 1000 it reads 0, and at 1200
    // it reads 200.
    uint32_t cycles = 1000;
    QList<int> raised;
};

// Gives null when the window has no action of that name, so callers check the result before using
// it.
VindleAction* command(MSP430OrvaneWindow& w, const char* name)
{
    return w.findChild<VindleAction*>(QString::fromLatin1(name));
}

// Follows one count through each command in turn, so every expected value builds on the steps
// before it.
TEST_F(CycleCounter, PauseStartAndResetCountFromThePausedValue)
{
    MSP430OrvaneWindow& w = window();
    ClockedSimulator sim;
    w.connectTargetInterface(&sim, true);
    VindleAction* pause = command(w, "DebugCycleCounterPause");
    VindleAction* start = command(w, "DebugCycleCounterStart");
    VindleAction* reset = command(w, "DebugCycleCounterReset");
    ASSERT_TRUE(pause && start && reset);
    EXPECT_TRUE(pause->isEnabled());
    EXPECT_FALSE(start->isEnabled());

    reset->activate();
    EXPECT_EQ(w.cycleCount(), 0u);
    sim.cycles += 200;
    EXPECT_EQ(w.cycleCount(), 200u);

    pause->activate();
    EXPECT_FALSE(pause->isEnabled());
    EXPECT_TRUE(start->isEnabled());
    // The simulator runs on from 1200 to 1700 while the window stays at 200. Starting again drops
    // those 500 cycles, so 7 more give 207 and not 707.
    sim.cycles += 500;
    EXPECT_EQ(w.cycleCount(), 200u);
    start->activate();
    EXPECT_EQ(w.cycleCount(), 200u);
    sim.cycles += 7;
    EXPECT_EQ(w.cycleCount(), 207u);

    // Reset while paused: zero, and counting again.
    pause->activate();
    reset->activate();
    EXPECT_EQ(w.cycleCount(), 0u);
    EXPECT_TRUE(pause->isEnabled());
    sim.cycles += 3;
    EXPECT_EQ(w.cycleCount(), 3u);

    // The simulator is a local of the test and the window outlives it, so it is disconnected
    // before it goes out of scope. Without a target, none of the three commands is offered.
    w.connectTargetInterface(nullptr, true);
    for (VindleAction* c : { pause, start, reset })
        EXPECT_FALSE(c->isEnabled());
}

TEST_F(CycleCounter, TheSimulatorsInterruptsFillTheDropDown)
{
    MSP430OrvaneWindow& w = window();
    ClockedSimulator sim;
    w.connectTargetInterface(&sim, true);
    const QList<InterruptAction*>& sources = w.interruptSources();
    ASSERT_EQ(sources.size(), sim.interruptCount());
    // The second source is selected further down, so one alone would not do.
    ASSERT_GE(sources.size(), 2);
    EXPECT_EQ(w.selectedInterruptSource(), sources.first());
    EXPECT_TRUE(sources.first()->isChecked());
    EXPECT_EQ(w.raiseInterruptCommand()->popup()->actions().size(), sources.size());
    // The simulator's menu texts carry the priority and vector after a tab.
    EXPECT_TRUE(sources.first()->text().contains('\t'));

    InterruptAction* other = sources.at(1);
    // The sources exclude one another: checking the second unchecks the first, and the button
    // takes its text from the new one's status tip.
    other->setChecked(true);
    EXPECT_EQ(w.selectedInterruptSource(), other);
    EXPECT_FALSE(sources.first()->isChecked());
    EXPECT_EQ(w.raiseInterruptCommand()->text(), other->statusTip());
    EXPECT_TRUE(other->statusTip().startsWith("Raise "));
    EXPECT_TRUE(other->statusTip().endsWith(" Interrupt"));

    // The number raised must be that of the second source, which shows that the press follows the
    // selection and not the first entry.
    w.interruptPressed();
    EXPECT_EQ(sim.raised, QList<int> { other->number });

    w.connectTargetInterface(nullptr, true);
    EXPECT_TRUE(w.interruptSources().isEmpty());
    EXPECT_EQ(w.selectedInterruptSource(), nullptr);
    EXPECT_TRUE(w.raiseInterruptCommand()->popup()->actions().isEmpty());
}

TEST_F(CycleCounter, RaisingIsOfferedOnlyWhileRunning)
{
    MSP430OrvaneWindow& w = window();
    ClockedSimulator sim;
    w.connectTargetInterface(&sim, true);
    // The state is set directly on the window, so no program has to run. The same connected
    // simulator serves both states, which leaves the state alone to decide whether the command is
    // enabled.
    w.showIdeState(VindleWindow::Running);
    EXPECT_TRUE(w.raiseInterruptCommand()->isEnabled());
    w.showIdeState(VindleWindow::Idle);
    EXPECT_FALSE(w.raiseInterruptCommand()->isEnabled());
    w.connectTargetInterface(nullptr, true);
}

} // namespace
