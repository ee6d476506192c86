/*
 * Lists the CPU registers of a debugger frame into a recording builder and checks the rows: names,
 * nesting, values, locations and expression texts. The registers come from a running MSP430
 * simulator, from register sets the tests fill by hand, or from one with gaps in its names. The
 * status register is listed as a group with one row per flag, and the expected row order follows
 * from that. Later tests feed the rows' texts back to the debugger's parser and evaluator, and the
 * last replaces all registers at once.
 */
#include "DebuggerTestSupport.h"
#include "RecordingBuilder.h"

#include "core/GlobalMacros.h"
#include "debugger/Expression.h"
#include "target/interfaces/BreakpointDescription.h"
#include "target/simulator/MSP430Monitor.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Written out in full, as the rows must carry exactly this text. Each flag is given as name, bit
// position and width, so V 8 1 is one bit at position 8; the part after @ names the register. A
// flag row appends a dot and the flag's name.
const QString statusDescription = QStringLiteral(
    "((register 2 C 0 1 Z 1 1 N 2 1 GIE 3 1 CPUoff 4 1 OSCoff 5 1 SCG0 6 1 SCG1 7 1 V 8 1;)@SR)");

const QStringList cpuRegisterNames = { "PC", "SP", "SR", "R3", "R4", "R5", "R6", "R7", "R8", "R9",
    "R10", "R11", "R12", "R13", "R14", "R15" };
// In bit order, so a flag's index here is also its bit position: GIE is 3, V is 8.
const QStringList flagNames = { "C", "Z", "N", "GIE", "CPUoff", "OSCoff", "SCG0", "SCG1", "V" };

// Checks the location a row carries: a register of the debugger's evaluator, little-endian,
// of the default type, narrowed to a flag's bit for flag rows.
void expectRegisterLocation(
    const RecordingBuilder::Row& row, MSP430Debugger& debugger, uint64_t number, uint32_t bit)
{
    // The trace names the row in each failure message, since one caller runs this for many rows. A
    // failed ASSERT leaves only this function, and the caller goes on.
    SCOPED_TRACE(row.name.toStdString());
    ASSERT_NE(row.location, nullptr);
    const auto* marker = dynamic_cast<const MyMarker*>(row.location.get());
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->space, uint32_t(DebugMarkerType::registerSpace));
    EXPECT_TRUE(marker->littleEndian);
    EXPECT_EQ(marker->addressSize, 2u);
    EXPECT_EQ(marker->address, number);
    EXPECT_EQ(marker->offset, 0u);
    EXPECT_EQ(marker->size, 0u);
    EXPECT_EQ(marker->bitPosition, bit);
    EXPECT_EQ(marker->bitSize, 0u);
    EXPECT_EQ(marker->type, debugger.defaultType());
    EXPECT_EQ(marker->evaluator, static_cast<ZelkExpressionEvaluator*>(&debugger));
}

class RegisterListing : public ::testing::Test {
protected:
    RegisterListing() { testApplication(); }

    TestMainWindow window;
    TestDebugger debugger;
    RecordingBuilder builder;
};

// The simulator runs MOV #0x1234, R12; MOV #0x0109, SR; MOV #0x00A5, R4 and stops at the
// jump to itself that follows; the listing shows the stopped processor's registers.
TEST_F(RegisterListing, LiveSimulatorRegistersWithStatusFlags)
{
    globalMacroTable.setMacro(QStringLiteral("VindleDir"), QStringLiteral(ORV_BUILD_DIR));
    MSP430Monitor simulator;
    window.connected = &simulator;
    simulator.connect();
    constexpr uint32_t codeStart = 0xC000;
    const std::vector<uint16_t> program
        = { 0x403C, 0x1234, 0x4032, 0x0109, 0x4034, 0x00A5, 0x3FFF };
    // One word every 2 bytes: word 6, the jump, lands at 0xC00C, which is where the breakpoint is
    // set.
    for (size_t i = 0; i < program.size(); ++i)
        simulator.programMemoryInterface()->writeUint16(codeStart + uint32_t(2 * i), program[i]);
    BreakpointDescription atLoop;
    atLoop.address = codeStart + 12;
    ASSERT_TRUE(simulator.addBreakpoint(&atLoop));
    int stops = 0;
    QObject::connect(&debugger, &SymbolicDebuggerInterface::onBreakpoint, [&stops] { ++stops; });
    debugger.start(codeStart, 0);
    QElapsedTimer clock;
    clock.start();
    // Ends at the first reported stop or after 5 seconds; a timeout shows as stops == 0 in the
    // assertion below.
    while (stops == 0 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    // The breakpoint is a local object, so it is taken out before the assertions that follow,
    // which could end the test early.
    simulator.removeBreakpoint(&atLoop);
    ASSERT_EQ(stops, 1);
    ASSERT_GE(debugger.frameCount(), 1);

    debugger.listRegisters(debugger.frame(0), 0, &builder);

    EXPECT_FALSE(builder.unbalanced);
    EXPECT_EQ(builder.namesAt(0), cpuRegisterNames);
    EXPECT_EQ(builder.namesAt(1), flagNames);
    ASSERT_EQ(builder.rows.size(), size_t(16 + 9));

    // Rows in order: PC, SP, the SR group and its nine flags, then R3 to R15.
    for (size_t i = 0; i < builder.rows.size(); ++i) {
        const RecordingBuilder::Row& row = builder.rows[i];
        const bool flag = i >= 3 && i < 12;
        // Flag rows share register 2, and rows after them are shifted by the nine flags: row 12 is
        // register 3 and row 24 is register 15.
        const int number = i < 3 ? int(i) : flag ? 2 : int(i) - 9;
        EXPECT_EQ(row.depth, flag ? 1 : 0) << i;
        EXPECT_TRUE(row.typeText.isEmpty()) << i;
        EXPECT_EQ(row.value.kind(), uint32_t(DebugValue::unsignedKind)) << i;
        // For flags the bit is the row's distance from row 3: row 3 is C at bit 0, row 11 is V at
        // bit 8.
        expectRegisterLocation(row, debugger, uint64_t(number), flag ? uint32_t(i - 3) : 0u);
        if (flag) {
            EXPECT_EQ(row.kind, RecordingBuilder::valueRow);
            EXPECT_EQ(row.expression, statusDescription + QLatin1Char('.') + row.name);
            // A flag value keeps the size of its whole register, 2 bytes, and is narrowed by a bit
            // width of 1; a plain register has width 0 and is not narrowed.
            EXPECT_EQ(row.value.size(), 2u);
            EXPECT_EQ(row.value.bitWidth(), 1u);
        } else if (number == 2) {
            EXPECT_EQ(row.kind, RecordingBuilder::structRow);
            EXPECT_EQ(row.expression, statusDescription);
            EXPECT_EQ(row.size, 2) << "the group kind of a register with flags";
            EXPECT_EQ(row.value.size(), 2u);
            EXPECT_EQ(row.value.toUnsigned(), 0x0109u);
        } else {
            EXPECT_EQ(row.kind, RecordingBuilder::valueRow);
            EXPECT_EQ(row.expression, QStringLiteral("@") + row.name);
            EXPECT_EQ(row.value.size(), 2u);
            EXPECT_EQ(row.value.bitWidth(), 0u);
        }
    }

    const RecordingBuilder::Row* r12 = builder.find(QStringLiteral("@R12"));
    ASSERT_NE(r12, nullptr);
    EXPECT_EQ(r12->value.toUnsigned(), 0x1234u);
    EXPECT_EQ(builder.find(QStringLiteral("@R4"))->value.toUnsigned(), 0x00A5u);
    EXPECT_EQ(builder.find(QStringLiteral("@PC"))->value.toUnsigned(), codeStart + 12);

    // 0x0109: carry, interrupts enabled and overflow.
    const struct {
        const char* name;
        uint64_t value;
    } flags[] = { { "C", 1 }, { "Z", 0 }, { "N", 0 }, { "GIE", 1 }, { "CPUoff", 0 },
        { "OSCoff", 0 }, { "SCG0", 0 }, { "SCG1", 0 }, { "V", 1 } };
    // 0x0109 is 0x100 + 0x8 + 0x1, so bits 8, 3 and 0 are set and the other six flags must read 0.
    for (const auto& f : flags) {
        const RecordingBuilder::Row* row
            = builder.find(statusDescription + QLatin1Char('.') + QLatin1String(f.name));
        ASSERT_NE(row, nullptr) << f.name;
        EXPECT_EQ(row->value.toUnsigned(), f.value) << f.name;
    }
}

TEST_F(RegisterListing, TwentyBitRegisterSetKeepsTheStatusRegisterAtSixteenBits)
{
    MSP430Registers registers(true);
    // Both 0x1C000 and 0x12345 need more than 16 bits, so a value cut to 2 bytes would fail below.
    // R15 is not set here and is expected as 0.
    registers.setValue(0, 0x1C000);
    registers.setValue(2, 0x0003);
    registers.setValue(4, 0x12345);
    FrameContext frame { &registers, false };
    debugger.listRegisters(&frame, 0, &builder);

    const struct {
        const char* expression;
        uint32_t size;
        uint64_t value;
    } cases[] = { { "@PC", 3, 0x1C000 }, { "@R4", 3, 0x12345 }, { "@R15", 3, 0 } };
    for (const auto& c : cases) {
        const RecordingBuilder::Row* row = builder.find(QString::fromLatin1(c.expression));
        ASSERT_NE(row, nullptr) << c.expression;
        EXPECT_EQ(row->value.size(), c.size) << c.expression;
        EXPECT_EQ(row->value.toUnsigned(), c.value) << c.expression;
    }
    const RecordingBuilder::Row* sr = builder.find(statusDescription);
    ASSERT_NE(sr, nullptr);
    // Two bytes although the other registers checked here take 3. Its value 0x0003 has bits 0 and
    // 1 set, hence Z is 1 and N is 0.
    EXPECT_EQ(sr->value.size(), 2u);
    EXPECT_EQ(builder.find(statusDescription + QStringLiteral(".Z"))->value.toUnsigned(), 1u);
    EXPECT_EQ(builder.find(statusDescription + QStringLiteral(".N"))->value.toUnsigned(), 0u);
}

// A register set with gaps in its name list, and one whose status register is unnamed.
class GappedRegisters : public TargetRegisterInterface {
public:
    explicit GappedRegisters(QStringList names)
        : names(std::move(names))
    {
    }
    int count() const override { return int(names.size()); }
    QString name(int index) const override { return names.value(index); }
    int sizeOf(int) const override { return 2; }
    // The value gives away the index it was read from: register 6 yields 0x106.
    uint32_t value(int index) const override { return 0x100u + uint32_t(index); }
    uint32_t pc() override { return 0; }
    void setPC(uint32_t) override { }

    QStringList names;
};

TEST_F(RegisterListing, RegistersWithoutNamesAreLeftOut)
{
    // An empty string and a null QString both count as no name. In the second case index 2 has
    // none, so the whole flag group is gone and level 1 stays empty.
    const struct {
        QStringList names;
        QStringList listed;
        QStringList flags;
    } cases[] = {
        { { "PC", "", "SR", QString(), "R4", "", "R6" }, { "PC", "SR", "R4", "R6" }, flagNames },
        { { "PC", "SP", "", "R3" }, { "PC", "SP", "R3" }, {} },
        { { "", "", "" }, {}, {} },
        { {}, {}, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names.join(QLatin1Char(',')).toStdString());
        GappedRegisters registers(c.names);
        FrameContext frame { &registers, false };
        builder.clear();
        debugger.listRegisters(&frame, 0, &builder);
        EXPECT_EQ(builder.namesAt(0), c.listed);
        EXPECT_EQ(builder.namesAt(1), c.flags);
        EXPECT_FALSE(builder.unbalanced);
    }
    // R6 keeps its own number in its location although two registers before it are left out.
    GappedRegisters registers(cases[0].names);
    FrameContext frame { &registers, false };
    builder.clear();
    debugger.listRegisters(&frame, 0, &builder);
    const RecordingBuilder::Row* r6 = builder.find(QStringLiteral("@R6"));
    ASSERT_NE(r6, nullptr);
    EXPECT_EQ(r6->value.toUnsigned(), 0x106u);
    expectRegisterLocation(*r6, debugger, 6, 0);
}

TEST_F(RegisterListing, NothingWithoutAFrame)
{
    EXPECT_EQ(debugger.registerGroupNames(), QStringList { QStringLiteral("CPU Registers") });
    debugger.listRegisters(nullptr, 0, &builder);
    FrameContext empty;
    debugger.listRegisters(&empty, 0, &builder);
    EXPECT_TRUE(builder.rows.empty());
}

// The texts the view evaluates and edits through must be complete expressions of the
// debugger's own language.
TEST_F(RegisterListing, ExpressionTextsParseWithTheDebuggersParser)
{
    MSP430Registers registers(false);
    FrameContext frame { &registers, false };
    debugger.listRegisters(&frame, 0, &builder);
    // Without this count an empty listing would pass the loop without a single check.
    ASSERT_EQ(builder.rows.size(), size_t(25));
    for (const RecordingBuilder::Row& row : builder.rows) {
        const QByteArray text = row.expression.toLatin1();
        // Starts at a value no text length can equal, so a parser that never reports a position
        // fails. Requiring the full length rules out a text of which only the beginning was
        // parsed.
        int position = -1;
        std::shared_ptr<Expression> tree;
        EXPECT_NO_THROW(tree = debugger.parse(text.constData(), &position)) << text.constData();
        EXPECT_NE(tree, nullptr) << text.constData();
        EXPECT_EQ(position, int(std::strlen(text.constData()))) << text.constData();
    }
}

// Evaluated through the debugger in the listed frame, each flag row's text gives the value
// the row shows.
TEST_F(RegisterListing, FlagTextsEvaluateToTheFlagsShown)
{
    debugger.setNewContext(0);
    ASSERT_EQ(debugger.frameCount(), 1);
    FrameContext* frame = debugger.frame(0);
    ASSERT_NE(frame, nullptr);
    frame->registers->setValue(2, 0x0109);
    frame->registers->setValue(12, 0x1234);
    DebugContext context;
    context.frame = frame;
    DebugValue value;
    ASSERT_TRUE(debugger.evaluateValue(context, QStringLiteral("@R12"), value));
    EXPECT_EQ(value.toUnsigned(), 0x1234u);

    debugger.listRegisters(frame, 0, &builder);
    int flags = 0;
    for (const RecordingBuilder::Row& row : builder.rows) {
        if (row.depth != 1)
            continue;
        // Counted so that a listing without flag rows cannot pass.
        ++flags;
        ASSERT_TRUE(debugger.evaluateValue(context, row.expression, value))
            << row.expression.toStdString();
        EXPECT_EQ(value.toUnsigned(), row.value.toUnsigned()) << row.name.toStdString();
    }
    EXPECT_EQ(flags, 9);
    // Row 2 is the status group, after PC and SP; its text evaluates to the whole register, not to
    // one flag.
    ASSERT_TRUE(debugger.evaluateValue(context, builder.rows[2].expression, value));
    EXPECT_EQ(value.toUnsigned(), 0x0109u);
}

} // namespace

// A register set typed in by the user: one value per register of the connected target, in
// the order of registerNames(); any other count changes nothing.
TEST_F(RegisterListing, ANewContextTakesOneValuePerRegister)
{
    globalMacroTable.setMacro(QStringLiteral("VindleDir"), QStringLiteral(ORV_BUILD_DIR));
    MSP430Monitor simulator;
    window.connected = &simulator;
    simulator.connect();
    const QStringList names = debugger.registerNames();
    ASSERT_EQ(names.size(), 16);
    QList<uint32_t> values;
    // Every register gets its own value, 0x1100 plus its index, so a mixed-up order would show:
    // register 12 must read 0x110C.
    for (int i = 0; i < names.size(); ++i)
        values.append(0x1100u + uint32_t(i));
    ASSERT_TRUE(debugger.setNewContext(values));
    ASSERT_GE(debugger.frameCount(), 1);
    TargetRegisterInterface* registers = debugger.frame(0)->registers;
    EXPECT_EQ(registers->pc(), 0x1100u);
    DebugContext context;
    context.frame = debugger.frame(0);
    DebugValue value;
    ASSERT_TRUE(debugger.evaluateValue(context, QStringLiteral("@R12"), value));
    EXPECT_EQ(value.toUnsigned(), 0x110Cu);

    // None, one too few and one too many. The filler 0x2222 differs from the values set before, so
    // a rejected list that still reached register 0 would change pc.
    for (const qsizetype count : { qsizetype(0), qsizetype(15), qsizetype(17) }) {
        QList<uint32_t> wrong(count, 0x2222u);
        EXPECT_FALSE(debugger.setNewContext(wrong)) << count;
        ASSERT_GE(debugger.frameCount(), 1);
        EXPECT_EQ(debugger.frame(0)->registers->pc(), 0x1100u) << count;
    }
    simulator.disconnect();
    // The simulator is a local that ends before the fixture's window does, so the window's pointer
    // to it is cleared.
    window.connected = nullptr;
}
