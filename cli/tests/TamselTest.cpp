/*
 * Runs the command-line programs as child processes on small files in temporary directories and
 * compares exit status, standard output and standard error with literal texts. Programs under test
 * are usually made on the spot: assembler source goes through has and ostrel, or a solution
 * through brunmar, and tamsel then loads the result on its simulator. A tamsel run is a process of
 * its own, so simulator memory does not carry over to the next run, while files left in the
 * temporary directory do, and several tests build on that order. A few tests call code in this
 * process instead: System::parseLoadAddress, TextProgressBar and plainText.
 */
#include "CliTestSupport.h"

#include "cli/System.h"
#include "cli/TextProgressBar.h"
#include "core/HException.h"
#include "testsupport/Oracles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <vector>

#include <sys/stat.h>

namespace {

// Replaces the whole content of path; the tests rely on that when they write the same script name
// again for the next case. It returns void because the ASSERT macros of gtest need that, and a
// failed open leaves this helper alone: the calling test goes on and fails later on the missing
// file.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The bytes reach the disk when f goes out of scope and closes, thus before a caller starts a
    // program that reads the file.
    f.write(bytes);
}

// An Intel hex file of the bytes at address, made by srecord rather than by our own code.
QString makeHex(const QString& dir, const QString& name, const QByteArray& bytes, uint32_t address)
{
    // The raw bytes stay beside the hex file after the call. DownloadsAndVerifiesOnTheSimulator
    // counts on this and loads app.bin from the directory.
    const QString bin = dir + "/" + name + ".bin";
    const QString hex = dir + "/" + name + ".hex";
    writeFile(bin, bytes);
    QProcess p;
    // The offset is passed in decimal, so 0x1100 reaches srec_cat as 4352. Without an offset the
    // record addresses would start at zero, as a raw binary carries no address.
    p.start(
        "srec_cat", { bin, "-binary", "-offset", QString::number(address), "-o", hex, "-intel" });
    p.waitForFinished();
    // An empty string stands for failure, so callers assert that the path is not empty before they
    // use it.
    return p.exitCode() == 0 ? hex : QString();
}

// Runs the program on each list of arguments in directory, a few at a time; the results in
// the order of the lists.
std::vector<ProgramRun> runEach(
    const char* name, const std::vector<QStringList>& arguments, const QString& directory)
{
    // Sized up front so that a result can be stored under the index of its argument list,
    // whichever process of the batch ends first.
    std::vector<ProgramRun> runs(arguments.size());
    constexpr size_t together = 6;
    // Lists are taken in batches of six, and a batch is finished before the next one starts. With
    // 14 lists the ranges are 0 to 5, 6 to 11 and 12 to 13; std::min cuts the last one to what is
    // left.
    for (size_t first = 0; first < arguments.size(); first += together) {
        const size_t last = std::min(arguments.size(), first + together);
        // QProcess can be neither copied nor moved, so the vector holds pointers. They die at the
        // end of the batch, after their output has been read.
        std::vector<std::unique_ptr<QProcess>> processes;
        for (size_t i = first; i < last; ++i) {
            auto p = std::make_unique<QProcess>();
            p->setWorkingDirectory(directory);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // Home and configuration directories point into the test's directory, so that settings
            // of the user who runs the tests do not change the results. The environment has to be
            // set before start, which hands it to the child.
            env.insert(QStringLiteral("HOME"), directory);
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), directory + QStringLiteral("/.config"));
            p->setProcessEnvironment(env);
            p->start(programPath(name), arguments[i]);
            processes.push_back(std::move(p));
        }
        // Waiting goes in start order while the other processes of the batch keep running. The
        // vector restarts with each batch, hence i - first: list 8 is entry 2 of the second batch.
        for (size_t i = first; i < last; ++i) {
            QProcess& p = *processes[i - first];
            // A program that hangs is killed after two minutes, and the second wait collects it,
            // so that its exit status is known and what it printed can still be read.
            if (!p.waitForFinished(120000)) {
                p.kill();
                p.waitForFinished();
            }
            // A run that crashed or was killed gets -1, which cannot be mistaken for the 0 or 1
            // that the tests expect of a program that ended by itself.
            runs[i].status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
            runs[i].out = QString::fromLocal8Bit(p.readAllStandardOutput());
            runs[i].err = QString::fromLocal8Bit(p.readAllStandardError());
        }
    }
    return runs;
}

} // namespace

// An executable of three sections cut at any byte, also between two sections, is no
// program: the dumper and the loader refuse it. One written before the writers recorded the
// module's whole still reads.
TEST(Tamsel, CutExecutablesAreRefusedByTheDumperAndTheLoader)
{
    QTemporaryDir dir;
    const QString fixture = QStringLiteral(ORV_SOURCE_DIR "/objfmt/tests/data/zelk/three-sections");
    ASSERT_TRUE(QFile::copy(fixture + ".s", dir.path() + "/three.s"));
    // Assembling and linking are checked with ASSERT, because the rest of the test would only
    // report confusing follow-up failures without a good executable.
    ASSERT_EQ(runProgram("has", { "three.s", "-o", "three.hzo" }, dir.path()).status, 0);
    const ProgramRun linked = runProgram("ostrel",
        { "three.hzo", "-TCODE=4400", "-TCONST=4500", "-TINTVEC=FFE0", "-GCODE=RXL", "-GCONST=RL",
            "-GINTVEC=RL", "-o", "three.hzx" },
        dir.path());
    ASSERT_EQ(linked.status, 0) << linked.err.toStdString();
    QFile file(dir.path() + "/three.hzx");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The linked file is kept in memory, as the cuts below are prefixes of exactly these bytes.
    const QByteArray whole = file.readAll();
    // A limit of one millisecond keeps the many loads short: the simulated program is stopped
    // almost at once, and such a stop still gives status 0.
    file.close();
    const QStringList loadOptions
        = { "-target", "sim", "-quiet", "-setprop", "Simulation Time Limit=1" };

    // The whole file, and the one written before the record, are read whole: three
    // sections, downloaded where the link marked them for loading; the one written before
    // the record was linked without, and has nothing to download.
    ASSERT_TRUE(QFile::copy(fixture + ".hzx", dir.path() + "/before.hzx"));
    // Shared by the checks below: before.hzx must give this message, while a cut file must not,
    // since that would mean it was read as a valid file with nothing in it.
    const QString nothingToDownload = QStringLiteral("Nothing to download");
    for (const char* name : { "three.hzx", "before.hzx" }) {
        SCOPED_TRACE(name);
        const ProgramRun dumped = runProgram("dumrik", { "-t", name }, dir.path());
        EXPECT_EQ(dumped.status, 0) << dumped.err.toStdString();
        // Counts lines that end in one of the three section names. The space before and the line
        // break after keep a name inside a longer word from being counted.
        EXPECT_EQ(dumped.out.count(QRegularExpression(QStringLiteral(" (CODE|CONST|INTVEC)\n"))), 3)
            << dumped.out.toStdString();
        const ProgramRun loaded
            = runProgram("tamsel", loadOptions + QStringList { name }, dir.path());
        if (QLatin1String(name) == QLatin1String("three.hzx")) {
            EXPECT_EQ(loaded.status, 0) << loaded.err.toStdString();
        } else {
            EXPECT_EQ(loaded.status, 1);
            EXPECT_EQ(loaded.err,
                "error: Nothing to download: the file \"before.hzx\" holds no loadable "
                "section\n\n");
        }
    }

    std::vector<QStringList> dumps;
    std::vector<QStringList> loads;
    // The loop stops one short of the full size, so the intact file is not among the cuts, and it
    // starts at 0, which gives an empty file. List index and cut length are the same number, which
    // lets the loop over the results report the length.
    for (qsizetype length = 0; length < whole.size(); ++length) {
        const QString name = QStringLiteral("cut%1.hzx").arg(length);
        QFile cut(dir.path() + u'/' + name);
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        cut.write(whole.left(length));
        // Closed before the programs run, since buffered bytes would otherwise leave a file
        // shorter than the length it is named after.
        cut.close();
        dumps.push_back({ "-t", name });
        loads.push_back(loadOptions + QStringList { name });
    }
    const std::vector<ProgramRun> dumped = runEach("dumrik", dumps, dir.path());
    const std::vector<ProgramRun> loaded = runEach("tamsel", loads, dir.path());
    // A status of exactly 1 is expected, so a crash on a cut file, which runEach reports as -1,
    // fails as well. The trace names the length at which the cut was made.
    for (size_t length = 0; length < dumped.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_EQ(dumped[length].status, 1) << dumped[length].out.toStdString();
        EXPECT_FALSE(dumped[length].err.isEmpty());
        EXPECT_EQ(loaded[length].status, 1) << loaded[length].out.toStdString();
        EXPECT_TRUE(loaded[length].err.startsWith(QStringLiteral("error: ")))
            << loaded[length].err.toStdString();
        // Refused as cut, not read as a file without sections.
        EXPECT_FALSE(loaded[length].err.contains(nothingToDownload))
            << loaded[length].err.toStdString();
    }
}

TEST(Tamsel, BannerUsageAndLists)
{
    // No arguments at all is a request for help and no error, hence status 0 and the usage on
    // standard output.
    const ProgramRun bare = runProgram("tamsel", {});
    EXPECT_EQ(bare.status, 0);
    EXPECT_TRUE(bare.out.startsWith("Halvex for MSP430 Loader - Release 1.4\n"))
        << bare.out.toStdString();
    EXPECT_TRUE(bare.out.contains("Usage: tamsel [options] [files...]\n\nOptions:\n"));
    EXPECT_TRUE(bare.out.contains("  -script 'file' [args]"));
    EXPECT_TRUE(bare.out.contains("    tamsel -target sim MyApp.hex\n"));

    const ProgramRun targets = runProgram("tamsel", { "-listtargets" });
    // The comparison includes the empty line after the last entry, so a target added to the list
    // or moved within it fails here.
    EXPECT_TRUE(
        targets.out.startsWith("Target Interfaces:\n\n"
                               "  sim                   MSP430 Core Simulator\n"
                               "  fet                   Flash Emulation Tool (MSP-FET430PIF)\n"
                               "  usb                   MSP430 USB Jorvix\n"
                               "  msp430_dll            TI MSP430.dll Interface\n\n"))
        << targets.out.toStdString();
    const ProgramRun types = runProgram("tamsel", { "-listfiletypes" });
    EXPECT_TRUE(types.out.contains("  ihex                  Intel Hex File\n"))
        << types.out.toStdString();
}

// The usage text is printed before the rest of the loader (Qt among it) is loaded, and
// reads the same as when the loaded run prints it after other options.
TEST(Tamsel, UsageTextIsTheSameWithOrWithoutTheLoadedRun)
{
    // ldd lists the shared libraries the program is linked against. If Qt were among them, the
    // dynamic linker would load it before main, and the usage text could not come first.
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), { programPath("tamsel") });
    ASSERT_TRUE(ldd.waitForFinished());
    EXPECT_FALSE(QString::fromLocal8Bit(ldd.readAllStandardOutput()).contains("libQt"))
        << "the program itself needs Qt";

    const ProgramRun bare = runProgram("tamsel", {});
    ASSERT_EQ(bare.status, 0);
    // The bare run is the reference. The last two lists put other options before -help, the case
    // in which the loaded run prints the text, and the output must match to the byte.
    for (const QStringList& words : { QStringList { "-help" }, QStringList { "-help", "-help" },
             QStringList { "-quiet", "-help" }, QStringList { "-target", "sim", "-help" } }) {
        const ProgramRun run = runProgram("tamsel", words);
        EXPECT_EQ(run.status, 0) << words.join(' ').toStdString();
        EXPECT_EQ(run.out, bare.out) << words.join(' ').toStdString();
        EXPECT_EQ(run.err, QString()) << words.join(' ').toStdString();
    }
}

TEST(Tamsel, WithoutItsLibraryTheLoaderSaysWhatIsMissing)
{
    QTemporaryDir install;
    ASSERT_TRUE(QDir(install.path()).mkpath("bin"));
    const QString copy = install.path() + "/bin/tamsel";
    // The program is copied alone into a new bin directory. It looks for its library beside
    // itself, as the path in the expected message shows, so the copy cannot find the one of the
    // build.
    ASSERT_TRUE(QFile::copy(programPath("tamsel"), copy));
    QProcess p;
    p.start(copy, { "-target", "sim", "app.hex" });
    ASSERT_TRUE(p.waitForFinished());
    EXPECT_EQ(p.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_TRUE(err.startsWith("error: cannot load " + install.path() + "/bin/libtamsel.so"))
        << err.toStdString();
    // Help has to work in the same broken installation, since it is printed without the library.
    p.start(copy, { "-help" });
    ASSERT_TRUE(p.waitForFinished());
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(p.readAllStandardOutput().startsWith("Halvex for MSP430 Loader"));
}

// An interrupted copy leaves the library cut short: the loader names it instead of being
// killed by the first page of it that is not there.
TEST(Tamsel, ALibraryCutShortIsNamedAndNotLoaded)
{
    QTemporaryDir install;
    ASSERT_TRUE(QDir(install.path()).mkpath("bin"));
    const QString copy = install.path() + "/bin/tamsel";
    const QString library = install.path() + "/bin/libtamsel.so";
    ASSERT_TRUE(QFile::copy(programPath("tamsel"), copy));
    // The good library is taken from beside the built program and read once; the loop writes its
    // shortened copies to the place where the copied program looks.
    QFile whole(QFileInfo(programPath("tamsel")).absolutePath() + "/libtamsel.so");
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    // Half of the file is a coarse cut. The other lacks just the last 4096 bytes, so the beginning
    // of the library is intact and the loss shows at the end alone.
    for (const qsizetype kept : { bytes.size() / 2, bytes.size() - 4096 }) {
        writeFile(library, bytes.left(kept));
        QProcess p;
        p.start(copy, { "-target", "sim", "app.hex" });
        ASSERT_TRUE(p.waitForFinished());
        // The exit must be a normal one: mapping a file and touching a page beyond its end raises
        // SIGBUS, which would show here as a crash. The message also has to give the number of
        // bytes that are there.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << kept;
        EXPECT_EQ(p.exitCode(), 1);
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        EXPECT_TRUE(err.startsWith("error: cannot load " + library
            + ": the library file is cut short (" + QString::number(kept) + " bytes of "))
            << err.toStdString();
    }
}

TEST(Tamsel, ErrorsAreReportedWithStatusOne)
{
    QTemporaryDir dir;
    writeFile(dir.path() + "/app.bin", "\x01\x02");
    writeFile(dir.path() + "/app.xyz", "\x01\x02");
    // One command line and the complete text expected on standard error, including the empty line
    // that closes an error.
    struct Case {
        QStringList args;
        QString error;
    };
    // Some rows also fix the order of the checks. No app.hex exists here, yet the missing target
    // is what gets reported; and -setprop before -target fails, because options take effect in the
    // order given. "SIM" shows that target names are case-sensitive. "099" is refused since a
    // leading 0 means octal, where 9 is no digit. For files given by full path the message shows
    // the bare name.
    const Case cases[] = {
        { { "-target", "SIM" },
            "error: unknown target \"SIM\"\n\nTarget interfaces:\n\n"
            "  sim                   MSP430 Core Simulator\n"
            "  fet                   Flash Emulation Tool (MSP-FET430PIF)\n"
            "  usb                   MSP430 USB Jorvix\n"
            "  msp430_dll            TI MSP430.dll Interface\n\n\n" },
        { { "app.hex" }, "error: no target interface specified (use -target)\n\n" },
        { { "-setprop", "Erase All=Yes", "-target", "sim" }, "error: No target selected\n\n" },
        { { "-target", "sim", "-setprop", "Foo" },
            "error: format for option should be \"-setprop PROPERTY=VALUE\"\n\n" },
        { { "-target", "sim", "-setprop", "Foo=" },
            "error: format for option should be \"-setprop PROPERTY=VALUE\"\n\n" },
        { { "-target", "sim", "-setprop", "=1" },
            "error: format for option should be \"-setprop PROPERTY=VALUE\"\n\n" },
        { { "-target", "sim", "-setprop", "Nope=1" }, "error: unknown property: Nope\n\n" },
        { { "-target", "sim", "-setprop", "Erase All=true" },
            "error: invalid value \"true\"\n\nThe only valid values for \"Erase All\" are \"Yes\" "
            "or \"No\"\n\n" },
        { { "-target", "sim", "-setprop", "Trace Buffer Size=12x" },
            "error: invalid value \"12x\"\n\nThe value for \"Trace Buffer Size\" must be a decimal "
            "number\n\n" },
        { { "-target", "sim", "-filetype", "foo" }, "error: unknown file type \"foo\"\n\n" },
        { { "-target", "sim", "-loadaddress", "0x" }, "error: invalid load address \"0x\"\n\n" },
        { { "-target", "sim", "-loadaddress", "12ab" },
            "error: invalid load address \"12ab\"\n\n" },
        { { "-target", "sim", "-loadaddress", "" }, "error: invalid load address \"\"\n\n" },
        { { "-target", "sim", "-loadaddress", "099" }, "error: invalid load address \"099\"\n\n" },
        { { "-target", "sim", dir.path() + "/app.bin" },
            "error: no load address specified (-loadaddress option)\n\n" },
        { { "-target", "sim", dir.path() + "/app.xyz" },
            "error: Cannot determine type of file \"app.xyz\"\n\n" },
        { { "-target", "sim", dir.path() + "/none.hex" },
            "error: The file \"none.hex\" does not exist\n\n" },
    };
    for (const Case& c : cases) {
        const ProgramRun run = runProgram("tamsel", c.args, dir.path());
        EXPECT_EQ(run.status, 1) << c.args.join(' ').toStdString();
        // Compared as std::string, so that a failure prints both texts readably and line by line.
        EXPECT_EQ(run.err.toStdString(), c.error.toStdString()) << c.args.join(' ').toStdString();
    }
}

TEST(Tamsel, LoadAddressReadsCNumbers)
{
    struct Case {
        const char* text;
        unsigned value;
    };
    // The prefix chooses the base as in C: "0x1100" and "4352" are the same address, and "010" is
    // octal and gives 8. An upper-case 0X is accepted too.
    for (const Case& c : { Case { "0x1100", 0x1100 }, Case { "4352", 4352 }, Case { "010", 8 },
             Case { "0", 0 }, Case { "0XFFFF", 0xFFFF } })
        EXPECT_EQ(System::parseLoadAddress(QString::fromLatin1(c.text)), c.value) << c.text;
    // The whole text must be a number: "12ab" throws instead of giving 12. 0x100000000 is one more
    // than 32 bits can hold and must throw rather than wrap to 0.
    for (const char* bad : { "", "x", "0x", "1 2", "-1", "0x100000000", "12ab" })
        EXPECT_THROW(System::parseLoadAddress(QString::fromLatin1(bad)), HException) << bad;
}

TEST(Tamsel, DownloadsAndVerifiesOnTheSimulator)
{
    QTemporaryDir dir;
    // The length is passed explicitly, so the array holds exactly these six bytes whatever their
    // values; a count taken from the text would end at a zero byte.
    const QString hex
        = makeHex(dir.path(), "app", QByteArray("\x34\x12\x78\x56\x9a\xbc", 6), 0x1100);
    ASSERT_FALSE(hex.isEmpty());
    const ProgramRun run = runProgram("tamsel", { "-target", "sim", hex }, dir.path());
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("Programming completed in ")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("Verifying completed in ")) << run.out.toStdString();

    // With -quiet a successful load prints nothing at all, neither progress nor times.
    const ProgramRun quiet = runProgram("tamsel", { "-target", "sim", "-quiet", hex }, dir.path());
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, "");

    // A fresh simulator's memory does not hold the file, so verifying alone fails.
    const ProgramRun verifyOnly = runProgram(
        "tamsel", { "-target", "sim", "-nodownload", "-quiet", "app.hex" }, dir.path());
    EXPECT_EQ(verifyOnly.status, 1);
    EXPECT_EQ(verifyOnly.err, "error: Verification of app.hex has failed\n\n");

    // Uses the raw file that makeHex left behind. It holds no addresses, so the load address has
    // to come from the command line; without one the loader refuses it.
    const ProgramRun binary = runProgram(
        "tamsel", { "-target", "sim", "-quiet", "-loadaddress", "0x1100", "app.bin" }, dir.path());
    EXPECT_EQ(binary.status, 0) << binary.err.toStdString();
}

TEST(Tamsel, ScriptFilesDriveTheLoader)
{
    QTemporaryDir dir;
    const QString hex = makeHex(dir.path(), "app", QByteArray("\x34\x12\x78\x56", 4), 0x1100);
    ASSERT_FALSE(hex.isEmpty());
    // What follows the script's name belongs to the script: -x arrives as its second argument and
    // is not taken as an option of tamsel. The script selects a target without connecting it, and
    // Verify then ends the run. The catch block does not get the error, which is why 'unreached'
    // is missing from the expected output.
    writeFile(dir.path() + "/load.js",
        "var a = Loader.GetArguments();\n"
        "Console.WriteLine('args ' + a.length + ' ' + a[0] + ' ' + a[1]);\n"
        "Loader.SetTarget('sim');\n"
        "Console.WriteLine('target [' + Loader.GetProperty('target') + ']');\n"
        "Loader.SetProperty('loadAddress', 4352);\n"
        "Console.WriteLine('address ' + Loader.GetProperty('loadAddress'));\n"
        "try { Loader.Verify(); } catch (e) { Console.WriteLine('unreached'); }\n");
    const ProgramRun notConnected
        = runProgram("tamsel", { "-quiet", "-script", "load.js", "app.hex", "-x" }, dir.path());
    EXPECT_EQ(notConnected.status, 1);
    EXPECT_EQ(notConnected.out, "args 2 app.hex -x\ntarget []\naddress 4352\n");
    EXPECT_EQ(notConnected.err, "error: Target is not connected\n\n");

    // The order of calls matters: the target is selected, connected and given a file before
    // Download, and Verify compares against that download. The file holds 34 12 78 56 from 0x1100,
    // so the little-endian word at 0x1102 is 0x5678, printed as 22136.
    writeFile(dir.path() + "/run.js",
        "Loader.SetTarget('sim');\n"
        "Loader.ConnectTarget();\n"
        "Loader.SetLoadFile(Loader.GetArguments()[0]);\n"
        "Loader.Download();\n"
        "Console.WriteLine('verified ' + Loader.Verify());\n"
        "Console.WriteLine('word ' + TargetInterface.peekUint16(0x1102));\n"
        "Console.WriteLine(1.5);\n"
        "Loader.SetTargetProperty('traceBufferSize', 16);\n"
        "Console.WriteLine('trace ' + Loader.GetTargetProperty('traceBufferSize'));\n"
        "Loader.DisconnectTarget();\n");
    const ProgramRun ran
        = runProgram("tamsel", { "-quiet", "-script", "run.js", "app.hex" }, dir.path());
    EXPECT_EQ(ran.status, 0) << ran.err.toStdString();
    EXPECT_EQ(ran.out, "verified true\nword 22136\n1.5\ntrace 16\n");

    struct Case {
        QByteArray script;
        QString error;
    };
    // An Error object is reported by its message, while another thrown value is printed after
    // "uncaught exception". Errors raised by the Loader calls end the script the same way, with
    // status 1, and connecting twice is one of them.
    const Case cases[] = {
        { "throw new Error('boom');\n", "error: boom\n\n" },
        { "throw 42;\n", "error: uncaught exception - 42\n\n" },
        { "Loader.SetTarget('sim'); Loader.GetTargetProperty('nope');\n",
            "error: unknown property: nope\n\n" },
        { "Loader.ConnectTarget();\n", "error: No target selected\n\n" },
        { "Loader.SetTarget('sim'); Loader.ConnectTarget(); Loader.ConnectTarget();\n",
            "error: Target already connected\n\n" },
        { "Loader.SetTarget('sim'); Loader.ConnectTarget(); TargetInterface.delay(-1);\n",
            "error: line 1: delay: bad argument -1: the count of milliseconds is negative\n\n" },
    };
    for (const Case& c : cases) {
        writeFile(dir.path() + "/bad.js", c.script);
        const ProgramRun bad = runProgram("tamsel", { "-quiet", "-script", "bad.js" }, dir.path());
        EXPECT_EQ(bad.status, 1) << c.script.toStdString();
        EXPECT_EQ(bad.err, c.error) << c.script.toStdString();
    }
    // A target chosen on the command line is there for the script from its first line.
    writeFile(dir.path() + "/given.js",
        "Loader.ConnectTarget();\n"
        "TargetInterface.pokeUint16(0x200, 0x1234);\n"
        "Console.WriteLine('word ' + TargetInterface.peekUint16(0x200));\n");
    const ProgramRun given
        = runProgram("tamsel", { "-target", "sim", "-quiet", "-script", "given.js" }, dir.path());
    EXPECT_EQ(given.status, 0) << given.err.toStdString();
    EXPECT_EQ(given.out, "word 4660\n");
    // A file that the script loads and that does not compile answers false, and the reason
    // is on standard error.
    writeFile(dir.path() + "/broken-lib.js", "var x = ;\n");
    // A failed load is the script's own business: it gets false, goes on, and the run ends with
    // status 0 even though standard error has a line.
    writeFile(dir.path() + "/loads.js", "Console.WriteLine('loaded ' + load('broken-lib.js'));\n");
    const ProgramRun loads = runProgram("tamsel", { "-quiet", "-script", "loads.js" }, dir.path());
    EXPECT_EQ(loads.status, 0) << loads.err.toStdString();
    EXPECT_EQ(loads.out, "loaded false\n");
    EXPECT_EQ(loads.err, "load: broken-lib.js: line 1: expected an expression, found ;\n");
    const ProgramRun missing = runProgram("tamsel", { "-script", "missing.js" }, dir.path());
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "error: cannot open script file \"missing.js\"\n\n");
}

TEST(Tamsel, TheExampleRunsOnTheSimulator)
{
    QTemporaryDir dir;
    const QString examples = QStringLiteral(ORV_EXAMPLES_DIR);
    // The example is copied because the build writes its output into the project's directory, and
    // the original must stay unchanged.
    for (const char* name : { "Sum.hzp", "sum.s", "run-sum.js" })
        ASSERT_TRUE(QFile::copy(examples + "/" + name, dir.path() + "/" + name));
    const ProgramRun build
        = runProgram("brunmar", { "-config", "Debug", "Sum.hzp" }, dir.path(), dir.path());
    ASSERT_EQ(build.status, 0) << build.out.toStdString();
    // Debug/Sum.hzx is the output of the build above, so that build has to succeed first.
    const ProgramRun load = runProgram(
        "tamsel", { "-target", "sim", "-quiet", "Debug/Sum.hzx" }, dir.path(), dir.path());
    EXPECT_EQ(load.status, 0) << load.err.toStdString();
    // The script gets the file and the address of the result as arguments. The sum of 1 to 10 is
    // 55, the same value MspdebugSimulatorComputesTheSameSum looks for in memory.
    const ProgramRun run = runProgram("tamsel",
        { "-quiet", "-script", "run-sum.js", "Debug/Sum.hzx", "0x200" }, dir.path(), dir.path());
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(
        run.out, "Downloaded and verified Debug/Sum.hzx\nSum of 1 to 10 in RAM at 0x200: 55\n");

    // The solution names the output file when no file is given.
    const ProgramRun project = runProgram("tamsel",
        { "-target", "sim", "-quiet", "-solution", "Sum.hzp", "-project", "Sum", "-config",
            "Debug" },
        dir.path(), dir.path());
    EXPECT_EQ(project.status, 0) << project.err.toStdString();
    // A solution without a project, or a project without a configuration, is refused with a list
    // of the names that could be given, even if, as here, there is just one project.
    const ProgramRun noProject = runProgram(
        "tamsel", { "-target", "sim", "-solution", "Sum.hzp" }, dir.path(), dir.path());
    EXPECT_EQ(noProject.status, 1);
    EXPECT_EQ(noProject.err,
        "error: no project specified (use -project)\n\nProjects in \"Sum.hzp\":\n\n  Sum\n\n");
    const ProgramRun noConfig = runProgram("tamsel",
        { "-target", "sim", "-solution", "Sum.hzp", "-project", "Sum" }, dir.path(), dir.path());
    EXPECT_EQ(noConfig.err,
        "error: no build configuration specified (use -config)\n\nBuild configurations for "
        "\"Sum\":\n\n  Debug\n  Release\n\n");
}

// A simulated program that never stops on its own is stopped after the simulator's time
// limit, and standard error says so; with no limit it runs until something else ends the
// run, here its peripheral script, a second after the script was loaded.
TEST(Tamsel, TheTimeLimitOfTheSimulatedProgramIsReportedAndCanBeSet)
{
    QTemporaryDir dir;
    // A loop that writes a peripheral register; the reset vector points at it.
    writeFile(dir.path() + "/loop.s",
        " .code\n"
        "main::\n"
        "loop: inc.w r5\n"
        " mov.b r5, &0x0021\n"
        " jmp loop\n"
        " .rseg INTVEC:CONST\n"
        " .keep\n"
        " .org 0x1E\n"
        " .dw main\n");
    ASSERT_EQ(runProgram("has", { "loop.s", "-o", "loop.hzo" }, dir.path()).status, 0);
    const ProgramRun link = runProgram("ostrel",
        { "loop.hzo", "-TCODE=f000", "-TINTVEC=ffe0", "-GCODE=RXL", "-GINTVEC=RL", "-emain", "-o",
            "loop.hzx" },
        dir.path());
    ASSERT_EQ(link.status, 0) << link.err.toStdString();
    // The clock starts when the script is loaded, and the first register write later than 1000 ms
    // throws. That is well beyond the limits of 500 and 50 ms used below, so in those cases the
    // time limit comes first.
    writeFile(dir.path() + "/peripherals.js",
        "var loaded = (new Date()).getTime();\n"
        "function reset() { }\n"
        "function pollForInterrupts(cycles) { return -1; }\n"
        "function loadPeripheral(address) { return 0; }\n"
        "function storePeripheral(address, value) {\n"
        "  if ((new Date()).getTime() - loaded > 1000)\n"
        "    throw new Error(\"the peripherals end the run\");\n"
        "}\n");
    const QStringList peripherals = { "-setprop", "Enable Peripheral File=Yes", "-setprop",
        "Peripheral File=" + dir.path() + "/peripherals.js" };

    // Anchored at both ends, so the note must be the whole of standard error. It captures the
    // limit in milliseconds and the number of cycles run.
    const QRegularExpression note(
        "^note: the simulated program was stopped after its time limit of (\\d+) ms \\((\\d+) "
        "cycles run\\); -setprop \"Simulation Time Limit=0\" runs it until it stops\n$");
    // A null limitShown marks the run without a limit, which must end through the script's error
    // with status 1. The first row sets no property and so fixes the default of 500 ms.
    const struct {
        QStringList limit;
        int status;
        QString limitShown;
    } cases[] = {
        { {}, 0, "500" },
        { { "-setprop", "Simulation Time Limit=50" }, 0, "50" },
        { { "-setprop", "Simulation Time Limit=0" }, 1, QString() },
    };
    for (const auto& c : cases) {
        const QStringList args = QStringList { "-target", "sim", "-quiet" } + peripherals + c.limit
            + QStringList { "loop.hzx" };
        const ProgramRun run = runProgram("tamsel", args, dir.path());
        EXPECT_EQ(run.status, c.status) << args.join(' ').toStdString();
        EXPECT_EQ(run.out, "");
        if (c.limitShown.isNull()) {
            EXPECT_EQ(run.err, "error: the peripherals end the run\n\n");
            continue;
        }
        // The note appears despite -quiet. The cycle count depends on the speed of the machine, so
        // it is checked just for being above zero.
        const QRegularExpressionMatch m = note.match(run.err);
        ASSERT_TRUE(m.hasMatch()) << run.err.toStdString();
        EXPECT_EQ(m.captured(1), c.limitShown);
        EXPECT_GT(m.captured(2).toULongLong(), 0u);
    }
}

TEST(TextProgressBar, DrawsTheBarAndTheSummary)
{
    std::ostringstream out;
    // The third argument replaces the measured time by a fixed 250 ms, which makes the printed
    // time and rate exact.
    TextProgressBar bar(80, out, [](const QElapsedTimer&) { return 250.0; });
    bar.progress(40, 80, "Programming", "bytes");
    const std::string line = out.str();
    // The bar has 59 cells. 40 of 80 bytes would fill 29.5 of them, which is rounded down to 29
    // stars and leaves 30 dots.
    EXPECT_EQ(line, "\rProgramming [" + std::string(29, '*') + std::string(30, '.') + "]  50% ");
    // After the carriage return the line takes 79 of the 80 columns: 13 for the title and bracket,
    // 59 cells and 7 for the end. One column stays free, as a full line can make a terminal wrap,
    // and a carriage return would then no longer reach its start.
    EXPECT_EQ(line.size() - 1, 79u);
    out.str("");
    bar.message("hello");
    // A message first blanks the bar with 79 spaces, takes a line of its own, and then the bar is
    // drawn again as it was.
    EXPECT_EQ(out.str(), "\r" + std::string(79, ' ') + "\rhello\n" + line);
    out.str("");
    // A total of -1 and null texts keep what the earlier call gave: 80, "Programming" and "bytes".
    // Reaching the total draws the full bar, wipes it and prints the summary; 80 bytes in 0.25
    // seconds are 320 bytes/sec.
    bar.progress(80, -1, nullptr, nullptr);
    EXPECT_EQ(out.str(),
        "\rProgramming [" + std::string(59, '*') + "] 100% \r" + std::string(79, ' ')
            + "\rProgramming completed in 250.0 milliseconds (320.0 bytes/sec)\n");
    out.str("");
    // After the summary the task is over, and a further call without values prints nothing, so the
    // summary does not appear twice.
    bar.progress(-1, -1, nullptr, nullptr);
    EXPECT_EQ(out.str(), "");
}

// A task done in no measurable time tells its time and no rate: 24 bytes in 0 ms are no
// 24000 bytes a second.
TEST(TextProgressBar, AZeroTimePrintsNoRate)
{
    std::ostringstream out;
    TextProgressBar bar(80, out, [](const QElapsedTimer&) { return 0.0; });
    bar.progress(0, 24, "Erasing", "bytes");
    // Drops the empty bar drawn by the first call, so that the searches below see the output of
    // the finishing call.
    out.str("");
    bar.progress(24, -1, nullptr, nullptr);
    const std::string text = out.str();
    EXPECT_NE(text.find("\rErasing completed in 0.0 milliseconds\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("/sec"), std::string::npos) << text;
}

TEST(Tamsel, PlainTextTurnsParagraphsIntoLines)
{
    QString text = "one<p>two <b>bold</b><br/>";
    // Changes the text in place. The paragraph tag becomes a line break, the bold tags vanish, and
    // the break at the very end leaves no trailing empty line.
    plainText(text);
    EXPECT_EQ(text, "one\ntwo bold");
}

TEST(Tamsel, ProjectResetScriptsRunInTheLoadersScriptSystem)
{
    QTemporaryDir dir;
    const QString examples = QStringLiteral(ORV_EXAMPLES_DIR);
    for (const char* name : { "Sum.hzp", "sum.s" })
        ASSERT_TRUE(QFile::copy(examples + "/" + name, dir.path() + "/" + name));
    QFile solution(dir.path() + "/Sum.hzp");
    ASSERT_TRUE(solution.open(QIODevice::ReadOnly));
    QByteArray text = solution.readAll();
    solution.close();
    // Adds a reset script to the project by extending an attribute that is already in the file.
    // The script is kept in single quotes because the attribute's value is in double quotes.
    text.replace("project_type=\"Executable\"",
        "project_type=\"Executable\" target_reset_script=\"Console.WriteLine('reset with ' + "
        "Loader.GetArguments().length + ' arguments')\"");
    // The same QFile is opened again, this time for writing, and emptied first; this is why it had
    // to be closed after reading.
    ASSERT_TRUE(solution.open(QIODevice::WriteOnly | QIODevice::Truncate));
    solution.write(text);
    solution.close();
    ASSERT_EQ(
        runProgram("brunmar", { "-config", "Debug", "Sum.hzp" }, dir.path(), dir.path()).status, 0);
    const ProgramRun run = runProgram("tamsel",
        { "-target", "sim", "-quiet", "-solution", "Sum.hzp", "-project", "Sum", "-config",
            "Debug" },
        dir.path(), dir.path());
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    // The reset script sees the Loader object and, as no script arguments were given, a count of
    // 0. Its output appears even with -quiet.
    EXPECT_TRUE(run.out.contains("reset with 0 arguments\n")) << run.out.toStdString();
}

// mspdebug's own simulator, an independent processor model, gets the same result from
// the example's code as the loader reads from ours.
TEST(Example, MspdebugSimulatorComputesTheSameSum)
{
    ORV_REQUIRE_ORACLE(!QStandardPaths::findExecutable("mspdebug").isEmpty(), "mspdebug");
    QTemporaryDir dir;
    const QString examples = QStringLiteral(ORV_EXAMPLES_DIR);
    for (const char* name : { "Sum.hzp", "sum.s" })
        ASSERT_TRUE(QFile::copy(examples + "/" + name, dir.path() + "/" + name));
    ASSERT_EQ(
        runProgram("brunmar", { "-config", "Debug", "Sum.hzp" }, dir.path(), dir.path()).status, 0);
    // Turns the linked executable into Intel hex, sum.hex, which mspdebug then loads with prog.
    ASSERT_EQ(
        runProgram("hex", { "-Fhex", "-o", "sum", "Debug/Sum.hzx" }, dir.path(), dir.path()).status,
        0);
    QProcess p;
    p.setWorkingDirectory(dir.path());
    // The quoted strings are commands that mspdebug runs in turn: load, reset, run 40
    // instructions, show two bytes at 0x200. The forty steps have to take the program past storing
    // its sum; a longer example would need more.
    p.start("mspdebug", { "-n", "sim", "prog sum.hex", "reset", "step 40", "md 0x200 2" });
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    // The word is stored low byte first, so 37 00 is 0x0037, which is 55.
    EXPECT_TRUE(out.contains("00200: 37 00")) << out.toStdString();
}

// A script file, or one it loads, that is a FIFO keeps the loader waiting for no writer: it
// is refused with its name. A delay it cannot sleep as asked is refused too.
TEST(Tamsel, ScriptsRefuseFifosAndDelaysThatCannotBeSlept)
{
    QTemporaryDir dir;
    const QString fifo = dir.path() + "/fifo.js";
    // Opening a FIFO for reading normally blocks until a writer opens it, and none ever does here.
    // A loader that simply opened the file would hang instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case {
        QByteArray script;
        QString error;
    };
    // The largest delay is 4294967295, the greatest 32-bit unsigned number, and both 1e10 and
    // Infinity are above it. NaN needs a message of its own, since it compares as neither too
    // small nor too large. The last row gives two lines: load prints its reason and returns false,
    // then the script's own error ends the run.
    const Case cases[] = {
        { "TargetInterface.delay(1e10);\n",
            "error: line 1: delay: bad argument 10000000000: the count of milliseconds is larger "
            "than 4294967295\n\n" },
        { "TargetInterface.delay(Infinity);\n",
            "error: line 1: delay: bad argument Infinity: the count of milliseconds is larger "
            "than 4294967295\n\n" },
        { "TargetInterface.delay(NaN);\n",
            "error: line 1: delay: bad argument NaN: the count of milliseconds is not a "
            "number\n\n" },
        { "TargetInterface.readBinary('fifo.js');\n",
            "error: line 1: readBinary: fifo.js: it is not a regular file\n\n" },
        { "if (!load('fifo.js')) throw new Error('not loaded');\n",
            "load: fifo.js: it is not a "
            "regular file\nerror: not "
            "loaded\n\n" },
    };
    for (const Case& c : cases) {
        writeFile(
            dir.path() + "/bad.js", "Loader.SetTarget('sim'); Loader.ConnectTarget(); " + c.script);
        const ProgramRun bad = runProgram("tamsel", { "-quiet", "-script", "bad.js" }, dir.path());
        EXPECT_EQ(bad.status, 1) << c.script.toStdString();
        EXPECT_EQ(bad.err, c.error) << c.script.toStdString();
    }
    // Here the FIFO is the main script itself; it is refused when the script is opened, so this
    // message carries no script line number.
    const ProgramRun direct = runProgram("tamsel", { "-quiet", "-script", "fifo.js" }, dir.path());
    EXPECT_EQ(direct.status, 1);
    EXPECT_EQ(
        direct.err, "error: cannot open script file \"fifo.js\": it is not a regular file\n\n");
}
