// A connected target's progress reaches the main window's status bar.

#include "TargetTestSupport.h"

#include "ide/widgets/ProgressLabel.h"

#include <gtest/gtest.h>

namespace {

using TargetProgress = TargetWindowFixture;

TEST_F(TargetProgress, ALongOperationShowsItsBarUntilItEnds)
{
    MSP430OrvaneWindow& w = window();
    CountingSimulator sim;
    w.connectTargetInterface(&sim, true);
    w.openLastProject(); // no last solution: the display comes on
    emit sim.progress(0, 8, "Erasing FLASH memory", "sectors");
    auto* bar = qobject_cast<ProgressLabel*>(w.progressLabel());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(), QStringLiteral("Erasing FLASH memory"));
    emit sim.progress(3, 8, nullptr, nullptr);
    EXPECT_EQ(bar->progress(), 3);
    emit sim.progress(8, -1, nullptr, nullptr);
    EXPECT_EQ(w.progressLabel(), nullptr);
    w.connectTargetInterface(nullptr, true);
}

} // namespace
