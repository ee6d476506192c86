/*
 * Checks the builder at two levels. BrunmarBuilder is driven directly, with a string stream
 * catching its lines and buildFailed of the build system telling how the commands went; the
 * brunmar program is run as a child and judged by its exit status, its two output streams and the
 * files it leaves. The runs that load a solution work in a temporary folder of their own, holding
 * a copy of the example or a solution written by the test, so the tests share no outputs or
 * settings. Within a test the order of the runs matters, since a later run finds what an earlier
 * one built or stored.
 */
#include "CliTestSupport.h"

#include "cli/BrunmarBuilder.h"
#include "core/BuildSystem.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The builder reports failure through the BuildSystem it is given, so each test keeps this object
// beside the builder and reads buildFailed from it after run(). Making folders is the one
// behaviour replaced here.
class DirectoryMaker : public BuildSystem {
public:
    void makeFileDirectory(const QString& filePath) override
    {
        // absolutePath() leaves the file name off: for /t/a/b/out.hzo the folder /t/a/b is made,
        // with missing parents, and nothing is made at out.hzo itself. mkpath also succeeds when
        // the folder is already there.
        QDir().mkpath(QFileInfo(filePath).absolutePath());
    }
};

const QString examples = QStringLiteral(ORV_EXAMPLES_DIR);

// The target must be a folder without these files, because QFile::copy does not overwrite. A
// failed ASSERT leaves this function alone; the calling test is marked failed but runs on.
void copyExample(const QString& to)
{
    for (const char* name : { "Sum.hzp", "sum.s", "run-sum.js" })
        ASSERT_TRUE(
            QFile::copy(examples + u'/' + QLatin1String(name), to + u'/' + QLatin1String(name)));
}

} // namespace

// Each open group indents by two blanks, and its title is already printed at the new depth: 2 for
// the outer title, 4 for the inner one and for the error inside it, 2 again for "done" after one
// endGroup, and 0 for "top" after the second.
TEST(BrunmarBuilder, NestedGroupsIndentAndUnprintableCharactersAreDropped)
{
    DirectoryMaker system;
    std::ostringstream out;
    BrunmarBuilder builder(false, false, system, out);
    builder.beginGroup(nullptr, QStringLiteral("Building P"), true);
    // The tab, the control character and U+263A all vanish without a replacement, while the blank
    // before U+263A stays, which is why the expected line ends in ".c ". The dot also ends the
    // \x01 escape; a hex digit there would be taken into it.
    builder.beginGroup(nullptr, QStringLiteral("Compiling a\tb\x01.c ") + QChar(0x263A), false);
    builder.error(QStringLiteral("boom"));
    builder.endGroup(nullptr);
    builder.note(QStringLiteral("done"));
    builder.endGroup(nullptr);
    builder.note(QStringLiteral("top"));
    EXPECT_EQ(out.str(), "  Building P\n    Compiling ab.c \n    boom\n  done\ntop\n");
}

// The command would delete the file if it were run, so the file's survival is the proof that it
// was only printed.
TEST(BrunmarBuilder, ShowEchoesAndRunsNothing)
{
    QTemporaryDir dir;
    DirectoryMaker system;
    std::ostringstream out;
    BrunmarBuilder builder(true, true, system, out);
    builder.setWorkingDirectory(dir.path());
    builder.setCommand({ "rm", dir.path() + "/keep" });
    // The file has to exist before run(), or the check after it would say nothing about the
    // command.
    QFile keep(dir.path() + "/keep");
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    builder.run();
    EXPECT_EQ(out.str(), "rm " + dir.path().toStdString() + "/keep\n");
    EXPECT_TRUE(QFile::exists(dir.path() + "/keep"));
    // A command that is shown and not run counts as no failure.
    EXPECT_FALSE(system.buildFailed);
}

// Two kinds of failure set the same flag but print differently: a program that cannot be started
// gets a message from the builder, one that starts and exits with 2 gets none.
TEST(BrunmarBuilder, FailingCommandsMarkTheBuildFailed)
{
    struct Case {
        QStringList command;
        std::string printed;
    };
    const Case cases[] = {
        { { "/nonexistent/tool", "x" }, "can't execute command \"/nonexistent/tool\"\n" },
        { { "/bin/sh", "-c", "exit 2" }, "" },
    };
    for (const Case& c : cases) {
        // A new system for each case, so that a flag set by one failure cannot pass for the next
        // one's.
        DirectoryMaker system;
        std::ostringstream out;
        BrunmarBuilder builder(false, false, system, out);
        builder.setCommand(c.command);
        builder.run();
        EXPECT_TRUE(system.buildFailed) << c.command.join(' ').toStdString();
        EXPECT_EQ(out.str(), c.printed);
    }
    // The counterpart: without a command that succeeds, a flag that is set by every run would pass
    // the cases above.
    DirectoryMaker system;
    std::ostringstream out;
    BrunmarBuilder builder(false, false, system, out);
    builder.setCommand({ "/bin/true" });
    builder.run();
    EXPECT_FALSE(system.buildFailed);
}

// run() is never called: the folders must exist as soon as the output files are set, for main and
// side outputs alike. The path a/b also shows that more than one missing level is made.
TEST(BrunmarBuilder, OutputFileDirectoriesAreMade)
{
    QTemporaryDir dir;
    DirectoryMaker system;
    std::ostringstream out;
    BrunmarBuilder builder(false, false, system, out);
    builder.setOutputFiles({ dir.path() + "/a/b/out.hzo" });
    builder.setSideOutputFiles({ dir.path() + "/c/out.map" });
    EXPECT_TRUE(QFileInfo(dir.path() + "/a/b").isDir());
    EXPECT_TRUE(QFileInfo(dir.path() + "/c").isDir());
}

TEST(Brunmar, BannerUsageAndOptionErrors)
{
    // Called without arguments the program prints its banner and usage on the error stream, yet
    // ends with 0: this is a request for help and no failure.
    const ProgramRun bare = runProgram("brunmar", {});
    EXPECT_EQ(bare.status, 0);
    EXPECT_TRUE(bare.err.startsWith("Halvex for MSP430 brunmar   Release 1.4\n"))
        << bare.err.toStdString();
    EXPECT_TRUE(bare.err.contains("Usage: brunmar [option] project.hzp\n"));
    EXPECT_TRUE(
        bare.err.contains("  -show            show command lines but don't execute them\n"));
    EXPECT_EQ(runProgram("brunmar", { "x.hzp", "-help" }).status, 0);

    const QString program = programPath("brunmar");
    struct Case {
        QStringList args;
        QString message;
    };
    // Each command line breaks one rule. The first two carry a -config and a solution file, so
    // that neither of the last two messages can come up in their place.
    const Case cases[] = {
        { { "-batch", "-project", "P", "-config", "Debug", "S.hzp" },
            "-batch and -project are exclusive." },
        { { "-solution", "S", "-project", "P", "-config", "Debug", "S.hzp" },
            "-solution and -project are exclusive." },
        { { "-config", "Debug" }, ".hzp file must be specified." },
        { { "S.hzp" }, "-config must be specified." },
    };
    for (const Case& c : cases) {
        const ProgramRun run = runProgram("brunmar", c.args);
        EXPECT_EQ(run.status, 1) << c.message.toStdString();
        // Compared whole: the message stands alone on the error stream, without banner or usage,
        // and begins with the program's path and not its bare name.
        EXPECT_EQ(run.err, program + ": " + c.message + "\n");
    }
    const ProgramRun unknown = runProgram("brunmar", { "-frobnicate" });
    EXPECT_EQ(unknown.status, 1);
    EXPECT_TRUE(unknown.err.contains("-frobnicate")) << unknown.err.toStdString();
}

// The -show run comes first, in a fresh folder, so that a missing object and executable can only
// mean that nothing was run. The real build then uses the same folder and must not take the shown
// commands for done.
TEST(Brunmar, BuildsTheExampleAndShowRunsNothing)
{
    QTemporaryDir dir;
    copyExample(dir.path());
    const ProgramRun show
        = runProgram("brunmar", { "-config", "Debug", "-show", "Sum.hzp" }, dir.path(), dir.path());
    EXPECT_EQ(show.status, 0) << show.err.toStdString();
    EXPECT_TRUE(
        show.out.startsWith("  Building Sum in configuration Debug\n    Assembling sum.s\n    "))
        << show.out.toStdString();
    EXPECT_TRUE(show.out.contains(QStringLiteral(ORV_BIN_DIR "/has ")));
    EXPECT_TRUE(show.out.contains(QStringLiteral(ORV_BIN_DIR "/ostrel ")));
    // Showing still makes the output folder, though neither file that belongs in it.
    EXPECT_TRUE(QFileInfo(dir.path() + "/Debug").isDir());
    EXPECT_FALSE(QFile::exists(dir.path() + "/Debug/sum.hzo"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/Debug/Sum.hzx"));

    const ProgramRun build
        = runProgram("brunmar", { "-config", "Debug", "-echo", "Sum.hzp" }, dir.path(), dir.path());
    EXPECT_EQ(build.status, 0) << build.out.toStdString() << build.err.toStdString();
    EXPECT_TRUE(QFile::exists(dir.path() + "/Debug/Sum.hzx"));
    EXPECT_TRUE(build.out.contains(QStringLiteral(ORV_BIN_DIR "/has -D__HALVEX")));
}

TEST(Brunmar, FailedBuildAndLookupsEndWithStatusOne)
{
    QTemporaryDir dir;
    copyExample(dir.path());
    QFile source(dir.path() + "/sum.s");
    ASSERT_TRUE(source.open(QIODevice::Append));
    // One line the assembler rejects is enough to fail the build with status 1.
    source.write("        frobnicate r4\n");
    source.close();
    const ProgramRun failed
        = runProgram("brunmar", { "-config", "Debug", "Sum.hzp" }, dir.path(), dir.path());
    EXPECT_EQ(failed.status, 1) << failed.out.toStdString();

    // The source is still broken here, but a lookup that fails ends the run before any building:
    // the output holds just the message and the names that would have been accepted.
    const ProgramRun project = runProgram(
        "brunmar", { "-config", "Debug", "-project", "Nope", "Sum.hzp" }, dir.path(), dir.path());
    EXPECT_EQ(project.status, 1);
    EXPECT_EQ(project.out, "can't find project 'Nope' supported projects:\nSum\n");
    const ProgramRun config
        = runProgram("brunmar", { "-config", "Fast", "Sum.hzp" }, dir.path(), dir.path());
    EXPECT_EQ(config.status, 1);
    EXPECT_EQ(
        config.out, "can't find configuration 'Fast' supported configurations:\nDebug\nRelease\n");
    // A solution that cannot be loaded is reported on the error stream, unlike the two failed
    // lookups above, which are reported on standard output.
    const ProgramRun missing
        = runProgram("brunmar", { "-config", "Debug", "Missing.hzp" }, dir.path(), dir.path());
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.startsWith("load error: ")) << missing.err.toStdString();
}

// A staged file that lies outside the installation is a member named by its absolute path,
// whether it lies in the temporary folder or in a folder that shares the build tree's parent
// (where a relative name would climb out with "../"): the package is built, and installing
// it is what refuses that member.
TEST(Brunmar, APackageMemberOutsideTheInstallationIsNamedByItsAbsolutePath)
{
    // The path is cleaned because the test below compares paths as text. With the installation at
    // /w/build, the second place is /w, and a staging folder there would have a relative name like
    // ../brunmar-package-ab12cd/Debug/a.txt.
    const QString installation = QDir::cleanPath(QStringLiteral(ORV_BUILD_DIR));
    for (const QString& place : { QDir::tempPath(), QFileInfo(installation).absolutePath() }) {
        QTemporaryDir dir(place + QStringLiteral("/brunmar-package-XXXXXX"));
        ASSERT_TRUE(dir.isValid()) << place.toStdString();
        // A temporary folder inside the build tree would put the member inside the installation,
        // which is not the case meant here. The slash added to the prefix keeps /w/build-2 from
        // counting as part of /w/build.
        if (QDir::cleanPath(dir.path()).startsWith(installation + u'/'))
            continue;
        QFile text(dir.path() + "/a.txt");
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("A\n");
        text.close();
        QFile solution(dir.path() + "/Pkg.hzp");
        ASSERT_TRUE(solution.open(QIODevice::WriteOnly));
        solution.write("<!DOCTYPE Orvane_Project_File>\n<solution Name=\"Pkg\" version=\"1\">\n"
                       "  <configuration Name=\"Debug\"/>\n  <project Name=\"Pkg\">\n"
                       "    <configuration Name=\"Common\" project_directory=\"\" "
                       "project_type=\"Staging\" stage_package_filepath=\"pkg.hzq\"/>\n"
                       "    <file Name=\"a.txt\" file_name=\"a.txt\"/>\n  </project>\n"
                       "</solution>\n");
        solution.close();
        const ProgramRun run
            = runProgram("brunmar", { "-config", "Debug", "Pkg.hzp" }, dir.path(), dir.path());
        EXPECT_EQ(run.status, 0) << run.out.toStdString() << run.err.toStdString();
        // The file is staged into the configuration's folder first, and that copy is what enters
        // the package. The line names the copy twice, as the file read and, in the parentheses, as
        // the member.
        const QString staged = QDir::cleanPath(dir.path() + "/Debug/a.txt");
        EXPECT_TRUE(run.out.contains("adding " + staged + " to pkg.hzq(" + staged + ")."))
            << run.out.toStdString();
        EXPECT_TRUE(QFileInfo::exists(dir.path() + "/pkg.hzq"));
    }
}

// A project given by the name of a shipped template is filled in from the installation's
// template file, and the solution builds.
TEST(Brunmar, ASolutionNamingTheExecutableTemplateLoadsAndBuilds)
{
    QTemporaryDir dir;
    QFile solution(dir.path() + "/Blink.hzp");
    ASSERT_TRUE(solution.open(QIODevice::WriteOnly));
    solution.write("<!DOCTYPE Orvane_Project_File>\n<solution Name=\"Blink\" version=\"1\">\n"
                   "  <project Name=\"Blink\" template_name=\"Executable\"/>\n</solution>\n");
    solution.close();
    QFile startup(dir.path() + "/startup.s");
    ASSERT_TRUE(startup.open(QIODevice::WriteOnly));
    startup.write(" .code\nstart:: mov.w #0x5A80, &0x0120\ndone: jmp done\n"
                  " .rseg INTVEC:CONST\n .keep\n .org 0x1E\n .dw start\n");
    startup.close();
    // Loading is checked first with -show, which runs no tools, so a template that fails to load
    // is told apart from a source that fails to build.
    const ProgramRun shown = runProgram(
        "brunmar", { "-config", "Debug", "-show", "Blink.hzp" }, dir.path(), dir.path());
    EXPECT_EQ(shown.status, 0) << shown.out.toStdString() << shown.err.toStdString();
    EXPECT_FALSE(shown.err.contains(QStringLiteral("load error"))) << shown.err.toStdString();
    const ProgramRun built
        = runProgram("brunmar", { "-config", "Debug", "Blink.hzp" }, dir.path(), dir.path());
    EXPECT_EQ(built.status, 0) << built.out.toStdString() << built.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/Debug/Blink.hzx")) << built.out.toStdString();
}

TEST(Brunmar, MacroOptionChangesTheStoredGlobalMacros)
{
    QTemporaryDir dir;
    copyExample(dir.path());
    // Gathers every settings file under .config, so the test does not depend on the file's name or
    // depth. With no such file the result is empty, which would satisfy the check for a removed
    // macro; the check that Board=Blue was stored has to come first.
    auto stored = [&dir]() {
        QByteArray all;
        QDirIterator it(dir.path() + "/.config", { "*.ini", "*.conf" }, QDir::Files,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                all += f.readAll();
        }
        return QString::fromUtf8(all);
    };
    // NAME=VALUE stores the macro and the bare name removes it. Both take effect under -show as
    // well, where no command is run.
    ProgramRun run = runProgram("brunmar",
        { "-D", "Board=Blue", "-config", "Debug", "-show", "Sum.hzp" }, dir.path(), dir.path());
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(stored().contains("Board=Blue")) << stored().toStdString();
    run = runProgram("brunmar", { "-D", "Board", "-config", "Debug", "-show", "Sum.hzp" },
        dir.path(), dir.path());
    EXPECT_EQ(run.status, 0);
    // Looks for "Board=" without the value, so an entry left behind with an empty value fails too.
    EXPECT_FALSE(stored().contains("Board=")) << stored().toStdString();
}

namespace {

// Opening for writing empties an existing file, so this also replaces a solution copied earlier.
// The file is closed on return, which puts the text on disk before a child program reads it.
void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

// The command "false" fails after the link has made the executable. Were that file kept, the
// second run could find it newer than its inputs and report success; hence two runs, each of which
// must fail and leave no executable.
TEST(Brunmar, AFailedPostBuildCommandIsNotUpToDateNextTime)
{
    QTemporaryDir dir;
    copyExample(dir.path());
    QFile project(dir.path() + "/Sum.hzp");
    ASSERT_TRUE(project.open(QIODevice::ReadOnly));
    QByteArray text = project.readAll();
    project.close();
    // replace() changes nothing when the text is not found, so this relies on the example spelling
    // the attribute just so. Without the command the build would succeed and the status check
    // below would fail.
    text.replace("project_type=\"Executable\"",
        "project_type=\"Executable\" linker_post_build_command=\"false\"");
    writeText(dir.path() + "/Sum.hzp", text);
    for (int run = 0; run < 2; ++run) {
        const ProgramRun build
            = runProgram("brunmar", { "-config", "Debug", "Sum.hzp" }, dir.path(), dir.path());
        EXPECT_EQ(build.status, 1) << run << build.out.toStdString();
        EXPECT_FALSE(build.out.contains("up to date")) << build.out.toStdString();
        EXPECT_FALSE(QFile::exists(dir.path() + "/Debug/Sum.hzx"));
    }
}

// The object's name is cut at the first dot of the source's, so sum.v1.s and sum.v2.s both lead to
// sum.hzo, and one would overwrite the other.
TEST(Brunmar, TwoSourcesWithOneObjectFileStopTheBuild)
{
    // A file element need not carry a Name: the message names the files either way.
    const char* const fileElements[] = {
        "    <file Name=\"sum.v1.s\" file_name=\"sum.v1.s\"/>\n"
        "    <file Name=\"sum.v2.s\" file_name=\"sum.v2.s\"/>\n",
        "    <file file_name=\"sum.v1.s\"/>\n    <file file_name=\"sum.v2.s\"/>\n",
    };
    for (const char* files : fileElements) {
        QTemporaryDir dir;
        copyExample(dir.path());
        ASSERT_TRUE(QFile::copy(dir.path() + "/sum.s", dir.path() + "/sum.v1.s"));
        ASSERT_TRUE(QFile::copy(dir.path() + "/sum.s", dir.path() + "/sum.v2.s"));
        writeText(dir.path() + "/Sum.hzp",
            QByteArray("<!DOCTYPE Orvane_Project_File>\n<solution Name=\"Sum\" version=\"1\">\n"
                       "  <configuration Name=\"Debug\"/>\n  <project Name=\"Sum\">\n"
                       "    <configuration Name=\"Common\" project_directory=\"\" "
                       "project_type=\"Executable\"/>\n")
                + files + "  </project>\n</solution>\n");
        const ProgramRun build
            = runProgram("brunmar", { "-config", "Debug", "Sum.hzp" }, dir.path(), dir.path());
        EXPECT_EQ(build.status, 1) << files;
        EXPECT_TRUE(build.out.contains(
            "sum.v1.s and sum.v2.s have the same output file " + dir.path() + "/Debug/sum.hzo\n"))
            << files << build.out.toStdString();
        // The clash is found before either source is assembled, so not even the first one's object
        // exists.
        EXPECT_FALSE(QFile::exists(dir.path() + "/Debug/sum.hzo")) << files;
    }
}

TEST(Brunmar, AnUndefinedMacroWarnsOnceAndMakesNoFolder)
{
    QTemporaryDir dir;
    copyExample(dir.path());
    QFile project(dir.path() + "/Sum.hzp");
    ASSERT_TRUE(project.open(QIODevice::ReadOnly));
    QByteArray text = project.readAll();
    project.close();
    text.replace("project_type=\"Executable\"",
        "project_type=\"Executable\" build_intermediate_directory=\"$(NoSuchMacro)/obj\"");
    writeText(dir.path() + "/Sum.hzp", text);
    const ProgramRun build
        = runProgram("brunmar", { "-config", "Debug", "Sum.hzp" }, dir.path(), dir.path());
    EXPECT_EQ(build.status, 1);
    const QString warning = "warning: property build_intermediate_directory names the undefined "
                            "macro $(NoSuchMacro)\n";
    // The first count wants this exact line once, however often the property is expanded; the
    // second wants no other warning beside it.
    EXPECT_EQ(build.out.count(warning), 1) << build.out.toStdString();
    EXPECT_EQ(build.out.count("warning:"), 1) << build.out.toStdString();
    // A macro left unexpanded would otherwise become a folder with that literal name.
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/$(NoSuchMacro)"));
}
