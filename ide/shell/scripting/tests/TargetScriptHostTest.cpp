#include "ScriptTestSupport.h"

#include "buildsystem/MSP430BuildSystem.h"
#include "core/ProjectElement.h"
#include "ide/shell/scripting/IdeTargetScriptHost.h"
#include "target/interfaces/TargetMemoryInterface.h"
#include "target/simulator/MSP430Monitor.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The IDE with an active project whose Common configuration holds the reset script, the
// build system's definitions, and the IDE installed as the targets' script host.
struct ProjectIde : ScriptIde {
    ProjectIde()
        : host(
            scripts, [this] { return &project; }, [] { return QStringLiteral("Debug"); })
    {
        common = new ProjectElement(QStringLiteral("configuration"));
        common->setName(QStringLiteral("Common"));
        project.appendChild(common);
        setTargetScriptHost(&host);
    }
    ~ProjectIde() { setTargetScriptHost(nullptr); }

    MSP430BuildSystem buildSystem { QStringList() };
    ProjectElement project { QStringLiteral("project") };
    ProjectElement* common = nullptr;
    IdeTargetScriptHost host;
};

TEST(IdeTargetScriptHost, TheProjectsResetScriptReachesTheSimulatorWithoutEvents)
{
    ProjectIde ide;
    ide.common->setProperty(QStringLiteral("target_reset_script"),
        // Vindle is there: the script runs in a context of the IDE's script system.
        QStringLiteral("Vindle.Delay(0); TargetInterface.pokeUint16(0x200, 0x1234);\n"
                       "TargetInterface.pokeByte(0x202, TargetInterface.peekByte(0x200) + 1);"));
    MSP430Monitor simulator;
    simulator.connect();
    bool served = false;
    // The timer goes with the test, so an event loop after it never reaches the flag.
    const QObject context;
    QTimer::singleShot(0, &context, [&] { served = true; });
    EXPECT_TRUE(simulator.reset(true));
    EXPECT_FALSE(served);
    EXPECT_EQ(simulator.dataMemoryInterface()->readUint16(0x200), 0x1234u);
    EXPECT_EQ(simulator.dataMemoryInterface()->readUint8(0x202), 0x35u);
    EXPECT_TRUE(ide.recorder.boxes.empty());
    EXPECT_FALSE(ide.scripts.isRunning());
}

TEST(IdeTargetScriptHost, AnUncaughtErrorOfTheResetScriptIsShownOnce)
{
    ProjectIde ide;
    ide.common->setProperty(QStringLiteral("target_reset_script"),
        QStringLiteral("TargetInterface.pokeUint16(0x200, 7); throw new Error('reset refused');"));
    MSP430Monitor simulator;
    simulator.connect();
    EXPECT_FALSE(simulator.reset(true));
    const std::vector<Box> boxes { { "Script Runtime Error", "reset refused" } };
    EXPECT_EQ(ide.recorder.boxes, boxes);
    EXPECT_EQ(simulator.dataMemoryInterface()->readUint16(0x200), 7u);
    EXPECT_TRUE(ide.runEnabled());
}

} // namespace
