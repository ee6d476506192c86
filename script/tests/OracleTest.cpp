// Scripts whose printed output must match an independent ECMAScript engine: the expected
// files were produced by Duktape, and when `duk` is installed the test asks it again.
#include "ScriptHarness.h"
#include "testsupport/Oracles.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Returns an empty string for a file that cannot be opened as well as for an empty one; the test
// below rejects both.
QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// Adds nothing to the base class; it carries the script's base name as the parameter.
class Oracle : public ::testing::TestWithParam<const char*> { };

TEST_P(Oracle, OutputMatchesTheReferenceEngine)
{
    const QString base = QStringLiteral(ORV_TEST_DATA "/oracle/") + QLatin1String(GetParam());
    const QString source = readText(base + QStringLiteral(".js"));
    const QString expected = readText(base + QStringLiteral(".out"));
    ASSERT_FALSE(source.isEmpty());
    ASSERT_FALSE(expected.isEmpty());

    ScriptHarness h;
    const ESCompletion c = h.run(source);
    ASSERT_EQ(c.type, ESCompletionNormal) << h.messageOf(c.value).toStdString();
    const QString ours = h.echoedText();
    // The stored output is compared before duk is looked for, so a mismatch is reported even where
    // duk is not installed.
    EXPECT_EQ(ours.toStdString(), expected.toStdString());

    const QString duk = QStandardPaths::findExecutable(QStringLiteral("duk"));
    ORV_REQUIRE_ORACLE(!duk.isEmpty(), "duk");
    QProcess process;
    process.start(duk, { base + QStringLiteral(".js") });
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()).toStdString(), ours.toStdString());
}

// Each name stands for a pair of files in the oracle directory, the script in .js and its expected
// output in .out; a new name needs both.
INSTANTIATE_TEST_SUITE_P(Scripts, Oracle, ::testing::Values("expressions", "language", "programs"));

} // namespace
