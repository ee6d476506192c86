// The script runner as a command: Echo lines on standard output, an uncaught exception
// reported with its message on standard error and a failing exit status.
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// What one finished run of the command leaves behind: its exit status and both output streams,
// kept apart so that a test can tell on which one a text arrived.
struct Result {
    int status;
    QString out;
    QString err;
};

Result esrun(const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral(ORV_ESRUN), arguments);
    p.waitForFinished(20000);
    // A crashed process has no meaningful exit code, so it becomes -1, which matches none of the
    // statuses 0, 1 and 2 that the tests expect.
    return { p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
        QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError()) };
}

TEST(EsRun, ReportsAnUncaughtThrowWithItsMessage)
{
    const Result r
        = esrun({ QStringLiteral(ORV_TEST_DATA "/scripts/uncaught.js"), QStringLiteral("first") });
    EXPECT_EQ(r.status, 1);
    // The count is 1 although two arguments were passed: the script's own path is not among the
    // arguments it sees. Lines echoed before the throw must still arrive.
    EXPECT_EQ(r.out, QStringLiteral("arguments: 1 first\n0\n1\n2\n"));
    EXPECT_EQ(r.err, QStringLiteral("Uncaught exception: value 3 out of range\n"));
}

TEST(EsRun, AThrownValueWhoseTextThrowsReportsThatException)
{
    const Result r = esrun({ QStringLiteral(ORV_TEST_DATA "/scripts/throwing-message.js") });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, QStringLiteral("before\n"));
    EXPECT_EQ(r.err, QStringLiteral("Uncaught exception: no message for you\n"));
}

TEST(EsRun, ALoadedFileThatFailsAnswersFalseAndSaysWhyOnStandardError)
{
    const QString broken = QStringLiteral(ORV_TEST_DATA "/scripts/does-not-compile.js");
    const QString throwing = QStringLiteral(ORV_TEST_DATA "/scripts/uncaught.js");
    const Result r = esrun({ QStringLiteral(ORV_TEST_DATA "/scripts/loads-each.js"), broken,
        throwing, QStringLiteral(ORV_TEST_DATA "/scripts/absent.js") });
    // Failed loads are answers to the calling script, not failures of the run, so the status stays
    // 0.
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // The throwing file echoes its own lines before its throw.
    EXPECT_EQ(r.out, QStringLiteral("false\narguments: 3 %1\n0\n1\n2\nfalse\nfalse\n").arg(broken));
    const QStringList lines = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Three files fail but only two lines are expected: the absent file gives its false without a
    // message.
    ASSERT_EQ(lines.size(), 2) << r.err.toStdString();
    // Only the start is compared, which leaves the wording of the compile error open.
    EXPECT_TRUE(
        lines[0].startsWith(QStringLiteral("load: ") + broken + QStringLiteral(": line 2: ")))
        << lines[0].toStdString();
    EXPECT_EQ(
        lines[1], QStringLiteral("load: ") + throwing + QStringLiteral(": value 3 out of range"));
}

TEST(EsRun, MissingFileIsAnError)
{
    const Result r = esrun({ QStringLiteral(ORV_TEST_DATA "/scripts/absent.js") });
    // A script that cannot be opened has its own status, distinct from the 1 of an uncaught
    // exception.
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("cannot open"))) << r.err.toStdString();
}

} // namespace
