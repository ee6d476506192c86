// Names, scopes and values as the debug windows ask for them, on a program written with the
// object model (a function with parameters, locals and an inner block) over the simulator's
// memory and registers.
#include "DebuggerTestSupport.h"
#include "ExpressionTestTarget.h"
#include "RecordingBuilder.h"

#include "core/GlobalMacros.h"
#include "core/HException.h"
#include "debugger/DebugInformation.h"
#include "objfmt/ZelkLoadFile.h"
#include "objfmt/tests/ExecutableFixture.h"
#include "target/simulator/MSP430Monitor.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// What the tests need to see of the debugger.
class ScopeDebugger : public TestDebugger {
public:
    using TestDebugger::TestDebugger;
    ZelkSymbol* lastFound() const { return lastSymbol; }
};

// The program:
//   int g @0x0200 (public), int x @0x0202 (public, declared at glob.c line 5),
//   int hidden @0x0206 (not public), int _under @0x0208 (public),
//   int far @0x0A00 (public, outside the simulator's RAM);
//   a file scope (block, F000-F018) holding int fileStatic @0x0204;
//   func(int n in R12, int m at SP+2), F000-F018: int x at SP+4, int k at SP+6, and an inner
//   block F008-F010 with int x in R13 and int y at SP+8; other(), F018-F020, no parameters.
// Source lines of src/func.c: line 10 at F000, line 12 at F008 (the block), line 15 at F010.
class Evaluation : public ExecutableFixture {
protected:
    Evaluation()
    {
        testApplication();
        globalMacroTable.setMacro(QStringLiteral("VindleDir"), QStringLiteral(ORV_BUILD_DIR));
        buildProgram();
        const Path program = write();
        {
            // The loaded module is kept by the object-format cache for the life of the
            // process, so it must not be made in this fixture's pool, which goes with the
            // test.
            const CurrentPoolScope callerPool(previous);
            loadFile = std::make_unique<ZelkLoadFile>(program);
        }
        simulator.connect();
        debugger.programLoaded(Path(dir.path() + "/program.hzx"), loadFile.get());

        const struct {
            uint32_t address;
            uint16_t value;
        } words[] = { { 0x0200, 77 }, { 0x0202, 88 }, { 0x0204, 99 }, { 0x0206, 111 },
            { 0x0208, 222 }, { 0x0902, 22 }, { 0x0904, 33 }, { 0x0906, 44 }, { 0x0908, 55 } };
        for (const auto& w : words)
            simulator.dataMemoryInterface()->writeUint16(w.address, w.value);
        registers().setValue(1, 0x0900);
        registers().setValue(12, 11);
        registers().setValue(13, 66);
    }

    // A symbol added to the module.
    ZelkSymbol* symbol(const char* name, ZelkExpr* value, ZelkType* type, ZelkScope* scope)
    {
        ZelkSymbol* s = ExecutableFixture::symbol(name, value, type, scope);
        module->addSymbol(s);
        return s;
    }
    ZelkExpr* onStack(int offset)
    {
        return makeBinaryExpr(opRange, new ZelkRegisterExpr(1), newConstExpr(offset));
    }

    void buildProgram()
    {
        auto* int2 = new ZelkSimpleType(typeTagInt, 2);
        ZelkSection* code = section("CODE", codeSection);
        ZelkMarker* funcBegin = label(code, 0xF000);
        locus(code, "src/func.c", 10);
        bytes(code, 0xF000, std::vector<uint8_t>(8, 0x03));
        ZelkMarker* blockBegin = label(code, 0xF008);
        locus(code, "src/func.c", 12);
        bytes(code, 0xF008, std::vector<uint8_t>(8, 0x03));
        ZelkMarker* blockEnd = label(code, 0xF010);
        locus(code, "src/func.c", 15);
        bytes(code, 0xF010, std::vector<uint8_t>(8, 0x03));
        ZelkMarker* funcEnd = label(code, 0xF018);
        bytes(code, 0xF018, std::vector<uint8_t>(8, 0x03));
        ZelkMarker* otherEnd = label(code, 0xF020);

        ZelkSection* data = section("UDATA0", dataSection);
        auto dataAt = [&](int32_t address) {
            ZelkMarker* at = label(data, address);
            bytes(data, address, { 0, 0 });
            return new ZelkMarkerExpr(at);
        };
        ZelkExpr* gAt = dataAt(0x0200);
        ZelkExpr* xAt = dataAt(0x0202);
        ZelkExpr* staticAt = dataAt(0x0204);
        ZelkExpr* hiddenAt = dataAt(0x0206);
        ZelkExpr* underAt = dataAt(0x0208);
        ZelkSection* beyond = section("FAR", dataSection);
        ZelkMarker* farAt = label(beyond, 0x0A00);
        bytes(beyond, 0x0A00, { 0, 0 });

        module->addPublic(symbol("g", gAt, int2, module));
        ZelkSymbol* x = symbol("x", xAt, int2, module);
        x->locus = new ZelkLocus(5, fileName("glob.c"), locusKindSymbol);
        module->addPublic(x);
        symbol("hidden", hiddenAt, int2, module);
        module->addPublic(symbol("_under", underAt, int2, module));
        module->addPublic(symbol("far", new ZelkMarkerExpr(farAt), int2, module));

        auto* fileScope
            = new ZelkScope(module, new ZelkMarkerExpr(funcBegin), new ZelkMarkerExpr(funcEnd));
        symbol("fileStatic", staticAt, int2, fileScope);

        auto* funcType = new ZelkFunctionType;
        ZelkSymbol* func = symbol("func", new ZelkMarkerExpr(funcBegin), funcType, module);
        module->addPublic(func);
        auto* function
            = new ZelkScope(fileScope, new ZelkMarkerExpr(funcBegin), new ZelkMarkerExpr(funcEnd));
        function->scopeKind = scopeKindFunction;
        function->functionSymbol = func;
        // Declared parameters come in the order n, m; the scope enters them the other way,
        // so that the listing's order shows where it comes from.
        ZelkSymbol* m = symbol("m", onStack(2), int2, function);
        ZelkSymbol* n = symbol("n", new ZelkRegisterExpr(12), int2, function);
        funcType->addParamIn(n);
        funcType->addParamIn(m);
        symbol("x", onStack(4), int2, function);
        symbol("k", onStack(6), int2, function);
        // Without a type: nothing to show.
        symbol("untyped", onStack(10), nullptr, function);

        auto* block
            = new ZelkScope(function, new ZelkMarkerExpr(blockBegin), new ZelkMarkerExpr(blockEnd));
        block->scopeKind = scopeKindBlock;
        symbol("x", new ZelkRegisterExpr(13), int2, block);
        symbol("y", onStack(8), int2, block);

        ZelkSymbol* other
            = symbol("other", new ZelkMarkerExpr(funcEnd), new ZelkFunctionType, module);
        module->addPublic(other);
        (void)otherEnd;
    }

    TargetRegisterInterface& registers() { return *simulator.registerInterface(); }

    // The live registers with the program counter at pc, as a stop there leaves them.
    FrameContext* stopAt(uint32_t pc)
    {
        registers().setPC(pc);
        debugger.setContextFromTarget();
        return debugger.frame(0);
    }

    // name=value for every row at depth 0.
    static QStringList rowsOf(const RecordingBuilder& builder)
    {
        QStringList rows;
        for (const RecordingBuilder::Row& row : builder.rows)
            if (row.depth == 0)
                rows.append(row.name + "=" + row.value.toString());
        return rows;
    }

    MSP430Monitor simulator;
    TestMainWindow window { &simulator };
    ScopeDebugger debugger;
    std::unique_ptr<ZelkLoadFile> loadFile;
};

TEST_F(Evaluation, LocalsWalkOutToTheFunctionAndInnerNamesHideOuterOnes)
{
    const struct {
        uint32_t pc;
        QStringList locals;
        QStringList parameters;
    } cases[] = {
        // In the block: its x (R13) hides the function's; the file scope beyond the function
        // is not walked.
        { 0xF00A, { "k=44", "m=22", "n=11", "x=66", "y=55" }, { "n=11", "m=22" } },
        { 0xF002, { "k=44", "m=22", "n=11", "x=33" }, { "n=11", "m=22" } },
        // A function without a scope or parameters.
        { 0xF01A, {}, {} },
    };
    for (const auto& c : cases) {
        FrameContext* frame = stopAt(c.pc);
        ASSERT_NE(frame, nullptr);
        RecordingBuilder locals;
        debugger.listLocals(frame, &locals);
        EXPECT_EQ(rowsOf(locals), c.locals) << std::hex << c.pc;
        RecordingBuilder parameters;
        debugger.listParameters(frame, &parameters);
        EXPECT_EQ(rowsOf(parameters), c.parameters) << std::hex << c.pc;
    }

    RecordingBuilder none;
    debugger.listLocals(nullptr, &none);
    debugger.listParameters(nullptr, &none);
    debugger.listGlobals(nullptr, &none);
    EXPECT_TRUE(none.rows.empty());
}

TEST_F(Evaluation, GlobalsAreThePublicsAndOneUnreadableGlobalHidesNoOther)
{
    FrameContext* frame = stopAt(0xF002);
    RecordingBuilder globals;
    try {
        debugger.listGlobals(frame, &globals);
        ADD_FAILURE() << "a global outside the memory map was listed";
    } catch (const ParserException& e) {
        EXPECT_TRUE(e.message.contains("0x0a00")) << e.message.toStdString();
    }
    // In the public table's order; functions have no value to show.
    EXPECT_EQ(rowsOf(globals), QStringList({ "g=77", "x=88", "_under=222" }));
}

TEST_F(Evaluation, NamesAreFoundInTheSourceContextThenTheFrameThenAmongTheGlobals)
{
    const struct {
        const char* what;
        bool withFrame;
        uint32_t pc;
        const char* file;
        int line;
        const char* name;
        uint64_t expected;
    } cases[] = {
        { "a line with code: the scopes of its address", true, 0xF002, "src/func.c", 12, "x", 66 },
        { "the same line with backslashes", true, 0xF002, "src\\func.c", 12, "x", 66 },
        { "a declaration line without code", true, 0xF00A, "glob.c", 5, "x", 88 },
        { "no match in the file: the frame's scopes", true, 0xF00A, "glob.c", 5, "y", 55 },
        { "the frame's program counter in the block", true, 0xF00A, nullptr, 0, "x", 66 },
        { "the frame's program counter in the function", true, 0xF002, nullptr, 0, "x", 33 },
        { "the frame's scopes reach the file scope", true, 0xF002, nullptr, 0, "fileStatic", 99 },
        { "no context: a public", false, 0, nullptr, 0, "x", 88 },
        { "no context: a public by its underscored name", false, 0, nullptr, 0, "under", 222 },
        { "no context: a global that is not public", false, 0, nullptr, 0, "hidden", 111 },
    };
    for (const auto& c : cases) {
        DebugContext where;
        if (c.withFrame)
            where.frame = stopAt(c.pc);
        else
            debugger.setContextFromTarget();
        if (c.file)
            where.file = QString::fromLatin1(c.file);
        where.line = c.line;
        DebugValue value;
        ASSERT_TRUE(debugger.evaluateValue(where, QString::fromLatin1(c.name), value)) << c.what;
        EXPECT_EQ(value.toUnsigned(), c.expected) << c.what;
        ASSERT_NE(debugger.lastFound(), nullptr) << c.what;
    }

    DebugValue value;
    EXPECT_EQ(parserError([&] { debugger.evaluateValue(DebugContext {}, "nowhere", value); }),
        "nowhere symbol not found");
    EXPECT_EQ(debugger.lastFound(), nullptr);
}

TEST_F(Evaluation, RowsValuesAndAssignmentsOfExpressions)
{
    DebugContext here { stopAt(0xF00A), QString(), 0 };

    RecordingBuilder rows;
    ASSERT_TRUE(debugger.evaluate(here, QString(), "n + y", &rows));
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0].name, "n + y");
    EXPECT_EQ(rows.rows[0].value.toUnsigned(), 66u);
    EXPECT_EQ(rows.rows[0].typeText, rows.rows[0].value.typeName());
    EXPECT_EQ(rows.rows[0].location, nullptr);
    EXPECT_EQ(rows.contexts, 1);

    const QString name = QStringLiteral("inner x");
    RecordingBuilder located;
    ASSERT_TRUE(debugger.evaluate(here, name, "x", &located));
    ASSERT_EQ(located.rows.size(), 1u);
    EXPECT_EQ(located.rows[0].name, "inner x");
    EXPECT_EQ(located.rows[0].expression, "x");
    EXPECT_EQ(located.rows[0].value.toUnsigned(), 66u);
    ASSERT_NE(located.rows[0].location, nullptr);
    EXPECT_EQ(located.rows[0].location->space, uint32_t(DebugMarkerType::registerSpace));

    // A local on the stack, a parameter in a register, a global.
    debugger.setExpressionValue(here, "y", DebugValue::makeSigned(-5, 2));
    EXPECT_EQ(simulator.dataMemoryInterface()->readUint16(0x0908), 0xFFFB);
    debugger.setExpressionValue(here, "n", DebugValue::makeSigned(321, 2));
    EXPECT_EQ(registers().value(12), 321u);
    debugger.setExpressionValue(here, "g", DebugValue::makeSigned(4, 2));
    EXPECT_EQ(simulator.dataMemoryInterface()->readUint16(0x0200), 4);

    DebugValue value;
    EXPECT_EQ(parserError([&] { debugger.evaluateValue(here, "n 5", value); }),
        "text left behind the expression");
    EXPECT_NE(parserError([&] { debugger.evaluateValue(here, "(n", value); }), "(nothing thrown)");
    for (const char* nothing : { "", "   " }) {
        EXPECT_FALSE(debugger.evaluateValue(here, nothing, value)) << '"' << nothing << '"';
        EXPECT_FALSE(debugger.evaluate(here, QString(), nothing, &rows)) << '"' << nothing << '"';
    }
    EXPECT_EQ(parserError([&] {
        debugger.setExpressionValue(here, "n + 1", DebugValue::makeSigned(1, 2));
    }),
        "n + 1 cannot be assigned");
    EXPECT_EQ(registers().value(12), 321u);
}

TEST_F(Evaluation, StackLocalsFollowTheStackOffsetRecordedForTheInstruction)
{
    // The code at F00C runs with 4 bytes pushed since the frame's locals were placed;
    // F00E's offset is unknown.
    ZelkInsn* pushed = debugger.debugInformation()->instructionAt(0xF00C);
    ZelkInsn* unknown = debugger.debugInformation()->instructionAt(0xF00E);
    ASSERT_NE(pushed, nullptr);
    ASSERT_NE(unknown, nullptr);
    pushed->stackAdjustment = 4;
    unknown->stackAdjustment = 1;
    const struct {
        uint32_t pc;
        uint64_t y;
    } cases[] = {
        { 0xF00A, 55 }, // no offset recorded
        { 0xF00C, 33 }, // SP + 8 - 4
        { 0xF00E, 55 }, // recorded as unknown
        { 0xF00B, 55 }, // not the start of an instruction
    };
    for (const auto& c : cases) {
        DebugValue value;
        ASSERT_TRUE(
            debugger.evaluateValue(DebugContext { stopAt(c.pc), QString(), 0 }, "y", value));
        EXPECT_EQ(value.toUnsigned(), c.y) << std::hex << c.pc;
    }
}

// Windows keep contexts between stops, and every stop deletes the frames they point to.
TEST_F(Evaluation, AContextOfAFrameThatIsGoneIsReadInTheInnermostFrame)
{
    const DebugContext kept { stopAt(0xF002), QString(), 0 };
    DebugValue value;
    ASSERT_TRUE(debugger.evaluateValue(kept, "x", value));
    EXPECT_EQ(value.toUnsigned(), 33u);
    stopAt(0xF00A);
    ASSERT_TRUE(debugger.evaluateValue(kept, "x", value));
    EXPECT_EQ(value.toUnsigned(), 66u);
    RecordingBuilder locals;
    debugger.listLocals(kept.frame, &locals);
    EXPECT_EQ(locals.namesAt(0), QStringList({ "k", "m", "n", "x", "y" }));
}

TEST_F(Evaluation, WithoutATargetNothingIsReadOrWritten)
{
    TestMainWindow disconnected(nullptr);
    DebugValue value;
    EXPECT_EQ(parserError([&] { debugger.evaluateValue(DebugContext {}, "g", value); }),
        "cannot read 2 bytes of data memory at 0x0200: no target is connected");
    EXPECT_TRUE(debugger.registerNames().isEmpty());
    EXPECT_THROW(debugger.setExpressionValue(DebugContext {}, "@R4", DebugValue::makeSigned(1, 2)),
        HException);
}

TEST_F(Evaluation, RegistersOfAContextTheDebuggerMadeCannotBeWritten)
{
    debugger.setContextAtAddress(0xF00A);
    FrameContext* made = debugger.frame(0);
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->targetOwned);
    EXPECT_EQ(made->registers->pc(), 0xF00Au);
    const DebugContext there { made, QString(), 0 };

    // The scopes follow the made context's program counter, its registers are its own.
    DebugValue value;
    ASSERT_TRUE(debugger.evaluateValue(there, "@PC", value));
    EXPECT_EQ(value.toUnsigned(), 0xF00Au);
    ASSERT_TRUE(debugger.evaluateValue(there, "n", value));
    EXPECT_EQ(value.toUnsigned(), 0u);
    for (const char* assignment : { "n = 5", "@R12 = 5" }) {
        try {
            debugger.evaluateValue(there, assignment, value);
            ADD_FAILURE() << assignment << " changed a register of a made context";
        } catch (const HException& e) {
            EXPECT_EQ(e.message, "cannot change the register value in this context");
        }
    }
    EXPECT_THROW(debugger.setExpressionValue(DebugContext {}, "@R12", DebugValue::makeSigned(1, 2)),
        HException);
    EXPECT_EQ(registers().value(12), 11u);

    debugger.setNewContext(1);
    ASSERT_NE(debugger.frame(0), nullptr);
    EXPECT_FALSE(debugger.frame(0)->targetOwned);
    EXPECT_EQ(debugger.frame(0)->registers->sizeOf(4), 3);
}

} // namespace

namespace {

// 256 bytes of EEPROM at 0x1000.
class EepromMemory : public TargetMemoryInterface {
public:
    EepromMemory()
        : TargetMemoryInterface(0, 2, false)
    {
        rangeList().add(0x1000, 0x10FF, false);
    }
    void writeBytes(uint32_t address, uint32_t count, const uint8_t* data) override
    {
        for (uint32_t i = 0; i < count; ++i)
            bytes.at(address - 0x1000 + i) = data[i];
    }
    void readBytes(uint32_t address, uint32_t count, uint8_t* out) override
    {
        for (uint32_t i = 0; i < count; ++i)
            out[i] = bytes.at(address - 0x1000 + i);
    }
    std::vector<uint8_t> bytes = std::vector<uint8_t>(0x100, 0xEE);
};

class EepromMonitor : public TestMonitor {
public:
    TargetMemoryInterface* eepromMemoryInterface() override { return &eeprom; }
    EepromMemory eeprom;
};

TEST(EepromEvaluation, OnlyTheEepromsOwnRangeIsReadOrWritten)
{
    testApplication();
    EepromMonitor monitor;
    monitor.connect();
    TestMainWindow window(&monitor);
    TestDebugger debugger;

    uint8_t buffer[2] = { 1, 2 };
    debugger.writeEepromMemory(0x10FE, 2, buffer);
    EXPECT_EQ(monitor.eeprom.bytes[0xFE], 1);
    EXPECT_EQ(monitor.eeprom.bytes[0xFF], 2);
    uint8_t back[2] = {};
    debugger.readEepromMemory(0x10FE, 2, back);
    EXPECT_EQ(back[1], 2);

    const struct {
        uint32_t address;
        uint32_t count;
        const char* error;
    } outside[] = {
        { 0x10FF, 2, "2 bytes of EEPROM memory at 0x10ff" },
        { 0x0FFF, 1, "1 byte of EEPROM memory at 0x0fff" },
        { 0xFFFFFFFFu, 2, "2 bytes of EEPROM memory at 0xffffffff" },
    };
    for (const auto& c : outside) {
        EXPECT_EQ(parserError([&] { debugger.readEepromMemory(c.address, c.count, back); }),
            std::string("cannot read ") + c.error);
        EXPECT_EQ(parserError([&] { debugger.writeEepromMemory(c.address, c.count, buffer); }),
            std::string("cannot write ") + c.error);
    }
    EXPECT_EQ(monitor.eeprom.bytes[0xFF], 2);
}

} // namespace
