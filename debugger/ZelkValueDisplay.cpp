/*
 * Turns a location into display rows by walking its bytes along its type, while the builder
 * decides how far each value opens. addLocationRows() starts the walk in locationRows(), which
 * settles the outermost value; elementWalk() then picks the handler for a value, and the array,
 * structure and pointer walks call back into it. They share the evaluator's newest buffer and its
 * cursor. A walk starts at the cursor, and the array, structure and pointer walks leave it behind
 * their value, so a FetchedLocation must stay alive while its bytes are walked.
 */
#include "debugger/ZelkExpressionEvaluator.h"

#include "debugger/DebugMarkerType.h"
#include "debugger/VariableListBuilder.h"
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkObject.h"
#include "objfmt/ZelkType.h"
#include "target/interfaces/TargetMemoryInterface.h"

#include <algorithm>

namespace {

// The text a string pointer shows: at most this many bytes are read behind it.
constexpr uint32_t pointerTextBytes = 256;
// Types that hold themselves by value (only a damaged file has them) would nest rows
// without end; real programs stay far below this.
constexpr int maxNesting = 100;

// Abandons the rest of the walk; group() closes the open rows while the exception passes through.
[[noreturn]] void fail(const QString& message)
{
    throw ParserException(message);
}

// A missing type or a negative size counts as 0, so the unsigned arithmetic on sizes does not
// start from a huge number.
uint32_t typeSize(const ZelkType* type)
{
    return type && type->size > 0 ? uint32_t(type->size) : 0;
}

QString textOf(const InternedString* name)
{
    return name ? QString::fromLatin1(name->text, int(name->length)) : QString();
}

QString typeText(ZelkType* type)
{
    return type ? textOf(type->name()) : QString();
}

uint32_t elementCount(const ZelkArrayType* array)
{
    return array->count > 0 ? uint32_t(array->count) : 0;
}

// Stands in for the value of an array or structure, which has no single number to show.
DebugValue aggregateText(const DebugMarkerType& location)
{
    return DebugValue(QStringLiteral("@") + location.text(), 0);
}

} // namespace

// Walks a fetched location over its type. Every row gets a location of its own: a copy of
// the location whose buffer is being read, at the row's offset and with the row's type, so
// that a window can read the row again or assign it on its own.
class ZelkExpressionEvaluator::ValueDisplayWalk {
public:
    ValueDisplayWalk(ZelkExpressionEvaluator& evaluator, VariableListBuilder& builder)
        : evaluator(evaluator)
        , builder(builder)
    {
    }

    void locationRows(const QString& name, const QString& full, const MyMarker& location);

private:
    // A location on the buffer stack and where its value starts in the buffer (registers
    // are fetched from the first register on, with the value at the offset).
    struct Walked {
        // Held by reference, so the location has to outlive the walk over it.
        const MyMarker& location;
        uint32_t base;
    };

    // Counts element, array and structure walks in one depth. A structure inside a structure takes
    // two levels, one in elementWalk() and one in structWalk(), so the limit of 100 is reached
    // after about fifty of them.
    class Nesting {
    public:
        explicit Nesting(int& depth)
            : depth(depth)
        {
            if (++depth > maxNesting) {
                // A constructor that throws gets no destructor call, so the level is given back
                // here.
                --depth;
                fail(QStringLiteral("value nested too deeply"));
            }
        }
        ~Nesting() { --depth; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        int& depth;
    };

    void elementWalk(
        const Walked& walked, const QString& name, const QString& full, ZelkType* type);
    void arrayWalk(const Walked& walked, const QString& name, const QString& full,
        ZelkArrayType* array, int mode, int count);
    void structWalk(const Walked& walked, const QString& name, const QString& full, ZelkType* type,
        bool throughPointer);
    void pointerWalk(
        const Walked& walked, const QString& name, const QString& full, ZelkPtrType* pointer);

    std::unique_ptr<MyMarker> rowLocation(
        const Walked& walked, uint32_t position, ZelkType* type, uint32_t size) const;
    MyMarker targetLocation(ZelkType* type, uint64_t address, uint32_t space, uint32_t size) const;
    // A begin row whose end call also comes when its children fail, so that the builder's
    // insertion point is where it was before the walk.
    template <class Children>
    void group(VariableListBuilder::Parent previous, bool array, Children children);

    uint32_t cursor() { return evaluator.newest().cursor; }
    void seek(uint64_t position);
    // Where the walk goes on behind a value: never beyond the buffer's end.
    void skipTo(uint64_t position);
    DebugValue readBitField(uint64_t unitPosition, uint32_t unitSize, uint32_t bitPosition,
        uint32_t bitSize, uint32_t valueSize);

    ZelkExpressionEvaluator& evaluator;
    VariableListBuilder& builder;
    int depth = 0;
};

// The end itself is allowed, so an empty value there can still be walked: in a buffer of 8 bytes,
// position 8 passes and 9 throws. The 64-bit argument keeps a large offset from wrapping into
// range.
void ZelkExpressionEvaluator::ValueDisplayWalk::seek(uint64_t position)
{
    LocationBuffer& buffer = evaluator.newest();
    if (position > buffer.data.size())
        fail(QStringLiteral("can't decode non simple type"));
    buffer.cursor = uint32_t(position);
}

// Clamps where seek() throws, because the value has been shown by then: a type of 12 bytes over a
// buffer of 8 leaves the cursor at 8.
void ZelkExpressionEvaluator::ValueDisplayWalk::skipTo(uint64_t position)
{
    LocationBuffer& buffer = evaluator.newest();
    buffer.cursor = uint32_t(std::min<uint64_t>(position, buffer.data.size()));
}

// Reads from the newest buffer without moving its cursor. The unit must have 1 to 8 bytes and the
// field must lie inside it: in a 4-byte unit, position 30 with 3 bits reaches 33, beyond 32, and
// throws. A field of no bits throws as well.
DebugValue ZelkExpressionEvaluator::ValueDisplayWalk::readBitField(uint64_t unitPosition,
    uint32_t unitSize, uint32_t bitPosition, uint32_t bitSize, uint32_t valueSize)
{
    const LocationBuffer& buffer = evaluator.newest();
    if (unitSize < 1 || unitSize > 8 || bitSize < 1
        || uint64_t(bitPosition) + bitSize > uint64_t(unitSize) * 8
        || unitPosition + unitSize > buffer.data.size())
        fail(QStringLiteral("can't decode non simple type"));
    const bool big = evaluator.isBigEndian();
    const uint64_t bits = extractBitField(
        buffer.data.data(), uint32_t(unitPosition), unitSize, bitPosition, bitSize, big, big);
    return DebugValue::makeUnsigned(bits, valueSize, bitSize);
}

std::unique_ptr<MyMarker> ZelkExpressionEvaluator::ValueDisplayWalk::rowLocation(
    const Walked& walked, uint32_t position, ZelkType* type, uint32_t size) const
{
    auto row = std::make_unique<MyMarker>(walked.location);
    // The position counts from the start of the buffer, so the base is taken off first. With a
    // value at offset 2 fetched to base 2, a member at position 6 gets offset 2 + (6 - 2) = 6.
    row->offset = walked.location.offset + (position - walked.base);
    row->type = type;
    row->size = size;
    // The copy may carry the bit range of the walked location; a row for a bit field sets its own
    // afterwards.
    row->bitPosition = 0;
    row->bitSize = 0;
    return row;
}

// Built afresh and not copied from the pointer's location, because the target has its own address
// and may lie in another memory space. Nothing is read until a FetchedLocation is made from it.
MyMarker ZelkExpressionEvaluator::ValueDisplayWalk::targetLocation(
    ZelkType* type, uint64_t address, uint32_t space, uint32_t size) const
{
    MyMarker location(type, &evaluator);
    location.space = space;
    location.littleEndian = !evaluator.isBigEndian();
    location.addressSize = uint32_t(evaluator.intSize());
    location.address = address;
    location.offset = 0;
    location.size = size;
    return location;
}

// The begin call runs while the arguments are evaluated, so the row is already open on entry and
// must be closed on both ways out.
template <class Children>
void ZelkExpressionEvaluator::ValueDisplayWalk::group(
    VariableListBuilder::Parent previous, bool array, Children children)
{
    auto close = [&] {
        if (array)
            builder.endArray(previous);
        else
            builder.endStruct(previous);
    };
    try {
        children();
    } catch (...) {
        close();
        throw;
    }
    close();
}

// Settles how the outermost value is shown. Arrays and structures ask the builder before the
// fetch, so a collapsed one outside register mode needs no target memory.
void ZelkExpressionEvaluator::ValueDisplayWalk::locationRows(
    const QString& name, const QString& full, const MyMarker& location)
{
    // This test comes before the type is looked at, because the type describes the whole unit and
    // not the field. The location's size is that of the unit to read.
    if (location.bitPosition != 0 || location.bitSize != 0) {
        FetchedLocation fetched(evaluator, location);
        const DebugValue value = readBitField(
            cursor(), location.size, location.bitPosition, location.bitSize, location.size);
        builder.addValue(
            name, full, value, typeText(location.type), std::make_unique<MyMarker>(location));
        return;
    }
    // Without a type the value is shown as an unsigned integer of the target's int size, with an
    // empty type name.
    if (!location.type) {
        FetchedLocation fetched(evaluator, location);
        const uint32_t size = uint32_t(evaluator.intSize());
        const DebugValue value = DebugValue::makeUnsigned(evaluator.readInteger(size), size);
        builder.addValue(name, full, value, QString(), std::make_unique<MyMarker>(location));
        return;
    }
    ZelkType* type = location.type;
    if (type->isArray()) {
        auto* array = static_cast<ZelkArrayType*>(type);
        int count = int(elementCount(array));
        // The count goes in as the declared number of elements and the builder may change it;
        // arrayWalk() brings it back into range.
        const int mode = builder.arrayDisplay(full, typeText(array->element), &count);
        if (mode == VariableListBuilder::arrayCollapsed) {
            builder.addValue(name, full, aggregateText(location), typeText(array),
                std::make_unique<MyMarker>(location));
            return;
        }
        FetchedLocation fetched(evaluator, location);
        // The cursor is taken after the fetch, since it then marks where the value starts in the
        // new buffer.
        arrayWalk({ location, cursor() }, name, full, array, mode, count);
        return;
    }
    if (type->isStruc()) {
        if (builder.structDisplay(full, typeText(type)) == 0) {
            if (!evaluator.registerMode()) {
                builder.addValue(name, full, aggregateText(location), typeText(type),
                    std::make_unique<MyMarker>(location));
                return;
            }
            // A register layout collapsed is the register's number.
            FetchedLocation fetched(evaluator, location);
            ZelkType* unit = evaluator.unsignedTypeOfSize(type->size);
            const DebugValue value = evaluator.decode(unit);
            builder.addValue(
                name, full, value, typeText(unit), std::make_unique<MyMarker>(location));
            return;
        }
        FetchedLocation fetched(evaluator, location);
        structWalk({ location, cursor() }, name, full, type, false);
        return;
    }
    FetchedLocation fetched(evaluator, location);
    elementWalk({ location, cursor() }, name, full, type);
}

// Adds the rows of the value at the cursor. An array inside another value asks the builder for its
// display, while a structure is opened without asking. A type of none of these kinds adds no row.
void ZelkExpressionEvaluator::ValueDisplayWalk::elementWalk(
    const Walked& walked, const QString& name, const QString& full, ZelkType* type)
{
    Nesting nesting(depth);
    if (!type)
        type = evaluator.defaultType();
    // Kept before decoding moves the cursor, so that the row's location points at the start of the
    // value.
    const uint32_t at = cursor();
    if (type->isSimple() || type->isFloat()) {
        const DebugValue value = evaluator.decode(type);
        builder.addValue(
            name, full, value, typeText(type), rowLocation(walked, at, type, typeSize(type)));
    } else if (type->isPtr()) {
        pointerWalk(walked, name, full, static_cast<ZelkPtrType*>(type));
    } else if (type->isQualified()) {
        // The qualifier is peeled off and the same bytes are walked again with the base type; a
        // null base becomes the default type.
        elementWalk(walked, name, full, static_cast<ZelkQualifiedType*>(type)->base);
    } else if (type->isArray()) {
        auto* array = static_cast<ZelkArrayType*>(type);
        int count = int(elementCount(array));
        const int mode = builder.arrayDisplay(full, typeText(array->element), &count);
        arrayWalk(walked, name, full, array, mode, count);
    } else if (type->isStruc()) {
        structWalk(walked, name, full, type, false);
    } else if (type->isFunction()) {
        // A function held as a value is its address; the row reads back as one.
        ZelkType* address = evaluator.defaultType();
        const DebugValue value = evaluator.decode(address);
        builder.addValue(
            name, full, value, typeText(type), rowLocation(walked, at, address, typeSize(address)));
    }
}

// Shows the array at the cursor as one collapsed row, one text row or a group with a child per
// element. The cursor ends behind the whole array even when fewer elements are shown.
void ZelkExpressionEvaluator::ValueDisplayWalk::arrayWalk(const Walked& walked, const QString& name,
    const QString& full, ZelkArrayType* array, int mode, int count)
{
    Nesting nesting(depth);
    const uint32_t start = cursor();
    ZelkType* element = array->element ? array->element : evaluator.defaultType();
    const uint32_t elementSize = typeSize(element);
    // For an array of 4, a builder's count of 10 becomes 4 and a count of -1 becomes 0.
    const uint32_t shown = uint32_t(std::clamp<int64_t>(count, 0, elementCount(array)));
    const uint32_t arraySize = typeSize(array);
    auto row = rowLocation(walked, start, array, arraySize);

    if (mode == VariableListBuilder::arrayCollapsed) {
        const DebugValue value = aggregateText(*row);
        builder.addValue(name, full, value, typeText(element), std::move(row));
    } else if (mode == VariableListBuilder::arrayText) {
        const LocationBuffer& buffer = evaluator.newest();
        // Text stops at the end of the buffer: with 20 bytes, a start of 16 and 8 characters asked
        // for, 4 are shown. The inner minimum keeps the subtraction from wrapping.
        const uint32_t available
            = uint32_t(buffer.data.size()) - std::min(start, uint32_t(buffer.data.size()));
        const auto* characters = reinterpret_cast<const char*>(buffer.data.data() + start);
        const DebugValue text(characters, int(std::min(shown, available)));
        builder.addValue(name, full, text, QStringLiteral("char *"), std::move(row));
    } else {
        // The text is taken first, because the row is moved away in the begin call.
        const DebugValue value = aggregateText(*row);
        // The parentheses keep the child's name a correct expression: "*p" gives "(*p)[2]",
        // whereas "*p[2]" would index before following the pointer.
        const QString prefix = QStringLiteral("(") + full + QStringLiteral(")");
        // The size is multiplied in 64 bits and capped, because the builder takes an int.
        group(builder.beginArray(name, full, value, typeText(element), std::move(row),
                  int(std::min<uint64_t>(uint64_t(elementSize) * shown, INT32_MAX))),
            true, [&] {
                for (uint32_t i = 0; i < shown; ++i) {
                    // Each element is placed from the array's start, so one that leaves the cursor
                    // elsewhere does not shift the next. With start 8 and 4-byte elements, element
                    // 3 is at 8 + 3 * 4 = 20.
                    seek(uint64_t(start) + uint64_t(i) * elementSize);
                    const QString index = QStringLiteral("[%1]").arg(i);
                    elementWalk(walked, index, prefix + index, element);
                }
            });
    }
    skipTo(uint64_t(start) + arraySize);
}

// Opens a group for the structure at the cursor and adds a child per field. The throughPointer
// flag changes only the children's full names, from "(s).x" to "(p)->x".
void ZelkExpressionEvaluator::ValueDisplayWalk::structWalk(const Walked& walked,
    const QString& name, const QString& full, ZelkType* type, bool throughPointer)
{
    Nesting nesting(depth);
    const uint32_t start = cursor();
    const uint32_t size = typeSize(type);
    const bool registerMode = evaluator.registerMode();
    auto row = rowLocation(walked, start, type, size);
    DebugValue value;
    if (registerMode) {
        // In register mode the parent row shows the whole register as one number. The cursor then
        // goes back, because the fields are read from the same bytes.
        value = evaluator.decode(evaluator.unsignedTypeOfSize(type->size));
        seek(start);
    } else {
        value = aggregateText(*row);
    }
    const QString prefix = QStringLiteral("(") + full + QStringLiteral(")")
        + (throughPointer ? QStringLiteral("->") : QStringLiteral("."));
    auto* structure = static_cast<ZelkStrucType*>(type);

    group(builder.beginStruct(name, full, value, typeText(type), std::move(row), int(size)), false,
        [&] {
            for (ZelkField* member : structure->fields) {
                // Members of other kinds have no place in the structure's bytes here and get no
                // row.
                auto* field = dynamic_cast<ZelkDynamicField*>(member);
                if (!field)
                    continue;
                ZelkType* fieldType
                    = field->objectType ? field->objectType : evaluator.defaultType();
                const QString fieldName = textOf(field->objectName);
                const uint32_t b = uint32_t(std::max(field->bitOffset, 0));
                const uint32_t n = uint32_t(std::max(field->bitWidth, 0));
                const uint32_t u = typeSize(fieldType);
                // A field that starts on a byte and fills its type is an ordinary value: offset 32
                // and width 32 with a 4-byte type is walked at byte 4. Other fields are read as
                // bits.
                if (b % 8 == 0 && n % 8 == 0 && n == 8 * u) {
                    seek(uint64_t(start) + b / 8);
                    elementWalk(walked, fieldName, prefix + fieldName, fieldType);
                    continue;
                }
                // A bit field is read from a unit of its type's size: in a register layout
                // the register itself, with bits counted over all of it.
                const uint32_t unitBytes = std::max(u, uint32_t(1));
                // The unit has at least one byte, so the divisions below do not divide by zero.
                const uint32_t unitBits = unitBytes * 8;
                // Outside register mode, a field at bit 37 with a 4-byte type lies in unit 37 / 32
                // = 1, so it is read at byte 4 from bit position 37 % 32 = 5.
                const uint64_t unitOffset = registerMode ? 0 : uint64_t(b / unitBits) * unitBytes;
                const uint32_t bitPosition = registerMode ? b : b % unitBits;
                const DebugValue bits
                    = readBitField(start + unitOffset, unitBytes, bitPosition, n, unitBytes);
                auto location
                    = rowLocation(walked, uint32_t(start + unitOffset), fieldType, unitBytes);
                // Set after rowLocation(), which clears them. A range that is not zero makes
                // locationRows() read this row as a bit field again.
                location->bitPosition = bitPosition;
                location->bitSize = n;
                builder.addValue(
                    fieldName, prefix + fieldName, bits, typeText(fieldType), std::move(location));
            }
        });
    // Bit fields do not move the cursor, and the last field may end before the structure does, so
    // the cursor is set from the structure's size.
    skipTo(uint64_t(start) + size);
}

// Reads the pointer at the cursor and lets the builder choose between the bare value, the target,
// an array or text. What lies behind the pointer goes into a buffer of its own, which is gone
// again before the last skipTo() moves the cursor of the pointer's buffer.
void ZelkExpressionEvaluator::ValueDisplayWalk::pointerWalk(
    const Walked& walked, const QString& name, const QString& full, ZelkPtrType* pointer)
{
    const uint32_t at = cursor();
    const uint32_t pointerSize = std::min(typeSize(pointer), uint32_t(8));
    uint64_t address = evaluator.readInteger(pointerSize);
    // This representation counts in units of the int size: with 4-byte ints a stored 0x100 becomes
    // address 0x400. The row shows the converted address.
    if (pointer->representation == pointerRepAlternate)
        address *= uint64_t(evaluator.intSize());
    // Target addresses have 32 bits.
    address &= 0xFFFFFFFFu;
    uint32_t space;
    ZelkType* target;
    // Fills in both the space and the target without its qualifier; the display choice and the
    // sizes below use that unqualified type.
    ZelkExpressionEvaluator::memorySpaceOf(pointer->target, space, target);
    if (!target)
        target = evaluator.defaultType();
    const DebugValue pointerValue = DebugValue::makeUnsigned(address, pointerSize);
    // Describes the pointer itself and not its target, so a window that assigns the row changes
    // the pointer. It is a function because only some of the cases need the location.
    auto pointerRow = [&] { return rowLocation(walked, at, pointer, pointerSize); };

    int count = 0;
    // A function has no data to show, so the builder is not asked and the address alone appears.
    const int mode = target->isFunction()
        ? int(VariableListBuilder::pointerValue)
        : builder.pointerDisplay(full, typeText(target), int(address), &count);

    switch (mode) {
    case VariableListBuilder::pointerExpand: {
        const MyMarker location = targetLocation(target, address, space, typeSize(target));
        // Fetched before a row is opened, so a target that cannot be read leaves no half-filled
        // group.
        FetchedLocation fetched(evaluator, location);
        const Walked pointee { location, cursor() };
        // The structure takes the pointer's place: its row carries the target's location, and the
        // fields hang directly below it. Other targets get a row for the pointer with a single
        // child "*".
        if (target->isStruc()) {
            structWalk(pointee, name, full, target, true);
            break;
        }
        group(builder.beginStruct(
                  name, full, pointerValue, typeText(pointer), pointerRow(), int(typeSize(target))),
            false, [&] {
                elementWalk(pointee, QStringLiteral("*"),
                    QStringLiteral("(*") + full + QStringLiteral(")"), target);
            });
        break;
    }
    case VariableListBuilder::pointerArray: {
        const uint32_t elementSize = typeSize(target);
        const uint32_t shown = uint32_t(std::max(count, 0));
        const uint64_t bytes = uint64_t(elementSize) * shown;
        // Checked on the 64-bit product, before it is narrowed for the location and the builder.
        if (bytes > maxLocationBytes)
            fail(QStringLiteral("location too large"));
        const MyMarker location = targetLocation(target, address, space, uint32_t(bytes));
        const QString prefix = QStringLiteral("(") + full + QStringLiteral(")");
        group(builder.beginArray(name, full, pointerValue, typeText(target) + QStringLiteral("[]"),
                  pointerRow(), int(bytes)),
            true, [&] {
                // With no elements the row stays as an empty group and the target is not read.
                if (shown == 0)
                    return;
                // Fetched inside the group, so the pointer's row is already there when the read
                // fails, and group() still closes it.
                FetchedLocation fetched(evaluator, location);
                const Walked elements { location, cursor() };
                for (uint32_t i = 0; i < shown; ++i) {
                    seek(uint64_t(elements.base) + uint64_t(i) * elementSize);
                    const QString index = QString::asprintf("[%d]", int(i));
                    elementWalk(elements, index, prefix + index, target);
                }
            });
        break;
    }
    case VariableListBuilder::pointerText: {
        const MyMarker location
            = targetLocation(evaluator.builtinType("char"), address, space, pointerTextBytes);
        DebugValue text;
        {
            FetchedLocation fetched(evaluator, location);
            const LocationBuffer& buffer = evaluator.newest();
            // The last byte of a full read is left out, so the text has at most 255 characters.
            text = DebugValue(reinterpret_cast<const char*>(buffer.data.data()),
                int(std::min<size_t>(buffer.data.size(), pointerTextBytes - 1)));
        }
        builder.addValue(name, full, text, QStringLiteral("char *"), pointerRow());
        break;
    }
    default:
        builder.addValue(name, full, pointerValue, typeText(pointer), pointerRow());
        break;
    }
    skipTo(uint64_t(at) + pointerSize);
}

// The result is true even without a builder, when nothing is fetched. Failures in the walk arrive
// as exceptions, not as false.
bool ZelkExpressionEvaluator::addLocationRows(const QString& name, const QString& fullName,
    const MyMarker& location, VariableListBuilder* builder)
{
    if (!builder)
        return true;
    ValueDisplayWalk(*this, *builder).locationRows(name, fullName, location);
    return true;
}

bool ZelkExpressionEvaluator::addSymbolRows(ZelkSymbol* symbol, VariableListBuilder* builder)
{
    if (!symbol || !symbol->value || !builder)
        return false;
    // Constants are refused, so a symbol whose value is just a number gets no rows here.
    const std::shared_ptr<MyMarker> location = symbolLocation(symbol, false);
    if (!location)
        return false;
    const QString name = textOf(symbol->objectName);
    // The symbol's name is also the full name, from which the children's expressions are built,
    // such as "(name).field".
    return addLocationRows(name, name, *location, builder);
}
