/*
 * Runs sorvex, which turns C source into an HTML page with coloured tokens, and checks the bytes
 * written, the exit status and the messages, which it prints on standard output. The fixture
 * converts a given source in a temporary folder and can turn the result back into plain text with
 * a separate Python script. Several tests call the conversion first to have an old output in
 * place, then make a later run fail or be killed and compare the file with that old output.
 */
#include "DoctoolsTestSupport.h"

#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>

namespace {

// convert() uses the fixed names in.c and out.html, so a second call replaces the first result,
// and shown() has to be called before the next conversion.
class SorvexTest : public ::testing::Test {
protected:
    // Converts the source and returns the HTML written.
    QByteArray convert(const QByteArray& source)
    {
        writeFile(dir.filePath("in.c"), source);
        const ProgramRun run
            = runTool("sorvex", { dir.filePath("in.c"), dir.filePath("out.html") });
        EXPECT_EQ(run.status, 0) << run.out.toStdString();
        return readFile(dir.filePath("out.html"));
    }
    // The text of the HTML as a browser shows it, by an independent reader.
    QString shown(const QString& htmlFile)
    {
        // Tags are stripped before references are decoded; the other way round, a decoded "a<b"
        // would be taken for the start of a tag. Opening the file as ASCII makes the script fail
        // on any byte above 127, so it also checks that other characters were written as
        // references.
        const ProgramRun run = runProgram("python3",
            { "-c",
                "import html, re, sys\n"
                "text = open(sys.argv[1], encoding='ascii').read()\n"
                "sys.stdout.write(html.unescape(re.sub('<[^>]*>', '', text)))\n",
                htmlFile });
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        return run.out;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(SorvexTest, ErrorsGoToStandardOutputWithStatusTen)
{
    for (const QStringList& arguments : { QStringList {}, QStringList { "only.c" } }) {
        const ProgramRun run = runTool("sorvex", arguments, dir.path());
        EXPECT_EQ(run.status, 10);
        EXPECT_EQ(run.out, "Input and output file name required\n");
    }
    const ProgramRun missing = runTool("sorvex", { "missing.c", "out.html" }, dir.path());
    EXPECT_EQ(missing.status, 10);
    EXPECT_EQ(missing.out, "Can't open missing.c\n");
    // An input that cannot be opened must not leave an empty output behind.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("out.html")));
}

TEST_F(SorvexTest, TokenClassesBecomeFontColours)
{
    struct Case {
        const char* source;
        const char* expected;
    };
    // The bytes E2 82 AC are valid UTF-8 for U+20AC, hence 8364. A lone E9 or C3 is not, and is
    // taken as one Latin-1 character, 233 or 195. The last row shows three kinds of line end
    // becoming "\n", with one added after the final line.
    const Case cases[] = {
        { "int x;", "<font color=\"#000080\"><b>int</b></font><font color=\"#000000\"> x</font>" },
        { "s = \"a<b\";", "<font color=\"#ff0000\">&quot;a&lt;b&quot;</font>" },
        { "#include <x.h>", "<font color=\"#008080\">#include</font>" },
        { "a && b", "<pre>a <font color=\"#000000\">&amp;&amp;</font>" },
        { "/* a\n b\n c */ x",
            "<font color=\"#008000\"><i>/* a\n b\n c */</i></font>"
            "<font color=\"#000000\"> x\n</font>" },
        // Plain text after a line that ended in a keyword stays in its span.
        { "int\nx", "<font color=\"#000080\"><b>int\nx\n</b></font></pre>" },
        { "caf\xc3", "caf&#195;" },
        { "\xe2\x82\xac \xc3\xa9", "&#8364; &#233;" },
        { "caf\xe9", "caf&#233;" },
        { "a\r\nb\rc", "a\nb\nc\n" },
    };
    for (const Case& c : cases) {
        const QByteArray html = convert(c.source);
        EXPECT_TRUE(html.startsWith("<html><pre>") && html.endsWith("</pre></html>")) << c.source;
        EXPECT_TRUE(html.contains(c.expected)) << c.source << "\n" << html.toStdString();
    }
    EXPECT_EQ(convert(""), "<html><pre></pre></html>");
    // A comment over three lines stays in a single span and is not opened again on each line.
    EXPECT_EQ(convert("/* a\n b\n c */").count("<font color=\"#008000\"><i>"), 1);
}

TEST_F(SorvexTest, StrippedOutputGivesTheSourceBack)
{
    const QByteArray sample = readFile(ORV_TEST_DATA "/sample.c");
    // Guards the comparison below, which would prove nothing for an empty sample.
    ASSERT_FALSE(sample.isEmpty());
    convert(sample);
    EXPECT_EQ(shown(dir.filePath("out.html")), QString::fromLatin1(sample));

    // A single line of 19200 characters, 24 repeated 800 times, without a line end. The expected
    // text has one because sorvex ends the last line itself.
    const QByteArray longLine = QByteArray("x = \"a<b\" + 12; /* c */ ").repeated(800).left(20000);
    convert(longLine);
    EXPECT_EQ(shown(dir.filePath("out.html")), QString::fromLatin1(longLine + "\n"));
}

TEST_F(SorvexTest, RefusesToWriteOverItsInputAndKeepsTheOldOutputOnAFailedWrite)
{
    const QByteArray source = "int main(void) { return 0; }\n";
    writeFile(dir.filePath("x.c"), source);
    ASSERT_TRUE(QFile::link(dir.filePath("x.c"), dir.filePath("link.c")));
    // Three spellings of one file: the same name, the same name with "./", and a symlink.
    for (const char* output : { "x.c", "./x.c", "link.c" }) {
        const ProgramRun run = runTool("sorvex", { "x.c", output }, dir.path());
        EXPECT_EQ(run.status, 10) << output;
        EXPECT_EQ(run.out, QStringLiteral("Input and output are the same file: %1\n").arg(output));
        EXPECT_EQ(readFile(dir.filePath("x.c")), source) << output;
    }

    // A write that the file size limit stops (as a full disk would) leaves the old output.
    const QByteArray old = convert(source);
    writeFile(dir.filePath("big.c"), QByteArray("int x; /* a comment */\n").repeated(4000));
    // The limit is 8 blocks of 1024 bytes, and the source alone has 92000. XFSZ is ignored so that
    // the write returns an error instead of the signal ending the program.
    const ProgramRun limited = runProgram("bash",
        { "-c", "trap '' XFSZ; ulimit -f 8; exec \"$0\" big.c out.html", programPath("sorvex") },
        dir.path());
    EXPECT_EQ(limited.status, 10);
    EXPECT_EQ(limited.out,
        QStringLiteral("Can't write out.html: %1\n")
            .arg(QString::fromLocal8Bit(std::strerror(EFBIG))));
    EXPECT_EQ(readFile(dir.filePath("out.html")), old);
    // Hidden files are listed too, so a temporary with a leading dot would show. in.c is there
    // from convert().
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
        QStringList({ "big.c", "in.c", "link.c", "out.html", "x.c" }))
        << "no partial file is left";
}

// An output that names a device, directly or through a link, is written into: the device
// stays what it was, and "/dev/null" discards.
TEST_F(SorvexTest, AnOutputThatNamesADeviceIsWrittenIntoAndStaysADevice)
{
    // A private copy of the null device, so that no fault can touch the system's own.
    const QString node = dir.filePath("null");
    if (::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "making a device node needs the superuser";
    writeFile(dir.filePath("x.c"), "int x;\n");
    ASSERT_TRUE(QFile::link(node, dir.filePath("null.html")));
    for (const QString& output : { node, dir.filePath("null.html") }) {
        const ProgramRun run = runTool("sorvex", { "x.c", output }, dir.path());
        EXPECT_EQ(run.status, 0) << output.toStdString() << run.out.toStdString();
        struct stat status { };
        ASSERT_EQ(::stat(QFile::encodeName(node).constData(), &status), 0);
        EXPECT_TRUE(S_ISCHR(status.st_mode)) << output.toStdString();
    }
    // The link itself must survive; replacing it with a regular file would also have ended in
    // status 0.
    EXPECT_TRUE(QFileInfo(dir.filePath("null.html")).isSymLink());
    EXPECT_EQ(QDir(dir.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        QStringList({ "null", "null.html", "x.c" }));
}

TEST_F(SorvexTest, LinesAcrossReadBoundariesConvertAsOne)
{
    // The "\r\n" straddles the reader's 64 KiB buffers, and a long line spans several.
    const QByteArray first = QByteArray("a").repeated(65535);
    const QByteArray html = convert(first + "\r\nb\n" + QByteArray("c").repeated(200000));
    EXPECT_EQ(shown(dir.filePath("out.html")),
        QString::fromLatin1(first + "\nb\n" + QByteArray("c").repeated(200000) + "\n"));
    // One line end for each of the three lines. Treating the split pair as two, or breaking the
    // long line, would give more.
    EXPECT_EQ(html.count('\n'), 3);
}

TEST_F(SorvexTest, AKillAtAnyPointLeavesTheOldOutputOrTheWholeNewOne)
{
    const QByteArray old = convert("int old;\n");
    const QByteArray source
        = QByteArray("int f(int x) { return x * 2; } /* c */\n").repeated(60000);
    writeFile(dir.filePath("big.c"), source);
    // An undisturbed run gives the complete result to compare with.
    const ProgramRun whole
        = runTool("sorvex", { dir.filePath("big.c"), dir.filePath("whole.html") });
    ASSERT_EQ(whole.status, 0);
    const QByteArray complete = readFile(dir.filePath("whole.html"));
    int killed = 0;
    for (int delay = 0; delay <= 400; delay += 25) {
        writeFile(dir.filePath("out.html"), old);
        QProcess sorvex;
        sorvex.start(programPath("sorvex"), { dir.filePath("big.c"), dir.filePath("out.html") });
        ASSERT_TRUE(sorvex.waitForStarted());
        QThread::msleep(delay);
        // SIGKILL cannot be caught, so the program has no chance to tidy up. A run that ended
        // before the delay is not counted and must have left the complete output.
        if (sorvex.state() == QProcess::Running) {
            ::kill(pid_t(sorvex.processId()), SIGKILL);
            ++killed;
        }
        sorvex.waitForFinished();
        const QByteArray now = readFile(dir.filePath("out.html"));
        EXPECT_TRUE(now == old || now == complete)
            << "killed after " << delay << " ms: " << now.size() << " bytes";
    }
    // Without a few real kills the loop would have tested nothing but finished runs.
    EXPECT_GE(killed, 3) << "the conversion ran long enough to be killed";
}
