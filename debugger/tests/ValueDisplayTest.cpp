/*
 * Checks the rows that show a variable's value, using a test target whose variables and bytes are
 * known. SetUp fills memory and registers, a test sets the recording builder's modes by full name,
 * and walk evaluates an expression to a location and has the target add its rows. The recorded
 * rows are then compared as text through lines. checkRowsAgainstEvaluator evaluates the full names
 * of number rows again, so a name must be an expression that leads back to the same value.
 * expectBalanced checks that buffers and row nesting are back at zero, after an error too.
 */
#include "ExpressionTestTarget.h"
#include "RecordingBuilder.h"

#include "debugger/DebugMarkerType.h"
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkObject.h"
#include "objfmt/ZelkType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Each field gives a name, a bit position and a width, so V 8 1 is the single bit 8. Bits in this
// register layout count from the least significant one, unlike the bit fields of s in memory.
const char* const statusLayout
    = "((register 2 C 0 1 Z 1 1 N 2 1 GIE 3 1 CPUoff 4 1 OSCoff 5 1 SCG0 6 1 SCG1 7 1 V 8 1;)@SR)";

// The evaluator tests' target with a few more variables of its own, and data memory that
// cannot be read from a given address on, as a target's unmapped memory:
//   struct Point { int x; int y; };
//   struct Rec { int x; struct Point pos; unsigned ready:1; unsigned level:3; char tag[4];
//                struct Rec* next; } s @0x0200;
//   int a[4] @0x0300; char* text @0x0310; struct Rec* ps @0x0312; int* pi @0x0314;
//   int* (word-addressed) pw @0x0316; void (*fp)() @0x0318; int __eeprom* ep @0x031A;
//   struct Point pts[2] @0x0340; char name[8] @0x0350.
class DisplayTarget : public ExpressionTestTarget {
public:
    DisplayTarget()
    {
        // The types and symbols are created with ownPool as the current pool, and the caller's
        // pool is put back afterwards. The error test makes the same switch around the types it
        // adds.
        ObjectPool* previous = setCurrentPool(&ownPool);
        build();
        setCurrentPool(previous);
    }

    ZelkSymbol* findSymbol(const char* name) override
    {
        // The target's own names come first and hide equal names of the base. Others, such as r,
        // local, K and func, are left to the base lookup.
        const auto found = ownSymbols.find(name);
        return found != ownSymbols.end() ? found->second : ExpressionTestTarget::findSymbol(name);
    }
    ZelkType* findType(const char* name) override
    {
        // The key holds the keyword as well: "struct Rec", not "Rec".
        const auto found = ownTypes.find(name);
        return found != ownTypes.end() ? found->second : ExpressionTestTarget::findType(name);
    }
    void readDataMemory(uint32_t address, uint32_t count, uint8_t* buffer) override
    {
        // The sum is made in 64 bits so that an address near the top of the 32-bit range can't
        // wrap to a small one. A read may end right at the limit: with 0x8000, two bytes at 0x7FFE
        // pass and two at 0x7FFF throw. The message names the start of the request, not the first
        // byte that fails.
        if (uint64_t(address) + count > unreadableFrom)
            throw ParserException(
                QStringLiteral("can't read memory at 0x%1").arg(address, 4, 16, QLatin1Char('0')));
        ExpressionTestTarget::readDataMemory(address, count, buffer);
    }

    // Offset and width are in bits from the start of the structure: pos, at 16 and 32 wide, fills
    // bytes 2 to 5.
    static ZelkDynamicField* field(
        ZelkStrucType* s, const char* name, ZelkType* type, int32_t bitOffset, int32_t bitWidth)
    {
        auto* f = new ZelkDynamicField(internCString(name, 2), type);
        f->bitOffset = bitOffset;
        f->bitWidth = bitWidth;
        s->addField(f);
        return f;
    }

    ObjectPool ownPool;
    std::map<std::string, ZelkSymbol*> ownSymbols;
    std::map<std::string, ZelkType*> ownTypes;
    // The first address that can't be read; 0x10000 leaves the whole 64 KB readable.
    uint64_t unreadableFrom = 0x10000;
    ZelkSection* section = nullptr;
    ZelkStrucType* rec = nullptr;

    // Makes a variable at a fixed address: a marker in a new fragment of the section holds the
    // address, and the symbol's value is an expression over that marker. The section must exist
    // before the first call. A second call with the same name replaces the entry in ownSymbols.
    ZelkSymbol* symbol(const char* name, ZelkType* type, uint32_t address)
    {
        auto* marker = new ZelkMarker();
        marker->address = int32_t(address);
        marker->fragment = section->newFragment();
        auto* s = new ZelkSymbol(internCString(name, 2));
        s->objectType = type;
        s->value = new ZelkMarkerExpr(marker);
        ownSymbols[name] = s;
        return s;
    }

private:
    void build()
    {
        section = new ZelkSection(internCString("UDATA0", 2));
        ZelkType* intType = builtinType("int");
        ZelkType* unsignedType = builtinType("unsigned int");
        ZelkType* charType = builtinType("char");

        auto* point = new ZelkStrucType(internCString("struct Point", 2));
        point->size = 4;
        field(point, "x", intType, 0, 16);
        field(point, "y", intType, 16, 16);
        ownTypes["struct Point"] = point;

        rec = new ZelkStrucType(internCString("struct Rec", 2));
        // 2 bytes for x, 4 for pos, 2 for the unit that ready and level share, 4 for tag and 2 for
        // next make 14.
        rec->size = 14;
        field(rec, "x", intType, 0, 16);
        field(rec, "pos", point, 16, 32);
        field(rec, "ready", unsignedType, 48, 1);
        field(rec, "level", unsignedType, 49, 3);
        field(rec, "tag", new ZelkArrayType(charType, 4), 64, 32);
        // The pointer leads back to the structure being built, and s.next holds the address of s
        // itself. Following it without asking the builder would have no natural end.
        field(rec, "next", new ZelkPtrType(rec, 2), 96, 16);
        ownTypes["struct Rec"] = rec;

        symbol("s", rec, 0x0200);
        symbol("a", new ZelkArrayType(intType, 4), 0x0300);
        symbol("text", new ZelkPtrType(charType, 2), 0x0310);
        symbol("ps", new ZelkPtrType(rec, 2), 0x0312);
        symbol("pi", new ZelkPtrType(intType, 2), 0x0314);
        auto* wordPointer = new ZelkPtrType(intType, 2);
        wordPointer->representation = pointerRepAlternate;
        symbol("pw", wordPointer, 0x0316);
        symbol("fp", new ZelkPtrType(new ZelkFunctionType(), 2), 0x0318);
        symbol("ep", new ZelkPtrType(new ZelkQualifiedType(intType, 108), 2), 0x031A);
        symbol("pts", new ZelkArrayType(point, 2), 0x0340);
        symbol("name", new ZelkArrayType(charType, 8), 0x0350);
    }
};

// Gives text as it is, unsigned values in base 16 and the rest in base 10. In the expected rows an
// int therefore reads -3, while an unsigned bit field reads 0x5 and a char 0x61.
QString shown(const DebugValue& value)
{
    switch (value.kind()) {
    case DebugValue::stringKind:
        return value.text();
    case DebugValue::unsignedKind:
        return value.toString(16);
    default:
        return value.toString(10);
    }
}

class ValueDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // s: x 7, pos {-3, 300}, ready 1 and level 5 (a little-endian target counts bit
        // fields from the unit's most significant bit), tag "abc", next pointing at s.
        t.setWord(0x200, 7);
        // 0xFFFD is -3 as a 16-bit int.
        t.setWord(0x202, 0xFFFD);
        t.setWord(0x204, 300);
        // The word is 0xD000: ready is bit 15 and level is bits 14 to 12, binary 101. These are
        // bit offsets 48 and 49 of the structure, counted from the top of the word at 0x0206.
        t.setWord(0x206, 0x8000 | (5 << 12));
        t.data.bytes[0x208] = 'a';
        t.data.bytes[0x209] = 'b';
        t.data.bytes[0x20A] = 'c';
        t.setWord(0x20C, 0x0200);
        const int16_t a[] = { 10, -20, 30, 40 };
        for (int k = 0; k < 4; ++k)
            t.setWord(0x300 + 2 * k, uint16_t(a[k]));
        t.setWord(0x310, 0x0320);
        const char hello[] = "hello";
        // sizeof counts the terminating zero, so six bytes are copied and the text ends after
        // "hello".
        std::copy(hello, hello + sizeof hello, t.data.bytes.begin() + 0x320);
        t.setWord(0x312, 0x0200);
        t.setWord(0x314, 0x0300);
        t.setWord(0x316, 0x0180); // the word address of a
        t.setWord(0x318, 0x4400);
        t.setWord(0x31A, 0x0010);
        // 0x55AA is the 21930 expected behind ep. Reading data memory by mistake would give
        // 0x1111, which is 4369.
        putUnsignedValue(t.eeprom.bytes.data(), 0x10, 0x55AA, 2, false);
        t.setWord(0x10, 0x1111); // the same address in data memory, which ep must not read
        for (int k = 0; k < 4; ++k)
            t.setWord(0x340 + 2 * k, uint16_t(k + 1));
        const char hi[] = "hi";
        std::copy(hi, hi + sizeof hi, t.data.bytes.begin() + 0x350);
        t.registers[1] = 0x3F0; // SP
        // 0xABCD read as a 16-bit int is -21555, the value expected for local.
        t.setWord(0x3F4, 0xABCD); // local, at SP+4
        // R12 holds the low word and R13 the high word of r: 0x12345678, or 305419896.
        t.registers[12] = 0x5678;
        t.registers[13] = 0x1234;
    }

    // Returns null after a non-fatal failure when the expression has no location, so callers
    // assert on the result before they use it. The shared pointer keeps the location alive once
    // the evaluated value is gone.
    std::shared_ptr<MyMarker> locationOf(const char* expression)
    {
        DebugValue v = t.evaluate(expression);
        auto location = std::dynamic_pointer_cast<MyMarker>(v.sharedMarker());
        EXPECT_TRUE(location) << expression;
        return location;
    }

    void walk(const char* expression)
    {
        const std::shared_ptr<MyMarker> location = locationOf(expression);
        ASSERT_TRUE(location);
        // The expression serves as both the short and the full name, which is why the top row
        // reads "s s". Rows are added to those already in the builder, so a test that walks twice
        // clears it first unless it wants both.
        const QString text = QString::fromLatin1(expression);
        EXPECT_TRUE(t.addLocationRows(text, text, *location, &builder));
    }

    // The rows as "depth-indented name, full name = value : type".
    std::vector<std::string> lines() const
    {
        std::vector<std::string> result;
        // A single arg call with all five strings fills the places in one pass, so a percent sign
        // in a name or value isn't taken for another place.
        for (const RecordingBuilder::Row& row : builder.rows)
            result.push_back(QStringLiteral("%1%2 %3 = %4 : %5")
                                 .arg(QString(row.depth * 2, QLatin1Char(' ')), row.name,
                                     row.expression, shown(row.value), row.typeText)
                                 .toStdString());
        return result;
    }

    // Every number row agrees with evaluating its full name, and with reading its own
    // location again; aggregate rows show their location's text.
    void checkRowsAgainstEvaluator()
    {
        const bool registerMode = t.registerMode();
        for (const RecordingBuilder::Row& row : builder.rows) {
            SCOPED_TRACE(row.expression.toStdString());
            ASSERT_TRUE(row.location);
            if (row.value.kind() == DebugValue::stringKind) {
                // Text that starts with @ is the address of an aggregate and must match the row's
                // location. Other text, such as "hi" from a char array, is not compared here.
                if (row.value.text().startsWith(QLatin1Char('@'))) {
                    EXPECT_EQ(row.value.text(), QStringLiteral("@") + row.location->text());
                }
                continue;
            }
            // Put back before each number row and again at the end, so that an evaluation that
            // changes the mode can't affect the next row or the rest of the test.
            t.setRegisterMode(registerMode);
            auto* location = dynamic_cast<MyMarker*>(row.location.get());
            ASSERT_TRUE(location);
            // A word-address pointer shows the byte address it stands for, not the word
            // that it holds.
            auto* pointer = dynamic_cast<ZelkPtrType*>(location->type);
            if (pointer && pointer->representation == pointerRepAlternate)
                continue;
            if (row.kind == RecordingBuilder::valueRow) {
                EXPECT_TRUE(t.valueOf(location).equals(row.value))
                    << shown(t.valueOf(location)).toStdString();
            }
            // A full name that the evaluator rejects fails its own row, and the loop goes on to
            // the others.
            try {
                DebugValue evaluated = t.evaluate(row.expression.toLatin1().constData());
                evaluated.resolve();
                // A value row must match in any case. Another kind of row is compared only when
                // its full name evaluates to a number, as the expanded status register's does.
                if (row.kind == RecordingBuilder::valueRow || evaluated.isNumeric()) {
                    EXPECT_TRUE(evaluated.equals(row.value)) << shown(evaluated).toStdString();
                }
            } catch (const ParserException& e) {
                ADD_FAILURE() << e.message.toStdString();
            }
        }
        t.setRegisterMode(registerMode);
    }

    void expectBalanced()
    {
        EXPECT_EQ(t.bufferDepth(), 0u);
        EXPECT_EQ(builder.depth, 0);
        EXPECT_FALSE(builder.unbalanced);
    }

    DisplayTarget t;
    RecordingBuilder builder;
};

} // namespace

TEST_F(ValueDisplayTest, StructCollapsedIsItsAddress)
{
    // Modes are looked up by full name; 0 keeps the structure collapsed and 1 expands it.
    builder.structModes["s"] = 0;
    walk("s");
    EXPECT_EQ(lines(), std::vector<std::string> { "s s = @0x0200 : struct Rec" });
    ASSERT_EQ(builder.rows.size(), 1u);
    const DebugMarkerType& location = *builder.rows[0].location;
    EXPECT_EQ(location.space, uint32_t(DebugMarkerType::dataSpace));
    EXPECT_EQ(location.address + location.offset, 0x0200u);
    EXPECT_EQ(location.size, 14u);
    expectBalanced();
}

TEST_F(ValueDisplayTest, StructExpandedListsEveryField)
{
    walk("s");
    // No mode is set, so the builder's defaults apply: the structure and the array open, and the
    // pointer stays one row. Each level puts its parent in brackets, as in ((s).pos).x, so that
    // the full name can be evaluated as it stands.
    const std::vector<std::string> expected = {
        "s s = @0x0200 : struct Rec",
        "  x (s).x = 7 : int",
        "  pos (s).pos = @0x0202 : struct Point",
        "    x ((s).pos).x = -3 : int",
        "    y ((s).pos).y = 300 : int",
        "  ready (s).ready = 0x1 : unsigned int",
        "  level (s).level = 0x5 : unsigned int",
        "  tag (s).tag = @0x0208 : char",
        "    [0] ((s).tag)[0] = 0x61 : char",
        "    [1] ((s).tag)[1] = 0x62 : char",
        "    [2] ((s).tag)[2] = 0x63 : char",
        "    [3] ((s).tag)[3] = 0x00 : char",
        "  next (s).next = 0x0200 : struct Rec*",
    };
    EXPECT_EQ(lines(), expected);
    // The inner structure pos raises no question: its fields follow without the builder being
    // asked.
    EXPECT_EQ(builder.questions, QStringList({ "struct:s", "array:(s).tag", "pointer:(s).next" }));
    EXPECT_EQ(builder.rows[0].size, 14);
    EXPECT_EQ(builder.rows[2].size, 4);
    EXPECT_EQ(builder.rows[7].size, 4);

    // A bit field's row keeps the unit it lies in and its place there.
    const DebugMarkerType& level = *builder.find("(s).level")->location;
    EXPECT_EQ(level.address + level.offset, 0x0206u);
    EXPECT_EQ(level.size, 2u);
    // level starts at bit 49. The first 48 bits are the six bytes before 0x0206, which leaves
    // position 1 in the two-byte unit.
    EXPECT_EQ(level.bitPosition, 1u);
    EXPECT_EQ(level.bitSize, 3u);
    checkRowsAgainstEvaluator();
    expectBalanced();
}

TEST_F(ValueDisplayTest, ArrayModes)
{
    // A collapsed array names its whole type, int[4], and an expanded one only the element type.
    // The size covers the elements shown: two ints give 4, and a count of 9 is cut to the four
    // that exist and gives 8. As text, name ends at its zero byte or at the count, whichever comes
    // first.
    struct Case {
        const char* expression;
        int mode;
        int count; // -1 keeps the count the walk offers
        std::vector<std::string> rows;
        int size; // of the array row
    } cases[] = {
        { "a", VariableListBuilder::arrayCollapsed, -1, { "a a = @0x0300 : int[4]" }, 0 },
        { "a", VariableListBuilder::arrayExpanded, 4,
            { "a a = @0x0300 : int", "  [0] (a)[0] = 10 : int", "  [1] (a)[1] = -20 : int",
                "  [2] (a)[2] = 30 : int", "  [3] (a)[3] = 40 : int" },
            8 },
        // The count is the builder's, up to the array's length.
        { "a", VariableListBuilder::arrayExpanded, 9,
            { "a a = @0x0300 : int", "  [0] (a)[0] = 10 : int", "  [1] (a)[1] = -20 : int",
                "  [2] (a)[2] = 30 : int", "  [3] (a)[3] = 40 : int" },
            8 },
        { "a", VariableListBuilder::arrayExpanded, 2,
            { "a a = @0x0300 : int", "  [0] (a)[0] = 10 : int", "  [1] (a)[1] = -20 : int" }, 4 },
        { "name", VariableListBuilder::arrayText, -1, { "name name = hi : char *" }, 0 },
        { "name", VariableListBuilder::arrayText, 1, { "name name = h : char *" }, 0 },
        { "pts", VariableListBuilder::arrayExpanded, -1,
            { "pts pts = @0x0340 : struct Point", "  [0] (pts)[0] = @0x0340 : struct Point",
                "    x ((pts)[0]).x = 1 : int", "    y ((pts)[0]).y = 2 : int",
                "  [1] (pts)[1] = @0x0344 : struct Point", "    x ((pts)[1]).x = 3 : int",
                "    y ((pts)[1]).y = 4 : int" },
            8 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.expression) + " mode " + std::to_string(c.mode) + " count "
            + std::to_string(c.count));
        builder.clear();
        // Modes and counts are emptied for each case, so that the 9 set for one isn't still there
        // in a case that sets no count.
        builder.arrayModes.clear();
        builder.arrayCounts.clear();
        builder.arrayModes[c.expression] = c.mode;
        if (c.count >= 0)
            builder.arrayCounts[c.expression] = c.count;
        walk(c.expression);
        EXPECT_EQ(lines(), c.rows);
        if (!builder.rows.empty() && builder.rows[0].kind == RecordingBuilder::arrayRow) {
            EXPECT_EQ(builder.rows[0].size, c.size);
        }
        checkRowsAgainstEvaluator();
        expectBalanced();
    }
}

TEST_F(ValueDisplayTest, PointerModes)
{
    // Expanding a pointer to a plain value adds one row named *. Expanding a pointer to a
    // structure adds no such row: the pointer's own row becomes the structure's, and the fields
    // follow with -> in their full names. An array count of 0 leaves just the pointer row.
    struct Case {
        const char* expression;
        int mode;
        int count;
        std::vector<std::string> rows;
    } cases[] = {
        { "pi", VariableListBuilder::pointerValue, 0, { "pi pi = 0x0300 : int*" } },
        { "pi", VariableListBuilder::pointerExpand, 0,
            { "pi pi = 0x0300 : int*", "  * (*pi) = 10 : int" } },
        { "pi", VariableListBuilder::pointerArray, 3,
            { "pi pi = 0x0300 : int[]", "  [0] (pi)[0] = 10 : int", "  [1] (pi)[1] = -20 : int",
                "  [2] (pi)[2] = 30 : int" } },
        { "pi", VariableListBuilder::pointerArray, 0, { "pi pi = 0x0300 : int[]" } },
        { "text", VariableListBuilder::pointerText, 0, { "text text = hello : char *" } },
        // A word-address pointer holds half the byte address; it shows the byte address.
        { "pw", VariableListBuilder::pointerValue, 0, { "pw pw = 0x0300 : int*" } },
        { "pw", VariableListBuilder::pointerExpand, 0,
            { "pw pw = 0x0300 : int*", "  * (*pw) = 10 : int" } },
        // The target's memory space comes from its qualifier: this int lies in EEPROM.
        { "ep", VariableListBuilder::pointerExpand, 0,
            { "ep ep = 0x0010 : int*", "  * (*ep) = 21930 : int" } },
        { "ps", VariableListBuilder::pointerExpand, 0,
            { "ps ps = @0x0200 : struct Rec", "  x (ps)->x = 7 : int",
                "  pos (ps)->pos = @0x0202 : struct Point", "    x ((ps)->pos).x = -3 : int",
                "    y ((ps)->pos).y = 300 : int", "  ready (ps)->ready = 0x1 : unsigned int",
                "  level (ps)->level = 0x5 : unsigned int", "  tag (ps)->tag = @0x0208 : char",
                "    [0] ((ps)->tag)[0] = 0x61 : char", "    [1] ((ps)->tag)[1] = 0x62 : char",
                "    [2] ((ps)->tag)[2] = 0x63 : char", "    [3] ((ps)->tag)[3] = 0x00 : char",
                "  next (ps)->next = 0x0200 : struct Rec*" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.expression) + " mode " + std::to_string(c.mode));
        builder.clear();
        builder.pointerModes.clear();
        builder.pointerModes[c.expression] = { c.mode, c.count };
        walk(c.expression);
        EXPECT_EQ(lines(), c.rows);
        // The size follows the requested count of two-byte ints: 6 for three elements and 0 for
        // none.
        if (c.mode == VariableListBuilder::pointerArray) {
            EXPECT_EQ(builder.rows[0].size, 2 * c.count);
        }
        checkRowsAgainstEvaluator();
        expectBalanced();
    }

    // A pointer to a function shows its value without asking how.
    builder.clear();
    builder.questions.clear();
    // Expansion is requested on purpose: the single row below shows that the mode has no effect on
    // a function pointer.
    builder.pointerModes["fp"] = { VariableListBuilder::pointerExpand, 0 };
    walk("fp");
    ASSERT_EQ(builder.rows.size(), 1u);
    EXPECT_EQ(shown(builder.rows[0].value), QStringLiteral("0x4400"));
    EXPECT_TRUE(builder.questions.isEmpty());
}

TEST_F(ValueDisplayTest, StatusRegisterLayout)
{
    // 0x0107 sets bits 0, 1, 2 and 8.
    t.registers[2] = 0x0107; // C, Z, N and V
    const QString layout = QString::fromLatin1(statusLayout);

    builder.structModes[layout] = 0;
    walk(statusLayout);
    ASSERT_EQ(builder.rows.size(), 1u);
    // The collapsed row holds the register's number, whereas a structure in memory shows its
    // address as text.
    EXPECT_EQ(builder.rows[0].value.kind(), uint32_t(DebugValue::unsignedKind));
    EXPECT_EQ(builder.rows[0].value.toUnsigned(), 0x0107u);
    EXPECT_EQ(builder.rows[0].location->space, uint32_t(DebugMarkerType::registerSpace));

    builder.clear();
    builder.structModes[layout] = 1;
    walk(statusLayout);
    std::vector<std::string> flags;
    // Depth 0 is the register itself and its flags lie at depth 1.
    for (const RecordingBuilder::Row& row : builder.rows)
        if (row.depth == 1)
            flags.push_back(QStringLiteral("%1 %2").arg(row.name, shown(row.value)).toStdString());
    const std::vector<std::string> expected = { "C 0x1", "Z 0x1", "N 0x1", "GIE 0x0", "CPUoff 0x0",
        "OSCoff 0x0", "SCG0 0x0", "SCG1 0x0", "V 0x1" };
    EXPECT_EQ(flags, expected);
    ASSERT_FALSE(builder.rows.empty());
    EXPECT_EQ(builder.rows[0].value.toUnsigned(), 0x0107u);
    EXPECT_EQ(builder.rows[1].expression, QStringLiteral("(") + layout + QStringLiteral(").C"));
    checkRowsAgainstEvaluator();
    expectBalanced();
}

TEST_F(ValueDisplayTest, LocationsThatAreNotVariables)
{
    // A bit field named on its own, and an untyped word.
    walk("s.level");
    // Without a type the two bytes are shown as an unsigned number with an empty type name. The
    // word at 0x0302 is a[1], so its -20 appears as 0xffec.
    MyMarker untyped(nullptr, &t);
    untyped.address = 0x0302;
    untyped.size = 2;
    EXPECT_TRUE(t.addLocationRows(QStringLiteral("w"), QStringLiteral("w"), untyped, &builder));
    const std::vector<std::string> expected
        = { "s.level s.level = 0x5 : unsigned int", "w w = 0xffec : " };
    EXPECT_EQ(lines(), expected);
    EXPECT_EQ(builder.rows[0].location->bitSize, 3u);
    expectBalanced();
}

TEST_F(ValueDisplayTest, SymbolRows)
{
    struct Case {
        const char* symbol;
        bool shown;
        std::vector<std::string> rows;
    } cases[] = {
        { "a", true,
            { "a a = @0x0300 : int", "  [0] (a)[0] = 10 : int", "  [1] (a)[1] = -20 : int",
                "  [2] (a)[2] = 30 : int", "  [3] (a)[3] = 40 : int" } },
        { "r", true, { "r r = 305419896 : long" } }, // in R12 and R13
        { "local", true, { "local local = -21555 : int" } },
        // Constants and functions are not variables.
        { "K", false, {} },
        { "func", false, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        builder.clear();
        // The result tells whether the symbol is a variable at all; when it is false no row may
        // have been added.
        EXPECT_EQ(t.addSymbolRows(t.findSymbol(c.symbol), &builder), c.shown);
        EXPECT_EQ(lines(), c.rows);
        checkRowsAgainstEvaluator();
        expectBalanced();
    }
    EXPECT_FALSE(t.addSymbolRows(nullptr, &builder));
}

TEST_F(ValueDisplayTest, ErrorsKeepTheRowsSoFar)
{
    // Lowered for all the cases; SetUp doesn't set it back.
    t.unreadableFrom = 0x8000;
    struct Case {
        const char* what;
        std::function<void()> setUp;
        const char* expression;
        std::string message;
        size_t rows;
    } cases[] = {
        { "pointer into unreadable memory, expanded",
            [&] {
                // Twelve rows come before next, from s down to the last element of tag. The row
                // for next itself is missing, because the read behind the pointer fails first.
                t.setWord(0x20C, 0x9000);
                builder.pointerModes["(s).next"] = { VariableListBuilder::pointerExpand, 0 };
            },
            "s", "can't read memory at 0x9000", 12 },
        { "string behind a pointer into unreadable memory",
            [&] {
                // No row is left, since the text has to be read before the pointer's only row can
                // be added.
                t.setWord(0x310, 0x9000);
                builder.pointerModes["text"] = { VariableListBuilder::pointerText, 0 };
            },
            "text", "can't read memory at 0x9000", 0 },
        { "elements behind a pointer into unreadable memory",
            [&] {
                // Four ints from 0x7FFC end at 0x8004, past the limit. The first two would fit,
                // but the pointer's row is the only one kept and the message names 0x7ffc, so no
                // element is shown.
                t.setWord(0x314, 0x7FFC);
                builder.pointerModes["pi"] = { VariableListBuilder::pointerArray, 4 };
            },
            "pi", "can't read memory at 0x7ffc", 1 },
        // Damaged types: a structure that holds itself, and a field outside its structure.
        { "structure holding itself",
            [&] {
                auto* loop = new ZelkStrucType(internCString("struct Loop", 2));
                loop->size = 2;
                // The field has the type of its own structure at offset 0, so each level opens the
                // same one again until the walk gives up with 50 rows recorded.
                DisplayTarget::field(loop, "self", loop, 0, 16);
                t.ownTypes["struct Loop"] = loop;
                t.symbol("loop", loop, 0x0400);
            },
            "loop", "value nested too deeply", 50 },
        { "field outside its structure",
            [&] {
                auto* bad = new ZelkStrucType(internCString("struct Bad", 2));
                bad->size = 2;
                DisplayTarget::field(bad, "ok", t.builtinType("int"), 0, 16);
                // The offset is 0x0FFFFFFE bytes into a two-byte structure, and adding the 16 bits
                // of width gives 0x80000000, one more than a signed 32-bit number can hold. The
                // rows for bad and ok remain.
                DisplayTarget::field(bad, "far", t.builtinType("int"), 0x7FFFFFF0, 16);
                t.symbol("bad", bad, 0x0400);
            },
            "bad", "can't decode non simple type", 2 },
        { "bit field outside its structure",
            [&] {
                auto* bits = new ZelkStrucType(internCString("struct Bits", 2));
                bits->size = 2;
                DisplayTarget::field(bits, "ok", t.builtinType("int"), 0, 16);
                // With a width of 3 the field ends at 0x7FFFFFF3, which still fits in 32 signed
                // bits, so here the offset alone puts it out of bounds.
                DisplayTarget::field(bits, "far", t.builtinType("int"), 0x7FFFFFF0, 3);
                t.symbol("bits", bits, 0x0400);
            },
            "bits", "can't decode non simple type", 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Writes the words at 0x20C, 0x310 and 0x314 again, which earlier cases change. The new
        // builder drops the earlier modes, and both steps must come before the case's own setUp,
        // which would otherwise be undone.
        SetUp();
        builder = RecordingBuilder();
        ObjectPool* previous = setCurrentPool(&t.ownPool);
        c.setUp();
        setCurrentPool(previous);
        const std::shared_ptr<MyMarker> location = locationOf(c.expression);
        ASSERT_TRUE(location);
        const QString name = QString::fromLatin1(c.expression);
        EXPECT_EQ(
            parserError([&] { t.addLocationRows(name, name, *location, &builder); }), c.message);
        EXPECT_EQ(builder.rows.size(), c.rows);
        // The exception leaves the walk in the middle of nested rows, so this shows that buffers
        // and depth are unwound on that path as well.
        expectBalanced();
    }
}
