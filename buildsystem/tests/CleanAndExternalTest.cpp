/*
 * Checks what a build removes and in which order, how a post-build command follows the link, and
 * how a project built by the user's own commands is handled. Both fixtures set up a solution in
 * SetUp and drive it through build(), which clears the recorder first, so each check sees the
 * steps of the latest build only. The files on disk stay between the builds of one test, and
 * several tests rely on that.
 */
#include "BuildFixture.h"

namespace {

class CleanTest : public BuildTest {
protected:
    // App depends on L, so building App makes both projects. settle() has to come after the last
    // edit, so that no value counts as recent, and the build at the end puts the outputs on disk
    // that the tests then remove.
    void SetUp() override
    {
        app = project("App", "Executable");
        source(app, "main.c");
        lib = project("L", "Library");
        source(lib, "l.c");
        dependsOn(app, "L");
        settle();
        ASSERT_EQ(build(app), BuildResult::Built);
    }
    ProjectElement* app = nullptr;
    ProjectElement* lib = nullptr;
};

TEST_F(CleanTest, RebuildRemovesEachOutputBeforeMakingIt)
{
    EXPECT_EQ(build(app, BuildFlags::RemoveOutputs | BuildFlags::Force), BuildResult::Built);
    QStringList steps;
    for (const QString& line : builder.log) {
        // Shortens a line to its first two words and its last one: "run cc", the inputs, "-o" and
        // the output become "run cc" and the output. This relies on paths without blanks.
        if (line.startsWith("note ") || line.startsWith("run ") || line.startsWith("begin "))
            steps.append(line.section(' ', 0, 1) + ' ' + line.section(' ', -1));
    }
    // The library comes first because App links it. Each output is removed right before the step
    // that makes it again, not all of them up front.
    EXPECT_EQ(steps,
        QStringList({
            "begin Rebuilding " + quoted("Debug"),
            "note Remove " + dir() + "/L/Debug/l.hzo",
            "run cc " + dir() + "/L/Debug/l.hzo",
            "note Remove " + dir() + "/L/Debug/L.hza",
            "run ar " + dir() + "/L/Debug/L.hza",
            "begin Rebuilding " + quoted("Debug"),
            "note Remove " + dir() + "/App/Debug/main.hzo",
            "run cc " + dir() + "/App/Debug/main.hzo",
            "note Remove " + dir() + "/App/Debug/App.hzx",
            "run link " + dir() + "/App/Debug/App.hzx",
        }));
    EXPECT_TRUE(builder.lines("explain ").isEmpty());
}

TEST_F(CleanTest, CleanRemovesAndGeneratesNothing)
{
    EXPECT_EQ(build(app, 7), BuildResult::Built);
    EXPECT_TRUE(builder.lines("run ").isEmpty());
    // Two objects, the archive and the executable; the map file that the link also wrote gets no
    // note.
    EXPECT_EQ(builder.lines("note ").size(), 4);
    EXPECT_TRUE(builder.lines("begin ").first().startsWith("Cleaning "));
    for (const char* f :
        { "/L/Debug/l.hzo", "/L/Debug/L.hza", "/App/Debug/main.hzo", "/App/Debug/App.hzx" })
        EXPECT_FALSE(QFileInfo::exists(dir() + QString::fromLatin1(f))) << f;
    // Nothing left to remove: nothing said.
    EXPECT_EQ(build(app, 7), BuildResult::Built);
    EXPECT_TRUE(builder.lines("note ").isEmpty());
    // Quiet: removed without a word.
    ASSERT_EQ(build(app), BuildResult::Built);
    // The build just before put the outputs back, so there is something to remove silently.
    EXPECT_EQ(build(app, 7 | BuildFlags::Quiet), BuildResult::Built);
    EXPECT_TRUE(builder.lines("note ").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir() + "/App/Debug/App.hzx"));
}

TEST_F(CleanTest, ReadOnlyOutputIsRemovedToo)
{
    const QString exe = dir() + "/App/Debug/App.hzx";
    // On Unix, deleting a file needs write permission for its directory, not for the file.
    QFile::setPermissions(exe, QFileDevice::ReadOwner);
    EXPECT_EQ(build(app, 7), BuildResult::Built);
    EXPECT_FALSE(QFileInfo::exists(exe));
}

TEST_F(CleanTest, PostBuildCommandRunsAfterTheLinkAsWords)
{
    set(app, system.linkerPostBuildCommandProperty,
        "objcopy \"$(ProjectName) copy.hzx\" \"\" ; rm -rf /");
    EXPECT_EQ(build(app, BuildFlags::Force), BuildResult::Built);
    ASSERT_GE(builder.runs.size(), 1);
    const RecordingBuilder::Run& last = builder.runs.last();
    // The macro is expanded and the quotes keep "App copy.hzx" as one word, while the empty quoted
    // word disappears. The semicolon is an ordinary argument, so everything after it still belongs
    // to the one objcopy command.
    EXPECT_EQ(last.command, QStringList({ "objcopy", "App copy.hzx", ";", "rm", "-rf", "/" }));
    EXPECT_FALSE(last.user);
    // It runs where the link ran, with the link's outputs still prepared.
    EXPECT_EQ(last.directory, dir() + "/App");
    EXPECT_EQ(last.outputs, QStringList({ dir() + "/App/Debug/App.hzx" }));
    // The title ends in a blank. The entry after it is the run itself, so the group's end is two
    // further on.
    const qsizetype title = builder.log.indexOf("step Post build command ");
    ASSERT_GE(title, 0);
    EXPECT_EQ(builder.log.at(title + 2), "end");
    EXPECT_TRUE(builder.balanced());
}

TEST_F(CleanTest, PostBuildCommandOfBlanksOrAfterAFailedLinkRunsNothing)
{
    set(app, system.linkerPostBuildCommandProperty, "   ");
    // Blanks alone give no command, so not even a group is opened.
    EXPECT_EQ(build(app, BuildFlags::Force), BuildResult::Built);
    EXPECT_EQ(builder.log.indexOf("step Post build command "), -1);

    set(app, system.linkerPostBuildCommandProperty, "touch done");
    // The recorder compares the first word of a command with this set, so "link" makes the link
    // step fail.
    builder.failing.insert("link");
    EXPECT_EQ(build(app, BuildFlags::Force), BuildResult::Failed);
    EXPECT_EQ(builder.log.indexOf("step Post build command "), -1);
    EXPECT_TRUE(builder.balanced());
}

TEST_F(CleanTest, FailingPostBuildCommandFailsTheBuild)
{
    set(app, system.linkerPostBuildCommandProperty, "check");
    // The link succeeds here; only the command after it fails, and that is enough to fail the
    // build.
    builder.failing.insert("check");
    EXPECT_EQ(build(app, BuildFlags::Force), BuildResult::Failed);
    EXPECT_TRUE(builder.balanced());
}

class ExternalTest : public BuildTest {
protected:
    void SetUp() override
    {
        ext = project("Ext", "Externally Built Executable");
        set(ext, system.externalBuildFileNameProperty, "out/$(ProjectName).hex");
        set(ext, system.externalBuildCommandProperty,
            "make -C \"$(ProjectDir)\" all && echo $HOME");
        set(ext, system.externalCleanCommandProperty, "make clean; rm -f *.o");
        settle();
    }
    ProjectElement* ext = nullptr;
};

TEST_F(ExternalTest, BuildHandsOverTheCommandAsStored)
{
    // The command ran although the result is UpToDate, so that result doesn't mean that nothing
    // was executed.
    EXPECT_EQ(build(ext), BuildResult::UpToDate);
    ASSERT_EQ(builder.runs.size(), 1);
    const RecordingBuilder::Run& r = builder.runs[0];
    EXPECT_TRUE(r.user);
    // The text stays in one piece with $(ProjectDir) unexpanded, whereas the macro in the output's
    // file name is replaced: out/$(ProjectName).hex becomes out/Ext.hex.
    EXPECT_EQ(r.command, QStringList({ "make -C \"$(ProjectDir)\" all && echo $HOME" }));
    EXPECT_EQ(r.directory, dir() + "/Ext");
    EXPECT_EQ(r.outputs, QStringList({ dir() + "/Ext/out/Ext.hex" }));
    EXPECT_TRUE(builder.log.contains("step Running Build command Ext"));
    EXPECT_TRUE(builder.balanced());
    EXPECT_TRUE(system.isRunnable(ext, "Debug"));
}

TEST_F(ExternalTest, CleanRunsTheCleanCommandOnly)
{
    EXPECT_EQ(build(ext, 7), BuildResult::Built);
    ASSERT_EQ(builder.runs.size(), 1);
    EXPECT_EQ(builder.runs[0].command, QStringList({ "make clean; rm -f *.o" }));
    EXPECT_TRUE(builder.runs[0].user);
    EXPECT_TRUE(builder.log.contains("step Running Clean command Ext"));
}

TEST_F(ExternalTest, RebuildCleansThenBuilds)
{
    // With 3 the clean command runs before the build command; with 7, as above, it runs alone.
    EXPECT_EQ(build(ext, 3), BuildResult::Built);
    ASSERT_EQ(builder.runs.size(), 2);
    EXPECT_EQ(builder.runs[0].command, QStringList({ "make clean; rm -f *.o" }));
    EXPECT_EQ(builder.runs[1].command.value(0).left(4), "make");
}

TEST_F(ExternalTest, FailedCleanCommandSkipsTheBuildCommand)
{
    // A user command is recorded as a single entry, so the whole text is the key to make it fail.
    builder.failing.insert("make clean; rm -f *.o");
    EXPECT_EQ(build(ext, 3), BuildResult::Failed);
    EXPECT_EQ(builder.runs.size(), 1);
    EXPECT_TRUE(builder.balanced());
}

TEST_F(ExternalTest, EmptyCommandsRunNothing)
{
    set(ext, system.externalBuildCommandProperty, "");
    set(ext, system.externalCleanCommandProperty, "");
    set(ext, system.externalBuildFileNameProperty, "");
    EXPECT_EQ(build(ext, 3), BuildResult::Built);
    EXPECT_TRUE(builder.runs.isEmpty());
    EXPECT_FALSE(system.isRunnable(ext, "Debug"));
}

} // namespace
