// A tool that cannot write its output says why: the system's words for the cause follow the
// file's name, whether the name is a folder, lies in a folder that does not exist, or the disk
// is full. And an input too large for the memory there is says so.

#include "cli/tests/CliTestSupport.h"
#include "core/tests/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

namespace {

class OutputFailure : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QFile source(path("sum.s"));
        ASSERT_TRUE(source.open(QIODevice::WriteOnly));
        source.write("        .code\nstart::\n        jmp start\n");
        source.close();
        ProgramRun assembled = runProgram("has", { path("sum.s"), "-o", path("sum.hzo") });
        ASSERT_EQ(assembled.status, 0) << assembled.err.toStdString();
        ProgramRun linked = runProgram("ostrel",
            { path("sum.hzo"), "-TCODE=4000", "-GCODE=RXL", "-estart", "-o", path("sum.hzx") });
        ASSERT_EQ(linked.status, 0) << linked.err.toStdString() << linked.out.toStdString();
        ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // The tool's run writing its output to out.
    ProgramRun run(const char* tool, const QString& out)
    {
        if (QByteArray(tool) == "has")
            return runProgram(tool, { path("sum.s"), "-o", out });
        if (QByteArray(tool) == "ostrel")
            return runProgram(
                tool, { path("sum.hzo"), "-TCODE=4000", "-GCODE=RXL", "-estart", "-o", out });
        return runProgram(tool, { "-o", out, path("sum.hzx") });
    }

    QTemporaryDir dir;
};

TEST_F(OutputFailure, EachToolNamesTheCauseOfAnOutputItCannotWrite)
{
    struct Case {
        const char* what;
        QString out;
        const char* cause;
        bool diskFull;
    };
    const Case cases[] = {
        { "a folder", path("folder"), "Is a directory", false },
        { "a missing folder", path("nowhere/out"), "No such file or directory", false },
        { "a full disk", path("out"), "File too large", true },
    };
    for (const char* tool : { "has", "ostrel", "hex" }) {
        for (const Case& c : cases) {
            // hex adds the format's ending to the name: the folder case needs that name.
            QString out = c.out;
            if (QByteArray(tool) == "hex" && QByteArray(c.what) == "a folder") {
                ASSERT_TRUE(QDir(dir.path()).mkdir("hexout.bin"));
                out = path("hexout");
            }
            ProgramRun outcome;
            {
                std::optional<FileSizeLimit> full;
                if (c.diskFull)
                    full.emplace(0);
                outcome = run(tool, out);
            }
            EXPECT_NE(outcome.status, 0) << tool << ", " << c.what;
            EXPECT_TRUE(outcome.err.contains(QString::fromLatin1(c.cause)))
                << tool << ", " << c.what << ": " << outcome.err.toStdString();
        }
    }
}

// Each tool's standard output on a full device: what it printed is lost, so the run says so
// with the cause and does not end 0, whatever the tool printed and however it flushed.
TEST_F(OutputFailure, EachToolSaysItCannotWriteItsStandardOutput)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("example"));
    for (const char* name : { "Sum.hzp", "sum.s" })
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(ORV_EXAMPLES_DIR "/") + name, path("example/") + name));
    ASSERT_EQ(runProgram("bundra", { "-c", path("lib.hza"), path("sum.hzo") }).status, 0);
    struct Case {
        const char* tool;
        QStringList arguments;
    };
    const Case cases[] = {
        { "dumrik", { path("sum.hzx") } },
        { "bundra", { "-t", path("lib.hza") } },
        { "bundra", { "-V" } },
        { "ostrel",
            { path("sum.hzo"), "-TCODE=4000", "-GCODE=RXL", "-estart", "-M", "-o",
                path("m.hzx") } },
        { "trovic", { "-M", "-s-", "-l-", path("sum.hzo"), "-estart", "-o", path("t.hzx") } },
        { "brunmar", { "-config", "Debug", path("example/Sum.hzp") } },
        { "tamsel", { "-help" } },
        { "pagrell", { "-help" } },
        { "sorvex", {} },
    };
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), path("home"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), path("home/.config"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        // The same run to a file prints something, so the full device has bytes to refuse.
        QProcess shown;
        shown.setProcessEnvironment(env);
        shown.setWorkingDirectory(dir.path());
        shown.setStandardOutputFile(path("shown.txt"));
        shown.start(programPath(c.tool), c.arguments);
        ASSERT_TRUE(shown.waitForFinished(120000));
        ASSERT_GT(QFileInfo(path("shown.txt")).size(), 0);
        QDir(path("example/Debug")).removeRecursively();

        QProcess full;
        full.setProcessEnvironment(env);
        full.setWorkingDirectory(dir.path());
        full.setStandardOutputFile(QStringLiteral("/dev/full"));
        full.start(programPath(c.tool), c.arguments);
        ASSERT_TRUE(full.waitForFinished(120000));
        const QString err = QString::fromLocal8Bit(full.readAllStandardError());
        EXPECT_EQ(full.exitStatus(), QProcess::NormalExit);
        EXPECT_NE(full.exitCode(), 0) << err.toStdString();
        EXPECT_TRUE(err.contains(
            programPath(c.tool) + ": cannot write the standard output: No space left on device\n"))
            << err.toStdString();
    }
}

TEST_F(OutputFailure, HexOnAnInputLargerThanItsMemorySaysSo)
{
    const QString big = path("big.hzx");
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(3) << 30)); // sparse: no disk is used
    }
    // The address space is limited for hex alone, below the input's size.
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"),
        { "-c", "ulimit -v 2000000 && exec \"$0\" -o \"$1\" \"$2\"", programPath("hex"),
            path("out"), big });
    ASSERT_TRUE(shell.waitForFinished(120000));
    const QString err = QString::fromLocal8Bit(shell.readAllStandardError());
    EXPECT_EQ(shell.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains("fatal: out of memory reading " + big)) << err.toStdString();
    EXPECT_FALSE(err.contains("unknown exception")) << err.toStdString();
}

} // namespace

namespace {

// The tools a build runs for every file save their outputs without Qt, so that none of them
// pays for loading it at each start.
TEST(ToolStart, TheToolsABuildRunsForEveryFileLoadNoQt)
{
    for (const char* tool : { "has", "ostrel", "dumrik", "hex" }) {
        QProcess readelf;
        readelf.start(QStringLiteral("readelf"), { "-d", programPath(tool) });
        ASSERT_TRUE(readelf.waitForFinished(60000)) << tool;
        ASSERT_EQ(readelf.exitCode(), 0) << tool;
        const QString dynamic = QString::fromLocal8Bit(readelf.readAllStandardOutput());
        ASSERT_TRUE(dynamic.contains("(NEEDED)")) << tool;
        EXPECT_FALSE(dynamic.contains("libQt6")) << tool << ":\n" << dynamic.toStdString();
    }
}

} // namespace
