/*
 * Gives the expression parser its meaning for names, members, casts and assignments by mapping
 * them onto object-file types and target storage. A name becomes a location: a type, a memory
 * space, an address, an offset and perhaps a bit field. Indexing, member access and casts then
 * edit that location in place, and bytes are fetched only when a pointer is followed or when
 * valueOf or assign needs the contents. Types built here are cached, so the same description
 * yields the same type object. Errors leave through ParserException, and a missing type is mostly
 * replaced by defaultValueType, which the constructor sets.
 */
#include "debugger/ZelkExpressionEvaluator.h"

#include "core/NumberFormat.h"
#include "debugger/DebugMarkerType.h"
#include "debugger/DebugValue.h"
#include "debugger/Expression.h"
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkObject.h"
#include "objfmt/ZelkType.h"
#include "target/interfaces/TargetMemoryInterface.h"

#include <algorithm>

namespace {

// The object format's code for an address relative to a register (frame variables).
constexpr uint32_t registerRelativeOperator = 94;
// Qualifier codes of the memory spaces 0 to 3.
constexpr uint32_t spaceQualifierFirst = 106;
// The codes run against the space numbers, the last code being space 0; memorySpaceOf relies on
// that.
constexpr uint32_t spaceQualifierLast = 109;
// Arrays that a cast may make, at most: as large as the address space.
constexpr int64_t maxArrayBytes = int64_t(DebugExpressionParser::maxLocationBytes);

// Being noreturn, it can end a function that has a result, and code behind a failed check can rely
// on the check having held.
[[noreturn]] void fail(const QString& message)
{
    throw ParserException(message);
}

// Makes a pool current for the length of a block and puts the previous one back, also when an
// exception leaves the block. Scopes may nest, since each remembers what it replaced. It cannot be
// copied, because a copy would restore the pool a second time.
class PoolScope {
public:
    explicit PoolScope(ObjectPool& pool)
        : previous(setCurrentPool(&pool))
    {
    }
    ~PoolScope() { setCurrentPool(previous); }
    PoolScope(const PoolScope&) = delete;
    PoolScope& operator=(const PoolScope&) = delete;

private:
    ObjectPool* previous;
};

// Layout fields are named, and member looks them up, through this same call, so both sides use the
// same interned string for equal text.
const InternedString* interned(const char* text)
{
    return internCString(text, 2);
}

// A null type or a size of zero or less gives 0; a negative size converted directly would become a
// huge unsigned number.
uint32_t typeSize(ZelkType* type)
{
    return type && type->size > 0 ? uint32_t(type->size) : 0;
}

// A bit field must lie inside a unit of 1 to 8 bytes that the buffer holds.
bool validBitField(const DebugMarkerType& location, uint32_t cursor, size_t bufferSize)
{
    // The sums are made in 64 bits so they cannot wrap. In a 4-byte unit, 3 bits at position 30
    // end at bit 33 and are refused.
    return location.size >= 1 && location.size <= 8 && location.bitSize >= 1
        && uint64_t(location.bitPosition) + location.bitSize <= uint64_t(location.size) * 8
        && uint64_t(cursor) + location.size <= bufferSize;
}

} // namespace

// The names registered here are looked up again as exact text by builtinType, lookupRegister,
// unsignedTypeOfSize and typeOf, so a changed spelling must be changed there too.
ZelkExpressionEvaluator::ZelkExpressionEvaluator(
    bool bigEndian, int intSize, std::unique_ptr<ExpressionLexer> lexer)
    : DebugExpressionParser(bigEndian, intSize, std::move(lexer))
{
    PoolScope scope(typePool);
    auto simple = [this](const char* name, int size, uint32_t code) {
        ZelkType* type = new ZelkSimpleType(code, size);
        type->objectName = interned(name);
        builtins[name] = type;
    };
    simple("char", 1, typeTagChar);
    simple("signed char", 1, typeTagInt);
    simple("unsigned char", 1, typeTagUnsigned);
    simple("short", 2, typeTagInt);
    simple("unsigned short", 2, typeTagUnsigned);
    simple("int", intSize, typeTagInt);
    simple("unsigned int", intSize, typeTagUnsigned);
    simple("long", 4, typeTagInt);
    simple("unsigned long", 4, typeTagUnsigned);
    simple("long long", 8, typeTagInt);
    simple("unsigned long long", 8, typeTagUnsigned);
    // In spite of its name this is a simple type, not an array, so a 3-byte register is read as
    // one unsigned integer.
    simple("unsigned char[3]", 3, typeTagUnsigned);
    for (const auto& [name, size] :
        { std::pair<const char*, int> { "float", 4 }, { "double", 8 } }) {
        ZelkType* type = new ZelkFloatType(size);
        type->objectName = interned(name);
        builtins[name] = type;
    }
    // Must follow the registrations above. newLocation, locationOf, decode and encode fall back on
    // it when a type is null.
    defaultValueType = builtins["unsigned int"];
}

ZelkExpressionEvaluator::~ZelkExpressionEvaluator() = default;

// A name that was not registered gives null, not the default type.
ZelkType* ZelkExpressionEvaluator::builtinType(const char* name) const
{
    const auto found = builtins.find(name);
    return found == builtins.end() ? nullptr : found->second;
}

// ---- Supplied by the debugger; without one nothing is known.

ZelkSymbol* ZelkExpressionEvaluator::findSymbol(const char*)
{
    return nullptr;
}

ZelkType* ZelkExpressionEvaluator::findType(const char*)
{
    return nullptr;
}

uint32_t ZelkExpressionEvaluator::currentFrameSize()
{
    return 0;
}

// Supplies the base for register-relative symbols in symbolLocation; unless replaced, it is the
// plain register value.
uint64_t ZelkExpressionEvaluator::locationRegisterValue(int number)
{
    return registerValue(number);
}

// Turns a register and an index into another register's number for index; unless replaced, it
// answers 0 for any input.
int ZelkExpressionEvaluator::indexedRegister(int, int32_t)
{
    return 0;
}

bool ZelkExpressionEvaluator::addressLess(uint64_t a, uint64_t b)
{
    return a < b;
}

// ---- Locations

std::shared_ptr<MyMarker> ZelkExpressionEvaluator::newLocation(ZelkType* type, uint64_t address,
    uint32_t space, uint32_t offset, uint32_t size, uint32_t bitPosition, uint32_t bitSize)
{
    if (!type)
        type = defaultValueType;
    auto location = std::make_shared<MyMarker>(type, this);
    location->space = space;
    location->littleEndian = !isBigEndian();
    location->addressSize = uint32_t(intSize());
    location->address = address;
    location->offset = offset;
    // Size 0 asks for the type's own size, and a type without one borrows the default type's. With
    // a 4-byte int, a type of size 0 thus gets a 4-byte location.
    location->size = size ? size : (typeSize(type) ? typeSize(type) : typeSize(defaultValueType));
    location->bitPosition = bitPosition;
    location->bitSize = bitSize;
    return location;
}

DebugValue ZelkExpressionEvaluator::makeLocation(ZelkType* type, uint64_t address, uint32_t space,
    uint32_t offset, uint32_t size, uint32_t bitPosition, uint32_t bitSize)
{
    return DebugValue(std::shared_ptr<MarkerType>(
        newLocation(type, address, space, offset, size, bitPosition, bitSize)));
}

// The reference leads to the marker itself, so changes made through it are seen by every holder of
// the marker. A null marker fails the cast like one of a foreign class, and a missing type is
// filled in, so callers may use location.type without a test.
MyMarker& ZelkExpressionEvaluator::locationOf(MarkerType* location)
{
    auto* marker = dynamic_cast<MyMarker*>(location);
    if (!marker)
        fail(QStringLiteral("bad expression type"));
    if (!marker->type)
        marker->type = defaultValueType;
    return *marker;
}

MyMarker& ZelkExpressionEvaluator::locationOf(const std::shared_ptr<MarkerType>& location)
{
    return locationOf(location.get());
}

// Strips one qualifier and reports the space it names: code 109 gives space 0 and 107 gives space
// 2. Any other qualifier, and an unqualified type, means the data space. The type handed back can
// be null when the input or the qualifier's base is null.
void ZelkExpressionEvaluator::memorySpaceOf(ZelkType* type, uint32_t& space, ZelkType*& unqualified)
{
    if (type && type->isQualified()) {
        auto* qualified = static_cast<ZelkQualifiedType*>(type);
        const uint32_t code = qualified->qualifier;
        space = code >= spaceQualifierFirst && code <= spaceQualifierLast
            ? spaceQualifierLast - code
            : uint32_t(DebugMarkerType::dataSpace);
        unqualified = qualified->base;
        return;
    }
    space = DebugMarkerType::dataSpace;
    unqualified = type;
}

// Tries a register first, then a register-relative address, then the evaluated expression. Null
// means the symbol has no usable location, and with acceptConstants false that includes symbols
// whose value is merely a number.
std::shared_ptr<MyMarker> ZelkExpressionEvaluator::symbolLocation(
    ZelkSymbol* symbol, bool acceptConstants)
{
    if (!symbol || !symbol->value)
        return nullptr;
    ZelkType* type = symbol->objectType;
    ZelkExpr* value = symbol->value;

    // In register space the address field holds the register number, not a memory address.
    if (auto* reg = dynamic_cast<ZelkRegisterExpr*>(value))
        return newLocation(
            type, uint64_t(int64_t(reg->registerNumber)), DebugMarkerType::registerSpace);

    auto* binary = dynamic_cast<ZelkBinaryExpr*>(value);
    if (binary && binary->op == registerRelativeOperator) {
        auto* base = dynamic_cast<ZelkRegisterExpr*>(binary->left);
        ZelkValue displacement;
        if (base && binary->right)
            binary->right->evaluate(displacement);
        if (!base || !binary->right || displacement.error)
            return nullptr;
        // The frame size is taken off the register before the displacement is added: register
        // 0x20001000, frame size 0x20 and displacement 8 give 0x20000FE8. A negative displacement
        // wraps in 64 bits, and the mask below brings it back into range.
        const uint64_t address = locationRegisterValue(base->registerNumber) - currentFrameSize()
            + uint64_t(displacement.value);
        // Addresses are 32-bit; a frame address wraps as the target's arithmetic does.
        return newLocation(type, address & 0xFFFFFFFFu, DebugMarkerType::dataSpace);
    }

    ZelkValue result;
    value->evaluate(result);
    if (result.error)
        return nullptr;
    // A value tied to a section is an address, and the type's qualifier picks its space. Functions
    // and symbols without a type skip this branch, so they end up as constants whose value is the
    // address.
    if (result.section && type && !type->isFunction()) {
        uint32_t space;
        ZelkType* unqualified;
        memorySpaceOf(type, space, unqualified);
        return newLocation(unqualified, uint64_t(result.value) & 0xFFFFFFFFu, space);
    }
    if (!acceptConstants)
        return nullptr;
    return newLocation(type, uint64_t(result.value), DebugMarkerType::constantSpace);
}

// ---- Names

std::shared_ptr<MarkerType> ZelkExpressionEvaluator::lookupIdentifier(const char* name)
{
    // Two failures are kept apart: a symbol that is absent or has no value is not found, while one
    // whose value yields no location is an invalid address.
    ZelkSymbol* symbol = findSymbol(name);
    if (!symbol || !symbol->value)
        fail(QString::fromLatin1(name) + QStringLiteral(" symbol not found"));
    std::shared_ptr<MyMarker> location = symbolLocation(symbol, true);
    if (!location)
        fail(QStringLiteral("invalid address"));
    return location;
}

// Registers have no declared type, so one is chosen by size; a size outside the list takes the
// default type.
std::shared_ptr<MarkerType> ZelkExpressionEvaluator::lookupRegister(const char* name)
{
    const int number = registerIndex(QString::fromLatin1(name));
    if (number == -1)
        fail(QStringLiteral("no such register"));
    const char* typeName = nullptr;
    switch (registerSize(number)) {
    case 1:
        typeName = "unsigned char";
        break;
    case 2:
        typeName = "unsigned short";
        break;
    case 3:
        typeName = "unsigned char[3]";
        break;
    case 4:
        typeName = "unsigned long";
        break;
    case 8:
        typeName = "unsigned long long";
        break;
    default:
        break;
    }
    ZelkType* type = typeName ? builtinType(typeName) : defaultValueType;
    return newLocation(type, uint64_t(int64_t(number)), DebugMarkerType::registerSpace);
}

std::shared_ptr<MarkerType> ZelkExpressionEvaluator::lookupScopedIdentifier(const QStringList&)
{
    // No return is needed, since fail does not come back.
    fail(QStringLiteral(":: not supported"));
}

DebugValue ZelkExpressionEvaluator::scopedMember(
    const std::shared_ptr<MarkerType>&, const QStringList&)
{
    fail(QStringLiteral(":: not supported"));
}

// Uses the same lookup as typeOf does for user types, so a name accepted here can be resolved
// there.
bool ZelkExpressionEvaluator::isTypeName(const char* name)
{
    return findType(name) != nullptr;
}

// ---- Members, elements and pointers

void ZelkExpressionEvaluator::followPointer(MyMarker& location)
{
    // The caller must have checked isPtr, because this cast does not. The location stops
    // describing the pointer and describes what it points to, in place.
    auto* pointer = static_cast<ZelkPtrType*>(location.type);
    uint64_t address;
    {
        // The block ends the fetch before the location it refers to is rewritten below. At most 8
        // bytes are read, as many as the result can hold.
        FetchedLocation fetched(*this, location);
        address = readInteger(std::min(typeSize(pointer), uint32_t(8)));
    }
    // This representation counts in units of intSize bytes: with 4-byte ints, a stored 0x100 means
    // address 0x400.
    if (pointer->representation == pointerRepAlternate)
        address *= uint64_t(intSize());
    uint32_t space;
    ZelkType* target;
    memorySpaceOf(pointer->target, space, target);
    // Offset and bit field belonged to the pointer's own storage. Left in place, they would shift
    // the target or cut bits out of it.
    location.address = address & 0xFFFFFFFFu;
    location.offset = 0;
    location.space = space;
    location.type = target ? target : defaultValueType;
    location.size = typeSize(location.type);
    location.bitPosition = 0;
    location.bitSize = 0;
}

DebugValue ZelkExpressionEvaluator::index(const std::shared_ptr<MarkerType>& shared, int32_t i)
{
    MyMarker& location = locationOf(shared);
    // The type is tested before the space, so a register location with a pointer or array type is
    // indexed by that type and not as a row of registers.
    if (location.type->isPtr()) {
        followPointer(location);
        location.offset += location.size * uint32_t(i);
    } else if (location.type->isArray() || location.type->isCountedArray()) {
        // Elements stay in the array's own storage, so nested indexes add up: in a 2 by 3 array of
        // 4-byte elements, [1][2] gives 12 + 8 = 20.
        ZelkType* element = location.type->elementType();
        location.type = element ? element : defaultValueType;
        location.size = typeSize(location.type);
        location.offset += location.size * uint32_t(i);
    } else if (location.space == DebugMarkerType::registerSpace) {
        // A register without an array type is indexed by moving to another register; type and size
        // stay as they were.
        location.address = uint64_t(int64_t(indexedRegister(int(location.address), i)));
    } else {
        fail(QStringLiteral("not an array type"));
    }
    return DebugValue(shared);
}

DebugValue ZelkExpressionEvaluator::member(
    const std::shared_ptr<MarkerType>& shared, const char* name)
{
    MyMarker& location = locationOf(shared);
    // A pointer is followed once without being asked, so one member operation serves both a struct
    // and a pointer to it. A pointer to a pointer fails the test below.
    if (location.type->isPtr())
        followPointer(location);
    if (!location.type->isStruc())
        fail(QStringLiteral("not a struct type"));
    ZelkField* field = location.type->findField(interned(name));
    if (!field)
        fail(QStringLiteral("unknown field"));
    auto* instance = dynamic_cast<ZelkDynamicField*>(field);
    if (!instance)
        return DebugValue(shared);
    // Negative offsets and widths count as 0. The unit is at least one byte, so a field type
    // without a size cannot cause a division by zero.
    const uint32_t b = uint32_t(std::max(instance->bitOffset, 0));
    const uint32_t n = uint32_t(std::max(instance->bitWidth, 0));
    ZelkType* fieldType = instance->objectType ? instance->objectType : defaultValueType;
    const uint32_t u = typeSize(fieldType);
    const uint32_t unitBytes = std::max(u, uint32_t(1));
    const uint32_t unitBits = unitBytes * 8;
    // A field that starts on a byte and fills its type exactly becomes an ordinary location: a
    // 2-byte field at bit 32 adds 4 to the offset.
    if (b % 8 == 0 && n % 8 == 0 && n == 8 * u) {
        location.offset += b / 8;
        location.bitPosition = 0;
        location.bitSize = 0;
    } else if (!registerLayoutMode) {
        // The offset moves to the unit that holds the first bit, and the position counts from
        // there. With a 4-byte type, 3 bits at bit 37 give offset 4 and position 5.
        location.offset += (b / unitBits) * unitBytes;
        location.bitPosition = b % unitBits;
        location.bitSize = n;
    } else {
        // In a register layout the offset stays, so the register is accessed as one whole unit and
        // the position counts within it.
        location.bitPosition = b;
        location.bitSize = n;
    }
    location.type = fieldType;
    location.size = u;
    return DebugValue(shared);
}

// The result is a constant of pointer type whose value is address plus offset. Registers and
// constants are refused because their address field holds a number or value, not a place in
// memory.
DebugValue ZelkExpressionEvaluator::addressOf(const std::shared_ptr<MarkerType>& shared)
{
    MyMarker& location = locationOf(shared);
    if (location.space == DebugMarkerType::registerSpace
        || location.space == DebugMarkerType::constantSpace)
        fail(QStringLiteral("can't take address of register/constant"));
    return makeLocation(pointerTo(location.type), location.address + location.offset,
        DebugMarkerType::constantSpace);
}

// Uses the type's size, not the location's, and fetches nothing from the target.
DebugValue ZelkExpressionEvaluator::sizeOf(const std::shared_ptr<MarkerType>& shared)
{
    MyMarker& location = locationOf(shared);
    return DebugValue::makeUnsigned(typeSize(location.type), 4);
}

// ---- Casts and type descriptions

DebugValue ZelkExpressionEvaluator::cast(const BaseType& description, const DebugValue& value)
{
    ZelkType* type = typeOf(description);
    if (!type)
        type = defaultValueType;
    // A plain value has no storage to reinterpret, so it becomes a constant location of the new
    // type with the value in its address field.
    if (value.kind() != DebugValue::markerKind || !value.marker())
        return makeLocation(type, value.toUnsigned(), DebugMarkerType::constantSpace);
    // A value with storage is not converted: its bytes are read under the new type from then on,
    // so a float cast to an integer type shows its raw bits.
    MyMarker& location = locationOf(value.marker());
    location.type = type;
    location.size = typeSize(type);
    return value;
}

// One pointer type is kept per target type object, so repeated casts do not add new types to the
// pool.
ZelkType* ZelkExpressionEvaluator::pointerTo(ZelkType* target)
{
    ZelkType*& known = pointerTypes[target];
    if (!known) {
        PoolScope scope(typePool);
        known = new ZelkPtrType(target, intSize());
    }
    return known;
}

// Other sizes give unsigned int rather than null, which registerLayout and the register branches
// of decode and encode depend on.
ZelkType* ZelkExpressionEvaluator::unsignedTypeOfSize(int size) const
{
    switch (size) {
    case 1:
        return builtinType("unsigned char");
    case 2:
        return builtinType("unsigned short");
    case 4:
        return builtinType("unsigned long");
    case 8:
        return builtinType("unsigned long long");
    default:
        return builtinType("unsigned int");
    }
}

// Works down through the description, calling itself for pointer targets, array elements and
// struct fields. Null comes back for a user type that cannot be found or a description of another
// kind; callers put the default type in its place.
ZelkType* ZelkExpressionEvaluator::typeOf(const BaseType& description)
{
    if (const auto* simple = dynamic_cast<const SimpleType*>(&description)) {
        static const char* const signedNames[]
            = { "signed char", "short", "int", "long", "long long" };
        static const char* const unsignedNames[] = { "unsigned char", "unsigned short",
            "unsigned int", "unsigned long", "unsigned long long" };
        // A size class outside 0 to 4 is taken as 2, which is int.
        const int i = simple->sizeClass >= 0 && simple->sizeClass <= 4 ? simple->sizeClass : 2;
        return builtinType(simple->isUnsigned ? unsignedNames[i] : signedNames[i]);
    }
    if (const auto* user = dynamic_cast<const UserType*>(&description))
        return findType(user->name.toLatin1().constData());
    if (const auto* pointer = dynamic_cast<const PointerType*>(&description)) {
        ZelkType* target = typeOf(*pointer->target);
        return pointerTo(target ? target : defaultValueType);
    }
    if (const auto* array = dynamic_cast<const ArrayType*>(&description)) {
        // The count is an expression in its own right and may name a variable, so it is resolved
        // to a plain value first. Only integers pass; a floating-point count is refused.
        DebugValue count = array->count->evaluate();
        count.resolve();
        if (count.kind() != DebugValue::signedKind && count.kind() != DebugValue::unsignedKind)
            fail(QStringLiteral("bad index type"));
        ZelkType* element = typeOf(*array->element);
        if (!element)
            element = defaultValueType;
        const int64_t n = count.toSigned();
        // An element without a size counts as one byte, so the limit bounds the number of elements
        // as well.
        if (n < 0 || n * std::max<int64_t>(element->size, 1) > maxArrayBytes)
            fail(QStringLiteral("array size out of range"));
        ZelkType*& known = arrayTypes[{ element, int32_t(n) }];
        if (!known) {
            PoolScope scope(typePool);
            known = new ZelkArrayType(element, int32_t(n));
        }
        return known;
    }
    if (const auto* layout = dynamic_cast<const StructType*>(&description))
        return structLayout(*layout);
    if (const auto* layout = dynamic_cast<const RegisterType*>(&description))
        return registerLayout(*layout);
    return nullptr;
}

ZelkType* ZelkExpressionEvaluator::structLayout(const StructType& description)
{
    // The field types first: an array count inside one may evaluate an expression.
    std::vector<ZelkType*> fieldTypes;
    for (const StructType::Field& field : description.fields) {
        ZelkType* type = typeOf(*field.type);
        fieldTypes.push_back(type ? type : defaultValueType);
    }
    // The key joins each field's type object, name and bit size, so the layout is shared between
    // descriptions that agree in all three. Bit sizes are checked here, before the first member is
    // made.
    std::string key;
    for (size_t i = 0; i < description.fields.size(); ++i) {
        const StructType::Field& field = description.fields[i];
        if (field.bitSize < 0 || field.bitSize > 64)
            fail(QStringLiteral("struct parse error"));
        key += std::to_string(reinterpret_cast<uintptr_t>(fieldTypes[i])) + ' '
            + field.name.toStdString() + ' ' + std::to_string(field.bitSize) + ';';
    }
    // The lookup adds a null entry that is filled only once the layout is complete. If a field
    // fails below, the entry stays null and the next attempt builds the layout again.
    ZelkType*& known = structLayouts[key];
    if (known)
        return known;
    PoolScope scope(typePool);
    auto* layout = new ZelkStrucType(nullptr);
    // p is the bit position at which the next field begins.
    int64_t p = 0;
    for (size_t i = 0; i < description.fields.size(); ++i) {
        const StructType::Field& field = description.fields[i];
        ZelkType* type = fieldTypes[i];
        const int64_t bitSize = field.bitSize;
        // A field without a name is padding: it moves the position on but gets no member.
        if (field.name.isEmpty()) {
            p += bitSize;
        } else {
            auto* member = new ZelkDynamicField(interned(field.name.toLatin1().constData()), type);
            member->bitOffset = int32_t(p);
            const int64_t unit = typeSize(type) == 1 ? 8 : 16;
            if (bitSize != 0) {
                member->bitWidth = int32_t(bitSize);
                p += bitSize;
            } else {
                member->bitWidth = int32_t(typeSize(type) * 8);
                // A whole field starts the next unit behind itself; fields wider than a
                // unit take as many units as they need, so they never overlap the next.
                const int64_t units = std::max<int64_t>(1, (member->bitWidth + unit - 1) / unit);
                // A 4-byte field at p = 16 has 16-bit units and needs 2 of them, so the next field
                // begins at (1 + 2) * 16 = 48.
                p = (p / unit + units) * unit;
            }
            layout->addField(member);
        }
        if (p > int64_t(maxLocationBytes) * 8)
            fail(QStringLiteral("struct parse error"));
    }
    // Rounded up to whole bytes: 17 bits take 3.
    layout->size = int32_t((p + 7) / 8);
    known = layout;
    return layout;
}

// Without fields the description is just an unsigned type of the given size, and the register
// layout mode is left as it was.
ZelkType* ZelkExpressionEvaluator::registerLayout(const RegisterType& description)
{
    ZelkType* unit = unsignedTypeOfSize(description.size);
    if (description.fields.empty())
        return unit;
    const int unitBits = unit->size * 8;
    for (const RegisterType::Field& field : description.fields) {
        // Comparing with the difference avoids a sum that could overflow, and the size test before
        // it keeps the difference from going negative. In 32 bits, a field of 8 fits at offset 24
        // but not at 25.
        if (field.bitSize < 1 || field.bitOffset < 0 || field.bitSize > unitBits
            || field.bitOffset > unitBits - field.bitSize)
            fail(QStringLiteral("register field out of range"));
    }
    // From here on, member, decode and encode treat structs as laid-out registers. It is set
    // before the cache is searched because a layout found there needs it too.
    registerLayoutMode = true;
    const QString key = description.text();
    const auto known = registerLayouts.find(key);
    if (known != registerLayouts.end())
        return known->second;
    PoolScope scope(registerLayoutPool);
    auto* layout = new ZelkStrucType(nullptr);
    layout->size = unit->size;
    for (const RegisterType::Field& field : description.fields) {
        auto* member = new ZelkDynamicField(interned(field.name.toLatin1().constData()), unit);
        member->bitWidth = field.bitSize;
        // The member counts from the opposite end of the register to the description: in 32 bits,
        // a field of 3 at offset 4 gets 32 - 4 - 3 = 25.
        member->bitOffset = unitBits - field.bitOffset - field.bitSize;
        layout->addField(member);
    }
    registerLayouts[key] = layout;
    return layout;
}

// ---- Values

DebugValue ZelkExpressionEvaluator::decode(ZelkType* type)
{
    // Reads from the location fetched last, so a FetchedLocation must be alive in the caller.
    if (!type)
        type = defaultValueType;
    if (type->isQualified())
        return decode(static_cast<ZelkQualifiedType*>(type)->base);
    if (type->isSimple()) {
        const uint32_t size = typeSize(type);
        const uint64_t raw = readInteger(size);
        // Only typeTagInt is sign-extended, from the top bit of its size. The byte 0xFF therefore
        // gives -1 as signed char but 255 as char, whose tag differs.
        if (static_cast<ZelkSimpleType*>(type)->kind == typeTagInt)
            return DebugValue::makeSigned(signExtendBits(int(size * 8) - 1, int64_t(raw)), size);
        return DebugValue::makeUnsigned(raw, size);
    }
    if (type->isFloat())
        return DebugValue(readFloat(typeSize(type)), typeSize(type));
    if (type->isPtr())
        return decode(defaultValueType);
    // A register layout reads back as the register it lays out, as it is written, so that
    // assigning a whole register reports the value it now holds.
    if (type->isStruc() && registerLayoutMode)
        return decode(unsignedTypeOfSize(type->size));
    fail(QStringLiteral("can't decode non simple type"));
}

// The counterpart of decode, with the same widths for each kind of type. It changes only the
// fetched bytes; assign sends them to the target afterwards. The type decides the conversion, so
// an integer given to a float location is stored as a floating-point number.
void ZelkExpressionEvaluator::encode(ZelkType* type, const DebugValue& value)
{
    if (!type)
        type = defaultValueType;
    if (type->isSimple()) {
        writeInteger(value.toUnsigned(), typeSize(type));
    } else if (type->isFloat()) {
        writeFloat(value.toDouble(), typeSize(type));
    } else if (type->isPtr()) {
        writeInteger(value.toUnsigned(), typeSize(defaultValueType));
    } else if (type->isStruc() && registerLayoutMode) {
        encode(unsignedTypeOfSize(type->size), value);
    } else if (type->isQualified()) {
        encode(static_cast<ZelkQualifiedType*>(type)->base, value);
    } else {
        fail(QStringLiteral("can't encode non simple type"));
    }
}

DebugValue ZelkExpressionEvaluator::valueOf(MarkerType* marker)
{
    MyMarker& location = locationOf(marker);
    FetchedLocation fetched(*this, location);
    // Position and width both 0 mark a location that is not a bit field.
    if (location.bitPosition == 0 && location.bitSize == 0)
        return decode(location.type);
    LocationBuffer& buffer = newest();
    // Checked before extraction, which works directly on the buffer's bytes.
    if (!validBitField(location, buffer.cursor, buffer.data.size()))
        fail(QStringLiteral("can't decode non simple type"));
    const uint64_t bits = extractBitField(buffer.data.data(), buffer.cursor, location.size,
        location.bitPosition, location.bitSize, isBigEndian(), isBigEndian());
    // Bit fields are reported as unsigned whatever the field's type: 3 set bits read as 7, not -1.
    return DebugValue::makeUnsigned(bits, location.size, location.bitSize);
}

DebugValue ZelkExpressionEvaluator::assign(MarkerType* marker, const DebugValue& value)
{
    MyMarker& location = locationOf(marker);
    // The value is resolved on a copy and before the target location is fetched, so the caller's
    // value stays as it was and newest below is the buffer of the location being assigned.
    DebugValue plain = value;
    plain.resolve();
    {
        // The old contents are fetched first so that the bits around a bit field are written back
        // unchanged. store must run inside this block, while the edited buffer still exists.
        FetchedLocation fetched(*this, location);
        if (location.bitPosition == 0 && location.bitSize == 0) {
            encode(location.type, plain);
        } else {
            LocationBuffer& buffer = newest();
            if (!validBitField(location, buffer.cursor, buffer.data.size()))
                fail(QStringLiteral("can't encode non simple type"));
            insertBitField(buffer.data.data(), buffer.cursor, plain.toUnsigned(), location.size,
                location.bitPosition, location.bitSize, isBigEndian(), isBigEndian());
        }
        store(location);
    }
    // Reads the location anew, so the result is what it now holds, which can differ from the value
    // given when the type is narrower.
    return valueOf(marker);
}
