// What brunmar's exit status and lines say of a build: a placement that stops the link is a
// failed build that leaves no old executable behind, an option changed by hand between two
// runs is rebuilt, and a combining command gets every input whole.
#include "CliTestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The example solution in a folder of its own, built once in Debug.
class BuiltExample : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : { "Sum.hzp", "sum.s" })
            ASSERT_TRUE(QFile::copy(QStringLiteral(ORV_EXAMPLES_DIR "/") + QLatin1String(name),
                dir.filePath(QLatin1String(name))));
        const ProgramRun first = brunmar({ "-config", "Debug", "Sum.hzp" });
        ASSERT_EQ(first.status, 0) << first.out.toStdString() << first.err.toStdString();
        ASSERT_TRUE(QFileInfo::exists(executable()));
        // The sources and outputs alike older than anything the test writes after them.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-10);
        for (QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(before, QFileDevice::FileModificationTime));
        }
    }

    ProgramRun brunmar(const QStringList& arguments)
    {
        return runProgram("brunmar", arguments, dir.path(), dir.path());
    }
    QString executable() const { return dir.filePath(QStringLiteral("Debug/Sum.hzx")); }

    // The project's "Common" settings of the solution file, as a user edits them by hand.
    void addProjectSettings(const QByteArray& attributes)
    {
        const QString path = dir.filePath(QStringLiteral("Sum.hzp"));
        QByteArray text = readFile(path);
        const QByteArray type = "project_type=\"Executable\"";
        ASSERT_TRUE(text.contains(type));
        text.replace(type, type + ' ' + attributes);
        writeFile(path, text);
    }

    QTemporaryDir dir;
};

} // namespace

// Each placement error stops the link: the build fails with status 1, says why, and the
// executable of the earlier build is gone, so nothing downloads it as this build's.
TEST_F(BuiltExample, APlacementErrorFailsTheBuildAndLeavesNoOldExecutable)
{
    const QByteArray fullSegment
        = "<Root name=\"Board\"><MemorySegment name=\"FULL\" start=\"0x200\" size=\"0x100\">"
          "<ProgramSection name=\"LOW\" start=\"0x200\" size=\"0x100\"/>"
          "<ProgramSection name=\"MOV\"/></MemorySegment></Root>\n";
    struct Case {
        const char* settings;
        const char* file;
        QByteArray content;
        const char* rebuild;
        QString message;
    } cases[] = {
        { "linker_memory_map_file=\"mm.xml\"", nullptr, {}, nullptr,
            "memory map file is required." },
        // The form most XML editors write: the parser's reason is given with its line.
        { "linker_memory_map_file=\"mm.xml\"", "mm.xml",
            "<?xml version=\"1.0\"?>\n<Root name=\"Board\"/>\n", "-rebuild",
            "Cannot load memory map file: mm.xml (bad tagName on line 1)" },
        { "linker_section_placement_file=\"sp.xml\"", "sp.xml",
            "<Root><MemorySegment name=\"RAM\"></Root>\n", nullptr,
            "Cannot load section placement file: sp.xml (tagName mismatch on line 1)" },
        { "linker_memory_map_file=\"mm.xml\"", "mm.xml", fullSegment, "-rebuild",
            "no free space in segment FULL for sections MOV" },
    };
    const QString original = QString::fromLatin1(readFile(dir.filePath("Sum.hzp")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        writeFile(dir.filePath("Sum.hzp"), original.toLatin1());
        ProgramRun good = brunmar({ "-config", "Debug", "Sum.hzp" });
        ASSERT_EQ(good.status, 0) << good.out.toStdString();
        ASSERT_TRUE(QFileInfo::exists(executable()));
        addProjectSettings(c.settings);
        if (c.file)
            writeFile(dir.filePath(QLatin1String(c.file)), c.content);
        QStringList arguments { "-config", "Debug" };
        if (c.rebuild)
            arguments.append(QLatin1String(c.rebuild));
        arguments.append("Sum.hzp");
        const ProgramRun run = brunmar(arguments);
        EXPECT_EQ(run.status, 1) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(c.message + u'\n')) << run.out.toStdString();
        EXPECT_FALSE(QFileInfo::exists(executable()));
        QFile::remove(dir.filePath("mm.xml"));
        QFile::remove(dir.filePath("sp.xml"));
    }
}

// What the executable and the object were built with is known to the next run: an option
// added to the solution file by hand rebuilds what it enters, once, and says why.
TEST_F(BuiltExample, AnOptionEditedByHandBetweenTwoRunsIsRebuilt)
{
    const ProgramRun unchanged = brunmar({ "-config", "Debug", "-verbose", "Sum.hzp" });
    ASSERT_EQ(unchanged.status, 0);
    EXPECT_TRUE(unchanged.out.contains("'Debug/Sum.hzx' is up to date"))
        << unchanged.out.toStdString();
    EXPECT_FALSE(unchanged.out.contains("Linking")) << unchanged.out.toStdString();

    struct Case {
        const char* settings;
        const char* rebuilt;
        const char* untouched;
        const char* reason;
    } cases[] = {
        { "optimize_peepholes=\"No\"", "Linking Sum.hzx", "Assembling sum.s",
            "Peephole Optimization property has changed." },
        { "build_debug_information=\"No\"", "Assembling sum.s", nullptr,
            "Include Debug Information property has changed." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        addProjectSettings(c.settings);
        const ProgramRun changed = brunmar({ "-config", "Debug", "-verbose", "Sum.hzp" });
        EXPECT_EQ(changed.status, 0) << changed.out.toStdString();
        EXPECT_TRUE(changed.out.contains(QLatin1String(c.rebuilt))) << changed.out.toStdString();
        EXPECT_TRUE(changed.out.contains(QLatin1String(c.reason))) << changed.out.toStdString();
        if (c.untouched) {
            EXPECT_FALSE(changed.out.contains(QLatin1String(c.untouched)))
                << changed.out.toStdString();
        }
        const ProgramRun again = brunmar({ "-config", "Debug", "-verbose", "Sum.hzp" });
        EXPECT_EQ(again.status, 0);
        EXPECT_TRUE(again.out.contains("'Debug/Sum.hzx' is up to date")) << again.out.toStdString();
        EXPECT_FALSE(again.out.contains("Linking")) << again.out.toStdString();
    }
}

// A combining command receives each input as one argument, also an input whose name holds
// a blank.
TEST(BrunmarCombining, AnInputWithABlankReachesTheCommandWhole)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("a.txt"), "A\n");
    writeFile(dir.filePath("f 2.txt"), "F2\n");
    writeFile(dir.filePath("join.sh"), "out=$1; shift; cat \"$@\" > \"$out\"\n");
    writeFile(dir.filePath("Pack.hzp"),
        "<!DOCTYPE Orvane_Project_File>\n<solution Name=\"Pack\" version=\"1\">\n"
        "  <configuration Name=\"Debug\"/>\n  <project Name=\"Pack\">\n"
        "    <configuration Name=\"Common\" project_directory=\"\" project_type=\"Combining\" "
        "combine_output_filepath=\"Debug/pack.txt\" combine_command=\"/bin/sh join.sh "
        "$(CombiningOutputFilePath) $(CombiningRelInputPaths)\"/>\n"
        "    <file Name=\"a.txt\" file_name=\"a.txt\"/>\n"
        "    <file Name=\"f 2.txt\" file_name=\"f 2.txt\"/>\n  </project>\n</solution>\n");
    const ProgramRun run
        = runProgram("brunmar", { "-config", "Debug", "Pack.hzp" }, dir.path(), dir.path());
    EXPECT_EQ(run.status, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(readFile(dir.filePath("Debug/pack.txt")), "A\nF2\n");
}
