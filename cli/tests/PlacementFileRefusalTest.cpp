// A placement file that a project names and that the build cannot read as a file of its own
// (a FIFO, a device): the build says which file and why, fails, and waits on nothing,
// rather than linking as if no file were named.
#include "CliTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

// A file that cannot be opened gives a marker text, which fails the caller's search for the
// project type and cannot be taken for an empty file.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// Each case copies the example into a fresh folder, adds one setting to its project, puts a file
// of the refused kind under the name in that setting and runs the Debug build. The build has to
// end with status 1, print the file's name with the cause, and leave no linked executable.
TEST(PlacementFileRefusal, AFileTheReadPathRefusesIsNamedWithItsCauseAndFailsTheBuild)
{
    // A plain open of a FIFO for reading blocks until a writer opens it, and none does here. The
    // mode lets the owner read and write, so the refusal comes from the kind of file and not from
    // its permissions.
    const auto fifo = [](const QString& path) {
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    };
    // /dev/zero has no end, so a build that read through this link to the end of the file would
    // not finish.
    const auto zeros
        = [](const QString& path) { return QFile::link(QStringLiteral("/dev/zero"), path); };
    struct Case {
        const char* what;
        const char* setting;
        const char* file;
        std::function<bool(const QString&)> make;
        // The file appears here as the setting spells it, without its folder.
        QString said;
    } cases[] = {
        { "a section placement file that is a FIFO", "linker_section_placement_file=\"sp.xml\"",
            "sp.xml", fifo,
            "Cannot load section placement file: sp.xml (the file cannot be read: it is not a "
            "regular file)" },
        { "a memory map file that is a FIFO", "linker_memory_map_file=\"mm.xml\"", "mm.xml", fifo,
            "Cannot load memory map file: mm.xml (the file cannot be read: it is not a regular "
            "file)" },
        { "a memory map file that is a link to a device", "linker_memory_map_file=\"mm.xml\"",
            "mm.xml", zeros,
            "Cannot load memory map file: mm.xml (the file cannot be read: it is not a regular "
            "file)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        for (const char* name : { "Sum.hzp", "sum.s" })
            ASSERT_TRUE(QFile::copy(QStringLiteral(ORV_EXAMPLES_DIR "/") + QLatin1String(name),
                dir.filePath(QLatin1String(name))));
        QByteArray solution = fileBytes(dir.filePath(QStringLiteral("Sum.hzp")));
        const QByteArray type = "project_type=\"Executable\"";
        // If the example no longer held this text, the replacement would change nothing and the
        // build would run with no such file named.
        ASSERT_TRUE(solution.contains(type));
        // Keeps the attribute and adds the setting after it on the same element, as in
        // project_type="Executable" linker_memory_map_file="mm.xml".
        solution.replace(type, type + ' ' + c.setting);
        {
            // The block ends the file's life, which flushes and closes it before the build reads
            // the solution.
            QFile file(dir.filePath(QStringLiteral("Sum.hzp")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(solution);
        }
        ASSERT_TRUE(c.make(dir.filePath(QLatin1String(c.file))));
        // Thirty seconds replace the default two minutes, to bound a build that waits on the file.
        // A run that times out keeps status -1, so it fails the check for 1 below. The case's
        // folder also serves as HOME, so no settings carry over from another case.
        const ProgramRun run = runProgram(
            "brunmar", { "-config", "Debug", "Sum.hzp" }, dir.path(), dir.path(), 30000);
        EXPECT_EQ(run.status, 1) << run.out.toStdString() << run.err.toStdString();
        // The added line end means that nothing may follow the cause on its line.
        EXPECT_TRUE(run.out.contains(c.said + u'\n')) << run.out.toStdString();
        // Neither a link with the placement left out nor the text for a file not named.
        EXPECT_FALSE(run.out.contains(QStringLiteral("has not been placed")))
            << run.out.toStdString();
        EXPECT_FALSE(run.out.contains(QStringLiteral("memory map file is required.")))
            << run.out.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Debug/Sum.hzx"))));
    }
}

// The build's own commands and its package update read files that the project names: one
// that is a FIFO is named with the cause, and the build fails at once.
TEST(PlacementFileRefusal, TheBuildsOwnCommandsNameAFileTheyCannotReadWithItsCause)
{
    // Each case brings a whole project element, which is placed in the same solution text below.
    // The first three name their file in a linker post-build command, the last as the package of a
    // staging project. The messages give full paths, so %1 stands for the case's temporary folder,
    // known only once the loop creates it.
    struct Case {
        const char* what;
        QByteArray project;
        const char* fifo;
        const char* said;
    } cases[] = {
        { "xmlcp of a FIFO",
            "<project Name=\"Sum\">\n"
            "    <configuration Name=\"Common\" project_directory=\"\" project_type=\"Executable\""
            " linker_post_build_command=\"xmlcp in.xml out.xml\"/>\n"
            "    <file Name=\"sum.s\" file_name=\"sum.s\"/>\n  </project>",
            "in.xml", "xmlpp failed %1/in.xml: it is not a regular file" },
        { "xmlcp of a file that is not there",
            "<project Name=\"Sum\">\n"
            "    <configuration Name=\"Common\" project_directory=\"\" project_type=\"Executable\""
            " linker_post_build_command=\"xmlcp in.xml out.xml\"/>\n"
            "    <file Name=\"sum.s\" file_name=\"sum.s\"/>\n  </project>",
            nullptr, "xmlpp failed %1/in.xml: no such file" },
        { "mkhdr of a FIFO",
            "<project Name=\"Sum\">\n"
            "    <configuration Name=\"Common\" project_directory=\"\" project_type=\"Executable\""
            " linker_post_build_command=\"mkhdr map.xml io.h T\"/>\n"
            "    <file Name=\"sum.s\" file_name=\"sum.s\"/>\n  </project>",
            "map.xml", "mkhdr failed to load %1/map.xml: it is not a regular file" },
        { "a package that is a FIFO",
            "<project Name=\"Stage\">\n"
            "    <configuration Name=\"Common\" project_directory=\"\" project_type=\"Staging\""
            " stage_package_filepath=\"$(ProjectDir)/out.hzq\""
            " stage_package_member_name=\"a.txt\"/>\n"
            "    <file Name=\"a.txt\" file_name=\"a.txt\"/>\n  </project>",
            "out.hzq", "Cannot read package file %1/out.hzq: it is not a regular file" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        // Both sum.s and a.txt are put in place for each case, though a project lists just one of
        // them, so the set-up needs no branch.
        ASSERT_TRUE(QFile::copy(
            QStringLiteral(ORV_EXAMPLES_DIR "/sum.s"), dir.filePath(QStringLiteral("sum.s"))));
        {
            QFile file(dir.filePath(QStringLiteral("a.txt")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("A\n");
        }
        {
            QFile file(dir.filePath(QStringLiteral("Build.hzp")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("<!DOCTYPE Orvane_Project_File>\n<solution Name=\"Build\" version=\"1\">\n"
                       "  <configuration Name=\"Debug\"/>\n  "
                + c.project + "\n</solution>\n");
        }
        // A null name marks the case whose input has to stay absent, where the expected cause is a
        // missing file.
        if (c.fifo) {
            const QByteArray fifo = QFile::encodeName(dir.filePath(QLatin1String(c.fifo)));
            ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
        }
        const ProgramRun run = runProgram(
            "brunmar", { "-config", "Debug", "Build.hzp" }, dir.path(), dir.path(), 30000);
        EXPECT_EQ(run.status, 1) << run.out.toStdString() << run.err.toStdString();
        // With the folder /tmp/x the first case expects "xmlpp failed /tmp/x/in.xml: it is not a
        // regular file".
        const QString said = QString::fromLatin1(c.said).arg(dir.path());
        EXPECT_TRUE(run.out.contains(said + u'\n')) << run.out.toStdString();
    }
}
