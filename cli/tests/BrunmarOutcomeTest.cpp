// What brunmar's exit status and lines say of a build: a placement that stops the link is a
// failed build that leaves no old executable behind, an option changed by hand between two
// runs is rebuilt, as is an output whose record of options is missing, damaged or no file,
// or whose set of inputs changed, and a combining command gets every input whole.
#include "CliTestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

#include <sys/stat.h>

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

    ProgramRun brunmar(const QStringList& arguments, int timeoutMs = 120000)
    {
        return runProgram("brunmar", arguments, dir.path(), dir.path(), timeoutMs);
    }
    QString executable() const { return dir.filePath(QStringLiteral("Debug/Sum.hzx")); }
    QString record() const { return executable() + QStringLiteral(".options"); }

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

// The record beside the executable came with the project's folder and may be anything: a
// FIFO or a link to a device that never ends is refused at once, named, and the executable
// is linked again.
TEST_F(BuiltExample, ARecordThatIsNoRegularFileIsRefusedPromptly)
{
    struct Case {
        const char* what;
        bool (*make)(const QString& path);
    } cases[] = {
        { "a FIFO",
            [](const QString& path) { return ::mkfifo(QFile::encodeName(path), 0600) == 0; } },
        { "a link to a device of zeros",
            [](const QString& path) { return QFile::link(QStringLiteral("/dev/zero"), path); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(record());
        ASSERT_TRUE(c.make(record()));
        const ProgramRun run = brunmar({ "-config", "Debug", "Sum.hzp" }, 30000);
        EXPECT_EQ(run.status, 0) << run.out.toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(QStringLiteral("Cannot read "))) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(QStringLiteral("Sum.hzx.options: it is not a regular file")))
            << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(QStringLiteral("Linking Sum.hzx"))) << run.out.toStdString();
    }
}

// A file of the project is looked into by itself to learn its kind: one that is a FIFO or
// a link to a device that never ends is no document of a kind, and the build goes on.
TEST_F(BuiltExample, AProjectFileThatIsNoRegularFileIsNotWaitedOn)
{
    struct Case {
        const char* what;
        bool (*make)(const QString& path);
    } cases[] = {
        { "a FIFO",
            [](const QString& path) { return ::mkfifo(QFile::encodeName(path), 0600) == 0; } },
        { "a link to a device of zeros",
            [](const QString& path) { return QFile::link(QStringLiteral("/dev/zero"), path); } },
    };
    const QByteArray original = readFile(dir.filePath("Sum.hzp"));
    const QByteArray file = "<file Name=\"sum.s\" file_name=\"sum.s\"/>";
    ASSERT_TRUE(original.contains(file));
    QByteArray text = original;
    text.replace(file, file + "\n    <file Name=\"board.xml\" file_name=\"board.xml\"/>");
    writeFile(dir.filePath("Sum.hzp"), text);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(dir.filePath("board.xml"));
        ASSERT_TRUE(c.make(dir.filePath("board.xml")));
        const ProgramRun run = brunmar({ "-config", "Debug", "-rebuild", "Sum.hzp" }, 30000);
        EXPECT_EQ(run.status, 0) << run.out.toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(QStringLiteral("Linking Sum.hzx"))) << run.out.toStdString();
    }
}

// An output is judged by the record of what it was built with; without a whole record
// (gone, cut short, or another program's file) it is built again once, and that build
// writes the whole record, so an option added by hand is never missed.
TEST_F(BuiltExample, AnOutputWithoutAWholeRecordIsRebuiltOnce)
{
    struct Case {
        const char* what;
        std::optional<QByteArray> record; // nothing: the record is removed
    } cases[] = {
        { "removed", std::nullopt },
        { "cut after its first line", QByteArray() },
        { "foreign", QByteArray("not a record of ours\n") },
    };
    const QByteArray original = readFile(dir.filePath("Sum.hzp"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(dir.filePath("Sum.hzp"), original);
        ASSERT_EQ(brunmar({ "-config", "Debug", "Sum.hzp" }).status, 0);
        const QByteArray whole = readFile(record());
        ASSERT_TRUE(whole.contains("optimize_peepholes=")) << whole.toStdString();
        if (!c.record)
            ASSERT_TRUE(QFile::remove(record()));
        else
            writeFile(
                record(), c.record->isEmpty() ? whole.left(whole.indexOf('\n') + 1) : *c.record);
        addProjectSettings("optimize_peepholes=\"No\"");

        const ProgramRun changed = brunmar({ "-config", "Debug", "-verbose", "Sum.hzp" });
        EXPECT_EQ(changed.status, 0) << changed.out.toStdString();
        EXPECT_TRUE(changed.out.contains("Linking Sum.hzx")) << changed.out.toStdString();
        EXPECT_FALSE(changed.out.contains("'Debug/Sum.hzx' is up to date"))
            << changed.out.toStdString();
        EXPECT_TRUE(readFile(record()).contains("optimize_peepholes=No\n"));
        const ProgramRun again = brunmar({ "-config", "Debug", "-verbose", "Sum.hzp" });
        EXPECT_TRUE(again.out.contains("'Debug/Sum.hzx' is up to date")) << again.out.toStdString();
        EXPECT_FALSE(again.out.contains("Linking")) << again.out.toStdString();
    }
}

// A file taken out of the build, or put back, changes no change time, yet the executable
// made before holds what it no longer should: it is linked again, once.
TEST_F(BuiltExample, AFileExcludedFromTheBuildOrPutBackRelinks)
{
    writeFile(dir.filePath("extra.s"), "        .code\n        .keep\n        .dw 0x1234\n");
    const QByteArray original = readFile(dir.filePath("Sum.hzp"));
    const QByteArray file = "<file Name=\"sum.s\" file_name=\"sum.s\"/>";
    ASSERT_TRUE(original.contains(file));
    auto withExtra = [&](const QByteArray& settings) {
        QByteArray text = original;
        text.replace(file,
            file + "\n    <file Name=\"extra.s\" file_name=\"extra.s\">" + settings + "</file>");
        writeFile(dir.filePath("Sum.hzp"), text);
    };
    const QByteArray word("\x34\x12", 2);
    // Built on the folder's outputs as they stand, then the file's place in the build changes.
    struct Case {
        const char* what;
        QByteArray settings; // empty: the file is in the build
        bool holdsTheWord;
    } cases[] = {
        { "in the build", {}, true },
        { "excluded", "<configuration Name=\"Common\" build_exclude_from_build=\"Yes\"/>", false },
        { "put back", {}, true },
        { "removed", "-", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.settings == "-")
            writeFile(dir.filePath("Sum.hzp"), original);
        else
            withExtra(c.settings);
        const ProgramRun run = brunmar({ "-config", "Debug", "-verbose", "Sum.hzp" });
        EXPECT_EQ(run.status, 0) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains("Linking Sum.hzx")) << run.out.toStdString();
        EXPECT_EQ(readFile(executable()).contains(word), c.holdsTheWord);
        const ProgramRun again = brunmar({ "-config", "Debug", "-verbose", "Sum.hzp" });
        EXPECT_TRUE(again.out.contains("'Debug/Sum.hzx' is up to date")) << again.out.toStdString();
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

// Whatever an input's name holds, the command receives it as one argument, unchanged: no
// character of a name is read as the command line's.
TEST(BrunmarCombining, EveryInputReachesTheCommandUnchanged)
{
    const char* names[]
        = { "q\"x.txt", "cost$5.txt", "-n.txt", "it's.txt", "two  blanks.txt", "star*.txt" };
    QTemporaryDir dir;
    QByteArray files;
    QByteArray expected;
    for (const char* name : names) {
        writeFile(dir.filePath(QString::fromUtf8(name)), "x\n");
        QByteArray escaped(name);
        escaped.replace('"', "&quot;").replace('\'', "&apos;");
        files += "    <file Name=\"" + escaped + "\" file_name=\"" + escaped + "\"/>\n";
        expected += '[' + QByteArray(name) + "]\n";
    }
    writeFile(dir.filePath("args.sh"),
        "out=$1; shift; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$out\"\n");
    writeFile(dir.filePath("Pack.hzp"),
        "<!DOCTYPE Orvane_Project_File>\n<solution Name=\"Pack\" version=\"1\">\n"
        "  <configuration Name=\"Debug\"/>\n  <project Name=\"Pack\">\n"
        "    <configuration Name=\"Common\" project_directory=\"\" project_type=\"Combining\" "
        "combine_output_filepath=\"Debug/args.txt\" combine_command=\"/bin/sh args.sh "
        "$(CombiningOutputFilePath) $(CombiningRelInputPaths)\"/>\n"
            + files + "  </project>\n</solution>\n");
    const ProgramRun run
        = runProgram("brunmar", { "-config", "Debug", "Pack.hzp" }, dir.path(), dir.path());
    EXPECT_EQ(run.status, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(readFile(dir.filePath("Debug/args.txt")).toStdString(), expected.toStdString());
}

// A built-in command of a build step whose output is its own input, by any name or link,
// would remove the input before it reads it: the build fails with the refusal and the input
// stays as it was.
TEST(BrunmarBuiltins, ACommandNeverWritesItsOutputOverItsInput)
{
    const QByteArray map = "<!DOCTYPE Board_Memory_Definition_File>\n<Root name=\"T\">\n"
                           "  <RegisterGroup name=\"Port 1\">\n"
                           "    <Register name=\"P1OUT\" start=\"0x21\" size=\"1\"/>\n"
                           "  </RegisterGroup>\n</Root>\n";
    const struct {
        const char* command;
        const char* input;
        QByteArray bytes;
        const char* refusal;
    } cases[] = {
        { "cp keep.txt ./keep.txt", "keep.txt", "keep\n",
            "output file ./keep.txt is the input file keep.txt; nothing written" },
        { "xmlcp keep.xml keep.xml", "keep.xml", "<a/>\n",
            "output file keep.xml is the input file keep.xml; nothing written" },
        { "mkhdr map.xml map.h", "map.xml", map,
            "output file map.h is the input file map.xml; nothing written" },
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        writeFile(dir.filePath("a.txt"), "a\n");
        writeFile(dir.filePath(c.input), c.bytes);
        // The header's name is a link to the map it is made from.
        ASSERT_TRUE(QFile::link(dir.filePath("map.xml"), dir.filePath("map.h")));
        writeFile(dir.filePath("Pack.hzp"),
            "<!DOCTYPE Orvane_Project_File>\n<solution Name=\"Pack\" version=\"1\">\n"
            "  <configuration Name=\"Debug\"/>\n  <project Name=\"Pack\">\n"
            "    <configuration Name=\"Common\" project_directory=\"\" project_type=\"Combining\" "
            "combine_output_filepath=\"Debug/out.txt\" combine_command=\""
                + QByteArray(c.command)
                + "\"/>\n    <file Name=\"a.txt\" file_name=\"a.txt\"/>\n  </project>\n"
                  "</solution>\n");
        const ProgramRun run
            = runProgram("brunmar", { "-config", "Debug", "Pack.hzp" }, dir.path(), dir.path());
        EXPECT_EQ(run.status, 1) << c.command;
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(c.refusal)))
            << c.command << "\n"
            << run.out.toStdString() << run.err.toStdString();
        EXPECT_EQ(readFile(dir.filePath(c.input)), c.bytes) << c.command;
        EXPECT_TRUE(QFileInfo(dir.filePath("map.h")).isSymLink()) << c.command;
    }
}
