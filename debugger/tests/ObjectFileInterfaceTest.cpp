/*
 * Builds small object files, reads them back through ZelkObjectFileInterface and compares the
 * symbols it lists with expected text. Each test assembles sections, markers and symbols in the
 * fixture's module, and write() turns them into the file that the interface opens. listing() walks
 * the symbols and describe() flattens each into one string, so that a whole table can be compared
 * at once. A separate table checks the address, size and range texts of SymbolInformation without
 * a file.
 */
#include "objfmt/tests/ExecutableFixture.h"

#include "core/HException.h"
#include "debugger/SymbolInformation.h"
#include "debugger/ZelkObjectFileInterface.h"

#include <QStringList>

namespace {

// The arg() calls fill the lowest remaining markers, so their order must follow the numbering. The
// call with three arguments fills %6 to %8 in one go, which keeps a percent sign in one of those
// texts from being taken for a marker.
QString describe(const SymbolInformation* s)
{
    return QStringLiteral("%1 %2 %3 %4 %5 [%6] [%7] %8:%9")
        .arg(s->kind())
        .arg(s->name())
        .arg(s->addressText())
        .arg(s->size())
        .arg(s->isLocal())
        // A function type's text is the format's business; that it has one is enough.
        .arg(s->kind() == SymbolInformation::Function && !s->typeName().isEmpty()
                ? QStringLiteral("fn")
                : s->typeName(),
            s->sectionName(), s->fileName())
        .arg(s->line());
}

// Restarts the iteration itself, so it can be called repeatedly on one file, as the failure
// message below does. A null symbol ends the list.
QStringList listing(ObjectFileInterface& file)
{
    QStringList result;
    file.firstSymbol();
    while (SymbolInformation* s = file.nextSymbol())
        result.append(describe(s));
    return result;
}

class ObjectFileInterfaceTest : public ExecutableFixture { };

// Sections are expected first, then public symbols, then the module's own and last those of the
// function.
TEST_F(ObjectFileInterfaceTest, SectionsAndSymbolsAreDescribed)
{
    auto* int2 = new ZelkSimpleType(typeTagInt, 2);
    ZelkSection* code = section("CODE", codeSection);
    ZelkMarker* begin = label(code, 0xF000);
    bytes(code, 0xF000, { 0x30, 0x41, 0x03, 0x43 });
    ZelkMarker* end = label(code, 0xF004);
    ZelkSection* data = section("IDATA0", dataSection);
    ZelkMarker* counterAt = label(data, 0x200);
    bytes(data, 0x200, { 0, 0 });
    ZelkMarker* countAt = label(data, 0x202);
    bytes(data, 0x202, { 0, 0 });
    // A section without items is still listed, at address 0 with size 0.
    section("CONST", constSection);

    ZelkSymbol* mainSymbol
        = symbol("main", new ZelkMarkerExpr(begin), new ZelkFunctionType, module);
    mainSymbol->locus = new ZelkLocus(12, fileName("main.c"), locusKindSymbol);
    module->addPublic(mainSymbol);
    ZelkSymbol* counter = symbol("counter", new ZelkMarkerExpr(counterAt), int2, module);
    module->addPublic(counter);
    symbol("label", new ZelkMarkerExpr(end), nullptr, module);
    // A constant has no place in memory: its value 0x40 appears as the address, and the section
    // name stays empty.
    symbol("LIMIT", newConstExpr(0x40), int2, module);
    // Has an address and a type just as count does, yet is missing from the expected list.
    symbol("tmp$1", new ZelkMarkerExpr(end), int2, module);
    // A symbol without a value is left out.
    symbol("declared", nullptr, int2, module);

    // The scope spans the two markers, F004 - F000 = 4 bytes, which is the size listed for main.
    auto* function = new ZelkScope(module, new ZelkMarkerExpr(begin), new ZelkMarkerExpr(end));
    function->scopeKind = scopeKindFunction;
    function->functionSymbol = mainSymbol;
    symbol("count", new ZelkMarkerExpr(countAt), int2, function);
    // Held in a register, so there is no memory address to list; the same goes for frame, which is
    // relative to a register.
    symbol("argc", new ZelkRegisterExpr(15), int2, function);
    symbol(
        "frame", makeBinaryExpr(opRange, new ZelkRegisterExpr(1), newConstExpr(2)), int2, function);
    // Seen again through a scope: still listed once, as public.
    counter->setScope(function);

    ZelkObjectFileInterface file(write());
    EXPECT_EQ(listing(file),
        QStringList({
            "4098 CODE f000 4 0 [] [] :0",
            "4098 CONST 0000 0 0 [] [] :0",
            "4098 IDATA0 0200 4 0 [] [] :0",
            "4097 counter 0200 2 0 [INT(2)] [IDATA0] :0",
            "4101 main f000 4 0 [fn] [CODE] main.c:12",
            "4100 LIMIT 0040 2 1 [INT(2)] [] :0",
            "4099 label f004 0 1 [] [CODE] :0",
            "4097 count 0202 2 1 [INT(2)] [IDATA0] :0",
        }))
        << listing(file).join('\n').toStdString();
    // Four code bytes, and for the data two items of two bytes each.
    EXPECT_EQ(file.codeSize(), 4u);
    EXPECT_EQ(file.dataSize(), 4u);
    // The iteration starts again.
    file.firstSymbol();
    ASSERT_NE(file.nextSymbol(), nullptr);
}

TEST_F(ObjectFileInterfaceTest, SectionWithoutPlacedItemsIsListedAtZero)
{
    ZelkSection* zeroed = section("UDATA0", 3);
    // An address of -1 means not placed. The sizes still add up, 6 + 2 = 8, while the section's
    // address is shown as 0.
    fill(zeroed, -1, 6, 0);
    fill(zeroed, -1, 2, 0);
    ZelkObjectFileInterface file(write("object.hzo"));
    EXPECT_EQ(listing(file), QStringList({ "4098 UDATA0 0000 8 0 [] [] :0" }));
    EXPECT_EQ(file.dataSize(), 8u);
    EXPECT_EQ(file.codeSize(), 0u);
}

TEST_F(ObjectFileInterfaceTest, UnreadableFileRaisesTheCacheError)
{
    // Constructing the object does not read the file, so the error appears at the first query. A
    // later query raises it again.
    ZelkObjectFileInterface file(Path(dir.path() + "/missing.hzo"));
    EXPECT_THROW(file.firstSymbol(), HException);
    EXPECT_THROW(file.codeSize(), HException);
}

TEST(SymbolInformation, Texts)
{
    struct Case {
        int kind;
        uint32_t address;
        uint32_t size;
        const char* value;
        const char* sizeText;
        const char* end;
        const char* range;
    };
    const Case cases[] = {
        { SymbolInformation::TypedData, 0x200, 1, "00000200", "1", "0200", "0200-0200" },
        { SymbolInformation::TypedData, 0x200, 0, "00000200", nullptr, nullptr, "0200" },
        { SymbolInformation::Untyped, 0x1100, 1234567, "00001100", "1,234,567", "12e786",
            "1100-12e786" },
        { SymbolInformation::Section, 0xF000, 0, "0000f000", nullptr, nullptr, nullptr },
        { SymbolInformation::Section, 0xF000, 16, "0000f000", "16", "f00f", "f000-f00f" },
        { SymbolInformation::NoSection, 0x40, 2, "00000040", "2", "0041", nullptr },
    };
    for (const Case& c : cases) {
        const SymbolInformation s(c.kind, "x", c.address, c.size, "", "", "", 0, 0);
        EXPECT_EQ(s.valueText(), QLatin1String(c.value));
        // Four hex digits are a minimum, not a limit: 0x1100 + 1234567 - 1 needs six, 12e786.
        EXPECT_EQ(s.addressText(), QStringLiteral("%1").arg(c.address, 4, 16, QLatin1Char('0')));
        EXPECT_EQ(s.sizeText().isNull(), c.sizeText == nullptr) << c.size;
        if (c.sizeText) {
            EXPECT_EQ(s.sizeText(), QLatin1String(c.sizeText));
        }
        EXPECT_EQ(s.endAddressText().isNull(), c.end == nullptr);
        if (c.end) {
            EXPECT_EQ(s.endAddressText(), QLatin1String(c.end));
        }
        EXPECT_EQ(s.rangeText().isNull(), c.range == nullptr) << c.kind << ' ' << c.size;
        if (c.range) {
            EXPECT_EQ(s.rangeText(), QLatin1String(c.range));
        }
        // The number exists even where its text is null: with size 0 it is one below the start,
        // 0x1FF for 0x200.
        EXPECT_EQ(s.endAddress(), c.address + c.size - 1);
    }
}

} // namespace
