// An executable made by the real assembler and linker, read as a load file, listed and
// described; the linker's own S-record output, turned into plain bytes by srecord, is
// the reference for the bytes.
#include "core/Path.h"
#include "debugger/CodeTextBlock.h"
#include "debugger/DumpSections.h"
#include "debugger/SymbolInformation.h"
#include "debugger/ZelkObjectFileInterface.h"
#include "objfmt/ZelkLoadFile.h"
#include "testsupport/Oracles.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The build has to define ORV_BIN_DIR as a string literal.
const QString binDir = QStringLiteral(ORV_BIN_DIR);

// Returns true only for a normal exit with code 0, so callers can wrap it in ASSERT_TRUE and stop
// before using output that was not made.
bool run(const QString& program, const QStringList& arguments, const QString& directory)
{
    QProcess process;
    process.setWorkingDirectory(directory);
    process.start(program, arguments);
    // Also false when the program could not be started. The limit is 30 seconds.
    if (!process.waitForFinished(30000))
        return false;
    EXPECT_EQ(process.exitCode(), 0)
        << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    // The exit code means nothing after a crash, so the exit status is checked too.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

TEST(LinkedExecutable, LoadFileListingAndSymbolsOfARealProgram)
{
    const QString has = binDir + "/has";
    const QString ostrel = binDir + "/ostrel";
    // Searched for on the PATH, unlike the two tools from the build directory. An empty string
    // means it was not found.
    const QString srecCat = QStandardPaths::findExecutable("srec_cat");
    ASSERT_TRUE(QFileInfo::exists(has) && QFileInfo::exists(ostrel))
        << "has and ostrel are not built in " << binDir.toStdString();
    ORV_REQUIRE_ORACLE(!srecCat.isEmpty(), "srec_cat");

    // The tools run inside this directory, so they can use bare file names, and it is removed with
    // its contents at the end.
    QTemporaryDir dir;
    const QString source = dir.path() + "/main.s";
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(" .code\n export _main\n_main:\n mov.w #0x1234, r4\n nop\n ret\n");
    // Closing flushes the text to disk before the assembler opens it.
    f.close();
    ASSERT_TRUE(run(has, { "-g", "main.s", "-o", "main.hzo" }, dir.path()));
    // Both links share these options, so the executable and the S-records hold the same code at
    // the same address.
    const QStringList link { "-g", "-l-", "-TCODE=0xF000", "-GCODE=RXL", "main.hzo" };
    ASSERT_TRUE(run(ostrel, link + QStringList { "-o", "main.hzx" }, dir.path()));
    ASSERT_TRUE(run(ostrel, link + QStringList { "-o", "main.srec", "-Fsrec" }, dir.path()));
    // The offset moves the records from 0xF000 down to 0. Otherwise the binary would begin with
    // 0xF000 bytes of filler.
    ASSERT_TRUE(run(
        srecCat, { "main.srec", "-offset", "-0xF000", "-o", "main.bin", "-binary" }, dir.path()));
    QFile bin(dir.path() + "/main.bin");
    ASSERT_TRUE(bin.open(QIODevice::ReadOnly));
    const QByteArray expected = bin.readAll();

    const Path executable(dir.path() + "/main.hzx");
    ZelkLoadFile load(executable);
    EXPECT_EQ(load.startAddress(), 0xF000u);
    // ASSERT, because front() below needs a non-empty list.
    ASSERT_EQ(load.sections().list().size(), 1u);
    const LoadFileSectionInterface* code = load.sections().list().front();
    EXPECT_STREQ(code->name(), "CODE");
    EXPECT_EQ(code->address(), 0xF000u);
    EXPECT_EQ(
        QByteArray(reinterpret_cast<const char*>(code->data()), qsizetype(code->size())), expected);

    // The listing shows the source lines (read from the file the debug positions name)
    // and maps each instruction's line to its address.
    std::unique_ptr<CodeTextBlock> block = loadObjectFileListing(executable);
    EXPECT_TRUE(block->lines.contains("CODE SECTION CODE [LOAD=YES]"));
    EXPECT_TRUE(block->lines.contains("   nop"));
    int line = 0;
    // The mov with its immediate word takes four bytes, which puts the nop at 0xF000 + 4. Line
    // numbers count from 1 and the list from 0, hence line - 1.
    ASSERT_TRUE(block->lineOfAddress(0xF004, line));
    EXPECT_TRUE(block->lines.at(line - 1).contains("NOP"))
        << block->lines.at(line - 1).toStdString();

    ZelkObjectFileInterface symbols(executable);
    symbols.firstSymbol();
    // Without this flag the checks in the loop would pass unnoticed if _main were never listed.
    bool sawMain = false;
    while (SymbolInformation* s = symbols.nextSymbol()) {
        if (s->name() == "_main") {
            sawMain = true;
            EXPECT_EQ(s->address(), 0xF000u);
            EXPECT_EQ(s->sectionName(), "CODE");
        }
    }
    EXPECT_TRUE(sawMain);
    // CODE is the only section, so the code size equals the whole reference file.
    EXPECT_EQ(symbols.codeSize(), uint32_t(expected.size()));
}

} // namespace
