/*
 * Runs real child processes through ProcessBuilder and checks what reached them, what came back
 * and what was left on disk. A capturing subclass records errors, output lines and echoed
 * commands, while success or failure is read from the build system's buildFailed flag. Tests set a
 * command and any directory, outputs or environment first, then call run. One runner may serve
 * several commands in a test, so captured lines are cleared between runs where the next check
 * needs it.
 */
#include "BuildFixture.h"

#include "buildsystem/ProcessBuilder.h"

namespace {

class CapturingProcessBuilder : public ProcessBuilder {
public:
    using ProcessBuilder::ProcessBuilder;
    // Only stores the text; the buildFailed flag that the tests check is set outside this
    // override.
    void error(const QString& text) override { errors.append(text); }
    QStringList errors;
    QStringList lines;
    QStringList echoed;

protected:
    void commandStarting(const QString& commandLine) override { echoed.append(commandLine); }
    void outputLine(const QString& line) override { lines.append(line); }
};

// Returns a marker for an unreadable file, so that it cannot be mistaken for an empty one.
QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString("<missing>");
}

class ProcessBuilderTest : public BuildTest {
protected:
    CapturingProcessBuilder runner { system };
};

TEST_F(ProcessBuilderTest, ArgumentsReachTheChildWhole)
{
    const QString tricky = "a b; rm -rf $HOME `id` \"q\" 'x' | *";
    // The "sh" after the script becomes $0, which makes the tricky text $1. An argument count of 1
    // shows that it was not split or expanded on the way.
    runner.setCommand({ "/bin/sh", "-c", "printf '%s\\n' \"$#\" \"$1\"", "sh", tricky });
    runner.run();
    EXPECT_FALSE(system.buildFailed);
    EXPECT_EQ(runner.lines, QStringList({ "1", tricky }));
    EXPECT_EQ(runner.echoed.size(), 1);
}

TEST_F(ProcessBuilderTest, UserCommandIsTheShellsAsStored)
{
    runner.setWorkingDirectory(dir());
    // The stored text goes whole to /bin/sh -c, so separators, redirection and && work. No
    // argument follows the script, so $0 is the shell's own path. The redirect lands in the
    // working directory.
    runner.setUserCommand("echo one; echo two > made.txt && echo \"$0\"");
    runner.run();
    EXPECT_FALSE(system.buildFailed);
    EXPECT_EQ(runner.lines, QStringList({ "one", "/bin/sh" }));
    EXPECT_EQ(readAll(dir() + "/made.txt"), "two\n");
    EXPECT_EQ(runner.processArguments(),
        QStringList({ "/bin/sh", "-c", "echo one; echo two > made.txt && echo \"$0\"" }));
    // A later ordinary command is no shell command.
    runner.setCommand({ "echo", "$HOME;x" });
    runner.lines.clear();
    runner.run();
    EXPECT_EQ(runner.lines, QStringList({ "$HOME;x" }));
}

TEST_F(ProcessBuilderTest, FailureDeletesTheOutputsAndFailsTheBuild)
{
    const QString out = dir() + "/deep/er/out.hzo";
    // Creates the missing parent folders at once, before any command runs.
    runner.setOutputFiles({ out });
    EXPECT_TRUE(QFileInfo(dir() + "/deep/er").isDir());
    // The script writes the output before it exits with 3, so there is a partial file to delete.
    // Its error stream arrives in lines like ordinary output.
    runner.setCommand(
        { "/bin/sh", "-c", "echo partial > \"$1\"; echo oops >&2; exit 3", "sh", out });
    runner.run();
    EXPECT_TRUE(system.buildFailed);
    EXPECT_EQ(runner.lines, QStringList({ "oops" }));
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(ProcessBuilderTest, ProgramThatCannotStart)
{
    runner.setCommand({ dir() + "/no-such-tool", "-o", "x" });
    runner.run();
    EXPECT_TRUE(system.buildFailed);
    // The message names the program alone, without its arguments.
    EXPECT_EQ(runner.errors, QStringList({ "Can't start process " + dir() + "/no-such-tool" }));
}

TEST_F(ProcessBuilderTest, EnvironmentReplacesTheCallers)
{
    // The list replaces the inherited environment rather than adding to it, so HOME is unset and
    // the shell prints none. An entry without an equals sign does no harm.
    runner.setEnvironment({ "GREETING=hello there", "not an assignment" });
    runner.setCommand({ "/bin/sh", "-c", "echo \"$GREETING\" \"${HOME:-none}\"" });
    runner.run();
    EXPECT_FALSE(system.buildFailed);
    EXPECT_EQ(runner.lines, QStringList({ "hello there none" }));
    // Resetting also drops the environment set above, so the next child sees the caller's HOME
    // again.
    runner.resetCommand();
    runner.setCommand({ "/bin/sh", "-c", "echo \"${HOME:+set}\"" });
    runner.lines.clear();
    runner.run();
    EXPECT_EQ(runner.lines, QStringList({ qEnvironmentVariableIsSet("HOME") ? "set" : "" }));
}

TEST_F(ProcessBuilderTest, ExternalProjectBuildsAndCleansThroughTheShell)
{
    ProjectElement* ext = project("Ext", "Externally Built Executable");
    QDir().mkpath(dir() + "/Ext");
    set(ext, system.externalBuildFileNameProperty, "out/fw.hex");
    set(ext, system.externalBuildCommandProperty,
        "printf ':00000001FF\\n' > out/fw.hex && echo done");
    set(ext, system.externalCleanCommandProperty, "rm -f out/fw.hex; echo cleaned");
    settle();

    // A build whose command ran and succeeded still returns UpToDate. The command writes to out/
    // below the project folder, a folder this test does not create itself.
    EXPECT_EQ(system.build(ext, "Debug", &runner, 0, true, false), BuildResult::UpToDate);
    EXPECT_EQ(readAll(dir() + "/Ext/out/fw.hex"), ":00000001FF\n");
    EXPECT_EQ(runner.lines, QStringList({ "done" }));

    runner.lines.clear();
    // With these flags the clean command runs in place of the build command, and the result is
    // Built.
    EXPECT_EQ(system.build(ext, "Debug", &runner, 7, true, false), BuildResult::Built);
    EXPECT_EQ(runner.lines, QStringList({ "cleaned" }));
    EXPECT_FALSE(QFileInfo::exists(dir() + "/Ext/out/fw.hex"));

    set(ext, system.externalBuildCommandProperty, "exit 1");
    EXPECT_EQ(system.build(ext, "Debug", &runner, 0, true, false), BuildResult::Failed);
}

} // namespace

TEST_F(ProcessBuilderTest, BuiltInCommandsRunWithoutAProcess)
{
    runner.setWorkingDirectory(dir());
    QFile f(dir() + "/a.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("a\n");
    f.close();
    // No program of these names needs to exist.
    runner.setCommand({ "cp", "a.txt", "b.txt" });
    runner.run();
    EXPECT_FALSE(system.buildFailed);
    EXPECT_EQ(readAll(dir() + "/b.txt"), "a\n");
    // Built-in commands are echoed like others and resolve relative names against the working
    // directory.
    EXPECT_EQ(runner.echoed, QStringList({ "cp a.txt b.txt" }));
    runner.setCommand({ "rm", "missing.txt" });
    runner.run();
    EXPECT_TRUE(system.buildFailed);
    EXPECT_EQ(runner.errors, QStringList({ "rm failed" }));
}
