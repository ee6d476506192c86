#include "ToolChainFixture.h"

namespace {

// Stands in for a host that runs its commands: what it builds is this build's.
class RunningBuilder : public RecordingBuilder {
public:
    using RecordingBuilder::RecordingBuilder;
    bool runsCommands() const override { return true; }
};

class OptionRecordTest : public ToolChainTest {
protected:
    OptionRecordTest() { globalMacroTable.setMacro("VindleDir", dir()); }

    BuildResult build(ProjectElement* node, Builder& with, int flags = 0)
    {
        running.clear();
        return system.build(node, "Debug", &with, flags, true, false);
    }
    // The value changed as a hand edit or a checkout changes it: the solution, read again,
    // holds it without a time of change.
    void changeOutsideTheSession(ProjectElement* node, const PropertyClass* pc, const QString& v)
    {
        set(node, pc, v);
        ProjectSystem::clearModified(root, true, true);
    }

    RunningBuilder running { system };
};

} // namespace

// Staged and combined outputs keep their options as the other outputs do: a value changed
// outside the session makes them out of date once, with the property named.
TEST_F(OptionRecordTest, StagedAndCombinedOutputsSeeAChangeMadeOutsideTheSession)
{
    ProjectElement* stage = project("Stage", "Staging");
    file(stage, "app.txt", "A\n");
    ProjectElement* combine = project("Pack", "Combining");
    file(combine, "one.bin");
    set(combine, system.combineCommandProperty, "cp $(CombiningRelInputPaths) Debug/pack.bin");
    set(combine, system.combineOutputFilePathProperty, "Debug/pack.bin");
    projects.rebuildProjectIndex();
    ProjectSystem::clearModified(root, true, true);

    struct Case {
        ProjectElement* project;
        const PropertyClass* property;
        const char* value;
        const char* step;
        const char* reason;
    } cases[] = {
        { stage, system.stageSetReadonlyProperty, "Yes", "step Copying app.txt",
            "explain Set Readonly property has changed." },
        { combine, system.combineSetReadonlyProperty, "Yes", "step Combining Pack",
            "explain Set Readonly property has changed." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        build(c.project, running);
        ASSERT_TRUE(running.log.contains(QLatin1String(c.step))) << running.log.join('\n');
        build(c.project, running);
        EXPECT_FALSE(running.log.contains(QLatin1String(c.step))) << running.log.join('\n');

        changeOutsideTheSession(c.project, c.property, QLatin1String(c.value));
        build(c.project, running);
        EXPECT_TRUE(running.log.contains(QLatin1String(c.step))) << running.log.join('\n');
        EXPECT_TRUE(running.log.contains(QLatin1String(c.reason))) << running.log.join('\n');
        build(c.project, running);
        EXPECT_FALSE(running.log.contains(QLatin1String(c.step))) << running.log.join('\n');
    }
}

// A clean takes what an output was built with away with the output.
TEST_F(OptionRecordTest, CleanRemovesTheRecordWithTheOutput)
{
    ProjectElement* stage = project("Stage", "Staging");
    file(stage, "app.txt", "A\n");
    projects.rebuildProjectIndex();
    build(stage, running);
    const QString folder = dir() + "/Stage/Debug";
    ASSERT_FALSE(QDir(folder).entryList(QDir::Files).isEmpty());
    build(stage, running, BuildFlags::RemoveOutputs | BuildFlags::Force | BuildFlags::CleanOnly);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList());
}
