/*
 * Runs the commands the build system carries out itself (cp, rm, chmod, xmlcp and mkhdr) on real
 * files in the test's directory, and checks the shell text exported for them. Most tests go
 * through run(), which gives the words to executeBuiltinCommand with dir() as working directory
 * and hands back the error text; the checks then read the results from disk. The export test takes
 * the other path: it joins the exported lines into a script, lets /bin/sh execute it and looks at
 * what the script left behind.
 */
#include "ToolChainFixture.h"

#include "core/tests/FileSizeLimit.h"

#include <QDate>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// A file that can't be opened reads as an empty string, just like an empty file, so a missing
// output shows up as a mismatch with the expected text.
QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

// Looks at the owner's write bit instead of asking whether this process may write, because the
// superuser may write even where the bit is cleared.
bool writable(const QString& path)
{
    return QFileInfo(path).permissions() & QFileDevice::WriteOwner;
}

} // namespace

class BuiltinTest : public ToolChainTest {
protected:
    // An empty result means success, but also that the words were not a built-in command; pass
    // taken to tell the two apart.
    QString run(const QStringList& words, bool* taken = nullptr)
    {
        QString error;
        const bool builtin = system.executeBuiltinCommand(dir(), words, error);
        if (taken)
            *taken = builtin;
        return error;
    }
};

TEST_F(BuiltinTest, CopyOverReadOnlyAndIntoDirectory)
{
    writeFile(dir() + "/src.txt", "source\n");
    ::chmod(QFile::encodeName(dir() + "/src.txt").constData(), 0640);
    // The target starts as 0444 and the source as 0640, so equal permissions afterwards show that
    // the copy took over the source's mode along with its text.
    writeFile(dir() + "/dst.txt", "old\n");
    ::chmod(QFile::encodeName(dir() + "/dst.txt").constData(), 0444);
    EXPECT_EQ(run({ "cp", "src.txt", "dst.txt" }), "");
    EXPECT_EQ(readText(dir() + "/dst.txt"), "source\n");
    EXPECT_EQ(
        QFileInfo(dir() + "/dst.txt").permissions(), QFileInfo(dir() + "/src.txt").permissions());

    QDir().mkpath(dir() + "/out");
    // When the target is an existing directory, the copy goes inside it under the source's own
    // file name, here out/src.txt.
    EXPECT_EQ(run({ "cp", "src.txt", dir() + "/out" }), "");
    EXPECT_EQ(readText(dir() + "/out/src.txt"), "source\n");
}

TEST_F(BuiltinTest, FailuresAndWordsThatAreNotBuiltIn)
{
    writeFile(dir() + "/dst.txt", "old\n");
    // A failed copy must not leave the old target behind: dst.txt held text before the call and is
    // gone after it.
    EXPECT_EQ(run({ "cp", "missing.txt", "dst.txt" }), "cp failed");
    EXPECT_FALSE(QFileInfo::exists(dir() + "/dst.txt"));
    EXPECT_EQ(run({ "cp", "only-one" }), "cp failed");
    EXPECT_EQ(run({ "rm", "missing.txt" }), "rm failed");
    EXPECT_EQ(run({ "chmod", "-w", "missing.txt" }), "chmod failed");
    // The file was named relative to the working directory, but the message gives its full path.
    EXPECT_EQ(run({ "xmlcp", "missing.xml", "out.xml", "" }),
        "xmlpp failed " + dir() + "/missing.xml: no such file");
    // Starts as true so that the checks below show the call really reported false. Command names
    // are case-sensitive: CP is not cp.
    bool taken = true;
    EXPECT_EQ(run({ "CP", "a", "b" }, &taken), "");
    EXPECT_FALSE(taken);
    EXPECT_EQ(run({ "make" }, &taken), "");
    EXPECT_FALSE(taken);
}

TEST_F(BuiltinTest, ChmodAndRemove)
{
    writeFile(dir() + "/f", "x");
    EXPECT_EQ(run({ "chmod", "-w", "f" }), "");
    EXPECT_FALSE(writable(dir() + "/f"));
    EXPECT_EQ(run({ "chmod", "+w", "f" }), "");
    EXPECT_TRUE(writable(dir() + "/f"));
    // A mode without a sign acts like "-w" here. The step before made the file writable, so the
    // cleared bit can only come from this call.
    EXPECT_EQ(run({ "chmod", "w", "f" }), "");
    EXPECT_FALSE(writable(dir() + "/f"));
    // Read-only or not, and from anywhere when the path is absolute.
    QString error;
    EXPECT_TRUE(system.executeBuiltinCommand("/nonexistent", { "rm", dir() + "/f" }, error));
    EXPECT_EQ(error, "");
    EXPECT_FALSE(QFileInfo::exists(dir() + "/f"));
}

TEST_F(BuiltinTest, XmlCopyPreprocesses)
{
    // The last word of the command defines BOARD, so the content of the ifdef is kept and $(BOARD)
    // inside the attribute becomes F149.
    writeFile(
        dir() + "/in.xml", "<root><ifdef name=\"BOARD\"><board name=\"$(BOARD)\"/></ifdef></root>");
    EXPECT_EQ(run({ "xmlcp", "in.xml", "out.xml", "BOARD=F149" }), "");
    const QString text = readText(dir() + "/out.xml");
    EXPECT_TRUE(text.contains("<board name=\"F149\"/>")) << text;
    QProcess lint;
    // Needs xmllint on the search path; if it can't be started, waitForFinished returns false and
    // the test stops there.
    lint.start("xmllint", { "--noout", dir() + "/out.xml" });
    ASSERT_TRUE(lint.waitForFinished());
    EXPECT_EQ(lint.exitCode(), 0);
}

TEST_F(BuiltinTest, XmlCopyThatCannotReachTheDiskFails)
{
    writeFile(dir() + "/in.xml", "<root/>");
    writeFile(dir() + "/out.xml", "previous");
    QString error;
    {
        // The inner block ends the limit's lifetime before the checks run; error is declared
        // outside so that its text outlives the block.
        FileSizeLimit full(0);
        error = run({ "xmlcp", "in.xml", "out.xml", "" });
    }
    EXPECT_EQ(error, "xmlpp can't write " + dir() + "/out.xml");
    // Neither the previous content nor a partly written file may remain after the failure.
    EXPECT_FALSE(QFileInfo::exists(dir() + "/out.xml"));
}

// An output that names a device, directly or through a link, is written into and stays
// the device; the command never deletes or replaces it.
TEST_F(BuiltinTest, AnOutputThatNamesADeviceIsWrittenIntoAndStaysADevice)
{
    // A private copy of the null device, so that no fault can touch the system's own.
    const QString node = dir() + "/null";
    if (::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "making a device node needs the superuser";
    ASSERT_TRUE(QFile::link(node, dir() + "/link.h"));
    writeFile(dir() + "/in.xml", "<root/>");
    const QString map = QStringLiteral(ORV_TEST_DATA "/maps/registers.xml");
    // Both commands write once to the device's own name and once through the link. The node is not
    // made anew between rounds, so damage done by one round would also show in the next.
    for (const QStringList& words : { QStringList { "xmlcp", "in.xml", "null", "" },
             QStringList { "xmlcp", "in.xml", "link.h", "" },
             QStringList { "mkhdr", map, "null", "MSP430F149" },
             QStringList { "mkhdr", map, "link.h", "MSP430F149" } }) {
        EXPECT_EQ(run(words), "") << words.join(' ').toStdString();
        struct stat status { };
        // lstat doesn't follow links, so a node that had been replaced by a link to some device
        // would be noticed as well.
        ASSERT_EQ(::lstat(QFile::encodeName(node).constData(), &status), 0);
        EXPECT_TRUE(S_ISCHR(status.st_mode)) << words.join(' ').toStdString();
        EXPECT_TRUE(QFileInfo(dir() + "/link.h").isSymLink()) << words.join(' ').toStdString();
    }
}

TEST_F(BuiltinTest, RegisterHeaderOfTheExampleRegister)
{
    const QString map = QStringLiteral(ORV_TEST_DATA "/maps/registers.xml");
    // The form with -x must give the same header as the form without it.
    for (const QStringList& words : { QStringList { "mkhdr", map, "io.h", "MSP430F149" },
             QStringList { "mkhdr", "-x", map, "io.h", "MSP430F149" } }) {
        EXPECT_EQ(run(words), "");
        const QStringList lines = readText(dir() + "/io.h").split('\n');
        EXPECT_EQ(lines.value(0), "// MSP430F149 register and bit definitions.");
        EXPECT_EQ(lines.value(1), "//");
        EXPECT_TRUE(lines.value(2).contains(QString::number(QDate::currentDate().year())));
        EXPECT_EQ(lines.value(9), "");
        // The guard is made from the header's name: io.h gives io_h.
        EXPECT_EQ(lines.value(10), "#ifndef io_h");
        EXPECT_EQ(lines.value(11), "#define io_h");
        const QStringList definitions = lines.mid(13);
        // The _BIT value is the position of the mask's lowest set bit: 0x8 gives 3 and 0xF0 gives
        // 4. Single-bit fields also get a plain name, such as P1OUT_BIT3, while the wider MC and
        // ALL fields have only _MASK and _BIT. The second name TA0CTL is defined through TACTL,
        // field by field, so the numbers appear once.
        EXPECT_EQ(definitions,
            QStringList({ "#define P1OUT (*(volatile unsigned char *)0x21)",
                "#define P1OUT_BIT3_MASK 0x8", "#define P1OUT_BIT3 0x8", "#define P1OUT_BIT3_BIT 3",
                "", "#define TACTL (*(volatile unsigned short *)0x124)", "#define TA0CTL TACTL",
                "#define TACTL_MC_MASK 0xF0", "#define TA0CTL_MC_MASK TACTL_MC_MASK",
                "#define TACTL_MC_BIT 4", "#define TA0CTL_MC_BIT TACTL_MC_BIT",
                "#define TACTL_TAIFG_MASK 0x1", "#define TA0CTL_TAIFG_MASK TACTL_TAIFG_MASK",
                "#define TACTL_TAIFG 0x1", "#define TA0CTL_TAIFG TACTL_TAIFG",
                "#define TACTL_TAIFG_BIT 0", "#define TA0CTL_TAIFG_BIT TACTL_TAIFG_BIT", "",
                "#define TAR32 (*(volatile unsigned long *)0x130)",
                "#define TAR32_ALL_MASK 0xFFFFFFFF", "#define TAR32_ALL_BIT 0", "",
                "#define CALIB (*(volatile unsigned *)0x140)", "", "", "#endif", "" }))
            << definitions.join('\n').toStdString();
    }
}

TEST_F(BuiltinTest, RegisterHeaderWithBaseAndOffsets)
{
    const QString map = QStringLiteral(ORV_TEST_DATA "/maps/registers.xml");
    EXPECT_EQ(run({ "mkhdr", map, "my.regs.h", "", "-regbaseoffs" }), "");
    const QString text = readText(dir() + "/my.regs.h");
    EXPECT_TRUE(text.startsWith("// Copyright")) << text;
    EXPECT_TRUE(text.contains("#ifndef my_h\n"));
    // The offset is the register's address less the base of its group: 0x124 - 0x120 = 0x4.
    EXPECT_TRUE(text.contains("#define TIMER_BASE 0x120\n\n#define TACTL (*(volatile unsigned "
                              "short *)0x124)\n#define TACTL_OFFSET 0x4\n"))
        << text;
    // The group of P1OUT has no start: no base, no offset.
    EXPECT_FALSE(text.contains("P1OUT_OFFSET"));
    EXPECT_FALSE(text.contains("HIDDEN"));
}

TEST_F(BuiltinTest, RegisterHeaderFailures)
{
    EXPECT_EQ(run({ "mkhdr", "missing.xml", "io.h", "T" }),
        "mkhdr failed to load " + dir() + "/missing.xml");
    writeFile(dir() + "/bad.xml", "<Root><Register></Root>");
    EXPECT_FALSE(run({ "mkhdr", "bad.xml", "io.h", "T" }).isEmpty());
    // The option doesn't count as a file, which leaves one name where two are needed.
    EXPECT_EQ(run({ "mkhdr", "-regbaseoffs", "bad.xml" }),
        "mkhdr needs a memory map file and a header file");
    const QString map = QStringLiteral(ORV_TEST_DATA "/maps/registers.xml");
    // The directory of the header is not created on demand.
    EXPECT_EQ(
        run({ "mkhdr", map, "nodir/io.h", "T" }), "mkhdr can't create " + dir() + "/nodir/io.h");
}

TEST_F(BuiltinTest, ExportedScriptCannotBeSteeredByFileNames)
{
    // Names that would break out of double quotes or be read as options.
    const QString nasty = "a b'$(touch pwned)`touch pwned2`\";touch pwned3;'";
    writeFile(dir() + "/work/" + nasty, "data\n");
    writeFile(dir() + "/work/-rf", "dash\n");
    // The directory change is the first entry, so lines[1] below is the first exported command.
    QStringList lines { StandardBuildSystem::shellDirectoryLine(dir() + "/work") };
    QString text;
    for (const QStringList& words :
        { QStringList { "cp", nasty, "copy of it/" }, QStringList { "chmod", "-w", nasty },
            QStringList { "cp", "-rf", "dash copy" }, QStringList { "rm", "-rf" } }) {
        ASSERT_TRUE(system.exportBuiltinCommand(QString(), words, text));
        lines.append(text);
    }
    lines.append(StandardBuildSystem::shellCommandLine({ "touch", "it's done" }));
    // The shell expands nothing between single quotes, so only the quote itself needs care: it is
    // written as '\'' (close, escaped quote, reopen). The slash after "copy of it" is dropped.
    EXPECT_EQ(lines[1], "cp -f -p -- '" + QString(nasty).replace("'", "'\\''") + "' 'copy of it'");
    // Must exist before the script runs, or cp would create a plain file of that name.
    QDir().mkpath(dir() + "/work/copy of it");

    QProcess sh;
    sh.setWorkingDirectory(dir());
    // With -e the shell stops at the first failing command, so the exit code speaks for the whole
    // script.
    sh.start("/bin/sh", { "-e", "-c", lines.join('\n') });
    ASSERT_TRUE(sh.waitForFinished());
    EXPECT_EQ(sh.exitCode(), 0) << sh.readAllStandardError().toStdString();
    EXPECT_EQ(readText(dir() + "/work/copy of it/" + nasty), "data\n");
    EXPECT_FALSE(writable(dir() + "/work/" + nasty));
    EXPECT_EQ(readText(dir() + "/work/dash copy"), "dash\n");
    EXPECT_FALSE(QFileInfo::exists(dir() + "/work/-rf"));
    EXPECT_TRUE(QFileInfo::exists(dir() + "/work/it's done"));
    // Looked for in both places, since the script starts in dir() and then changes to work.
    for (const char* marker : { "pwned", "pwned2", "pwned3" }) {
        EXPECT_FALSE(QFileInfo::exists(dir() + "/work/" + marker));
        EXPECT_FALSE(QFileInfo::exists(dir() + "/" + marker));
    }

    ASSERT_TRUE(system.exportBuiltinCommand(QString(), { "cp", "a/b/", "c" }, text));
    EXPECT_EQ(text, "cp -f -p -- 'a/b' 'c'");
    ASSERT_TRUE(system.exportBuiltinCommand(QString(), { "rm", "x" }, text));
    EXPECT_EQ(text, "rm -f -- 'x'");
    EXPECT_EQ(StandardBuildSystem::shellDirectoryLine("/w/it's"), "cd -- '/w/it'\\''s'");
    // mkhdr is recognised as built in but has no shell form: the call returns true and resets text
    // to null. A command that isn't built in returns false instead.
    ASSERT_TRUE(system.exportBuiltinCommand(QString(), { "mkhdr", "a", "b", "c" }, text));
    EXPECT_TRUE(text.isNull());
    EXPECT_FALSE(system.exportBuiltinCommand(QString(), { "make", "all" }, text));
}
