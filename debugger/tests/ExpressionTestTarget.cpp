/*
 * Supplies the evaluator with a target that lives entirely in memory. The constructor builds the
 * symbols and types once, and the overridden hooks then answer from the three memories, the
 * register array and the two maps. Tests enter through evaluate, which goes by way of parseWhole
 * to the base class's parse and then evaluates the tree. They set up and check data through word
 * and setWord, which reach the bytes without passing through the hooks.
 */
#include "ExpressionTestTarget.h"

#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkObject.h"
#include "objfmt/ZelkType.h"

#include <cstring>

ExpressionTestTarget::ExpressionTestTarget(bool bigEndian)
    : ZelkExpressionEvaluator(bigEndian, 2, std::make_unique<ExpressionLexer>())
    , data(bigEndian)
    , program(bigEndian)
    , eeprom(bigEndian)
{
    // The symbols and types are created while this target's own pool is current. The previous pool
    // is put back afterwards, so objects made later elsewhere do not land in this one.
    ObjectPool* previous = setCurrentPool(&pool);
    buildProgram();
    setCurrentPool(previous);
}

// The maps hold plain pointers, so nothing is deleted through them.
ExpressionTestTarget::~ExpressionTestTarget() = default;

// For symbols that have an address: the value is a marker expression, not a constant. dataSection
// must exist already, and a second symbol of the same name would replace the first in the map.
ZelkSymbol* ExpressionTestTarget::addSymbol(const char* name, ZelkType* type, uint32_t address)
{
    auto* marker = new ZelkMarker();
    // The address is set by hand, since no linker runs here, and each marker gets a fragment of
    // its own.
    marker->address = int32_t(address);
    marker->fragment = dataSection->newFragment();
    auto* symbol = new ZelkSymbol(internCString(name, 2));
    symbol->objectType = type;
    symbol->value = new ZelkMarkerExpr(marker);
    symbols[name] = symbol;
    return symbol;
}

void ExpressionTestTarget::buildProgram()
{
    // Has to come before the first addSymbol, which takes a fragment from it.
    dataSection = new ZelkSection(internCString("DATA", 2));
    ZelkType* intType = builtinType("int");
    ZelkType* unsignedType = builtinType("unsigned int");

    // The addresses keep the objects apart, so a write that is too wide shows up in a neighbour or
    // a gap. For example, arr has four two-byte ints at 0x220 to 0x227, and p starts at 0x230.
    addSymbol("i", intType, 0x200);
    addSymbol("c", builtinType("signed char"), 0x202);
    addSymbol("pc", builtinType("char"), 0x203);
    addSymbol("l", builtinType("long"), 0x204);
    addSymbol("ll", builtinType("long long"), 0x208);
    addSymbol("uc", builtinType("unsigned char"), 0x260);
    addSymbol("fl", builtinType("float"), 0x210);
    addSymbol("d", builtinType("double"), 0x218);
    addSymbol("arr", new ZelkArrayType(intType, 4), 0x220);
    addSymbol("p", new ZelkPtrType(intType, 2), 0x230);
    // A type object separate from that of p, because the representation is stored in the type:
    // sharing one would change p as well.
    auto* wordPointer = new ZelkPtrType(intType, 2);
    wordPointer->representation = pointerRepAlternate;
    addSymbol("wp", wordPointer, 0x232);

    auto* s = new ZelkStrucType(internCString("struct S", 2));
    // The size is set by hand and has to cover the fields: a takes bits 0 to 15 and mode ends at
    // bit 22, which fits in four bytes.
    s->size = 4;
    auto* a = new ZelkDynamicField(internCString("a", 2), intType);
    a->bitOffset = 0;
    a->bitWidth = 16;
    // Bits 16 to 18 stay unused, so flag does not start on a byte boundary, and mode follows it
    // directly at bits 20 to 22.
    auto* flag = new ZelkDynamicField(internCString("flag", 2), unsignedType);
    flag->bitOffset = 19;
    flag->bitWidth = 1;
    auto* mode = new ZelkDynamicField(internCString("mode", 2), unsignedType);
    mode->bitOffset = 20;
    mode->bitWidth = 3;
    s->addField(a);
    s->addField(flag);
    s->addField(mode);
    s->addField(new ZelkStaticField(internCString("shared", 2), intType, nullptr));
    // The key includes the word struct, as findType compares the whole name.
    types["struct S"] = s;
    addSymbol("s", s, 0x240);
    addSymbol("sarr", new ZelkArrayType(s, 2), 0x244);
    addSymbol("sp", new ZelkPtrType(s, 2), 0x250);

    // Built without addSymbol because the value is a plain constant, with no marker and no place
    // in memory.
    auto* absolute = new ZelkSymbol(internCString("K", 2));
    absolute->objectType = intType;
    absolute->value = newConstExpr(42);
    symbols["K"] = absolute;

    // A long is wider than one 16-bit register, so the value continues in R13.
    auto* inRegister = new ZelkSymbol(internCString("r", 2));
    inRegister->objectType = builtinType("long");
    inRegister->value = new ZelkRegisterExpr(12);
    symbols["r"] = inRegister;

    // The location is an expression on register 1, which registerIndex calls SP, so it moves
    // whenever a test changes SP.
    auto* local = new ZelkSymbol(internCString("local", 2));
    local->objectType = intType;
    local->value = new ZelkBinaryExpr(94, new ZelkRegisterExpr(1), newConstExpr(4));
    symbols["local"] = local;

    addSymbol("func", new ZelkFunctionType(), 0x4400);
    // The marker is made like that of any data symbol. Only the qualifier on the type sets ep
    // apart.
    addSymbol("ep", new ZelkQualifiedType(intType, 108), 0x10);

    auto* word = new ZelkSimpleType(typeTagUnsigned, 2);
    word->objectName = internCString("word", 2);
    types["word"] = word;
}

// The three memories are separate objects, so address 0x10 here and 0x10 in EEPROM are different
// bytes.
void ExpressionTestTarget::readDataMemory(uint32_t address, uint32_t count, uint8_t* buffer)
{
    data.readBytes(address, count, buffer);
}

void ExpressionTestTarget::writeDataMemory(uint32_t address, uint32_t count, const uint8_t* buffer)
{
    data.writeBytes(address, count, buffer);
}

void ExpressionTestTarget::readProgramMemory(uint32_t address, uint32_t count, uint8_t* buffer)
{
    program.readBytes(address, count, buffer);
}

void ExpressionTestTarget::writeProgramMemory(
    uint32_t address, uint32_t count, const uint8_t* buffer)
{
    program.writeBytes(address, count, buffer);
}

void ExpressionTestTarget::readEepromMemory(uint32_t address, uint32_t count, uint8_t* buffer)
{
    eeprom.readBytes(address, count, buffer);
}

void ExpressionTestTarget::writeEepromMemory(
    uint32_t address, uint32_t count, const uint8_t* buffer)
{
    eeprom.writeBytes(address, count, buffer);
}

// A number outside 0 to 15 reads as 0 instead of failing.
uint64_t ExpressionTestTarget::registerValue(int number)
{
    return number >= 0 && number < 16 ? registers[size_t(number)] : 0;
}

// Keeps the low 16 bits, so 0x12345 is stored as 0x2345. Numbers outside 0 to 15 are ignored.
void ExpressionTestTarget::setRegisterValue(int number, uint64_t value)
{
    if (number >= 0 && number < 16)
        registers[size_t(number)] = value & 0xFFFF;
}

// Names are case-sensitive. R0 to R2 are accepted beside PC, SP and SR, while R16 and unknown
// names give -1.
int ExpressionTestTarget::registerIndex(const QString& name)
{
    if (name == QLatin1String("PC"))
        return 0;
    if (name == QLatin1String("SP"))
        return 1;
    if (name == QLatin1String("SR"))
        return 2;
    if (name.startsWith(QLatin1Char('R'))) {
        bool ok = false;
        // toInt returns 0 on failure, so without ok a name such as Rx would be taken for R0.
        const int n = name.mid(1).toInt(&ok);
        if (ok && n >= 0 && n < 16)
            return n;
    }
    return -1;
}

// The first three come back under their special names, which registerIndex maps to the same
// numbers. Higher numbers are not range-checked.
QString ExpressionTestTarget::registerName(int number)
{
    static const char* const special[] = { "PC", "SP", "SR" };
    if (number >= 0 && number < 3)
        return QString::fromLatin1(special[number]);
    return QStringLiteral("R%1").arg(number);
}

// The name becomes a std::string key, so it must not be null. An unknown name gives nullptr.
ZelkSymbol* ExpressionTestTarget::findSymbol(const char* name)
{
    const auto found = symbols.find(name);
    return found == symbols.end() ? nullptr : found->second;
}

ZelkType* ExpressionTestTarget::findType(const char* name)
{
    const auto found = types.find(name);
    return found == types.end() ? nullptr : found->second;
}

std::shared_ptr<Expression> ExpressionTestTarget::parseWhole(const char* text)
{
    int position = -1;
    std::shared_ptr<Expression> tree = parse(text, &position);
    // The tree is tested first because empty text yields none and leaves position at -1, which
    // would otherwise differ from the length 0. The null tree is passed on to the caller.
    if (tree && position != int(std::strlen(text)))
        throw ParserException(QStringLiteral("text left behind the expression"));
    return tree;
}

DebugValue ExpressionTestTarget::evaluate(const char* text)
{
    // Set on every call, so the result does not depend on a mode left by earlier use.
    setRegisterMode(false);
    std::shared_ptr<Expression> tree = parseWhole(text);
    if (!tree)
        throw ParserException(QStringLiteral("no expression"));
    return tree->evaluate();
}

// Reads in the target's byte order: bytes 34 12 give 0x1234 on a little-endian target and 0x3412
// on a big-endian one. The caller keeps address + 1 inside data.bytes.
uint16_t ExpressionTestTarget::word(uint32_t address) const
{
    return uint16_t(getUnsignedValue(data.bytes.data(), address, 2, isBigEndian()));
}

void ExpressionTestTarget::setWord(uint32_t address, uint16_t value)
{
    putUnsignedValue(data.bytes.data(), address, value, 2, isBigEndian());
}
