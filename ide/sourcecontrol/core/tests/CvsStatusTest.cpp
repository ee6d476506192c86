/*
 * Checks how the output of cvs status and cvs editors becomes entries in a CVSDirectoryStatus, a
 * table keyed by file name. parseCvsStatus stores an entry for each record it accepts and returns
 * a list of problems, while parseCvsEditors sets checkedOut on entries that are already there. A
 * status record overwrites the whole entry, so the editors have to be parsed after the status or
 * their flags are lost. The input comes from a fixture file or from short texts held in the tests.
 */
#include "ide/sourcecontrol/core/CvsStatus.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QList<QByteArray> fixtureLines(const char* name)
{
    // ORV_TEST_DATA has to be a string literal set by the build, since it is joined to "/" at
    // compile time.
    QFile file(QStringLiteral(ORV_TEST_DATA "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    QList<QByteArray> lines = text.split('\n');
    // A text ending in a newline splits into one empty piece too many: "a\nb\n" gives "a", "b" and
    // "". Only that last piece is dropped, so blank lines inside the fixture still reach the
    // parser.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QList<QByteArray> linesOf(const char* text)
{
    return QByteArray(text).split('\n');
}

} // namespace

TEST(CvsStatus, StatesOfARealLookingDirectory)
{
    CVSDirectoryStatus files;
    EXPECT_TRUE(parseCvsStatus(files, fixtureLines("cvs-status.txt")).isEmpty());

    struct Row {
        const char* name;
        bool different;
        bool old;
        const char* repository;
    };
    const Row rows[] = {
        { "a.c", false, false, "/srv/repo/mod/a.c,v" },
        { "two words.c", true, false, "/srv/repo/mod/two words.c,v" },
        { "conflict.c", true, false, "/srv/repo/mod/conflict.c,v" },
        { "merge.c", true, true, "/srv/repo/mod/merge.c,v" },
        { "gone.c", false, true, "/srv/repo/mod/gone.c,v" },
        { "patch.c", false, true, "/srv/repo/mod/patch.c,v" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto entry = files.constFind(QString::fromLatin1(row.name));
        // This has to be fatal, because the lines below dereference the iterator.
        ASSERT_NE(entry, files.cend());
        EXPECT_EQ(entry->different, row.different);
        EXPECT_EQ(entry->old, row.old);
        EXPECT_EQ(entry->repositoryPath, QLatin1String(row.repository));
        EXPECT_FALSE(entry->checkedOut);
    }
    // Added, removed and unknown files are not under CVS.
    EXPECT_EQ(files.size(), 6);
}

TEST(CvsStatus, ARecordReplacesTheEntryAndOthersStay)
{
    CVSDirectoryStatus files;
    // This flag is set beforehand to show that the new record does not merge with the old entry.
    files[QStringLiteral("a.c")].checkedOut = true;
    files[QStringLiteral("b.c")].repositoryPath = QStringLiteral("/r/b.c,v");
    parseCvsStatus(
        files, linesOf("File: a.c\tStatus: Needs Patch\n   Repository revision:\t1.2\t/r/a.c,v"));
    EXPECT_TRUE(files[QStringLiteral("a.c")].old);
    EXPECT_FALSE(files[QStringLiteral("a.c")].checkedOut);
    EXPECT_EQ(files[QStringLiteral("b.c")].repositoryPath, QLatin1String("/r/b.c,v"));
}

TEST(CvsStatus, MalformedRecordsAreNamedAndLeftOut)
{
    struct Case {
        const char* text;
        const char* problem;
    };
    // In the last case the repository line has no tab and does not count, so the next "File:" line
    // closes the record of a.c while it is still incomplete.
    const Case cases[] = {
        { "File: cut.c\tStatus: Up-to-date\n   Working revision:\t1.1",
            "the status of \"cut.c\" ends before its repository revision" },
        { "File: \tStatus: Up-to-date\n   Repository revision:\t1.1\t/r/x,v",
            "line 1: \"File:\" names no file" },
        { "File: a.c\tStatus: Up-to-date\n   Repository revision: no tab\n"
          "File: b.c\tStatus: Up-to-date",
            "the status of \"a.c\" ends before its repository revision" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CVSDirectoryStatus files;
        const QStringList problems = parseCvsStatus(files, linesOf(c.text));
        ASSERT_FALSE(problems.isEmpty());
        EXPECT_EQ(problems.first(), QLatin1String(c.problem));
        EXPECT_FALSE(files.contains(QStringLiteral("a.c")));
        EXPECT_FALSE(files.contains(QStringLiteral("cut.c")));
        EXPECT_FALSE(files.contains(QString()));
    }
}

TEST(CvsStatus, EditorsFromThisDirectoryCheckOutWhoeverEdits)
{
    CVSDirectoryStatus files;
    // Indexing alone creates a default entry; without one, parseCvsEditors would pass the file
    // over, as it does x.c.
    files[QStringLiteral("a.c")];
    files[QStringLiteral("b.c")];
    files[QStringLiteral("c.c")];
    // The fields are file, user, date, host and directory, separated by tabs. For a.c the trailing
    // slash of the directory makes no difference, b.c is edited elsewhere, and the line for c.c
    // stops before its directory.
    parseCvsEditors(QStringLiteral("/work/mod"), files,
        linesOf("a.c\tsomeone\tSun Dec 27 13:45:16 2026 -0000\thost\t/work/mod/\n"
                "b.c\tme\tSun Dec 27 13:45:16 2026 -0000\thost\t/elsewhere/mod\n"
                "\tme\tSun Dec 27 13:45:16 2026 -0000\thost\t/work/mod\n"
                "c.c\tme\tdate\thost\n"
                "x.c\tme\tdate\thost\t/work/mod"));
    EXPECT_TRUE(files[QStringLiteral("a.c")].checkedOut);
    EXPECT_FALSE(files[QStringLiteral("b.c")].checkedOut);
    EXPECT_FALSE(files[QStringLiteral("c.c")].checkedOut);
    EXPECT_FALSE(files.contains(QStringLiteral("x.c")));
}
