/*
 * Tests DiffEngine, which compares two lists of lines and returns DiffChange records with line
 * numbers counted from 1. Fixed cases pin the exact records, and others aim at the line hash: two
 * different lines sharing a hash, and a line whose hash is zero. Random texts are then judged
 * against GNU diff, with applyChanges replaying the records on the left lines to rebuild the right
 * ones and count what was kept.
 */
#include "DiffTestSupport.h"

#include "ide/sourcecontrol/core/DiffEngine.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Kind = DiffChange::Kind;

// The arguments run in the order of describe's output: first and last left line, then first and
// last right line. For an insertion both left numbers name the line it follows, and for a deletion
// both right numbers do; 0 means before the first line.
DiffChange change(int a, int b, int c, int d, Kind kind)
{
    DiffChange result;
    result.firstLeft = a;
    result.lastLeft = b;
    result.firstRight = c;
    result.lastRight = d;
    result.kind = kind;
    return result;
}

QStringList numbered(int count, const QString& prefix = QStringLiteral("line "))
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines.append(prefix + QString::number(i));
    return lines;
}

// Turns records into text so that a failed comparison prints both lists in readable form, such as
// "Inserted(3,3,4,5) ".
QString describe(const QList<DiffChange>& changes)
{
    QString text;
    for (const DiffChange& c : changes)
        text += QStringLiteral("%1(%2,%3,%4,%5) ")
                    .arg(c.kind == DiffChange::Inserted     ? "Inserted"
                            : c.kind == DiffChange::Deleted ? "Deleted"
                                                            : "Changed")
                    .arg(c.firstLeft)
                    .arg(c.lastLeft)
                    .arg(c.firstRight)
                    .arg(c.lastRight);
    return text;
}

// Two different lines with one hash, found by trying short lines.
std::pair<QString, QString> collidingLines()
{
    // Maps each hash to the line that produced it. The candidates are the 17576 lines of three
    // small letters, and the search stops at the first hash seen twice.
    QHash<qint32, QString> seen;
    for (char a = 'a'; a <= 'z'; ++a) {
        for (char b = 'a'; b <= 'z'; ++b) {
            for (char c = 'a'; c <= 'z'; ++c) {
                const QString line = QString(QLatin1Char(a)) + QLatin1Char(b) + QLatin1Char(c);
                const qint32 hash = DiffEngine::lineHash(line);
                if (seen.contains(hash))
                    return { seen.value(hash), line };
                seen.insert(hash, line);
            }
        }
    }
    // Two empty strings mean that no pair was found, which the caller has to check before using
    // them.
    return {};
}

} // namespace

TEST(DiffEngine, LineHashFoldsToSixteenBits)
{
    EXPECT_EQ(DiffEngine::lineHash(QString()), 1);
    EXPECT_EQ(DiffEngine::lineHash(QStringLiteral("a")), 98);
    // The value fits a sum that starts at 1 and adds each character shifted left by 0, 7 and 14
    // bits: 1 + 97 + 12544 + 1622016 = 1634658, or 0x18F162. Its halves 0x18 and 0xF162 add up to
    // 0xF17A, which is -3718 as a signed sixteen-bit number.
    EXPECT_EQ(DiffEngine::lineHash(QStringLiteral("abc")), -3718);
    // Shifts run 0, 7, 14, 5, ...: the seventeenth character is shifted like the first.
    const QString seventeen(17, QChar(0xFFFF));
    EXPECT_GE(DiffEngine::lineHash(seventeen), -65536);
    EXPECT_LE(DiffEngine::lineHash(seventeen), 65534);
}

TEST(DiffEngine, RecordsNameTheirRanges)
{
    const QStringList ten = numbered(10);
    QStringList changedFour = ten;
    changedFour[3] = QStringLiteral("other");
    QStringList insertedAfterThree = ten;
    insertedAfterThree.insert(3, QStringLiteral("new a"));
    insertedAfterThree.insert(4, QStringLiteral("new b"));
    QStringList insertedFirst = ten;
    insertedFirst.prepend(QStringLiteral("new"));
    QStringList deletedSixSeven = ten;
    deletedSixSeven.remove(5, 2);
    QStringList appended = ten;
    appended << QStringLiteral("x") << QStringLiteral("y");
    QStringList spaced = ten;
    spaced[9] = QStringLiteral("line 10 ");
    QStringList twoIntoThree = ten;
    twoIntoThree.remove(1, 2);
    twoIntoThree.insert(1, QStringLiteral("r"));
    twoIntoThree.insert(1, QStringLiteral("q"));
    twoIntoThree.insert(1, QStringLiteral("p"));

    struct Case {
        const char* name;
        QStringList left;
        QStringList right;
        QList<DiffChange> expected;
    };
    const Case cases[] = {
        { "two empty lists", {}, {}, {} },
        { "equal lists", ten, ten, {} },
        { "empty left", {}, numbered(4), { change(0, 0, 1, 4, DiffChange::Inserted) } },
        { "empty right", numbered(3), {}, { change(1, 3, 0, 0, DiffChange::Deleted) } },
        { "one changed line", ten, changedFour, { change(4, 4, 4, 4, DiffChange::Changed) } },
        { "inserted after line 3", ten, insertedAfterThree,
            { change(3, 3, 4, 5, DiffChange::Inserted) } },
        { "inserted before the first line", ten, insertedFirst,
            { change(0, 0, 1, 1, DiffChange::Inserted) } },
        { "deleted after right line 5", ten, deletedSixSeven,
            { change(6, 7, 5, 5, DiffChange::Deleted) } },
        { "appended at the end", ten, appended, { change(10, 10, 11, 12, DiffChange::Inserted) } },
        { "white space counts", ten, spaced, { change(10, 10, 10, 10, DiffChange::Changed) } },
        { "two lines into three", ten, twoIntoThree, { change(2, 3, 2, 4, DiffChange::Changed) } },
        { "several, in order", { "a", "b", "c", "d", "e" }, { "x", "a", "c", "d", "y", "e", "z" },
            { change(0, 0, 1, 1, DiffChange::Inserted), change(2, 2, 2, 2, DiffChange::Deleted),
                change(4, 4, 5, 5, DiffChange::Inserted),
                change(5, 5, 7, 7, DiffChange::Inserted) } },
    };
    for (const Case& c : cases) {
        // A new engine for each case keeps one comparison from influencing the next.
        DiffEngine engine;
        const QList<DiffChange> got = engine.compare(c.left, c.right);
        EXPECT_EQ(describe(got), describe(c.expected)) << c.name;
    }
}

TEST(DiffEngine, LinesWithOneHashAreStillADifference)
{
    const auto [first, second] = collidingLines();
    // Fatal, because with no colliding pair the comparisons below would be of equal texts and
    // prove nothing.
    ASSERT_FALSE(first.isEmpty());
    ASSERT_EQ(DiffEngine::lineHash(first), DiffEngine::lineHash(second));

    const QStringList middle[2] = { { "a", first, "c" }, { "a", second, "c" } };
    EXPECT_EQ(describe(DiffEngine().compare(middle[0], middle[1])),
        describe({ change(2, 2, 2, 2, DiffChange::Changed) }));

    // As the last line the pair is part of the common suffix that hashes alone decide.
    const QStringList last[2] = { { "a", "b", first }, { "a", "b", second } };
    EXPECT_EQ(describe(DiffEngine().compare(last[0], last[1])),
        describe({ change(3, 3, 3, 3, DiffChange::Changed) }));

    // Matched inside the subsequence rather than the prefix or suffix.
    const QStringList inner[2] = { { "x", first, "y", "z" }, { "q", second, "r", "z" } };
    EXPECT_EQ(describe(DiffEngine().compare(inner[0], inner[1])),
        describe({ change(1, 3, 1, 3, DiffChange::Changed) }));
}

TEST(DiffEngine, LineHashingToZeroEndsItsClass)
{
    // Zero is also the end marker of the right lines' classes; a right side whose largest
    // hash is zero must not run past it.
    // The sum wraps past the sign bit and folds to zero.
    const QString zero = QChar(0xAA55) + QString(8, QChar(1)) + QChar(0xFFFF);
    // With the shifts 0, 7, 14, 5 and so on, 1 + 0xAA55 and the eight ones make 0x10000, and the
    // last character adds 0x7FFF8000. The total 0x80008000 has two halves of 0x8000, whose sum has
    // sixteen zero bits at its low end.
    ASSERT_EQ(DiffEngine::lineHash(zero), 0);
    EXPECT_EQ(describe(DiffEngine().compare({ "x" }, { zero })),
        describe({ change(1, 1, 1, 1, DiffChange::Changed) }));
    EXPECT_EQ(describe(DiffEngine().compare({ "x", zero }, { zero, zero })),
        describe({ change(1, 1, 1, 1, DiffChange::Changed) }));
}

// GNU diff is an independent judge of which lines differ: the records must turn the left
// text into the right one and keep exactly as many lines as diff's minimal script keeps.
TEST(DiffEngine, AgreesWithGnuDiffOnRandomTexts)
{
    const QString diff = QStandardPaths::findExecutable(QStringLiteral("diff"));
    if (diff.isEmpty())
        GTEST_SKIP() << "GNU diff is not installed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString paths[2]
        = { folder.filePath(QStringLiteral("left")), folder.filePath(QStringLiteral("right")) };
    // Matches diff's command lines, such as "3,5c4,6" or "2d1". The text lines of its output start
    // with "<", ">" or "-" and do not match.
    static const QRegularExpression command(QStringLiteral("^(\\d+)(?:,(\\d+))?([acd])"));

    // The fixed seed gives the same texts in every run, so the round printed on failure can be
    // repeated.
    QRandomGenerator random(5906);
    for (int round = 0; round < 200; ++round) {
        // Two to nine different words make repeated lines common, which gives many possible
        // alignments.
        const int vocabulary = 2 + random.bounded(8);
        QStringList lines[2];
        for (int side = 0; side < 2; ++side) {
            // The first 20 rounds have at most three lines a side, so empty files and tiny texts
            // come up often; later rounds go up to 59 lines.
            const int count = random.bounded(round < 20 ? 4 : 60);
            for (int i = 0; i < count; ++i)
                lines[side].append(QStringLiteral("w%1").arg(random.bounded(vocabulary)));
            // The file object is local to this loop, so its destructor writes out and closes the
            // file before diff starts.
            QFile file(paths[side]);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            for (const QString& line : lines[side])
                file.write(line.toUtf8() + '\n');
        }

        QProcess process;
        process.start(diff, { QStringLiteral("--minimal"), paths[0], paths[1] });
        ASSERT_TRUE(process.waitForFinished());
        // Starts from all left lines and takes away those that diff deletes or changes. "3,5c4"
        // takes away 5 - 3 + 1 = 3 lines, while an "a" command only adds on the right and takes
        // away none.
        int diffKeeps = int(lines[0].size());
        for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
            const QRegularExpressionMatch match = command.match(QString::fromLatin1(line));
            if (!match.hasMatch() || match.captured(3) == QLatin1String("a"))
                continue;
            const int first = match.captured(1).toInt();
            const int last = match.captured(2).isEmpty() ? first : match.captured(2).toInt();
            diffKeeps -= last - first + 1;
        }

        const QList<DiffChange> changes = DiffEngine().compare(lines[0], lines[1]);
        QStringList result;
        int unchanged = 0;
        ASSERT_TRUE(applyChanges(lines[0], lines[1], changes, result, unchanged))
            << "round " << round << ": " << describe(changes).toStdString();
        EXPECT_EQ(result, lines[1]) << "round " << round;
        // Rebuilding the right text alone would also succeed with one record replacing everything;
        // the equal count shows that the engine keeps as many lines as a minimal script.
        EXPECT_EQ(unchanged, diffKeeps) << "round " << round;
    }
}
