/*
 * Runs a complete build with real child processes, but with shell scripts installed as compiler,
 * assembler and linker. Each script leaves its arguments in a file beside itself, which the test
 * reads back and compares with the expected vector. A second build over the files the scripts
 * wrote must then find nothing to do. The scripts start with /bin/sh, so the test needs a system
 * that has it.
 */
#include "ToolChainFixture.h"

#include "buildsystem/ProcessBuilder.h"

namespace {

// Stands in for every tool: records its arguments beside itself and writes the file
// named after -o (and the map file named by -M), as the real tools do.
const QByteArray standInTool = "#!/bin/sh\n"
                               "printf '%s\\n' \"$@\" > \"$0.args\"\n"
                               "prev=\n"
                               "for a in \"$@\"; do\n"
                               "  case \"$a\" in -M*) echo map > \"${a#-M}\";; esac\n"
                               "  if [ \"$prev\" = -o ]; then mkdir -p \"$(dirname \"$a\")\"; "
                               "echo built > \"$a\"; fi\n"
                               "  prev=$a\n"
                               "done\n";

// Only the messages are redirected; starting the processes is left to the base class. The prefix
// tells the kinds apart in one list that keeps their order.
class LoggingProcessBuilder : public ProcessBuilder {
public:
    using ProcessBuilder::ProcessBuilder;
    void error(const QString& text) override { log.append("error " + text); }
    void detail(const QString& text) override { log.append("detail " + text); }
    void beginGroup(ProjectElement*, const QString& title, bool) override
    {
        log.append("group " + title);
    }
    QStringList log;
};

// The script writes one argument a line, so "main file.c" stays one entry. The text "a\nb\n"
// splits into "a", "b" and an empty last part, which is dropped. Each run overwrites the file, so
// only a tool's last run can be seen. A tool that never ran gives an entry that no expected vector
// matches.
QStringList recordedArguments(const QString& tool)
{
    QFile f(tool + ".args");
    if (!f.open(QIODevice::ReadOnly))
        return { "(not run)" };
    QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    lines.removeLast();
    return lines;
}

} // namespace

TEST_F(ToolChainTest, ToolsAreStartedWithTheirArgumentVectors)
{
    const QString install = dir() + "/install";
    // Replaces the directory set by the fixture's constructor, and must come before the build that
    // looks for the tools there. The next test's constructor sets it again.
    globalMacroTable.setMacro("VindleDir", install);
    for (const char* tool : { "cavrel", "has", "ostrel" }) {
        const QString path = install + "/bin/" + tool;
        writeFile(path, standInTool);
        // A newly written file is not executable, and the scripts could not be started without
        // this.
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The spaces in the project and file names would split an argument if the command were joined
    // and parsed again on the way to the process.
    ProjectElement* app = project("My App", "Executable");
    file(app, "main file.c");
    file(app, "start.s");
    projects.rebuildProjectIndex();

    LoggingProcessBuilder runner(system);
    EXPECT_EQ(system.build(app, "Debug", &runner, 0, true, false), BuildResult::Built)
        << runner.log.join('\n').toStdString();
    EXPECT_EQ(recordedArguments(install + "/bin/cavrel"),
        QStringList({ "-D__HALVEX", "-g", "-O-9", "-Orl", "-I.", "-J" + install + "/include",
            "-msd", "main file.c", "-o", "Debug/main file.hzo", "-D__HALVEX_MSP430" }));
    EXPECT_EQ(recordedArguments(install + "/bin/has"),
        QStringList({ "-D__HALVEX", "-g", "-I.", "-J" + install + "/include", "start.s", "-o",
            "Debug/start.hzo", "-D__HALVEX_MSP430" }));
    // Only the inputs are compared: objects in source order, then the first library. What follows
    // them is left open.
    EXPECT_EQ(recordedArguments(install + "/bin/ostrel").mid(0, 3),
        QStringList({ "Debug/main file.hzo", "Debug/start.hzo",
            install + "/lib/lib_vfprintf_int_sf.hza" }));
    EXPECT_TRUE(QFileInfo::exists(dir() + "/My App/Debug/My App.hzx"));
    EXPECT_TRUE(runner.log.contains("group Linking My App.hzx"));

    // The outputs are there and newer than their inputs: nothing runs again.
    runner.log.clear();
    // This also relies on the scripts having written every file the build looks for, the map file
    // included.
    EXPECT_EQ(system.build(app, "Debug", &runner, 0, true, false), BuildResult::UpToDate)
        << runner.log.join('\n').toStdString();
    EXPECT_TRUE(runner.log.contains("detail 'Debug/My App.hzx' is up to date"))
        << runner.log.join('\n').toStdString();
}
