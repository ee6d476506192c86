/*
 * Checks what the debugger learns from a linked program: source lines, instructions, functions,
 * scopes and symbols by address, and the source, interlisting and disassembly views built on them.
 * The Executable fixture links program.s, loads its module and takes the module's
 * DebugInformation; most expectations are the addresses listed above that fixture. Tests that need
 * a debugger also connect a TestMonitor, put words into its memory and pass the loaded module to
 * programLoaded. Two tests build their module by hand, for functions known only by their symbol
 * and for the debug I/O words.
 */
#include "DebuggerTestSupport.h"

#include "core/Path.h"
#include "debugger/CodeTextBlock.h"
#include "debugger/DebugInformation.h"
#include "debugger/OpenFiles.h"
#include "objfmt/LoadFiles.h"
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkModuleCache.h"
#include "objfmt/ZelkObject.h"
#include "objfmt/ZelkType.h"
#include "objfmt/tests/ExecutableFixture.h"

#include <gtest/gtest.h>

#include <iostream>
#include <vector>

namespace {

// The macro holds a string literal that joins with the file name. The mappings report this same
// text back as the file name, so the tests compare against it directly.
const QString source = QStringLiteral(ORV_TEST_DATA "/program.s");

// Gives a text even for a null symbol or one without a name, so a table can expect "(none)" and a
// failed check prints names instead of pointers.
std::string name(const ZelkSymbol* symbol)
{
    return symbol && symbol->objectName ? symbol->objectName->str() : std::string("(none)");
}

// The code words of the linked program.s at 0xF000, as a download would leave them.
const std::vector<uint16_t> linkedCode
    = { 0x40B2, 0x1234, 0x0200, 0x12B0, 0xF00E, 0x4303, 0x3FFF, 0x1204, 0x4134, 0x4130 };

// program.s assembled with line records and linked with its code at 0xF000:
//   line 5  F000 mov.w #0x1234, &0x0200   (6 bytes)
//   line 6  F006 call #helper              (4 bytes)
//   line 8  F00A nop
//   line 9  F00C jmp loop
//   line 14 F00E push.w r4  (helper)
//   line 15 F010 pop.w r4
//   line 16 F012 ret
class Executable : public ::testing::Test {
protected:
    // GTEST_FAIL returns from SetUp, and googletest then skips the test body, so the tests may use
    // module and info without first checking that the link succeeded.
    void SetUp() override
    {
        std::string failure;
        path = linkedFixture("program.s", "executable", failure);
        if (path.empty())
            GTEST_FAIL() << failure;
        module = loadZelkModule(Path(path.c_str()));
        // The debugger test expects programLoaded to end up with this same pointer for the same
        // module.
        info = DebugInformation::forModule(QString::fromStdString(path), module);
    }

    std::string path;
    ZelkModule* module = nullptr;
    DebugInformation* info = nullptr;
};

// Adds nothing to ExecutableFixture; it gives the tests on hand-built modules a suite name of
// their own.
class FunctionIndexModel : public ExecutableFixture { };

} // namespace

TEST_F(Executable, SourceLinesToAddressesAndBack)
{
    SourceAddressMapping* mapping = info->sourceMapping();
    struct Line {
        int line;
        uint32_t start;
        uint32_t length;
    };
    for (const Line& expected :
        { Line { 5, 0xF000, 6 }, Line { 6, 0xF006, 4 }, Line { 8, 0xF00A, 2 },
            Line { 9, 0xF00C, 2 }, Line { 14, 0xF00E, 2 }, Line { 16, 0xF012, 2 } }) {
        // Fresh zeros on each pass keep a result of the line before from passing for this one.
        uint32_t start = 0;
        uint32_t length = 0;
        ASSERT_TRUE(mapping->lineToAddress(source, expected.line, start, length)) << expected.line;
        EXPECT_EQ(start, expected.start) << expected.line;
        EXPECT_EQ(length, expected.length) << expected.line;

        QString file;
        int line = 0;
        ASSERT_TRUE(mapping->addressToLine(expected.start, file, line)) << expected.line;
        EXPECT_EQ(file, source);
        EXPECT_EQ(line, expected.line);

        uint32_t rangeStart = 0;
        uint32_t rangeLength = 0;
        // Starting from the address instead of the line must lead to the same range.
        ASSERT_TRUE(info->lineRange(expected.start, rangeStart, rangeLength));
        EXPECT_EQ(rangeStart, expected.start);
        EXPECT_EQ(rangeLength, expected.length);
    }
    uint32_t start = 0;
    uint32_t length = 0;
    EXPECT_FALSE(mapping->lineToAddress(source, 7, start, length)) << "a blank line has no code";
    EXPECT_FALSE(mapping->lineToAddress(source + QStringLiteral("x"), 5, start, length));
    EXPECT_EQ(mapping->fileNames(), QStringList { source });
}

TEST_F(Executable, AddressInsideAnInstructionDoesNotResolve)
{
    QString file;
    int line = 0;
    uint32_t start = 0;
    uint32_t length = 0;
    // 0xF001 is odd, 0xF002 and 0xF004 are the later words of the six-byte mov.w, and 0xF008 is
    // the second word of the call. A lookup that rounded down to the instruction would wrongly
    // find a line for them.
    for (uint32_t inside : { 0xF001u, 0xF002u, 0xF004u, 0xF008u }) {
        EXPECT_EQ(info->instructionAt(inside), nullptr) << inside;
        EXPECT_FALSE(info->sourceMapping()->addressToLine(inside, file, line)) << inside;
        EXPECT_FALSE(info->interlistingMapping()->addressToLine(inside, file, line)) << inside;
        EXPECT_FALSE(info->lineRange(inside, start, length)) << inside;
    }
    ASSERT_NE(info->instructionAt(0xF000), nullptr);
    EXPECT_EQ(info->instructionAt(0xF000)->byteCount(), 6);
}

TEST_F(Executable, FunctionsAndScopesByAddress)
{
    // With true, functionAt accepts only the address where the function starts; with false, any
    // address the function holds. So 0xF008 gives main in one call and null in the other.
    EXPECT_EQ(name(info->functionAt(0xF000, true)), "main");
    EXPECT_EQ(name(info->functionAt(0xF008, false)), "main");
    EXPECT_EQ(info->functionAt(0xF008, true), nullptr);
    EXPECT_EQ(name(info->functionAt(0xF00E, true)), "helper");
    EXPECT_EQ(name(info->functionAt(0xF012, false)), "helper");
    // The label loop inside main does not hide the procedure, nor does it stand for one.
    EXPECT_EQ(name(info->functionAt(0xF00D, false)), "main");
    EXPECT_EQ(info->functionAt(0xF00C, true), nullptr);
    // Past the end of the last procedure no function holds the address.
    EXPECT_EQ(info->functionAt(0xFF00, false), nullptr);

    ZelkScope* mainScope = info->innermostScope(0xF006);
    ASSERT_NE(mainScope, nullptr);
    EXPECT_EQ(name(mainScope->functionSymbol), "main");
    ZelkScope* helperScope = info->innermostScope(0xF012);
    ASSERT_NE(helperScope, nullptr);
    EXPECT_EQ(name(helperScope->functionSymbol), "helper");
    // This address lies below all the code, so no scope holds it.
    EXPECT_EQ(info->innermostScope(0xE000), nullptr);

    // The label loop stands at 0xF00C, after this address, so main is still the nearest label at
    // or before it.
    EXPECT_EQ(name(info->labelBefore(0xF006)), "main");
    EXPECT_EQ(name(info->labelBefore(0xF010)), "helper");
    ASSERT_NE(info->sectionAt(0xF000), nullptr);
    EXPECT_EQ(info->sectionAt(0xF000)->objectName->str(), "CODE");
}

// procedures.s: the function of an address is the innermost procedure whose extent holds
// it, whatever labels stand in between.
TEST(FunctionIndex, TheInnermostProcedureHoldingTheAddress)
{
    std::string failure;
    const std::string path = linkedFixture("procedures.s", "functions", failure);
    if (path.empty())
        GTEST_SKIP() << failure;
    ZelkModule* module = loadZelkModule(Path(path.c_str()));
    ASSERT_NE(module, nullptr);
    DebugInformation* info = DebugInformation::forModule(QString::fromStdString(path), module);
    // The column function is the answer for any address inside, exactly the answer when the
    // address must be the function's start.
    const struct {
        uint32_t address;
        const char* function;
        const char* exactly;
    } cases[] = {
        { 0xEFFE, "(none)", "(none)" },
        { 0xF000, "main", "main" },
        { 0xF002, "main", "(none)" }, // the label head
        { 0xF004, "main", "(none)" },
        { 0xF006, "inner", "inner" }, // nested in main
        { 0xF008, "inner", "(none)" }, // the label inside
        { 0xF00A, "main", "(none)" }, // after the inner procedure's end
        { 0xF00C, "(none)", "(none)" }, // the label loose, outside every procedure
        { 0xF00E, "last", "last" },
        { 0xF010, "(none)", "(none)" },
    };
    // At 0xF00A the nearest start below is that of inner, yet main is expected, because inner has
    // already ended. Taking the nearest start alone is therefore not enough; the extents have to
    // be compared, and nested ones resolved to the innermost.
    for (const auto& c : cases) {
        EXPECT_EQ(name(info->functionAt(c.address, false)), c.function) << std::hex << c.address;
        EXPECT_EQ(name(info->functionAt(c.address, true)), c.exactly) << std::hex << c.address;
    }
}

// A function that its symbol's type alone makes one, with no procedure around it, holds
// the addresses up to the next function; the highest such function every one above it.
TEST_F(FunctionIndexModel, AFunctionKnownOnlyByItsSymbolReachesTheNextFunction)
{
    // Three runs of four bytes: f at 0xF000, a label without a type at 0xF004 and g at 0xF008. The
    // label must not cut f short, so 0xF006 still belongs to f.
    ZelkSection* code = section("CODE", codeSection);
    ZelkMarker* first = label(code, 0xF000);
    bytes(code, 0xF000, std::vector<uint8_t>(4, 0x03));
    ZelkMarker* inside = label(code, 0xF004);
    bytes(code, 0xF004, std::vector<uint8_t>(4, 0x03));
    ZelkMarker* second = label(code, 0xF008);
    bytes(code, 0xF008, std::vector<uint8_t>(4, 0x03));
    module->addSymbol(symbol("f", new ZelkMarkerExpr(first), new ZelkFunctionType, module));
    module->addSymbol(symbol("label", new ZelkMarkerExpr(inside), nullptr, module));
    module->addSymbol(symbol("g", new ZelkMarkerExpr(second), new ZelkFunctionType, module));
    // Built directly rather than through forModule, so this object ends with the test.
    DebugInformation info(QStringLiteral("model"), module, nullptr);
    // The bytes of g end at 0xF00C, but with no function after it g also answers for 0xFF00. Below
    // the first function there is none.
    const std::pair<uint32_t, const char*> cases[] = { { 0xEFFE, "(none)" }, { 0xF000, "f" },
        { 0xF006, "f" }, { 0xF008, "g" }, { 0xFF00, "g" } };
    for (const auto& [address, function] : cases)
        EXPECT_EQ(name(info.functionAt(address, false)), function) << std::hex << address;
    EXPECT_EQ(info.functionAt(0xF004, true), nullptr);
}

TEST_F(Executable, SymbolLookups)
{
    // The program defines _dbgCntrlWord; the lookups find it for dbgCntrlWord too.
    EXPECT_EQ(name(info->findGlobalSymbol("dbgCntrlWord")), "_dbgCntrlWord");
    EXPECT_EQ(name(info->findPublicSymbol("main")), "main");
    EXPECT_EQ(name(info->findGlobalSymbol("main")), "main");
    // The label is visible from an address inside main but is not public, so the next lookup,
    // among the publics, returns null.
    EXPECT_EQ(name(info->findVisibleSymbol("loop", 0xF00C)), "loop");
    EXPECT_EQ(info->findPublicSymbol("loop"), nullptr);
    EXPECT_EQ(info->findGlobalSymbol("nothing"), nullptr);
}

TEST_F(Executable, Interlisting)
{
    InterlistingMapping* mapping = info->interlistingMapping();
    // A second call returns the same mapping, so a pointer taken earlier stays usable.
    EXPECT_EQ(info->interlistingMapping(), mapping);
    const QStringList lines = mapping->lines(source);
    for (const QString& line : lines)
        EXPECT_FALSE(line.trimmed().isEmpty()) << "blank lines are left out";

    // indexOf counts from 0 and gives -1 when the text is missing. Adding 1 turns a miss into 0,
    // which the next check catches, and otherwise gives the index of the line after the call,
    // where its code is listed.
    const int call = int(lines.indexOf(QStringLiteral("        call #helper"))) + 1;
    ASSERT_GT(call, 0);
    ASSERT_LT(call, lines.size());
    const QString code = lines.at(call);
    // A no-break space and a plain space at the start tell a code line from a source line.
    ASSERT_TRUE(code.startsWith(QString(QChar(0xA0)) + QLatin1Char(' ')));
    EXPECT_FALSE(code.contains(QLatin1Char('\t')));

    uint32_t start = 0;
    uint32_t length = 0;
    // The mapping counts lines from 1, so the code at index call is line call + 1, and line call
    // is the source line above it.
    ASSERT_TRUE(mapping->lineToAddress(source, call + 1, start, length));
    EXPECT_EQ(start, 0xF006u);
    EXPECT_EQ(length, 4u);
    EXPECT_FALSE(mapping->lineToAddress(source, call, start, length))
        << "a source line has no code";
    QString file;
    int line = 0;
    ASSERT_TRUE(mapping->addressToLine(0xF006, file, line));
    EXPECT_EQ(line, call + 1);
}

TEST_F(Executable, DebuggerPositionsInTheThreeModes)
{
    TestMonitor monitor;
    TestMainWindow window(&monitor);
    monitor.connect();
    TestDebugger debugger;
    // Wraps the module the fixture has already loaded, so the debugger works on the same objects
    // as info.
    LinkedModuleLoadFile loadFile(module);
    monitor.memory.putWords(0xF000, linkedCode);
    monitor.memory.putWords(0x0200, { 0x1111, 0x2222, 0x3333, 0x4444 });
    debugger.programLoaded(Path(path.c_str()), &loadFile);
    ASSERT_EQ(debugger.debugInformation(), info);

    using M = SymbolicDebuggerInterface;
    EXPECT_EQ(debugger.addressOfLine(M::sourceMode, nullptr, source, 6), 0xF006u);
    // Windows separators name the same file.
    QString windowsName = source;
    windowsName.replace(QLatin1Char('/'), QLatin1Char('\\'));
    EXPECT_EQ(debugger.addressOfLine(M::sourceMode, nullptr, windowsName, 6), 0xF006u);
    // A line without code gives 0xFFFFFFFF; in the other direction a failed lookup gives -1.
    EXPECT_EQ(debugger.addressOfLine(M::sourceMode, nullptr, source, 7), 0xFFFFFFFFu);
    QString file;
    EXPECT_EQ(debugger.lineOfAddress(M::sourceMode, 0xF00E, nullptr, file), 14);
    EXPECT_EQ(debugger.lineOfAddress(M::sourceMode, 0xF002, nullptr, file), -1);
    // 7 is none of the modes used here, and an unknown mode gives -1 even for an address that has
    // a line.
    EXPECT_EQ(debugger.lineOfAddress(M::debugMode(7), 0xF000, nullptr, file), -1);
    EXPECT_EQ(debugger.sourceFiles(), QStringList { source });

    // An address with no source line is shown in a disassembly block around it.
    M::debugMode mode = M::sourceMode;
    QString function;
    int line = 0;
    ASSERT_TRUE(debugger.locateAddress(mode, 0xF010, nullptr, file, function, line));
    EXPECT_EQ(mode, M::sourceMode);
    EXPECT_EQ(line, 15);
    EXPECT_EQ(function, QStringLiteral("helper"));
    mode = M::interlistingMode;
    ASSERT_TRUE(debugger.locateAddress(mode, 0xF010, nullptr, file, function, line));
    EXPECT_EQ(mode, M::interlistingMode);
    EXPECT_EQ(line, debugger.lineOfAddress(M::interlistingMode, 0xF010, nullptr, file));

    mode = M::disassemblyMode;
    ASSERT_TRUE(debugger.locateAddress(mode, 0xF006, nullptr, file, function, line));
    EXPECT_EQ(mode, M::disassemblyMode);
    // In disassembly mode the returned file is the name of a block reaching 200 bytes to each side
    // of the address: 0xF006 - 0xC8 = 0xEF3E and 0xF006 + 0xC8 = 0xF0CE. That name is then passed
    // on to displayLines and addressOfLine.
    EXPECT_EQ(file, QStringLiteral("0xef3e-0xf0ce"));
    QStringList lines;
    ASSERT_TRUE(debugger.displayLines(M::disassemblyMode, nullptr, file, lines));
    ASSERT_GE(line, 1);
    ASSERT_LE(line, lines.size());
    // Lines count from 1, hence the - 1. Only the end is compared, as other columns stand before
    // the instruction.
    EXPECT_TRUE(lines.at(line - 1).endsWith(QStringLiteral("CALL #0xf00e <helper>")))
        << lines.at(line - 1).toStdString();
    EXPECT_EQ(debugger.addressOfLine(M::disassemblyMode, nullptr, file, line), 0xF006u);
    // Inside an instruction nothing resolves, in no mode.
    mode = M::sourceMode;
    EXPECT_FALSE(debugger.locateAddress(mode, 0xF002, nullptr, file, function, line));
    EXPECT_EQ(function, QStringLiteral("main"));
}

TEST_F(Executable, DisassemblyBlockWithSourceAndLabels)
{
    TestMonitor monitor;
    TestMainWindow window(&monitor);
    monitor.connect();
    TestDebugger debugger;
    LinkedModuleLoadFile loadFile(module);
    monitor.memory.putWords(0xF000, linkedCode);
    debugger.programLoaded(Path(path.c_str()), &loadFile);

    // The name gives the range, with its end excluded: the ten words of linkedCode take 20 bytes,
    // 0xF000 up to 0xF014.
    CodeTextBlock* block = debugger.blockByName(QStringLiteral("0xf000-0xf014"));
    ASSERT_NE(block, nullptr);
    QStringList texts;
    // A leading no-break space marks a code line. Its first 28 characters are cut away, so the
    // comparison covers only the instruction text.
    for (const QString& line : block->lines)
        texts.append(line.startsWith(QChar(0xA0))
                ? QStringLiteral("code: ") + line.mid(2 + 26).trimmed()
                : QStringLiteral("src: ") + line);
    // Source lines without code, such as .proc and .root, come before the next line that has some,
    // and blank lines are left out. The call shows the name of its target, the jump only the
    // address.
    const QStringList expected = {
        QStringLiteral(
            "src: ; Program for the debugger's tests: two procedures and the debug I/O words."),
        QStringLiteral("src:         .code"),
        QStringLiteral("src: main::  .proc"),
        QStringLiteral("src:         .root"),
        QStringLiteral("src:         mov.w #0x1234, &0x0200"),
        QStringLiteral("code: MOV.W #0x1234, &0x0200"),
        QStringLiteral("src:         call #helper"),
        QStringLiteral("code: CALL #0xf00e <helper>"),
        QStringLiteral("src:         nop"),
        QStringLiteral("code: NOP"),
        QStringLiteral("src: loop:   jmp loop"),
        QStringLiteral("code: JMP 0xf00c"),
        QStringLiteral("src:         .endproc"),
        QStringLiteral("src: helper: .proc"),
        QStringLiteral("src:         .root"),
        QStringLiteral("src:         push.w r4"),
        QStringLiteral("code: PUSH.W R4"),
        QStringLiteral("src:         pop.w r4"),
        QStringLiteral("code: POP.W R4"),
        QStringLiteral("src:         ret"),
        QStringLiteral("code: RET"),
    };
    // Joined into one string, a mismatch is printed as readable text.
    EXPECT_EQ(texts.join(QLatin1Char('\n')).toStdString(),
        expected.join(QLatin1Char('\n')).toStdString());
    int line = 0;
    ASSERT_TRUE(block->lineOfAddress(0xF00E, line));
    EXPECT_TRUE(block->lines.at(line - 1).endsWith(QStringLiteral("PUSH.W R4")));

    // A block over an overlapping range replaces it; one beside it stays.
    debugger.blockByName(QStringLiteral("0xf100-0xf110"));
    // This range shares 0xF010 to 0xF013 with the first block, which is dropped. The block at
    // 0xF100 touches neither, so two blocks remain.
    debugger.blockByName(QStringLiteral("0xf010-0xf020"));
    EXPECT_FALSE(debugger.hasCachedBlock(QStringLiteral("0xf000-0xf014")));
    EXPECT_TRUE(debugger.hasCachedBlock(QStringLiteral("0xf100-0xf110")));
    EXPECT_EQ(debugger.cachedBlockCount(), 2);
    debugger.clearProgram();
    EXPECT_EQ(debugger.cachedBlockCount(), 0);
}

// A program made with the object model: public debug I/O words at fixed addresses.
TEST(DebugIOChannel, BoundFromThePublicWords)
{
    for (bool withComm : { true, false }) {
        auto* module = new ZelkModule;
        // With the module's pool current, the symbols and expressions made by word belong to the
        // module and go when its pool is released. The earlier pool is put back before the
        // debugger starts, so that its own objects do not land there.
        ObjectPool* saved = setCurrentPool(module->pool);
        auto word = [module](const char* text, int64_t address) {
            auto* symbol = new ZelkSymbol(internCString(text, 2));
            symbol->setValue(newConstExpr(address));
            module->addPublic(symbol);
            module->addSymbol(symbol);
        };
        word("_dbgCntrlWord", 0x0300);
        if (withComm)
            word("_dbgCommWord", 0x0302);
        setCurrentPool(saved);

        TestMonitor monitor;
        TestMainWindow window(&monitor);
        monitor.connect();
        // Values other than zero, so that clearing the words can be seen.
        monitor.memory.putWords(0x0300, { 0x1111, 0x2222 });
        {
            // The inner block ends the debugger and the load file before the module they use is
            // released.
            TestDebugger debugger;
            LinkedModuleLoadFile loadFile(module);
            debugger.programLoaded(Path("model.hzx"), &loadFile);
            ASSERT_NE(debugger.debugInformation(), nullptr);
            EXPECT_EQ(name(debugger.debugInformation()->findPublicSymbol("dbgCntrlWord")),
                "_dbgCntrlWord");
            // The channel needs both words. With both, programLoaded binds their addresses and
            // sets them to 0; with the control word alone there is no channel and 0x1111 stays.
            EXPECT_EQ(debugger.hasDebugIOChannel(), withComm);
            if (withComm) {
                EXPECT_EQ(debugger.debugIOControlWordAddress(), 0x0300u);
                EXPECT_EQ(debugger.debugIOCommWordAddress(), 0x0302u);
                EXPECT_EQ(monitor.memory.readUint16(0x0300), 0);
                EXPECT_EQ(monitor.memory.readUint16(0x0302), 0);
            } else {
                EXPECT_EQ(monitor.memory.readUint16(0x0300), 0x1111)
                    << "an incomplete channel is left alone";
            }
            // Loading nothing must drop both the debug information and the channel of the program
            // before.
            debugger.programLoaded(Path(), nullptr);
            EXPECT_EQ(debugger.debugInformation(), nullptr);
            EXPECT_FALSE(debugger.hasDebugIOChannel());
        }
        // The entry is keyed by the module's address, which the next pass could get again for its
        // new module, so it is removed before the pool goes.
        moduleLineMappings.erase(module);
        releaseModulePool(module);
    }
}
