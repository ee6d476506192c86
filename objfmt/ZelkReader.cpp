/*
 * Runs a tagged byte stream as a program for a small stack machine and builds a module from it.
 * One-byte tags push literals, strings, expressions, types, scopes and sections; other records pop
 * these and change the module, the current section or the item placed last. Operands come off in
 * reverse of the order the file pushed them, so the order of pops in each case is part of the
 * format. Sticky state such as address, locus and stack adjustment is copied into items as they
 * are placed. At the end the stack must be empty and, in a full read, the module must prove to be
 * whole; a failure releases the module and restores the object pool that was current before.
 */
#include "objfmt/ZelkReader.h"

#include "core/HException.h"
#include "objfmt/HByteStream.h"
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkMSP430Insn.h"
#include "objfmt/ZelkObject.h"
#include "objfmt/ZelkType.h"
#include "objfmt/ZelkWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace {

// Upper bound for a declared string pool, 16,777,215 bytes; the length is also held against the
// bytes left in the input.
constexpr uint32_t maxPoolLength = 0xFFFFFF;
// Expressions deeper than this would exhaust the machine stack of whoever evaluates them.
constexpr uint32_t maxExpressionDepth = 2000;
// Far beyond any address space, and small enough that a run's size and room stay in range.
constexpr uint32_t maxRunLength = 1u << 30;

// Serves the trace alone. Tags below 8 are printed by the caller, and a tag without an entry, such
// as 84, gives an empty name. Tag 105 has its own name here although it is decoded together with
// the binary operators.
const char* recordName(unsigned tag)
{
    if ((tag >= 11 && tag <= 28) || tag == 85 || tag == 94)
        return "<binary>";
    if (tag >= 106 && tag <= 109)
        return "MEMSPACE";
    switch (tag) {
    case 8:
        return "LITX";
    case 9:
        return "NULL";
    case 10:
        return "NULL_NULL";
    case 29:
        return "MKSYMBOL";
    case 31:
        return "SYMBOLVAL";
    case 32:
        return "ALIAS";
    case 33:
        return "MKALIAS";
    case 34:
    case 35:
        return "MKSTRING";
    case 36:
        return "MARKERDEF";
    case 37:
        return "MARKERREF";
    case 38:
        return "STRINGPOOL";
    case 39:
        return "SECTION";
    case 40:
        return "MKSECTION";
    case 41:
        return "SYMBOLDEF";
    case 42:
        return "SETTYPE";
    case 43:
        return "SETNAME";
    case 44:
        return "DEFBYTES";
    case 45:
    case 46:
        return "INSN";
    case 47:
        return "FILL";
    case 48:
        return "ALIGN";
    case 49:
        return "ORIGIN";
    case 50:
        return "BREAK";
    case 51:
        return "PUBLIC";
    case 53:
        return "LOCUS";
    case 54:
        return "MKFILENAME";
    case 55:
        return "SETPC";
    case 56:
        return "SETBYTES";
    case 57:
    case 58:
    case 59:
        return "CHAR | UNSIGNED | INT";
    case 60:
        return "STRUC (obsolete)";
    case 61:
        return "ARRAY";
    case 62:
        return "COUNTED_ARRAY";
    case 63:
        return "PTR";
    case 64:
        return "UNTYPED";
    case 65:
        return "FLOAT";
    case 66:
        return "FUNCTION";
    case 67:
        return "MEMBER";
    case 68:
        return "STATIC_FIELD";
    case 69:
        return "DYNAMIC_FIELD";
    case 70:
        return "PARAMIN";
    case 71:
        return "PARAMOUT";
    case 72:
        return "LIBRARY";
    case 73:
        return "SETSCOPE";
    case 74:
        return "SCOPE_MODULE";
    case 75:
        return "SCOPE_FUNCTION";
    case 76:
        return "SCOPE_BLOCK";
    case 78:
        return "DUP";
    case 79:
        return "DROP";
    case 80:
        return "SPACE";
    case 81:
        return "ATTRIBUTE";
    case 82:
        return "FORWARDTYPE";
    case 83:
        return "NOP";
    case 86:
        return "CODELET";
    case 87:
        return "STRUC";
    case 88:
        return "LINK ORDER PRIORITY";
    case 89:
        return "PATCHABLE";
    case 91:
        return "INSTRUMENTATION DATA";
    case 92:
        return "PATCHED";
    case 93:
        return "REGISTER";
    case 95:
        return "LOCAL_INSN";
    case 96:
        return "SETFLAGS";
    case 98:
        return "SET_FCT_SYMBOL";
    case 99:
        return "ADJUST_STACK";
    case 100:
        return "INIT";
    case 101:
        return "SYMBOL_LOCUS";
    case 102:
        return "END_OF_INFO";
    case 104:
        return "DEFADDR";
    case 105:
        return "Zelk_WORD_ADDRESS";
    case 110:
    case 111:
        return "PTR-REP";
    case 112:
        return "LINKIF";
    case 113:
        return "ENDLINKIF";
    default:
        return "";
    }
}

// Lets the trace print the number of a bad tag before the read fails. A tag that passes here may
// still end in the default case of the record switch.
bool unknownTag(unsigned tag)
{
    return tag > 113 || tag == 30 || tag == 52 || tag == 77 || tag == 90;
}

// Being noreturn, it lets callers use a checked pointer straight after the test. The exception
// passes through the catch block of readModule, which undoes the read.
[[noreturn]] void fail(const char* message)
{
    throw HException(std::string("bad object file: ") + message);
}

// What one read keeps while it runs.
struct ReadState {
    // One limit serves both tables, since aliases and markers are both numbered by the file.
    explicit ReadState(uint32_t tableLimit)
        : aliases(tableLimit)
        , markers(tableLimit)
    {
    }

    // Set by the first module scope and kept for the rest of the read; later module scopes do not
    // replace it.
    ZelkModule* module = nullptr;
    ZelkAliasTable aliases;
    // References and definitions both fetch their marker here by number, so a label can be named
    // before the record that places it.
    ZelkMarkerTable markers;
    std::vector<unsigned char> pool;
    bool havePool = false;
    // Null until the first section record; records that place items fail before then.
    ZelkSection* section = nullptr;
    // Target of SETBYTES, instrumentation and call records. Markers and loci are placed without
    // becoming it.
    ZelkInsn* item = nullptr;
    // The run that data items join when the module is read for its image only.
    ZelkByteRun* run = nullptr;
    // The run of data items that the next one may join, when runs are asked for, and
    // whether its last element has been given its bytes.
    ZelkDataRun* dataRun = nullptr;
    bool dataRunElementGiven = false;
    // Given to items as they are placed. Without keepLocus the first item uses it up; with
    // keepLocus it lasts until the next locus or reset record.
    ZelkLocus* pendingLocus = nullptr;
    // The address for the next item, -1 for none. Placing an item does not advance it.
    int32_t address = -1;
    // Copied into each processor instruction until another record changes it.
    int32_t stackAdjustment = 0;
    // The pointer whose target was set last; representation records apply to it and take no
    // operand from the stack.
    ZelkPtrType* lastPointer = nullptr;
    // True while the module's pool is the current one, which obliges both ways out of readModule
    // to put savedPool back.
    bool poolSwitched = false;
    ObjectPool* savedPool = nullptr;
    bool endOfInfo = false;
    // The writer's record of the module's whole: the record bytes that follow the record
    // (which ends at wholeFrom) up to the end of the file.
    bool wholeKnown = false;
    size_t wholeFrom = 0;
    const InternedString* wholeBytes = nullptr;
    // Bytes that strings and SETBYTES may still take from the pools; a file of the writer
    // uses each pool byte once, so a file that asks for far more is refused before it can
    // exhaust memory.
    uint64_t stringBudget = 65536;

    // Throws where there is no module, so callers can use the result without a test.
    ZelkModule* needModule() const
    {
        if (!module)
            fail("record needs a module before the first module scope");
        return module;
    }
    // Often called for its check alone, so that a record without a section is refused before its
    // item is made.
    ZelkSection* needSection() const
    {
        if (!section)
            fail("no defined section");
        return section;
    }
    void spendStringBytes(uint64_t count)
    {
        // Comparing before subtracting keeps the unsigned budget from wrapping round to a huge
        // value.
        if (count > stringBudget)
            fail("strings use the string pool beyond its size");
        stringBudget -= count;
    }
};

// Prints the stack from bottom to top on one line, without changing it.
void traceStack(
    ZelkObject* const* stack, const bool* literalSlot, const int64_t* literalValue, uint32_t depth)
{
    std::cout << '\t';
    for (uint32_t i = 0; i < depth; ++i) {
        ZelkObject* entry = stack[i];
        // A literal's value lies in literalValue and not in a node, so this flag is tested before
        // the entry is looked at. Numbers show their low 32 bits as signed: 4294967295 prints as
        // n:-1.
        if (literalSlot[i]) {
            std::cout << "n:" << static_cast<int32_t>(static_cast<uint32_t>(literalValue[i]))
                      << ' ';
        } else if (auto* constant = zelkCast<ZelkConstExpr>(entry)) {
            std::cout << "n:" << static_cast<int32_t>(static_cast<uint32_t>(constant->value))
                      << ' ';
        } else if (auto* string = zelkCast<ZelkString>(entry)) {
            std::cout << "str:";
            printPooledString(std::cout, string->text) << ' ';
        } else if (auto* symbol = zelkCast<ZelkSymbol>(entry)) {
            std::cout << "sym:";
            if (symbol->objectName)
                printPooledString(std::cout, symbol->objectName);
            std::cout << ' ';
        } else if (dynamic_cast<ZelkFunctionType*>(entry)) {
            // Tested ahead of the general type test so that a function type keeps its own label.
            std::cout << "fcn ";
        } else if (dynamic_cast<ZelkType*>(entry)) {
            std::cout << "typ ";
        } else if (dynamic_cast<ZelkScope*>(entry)) {
            std::cout << "scp ";
        } else if (zelkCast<ZelkMarker>(entry)) {
            std::cout << "mkr ";
        } else {
            // Whatever matched none of the tests ends here, null entries included.
            std::cout << "unk ";
        }
    }
    std::cout << '\n';
}

bool isWholeModuleAttribute(const char* text, uint32_t length)
{
    // The lengths must agree as well as the bytes, so a longer key that merely starts with the
    // name is an ordinary attribute.
    const size_t own = std::strlen(zelkWholeModuleAttribute);
    return text && length == own && std::memcmp(text, zelkWholeModuleAttribute, own) == 0;
}

// The decimal count of the record; anything else is no record a writer made.
uint64_t wholeModuleBytes(const InternedString* value)
{
    // Nineteen digits reach at most 9,999,999,999,999,999,999, which fits in 64 unsigned bits, so
    // the sum below cannot overflow. A missing or empty value is refused too.
    if (!value || value->length == 0 || value->length > 19)
        fail("bad record of the module's length");
    // For the text 120 the count goes 1, 12, 120.
    uint64_t count = 0;
    for (uint32_t i = 0; i < value->length; ++i) {
        const char c = value->text[i];
        if (c < '0' || c > '9')
            fail("bad record of the module's length");
        count = count * 10 + static_cast<uint64_t>(c - '0');
    }
    return count;
}

} // namespace

ZelkReader::ZelkReader(const HByteStream& stream, bool keepLocus)
    : ZelkReader(stream.begin(), stream.end(), keepLocus)
{
}

// Keeps pointers and copies nothing, so the bytes must stay in place until reading is done. The
// end pointer is one past the last byte.
ZelkReader::ZelkReader(const unsigned char* begin, const unsigned char* end, bool keepLocus)
    : start(begin)
    , end(end)
    , cursor(begin)
    , keepLocus(keepLocus)
{
}

// Reads the whole input and checks that the module is complete. The result is null when the input
// holds no module scope, as with an empty one.
ZelkModule* ZelkReader::read(bool trace)
{
    return readModule(trace, false);
}

// Stops after the end-of-information record, or at the end of the input if there is none. The
// checks for a whole module are skipped, since the rest is left unread on purpose.
ZelkModule* ZelkReader::readInfo(bool trace)
{
    return readModule(trace, true);
}

// Uses the same text as the other checks for a short file, without the prefix that fail adds.
void ZelkReader::prematureEnd()
{
    throw HException("premature end of Zelk file");
}

// Gives members of the class a way to the file-local fail.
void ZelkReader::refuse(const char* message)
{
    fail(message);
}

// Makes the node for a literal that so far was a plain number in its slot. DROP and DEFBYTES look
// at the slot themselves to avoid this cost.
ZelkObject* ZelkReader::literalNode(int64_t value)
{
    return newConstExpr(value);
}

// Throws for a null entry as well as for another kind of object; the popType, popSection and
// popString methods do the same.
ZelkSymbol* ZelkReader::popSymbol()
{
    auto* symbol = zelkCast<ZelkSymbol>(pop());
    if (!symbol)
        throw HException("operand type error: symbol expected");
    return symbol;
}

ZelkType* ZelkReader::popType()
{
    // A dynamic_cast accepts every class derived from the type base, such as arrays, pointers and
    // structures.
    auto* type = dynamic_cast<ZelkType*>(pop());
    if (!type)
        fail("operand type error (type expected)");
    return type;
}

ZelkSection* ZelkReader::popSection()
{
    auto* section = zelkCast<ZelkSection>(pop());
    if (!section)
        fail("operand type error (section expected)");
    return section;
}

ZelkString* ZelkReader::popString()
{
    auto* string = zelkCast<ZelkString>(pop());
    if (!string)
        fail("operand type error (string expected)");
    return string;
}

// With allowNull a null entry means that there is no scope. An entry of another kind is refused in
// either mode.
ZelkScope* ZelkReader::popScope(bool allowNull)
{
    ZelkObject* entry = pop();
    if (!entry && allowNull)
        return nullptr;
    auto* scope = dynamic_cast<ZelkScope*>(entry);
    if (!scope)
        fail("operand type error (scope expected)");
    return scope;
}

// Null is returned just where the caller allows it, as for instruction operands and scope labels.
// Elsewhere null finds no expression below and fails.
ZelkExpr* ZelkReader::popExpression(bool allowNull)
{
    ZelkObject* entry = pop();
    if (!entry && allowNull)
        return nullptr;
    ZelkExpr* expression = nullptr;
    // The kinds listed can be cast statically, which spares the slower dynamic_cast on a path that
    // nearly all operands take.
    switch (entry ? entry->objectKind : ZelkKind::other) {
    case ZelkKind::constExpr:
    case ZelkKind::symbolExpr:
    case ZelkKind::markerExpr:
    case ZelkKind::registerExpr:
    case ZelkKind::binaryExpr:
        expression = static_cast<ZelkExpr*>(entry);
        break;
    default:
        // The expressions the reader makes have their kind; anything else is rare.
        expression = dynamic_cast<ZelkExpr*>(entry);
        break;
    }
    if (!expression)
        fail("operand type error (expression expected)");
    return expression;
}

// Takes nothing but a node that is already a constant: symbol, marker and binary expressions are
// not evaluated here. All 64 bits are returned, and callers narrow them.
int64_t ZelkReader::popConstantNode()
{
    auto* constant = zelkCast<ZelkConstExpr>(pop());
    if (!constant)
        fail("operand type error (constant expression expected)");
    return constant->value;
}

ZelkProcessorInsn* ZelkMSP430Reader::readInsn()
{
    // The file pushes source, destination and opcode, so the opcode comes off first. Either
    // operand may be null, and the constructor takes them in the other order, source before
    // destination.
    const auto opcode = static_cast<uint32_t>(popConstant());
    ZelkExpr* destination = popExpression(true);
    ZelkExpr* source = popExpression(true);
    return new ZelkMSP430Insn(opcode, source, destination);
}

// Sets up the state and its helpers, runs the records in one loop, judges completeness, then ties
// markers to their symbols. Whatever throws inside the try leads to the same clean-up before the
// exception goes on.
ZelkModule* ZelkReader::readModule(bool trace, bool stopAtEndOfInfo)
{
    // A valid file spends at least one byte per alias or marker number it uses.
    const size_t inputSize = static_cast<size_t>(end - start);
    // An input of 100 bytes allows 116 numbers in each table, unless the fixed maximum is lower.
    ReadState state(static_cast<uint32_t>(std::min<size_t>(inputSize + 16, maxZelkTableEntries)));
    // Resetting the stack and the cursor lets one reader read its input again, even after a failed
    // attempt.
    depth = 0;
    cursor = start;

    // Going through unsigned keeps the low 32 bits whatever the sign. Callers that cast on to
    // int32_t get negatives back: 4294967295 becomes -1.
    auto low32 = [](int64_t value) { return static_cast<uint32_t>(static_cast<uint64_t>(value)); };
    // Common last step for nearly all items: stamps address and locus, then appends to the current
    // section. Pass false for current when later byte records must keep addressing the item
    // before.
    auto placeItem = [&state, this](ZelkInsn* item, bool current) {
        ZelkSection* section = state.needSection();
        item->address = state.address;
        item->locus = state.pendingLocus;
        section->addInsn(item);
        if (current)
            state.item = item;
        // The locus is used up by whatever is placed first, a marker included.
        if (!keepLocus)
            state.pendingLocus = nullptr;
    };
    // A data item joins the run that the section's fragment ends with when it starts
    // where the run ends.
    auto placeData = [&state, &placeItem, this](uint32_t size) {
        // Image-only reading keeps lengths and bytes but no values. A run at address 512 with
        // length 4 is extended by data at 516, while data at 518 starts a new run.
        ZelkSection* section = state.needSection();
        ZelkByteRun* run = state.run;
        ZelkFragment* fragment = section->currentFragment;
        // The run must still be the last item of the current fragment, so a marker, a locus or a
        // change of section in between ends it. The sum is made in 64 bits because address and
        // length together could pass the int32_t range.
        if (run && state.address >= 0 && fragment && !fragment->items.empty()
            && fragment->items.back() == run
            && static_cast<int64_t>(run->address) + run->length == state.address
            && run->length + size <= maxRunLength) {
            run->appendItem(size);
            // The run grew without a call to addInsn, so the section has to be told that its
            // extent changed.
            section->invalidateExtent();
            if (!keepLocus)
                state.pendingLocus = nullptr;
            return;
        }
        run = new ZelkByteRun(size);
        placeItem(run, true);
        state.run = run;
    };
    // A data item that joins the run the section's fragment ends with when it would stand
    // right after the run's last element, with the same address and locus as that.
    auto placeDataRun = [&state, &placeItem, this](uint32_t value, uint32_t size) {
        // Works like placeData but keeps the values, so elements of a run must also agree in size.
        ZelkSection* section = state.needSection();
        ZelkDataRun* run = state.dataRun;
        ZelkFragment* fragment = section->currentFragment;
        // A run at 4096 with three 2-byte elements takes the next one at 4102; a run without an
        // address takes just elements without one. Since the locus must match, and without
        // keepLocus it is cleared after use, data that follows a run begun under a locus starts
        // another run.
        const bool follows = run && fragment && !fragment->items.empty()
            && fragment->items.back() == run && run->elementSize == size && run->hasRoom()
            && run->locus == state.pendingLocus
            && (run->address == -1
                    ? state.address == -1
                    : static_cast<int64_t>(run->address) + run->byteCount() == state.address);
        if (follows) {
            run->append(value);
            // SETBYTES and the like now aim at the element just added, even if some other item was
            // current before.
            state.item = run;
            if (!keepLocus)
                state.pendingLocus = nullptr;
        } else {
            run = new ZelkDataRun(size);
            run->append(value);
            placeItem(run, true);
            state.dataRun = run;
        }
        // The flag speaks of the last element, and that is now a new one.
        state.dataRunElementGiven = false;
    };
    // The run's last element as a lone item in its place, for something the run cannot
    // hold for it (bytes other than its value's, a call word, instrumentation).
    auto splitDataRun = [&state]() -> ZelkInsn* {
        // For a run at 4096 holding the 2-byte values 1, 2 and 3, the value 3 leaves the run and
        // becomes an item at 4100 directly behind it.
        ZelkDataRun* run = state.dataRun;
        const uint32_t size = run->elementSize;
        // Must be worked out before removeLast, which changes the count it relies on.
        const bool held = static_cast<uint32_t>(run->heldByteCount) == run->count * size;
        const uint32_t value = run->removeLast();
        auto* item = new ZelkDefBytesInsn(newConstExpr(value), size);
        // An element that holds its bytes keeps them as a lone item.
        if (held)
            item->putValueBytes(value, static_cast<int>(size), false);
        // With the element gone, the byte count of the run is the offset at which that element
        // stood.
        item->address = run->address == -1 ? -1 : run->address + run->byteCount();
        item->locus = run->locus;
        ZelkFragment* fragment = run->fragment;
        // Markers may have been placed behind the run while it stayed current, so the place is
        // searched for from the back. The loop stops with the position just past the run, and the
        // new item goes in front of those markers.
        auto after = fragment->items.end();
        while (*std::prev(after) != run)
            --after;
        fragment->items.insert(after, item);
        item->fragment = fragment;
        // A run of one element is now empty and must go. The position still stands past the new
        // item, so the run is two steps before it.
        if (run->count == 0)
            fragment->items.erase(std::prev(std::prev(after)));
        fragment->section->invalidateExtent();
        // Later bytes and words for this element go to the lone item. Clearing dataRun makes the
        // next data item open a fresh run instead of joining the old one across it.
        state.item = item;
        state.dataRun = nullptr;
        return item;
    };
    auto giveBytes = [&state, &splitDataRun](const unsigned char* bytes, uint32_t length) {
        // Three kinds of target: an image run takes the bytes as they are, a data run tries to
        // keep its compact form, and an ordinary item gets them one at a time.
        if (!state.item)
            fail("no instruction defined");
        state.spendStringBytes(length);
        if (state.item == state.run) {
            state.run->appendItemBytes(bytes, length);
            return;
        }
        if (state.dataRun && state.item == state.dataRun) {
            ZelkDataRun* run = state.dataRun;
            // Offset of the last element within the run: with three 2-byte elements it is 4.
            const uint32_t at = (run->count - 1) * run->elementSize;
            // No bytes leave the element as it is; its value's own bytes, given first and
            // after elements that hold theirs, make it hold them.
            if (length == 0)
                return;
            // Held bytes form an unbroken stretch from the start of the run. The last of three
            // 2-byte elements can thus join it just when 4 bytes are held already; a gap,
            // different bytes or a second helping makes the element leave the run.
            if (!state.dataRunElementGiven && length == run->elementSize
                && static_cast<uint32_t>(run->heldByteCount) == at
                && std::memcmp(run->heldBytes() + at, bytes, length) == 0) {
                run->heldByteCount = static_cast<int32_t>(at + length);
                state.dataRunElementGiven = true;
                return;
            }
            // Makes the lone item current, so the loop below appends to that and not to the run.
            splitDataRun();
        }
        for (uint32_t i = 0; i < length; ++i)
            state.item->appendByte(bytes[i]);
    };
    auto checkExpression = [](ZelkExpr* expression) {
        // Checked for each binary expression as it is made, so a tree over the limit never becomes
        // the operand of a larger one.
        if (expression->depth() > maxExpressionDepth)
            fail("expression nested too deeply");
        return expression;
    };
    auto checkType = [](ZelkType* type) {
        if (type->nesting > maxTypeNesting)
            fail("types nested too deeply");
        return type;
    };

    constexpr ptrdiff_t passedStep = 256 << 10;
    // With no hook the mark is the end of the input, which the cursor cannot reach inside the
    // loop, so the test costs one comparison and never calls.
    const unsigned char* nextPassed = passedHook ? cursor + passedStep : end;
    try {
        while (cursor < end) {
            // The hook is called between records, never in the middle of one. An input of 256 KiB
            // or less gets no call.
            if (cursor >= nextPassed) {
                passedHook(cursor);
                nextPassed = end - cursor > passedStep ? cursor + passedStep : end;
            }
            // From here on the cursor points past the tag, at the record's inline bytes if it has
            // any.
            const unsigned tag = *cursor++;
            // Without a trace, an unknown tag is refused by the switch's default.
            if (trace) {
                // The tag has been read already, so the first record shows position 1.
                std::cout << (cursor - start) << '\t';
                if (unknownTag(tag)) {
                    std::cout << "tag=" << tag << '\n';
                    fail("unknown tag");
                }
                if (tag < 8)
                    std::cout << "LIT" << tag;
                else
                    std::cout << recordName(tag);
            }

            switch (tag) {
            case 0:
            case 1:
            case 2:
            case 3:
            case 4:
            case 5:
            case 6:
            case 7:
                // The tag is its own value: tag 5 pushes the number 5.
                pushLiteral(tag);
                break;
            case ZelkTag::litx: {
                // A count byte, then that many bytes with the highest first: 2, 0x12, 0x34 gives
                // 4660. Nothing is sign-extended, so a single 0xFF is 255. A count of 0 gives 0,
                // and beyond eight bytes the leading ones are shifted out.
                const unsigned count = nextByte();
                if (static_cast<size_t>(end - cursor) < count)
                    prematureEnd();
                uint64_t value = 0;
                for (unsigned i = 0; i < count; ++i)
                    value = (value << 8) | *cursor++;
                pushLiteral(static_cast<int64_t>(value));
                break;
            }
            case ZelkTag::null:
                // Stands for an operand left out, such as a missing parent scope, label,
                // instruction operand or marker name.
                push(nullptr);
                break;
            case ZelkTag::nullNull:
                push(nullptr);
                push(nullptr);
                break;
            case ZelkTag::dup: {
                // Pushes the same object twice, not a copy, so a change made through one entry
                // shows in the other.
                ZelkObject* object = pop();
                push(object);
                push(object);
                break;
            }
            case ZelkTag::drop:
                // Lowering the depth discards a literal without first making a node for it.
                if (depth > 0 && literalSlot[depth - 1])
                    --depth;
                else
                    pop();
                break;
            case ZelkTag::nop:
                break;
            case ZelkTag::stringPool: {
                // A later pool replaces the earlier one, and string offsets count from the start
                // of the newest.
                const uint32_t length = popConstantInRange(0, maxPoolLength);
                if (static_cast<size_t>(end - cursor) < length)
                    throw HException("premature end of Zelk file");
                state.pool.assign(cursor, cursor + length);
                state.havePool = true;
                cursor += length;
                // Each pool byte may be used twice on top of the fixed start: after one pool of
                // 1,000 bytes the total allowance is 67,536.
                state.stringBudget += 2 * static_cast<uint64_t>(length);
                break;
            }
            case ZelkTag::mkStringNul: {
                // An offset equal to the pool size passes the range check but leaves no room, so
                // no terminator is found and the string is refused. In a pool of the bytes a, 0,
                // b, c, 0 the offset 2 gives bc with length 2.
                const uint32_t offset
                    = popConstantInRange(0, static_cast<uint32_t>(state.pool.size()));
                const unsigned char* text = state.pool.data() + offset;
                const size_t room = state.pool.size() - offset;
                const void* nul = room ? std::memchr(text, 0, room) : nullptr;
                if (!nul)
                    fail("string runs past the end of the string pool");
                const auto length
                    = static_cast<uint32_t>(static_cast<const unsigned char*>(nul) - text);
                state.spendStringBytes(length);
                push(new ZelkString(reinterpret_cast<const char*>(text), length));
                break;
            }
            case ZelkTag::mkString: {
                const auto poolLength = static_cast<uint32_t>(state.pool.size());
                // The length lies on top of the offset.
                const uint32_t length = popConstantInRange(0, poolLength);
                const uint32_t offset = popConstantInRange(0, poolLength);
                // Each number can be in range while their sum is not: in a pool of 100 bytes,
                // offset 60 with length 50 would end at 110.
                if (static_cast<uint64_t>(offset) + length > poolLength)
                    fail("string runs past the end of the string pool");
                state.spendStringBytes(length);
                const char* text = reinterpret_cast<const char*>(state.pool.data()) + offset;
                // The bytes of a data item or an instruction: a string that SETBYTES takes
                // at once goes straight to the item, without a node or a name of its own.
                if (!trace && cursor < end && *cursor == ZelkTag::setBytes) {
                    // The SETBYTES tag is taken here, so the loop does not see it again. Under a
                    // trace the two records stay separate and each gets its line.
                    ++cursor;
                    giveBytes(reinterpret_cast<const unsigned char*>(text), length);
                    break;
                }
                // The data pointer of an empty pool may be null, so a string of length zero gets a
                // text that is not.
                push(new ZelkString(length ? text : "", length));
                break;
            }
            case ZelkTag::mkAlias: {
                // The index is on top. The object is not pushed back; a file that goes on using it
                // must duplicate it first or fetch it through the alias.
                const uint32_t index = low32(popConstant());
                ZelkObject* object = pop();
                state.aliases.define(index, object);
                break;
            }
            case ZelkTag::alias:
                push(state.aliases.lookup(low32(popConstant())));
                break;
            case 11:
            case 12:
            case 13:
            case 14:
            case 15:
            case 16:
            case 17:
            case 18:
            case 19:
            case 20:
            case 21:
            case 22:
            case 23:
            case 24:
            case 25:
            case 26:
            case 27:
            case 28:
            case 85:
            case 94:
            case 105: {
                // The right operand was pushed last and comes off first; swapping these two lines
                // would reverse every operator for which order matters. The tag itself is passed
                // on as the operator.
                ZelkExpr* right = popExpression(false);
                ZelkExpr* left = popExpression(false);
                push(checkExpression(makeBinaryExpr(tag, left, right)));
                break;
            }
            case ZelkTag::symbolVal:
                push(new ZelkSymbolExpr(popSymbol()));
                break;
            case ZelkTag::markerRef:
                // The marker need not have been placed yet; the checks after the loop look for
                // labels that never were.
                push(new ZelkMarkerExpr(state.markers.get(low32(popConstant()))));
                break;
            case ZelkTag::registerRef:
                push(new ZelkRegisterExpr(static_cast<int32_t>(low32(popConstant()))));
                break;
            case ZelkTag::mkSymbol: {
                ZelkString* name = popString();
                auto* symbol = new ZelkSymbol(name->text);
                // Joining the module's symbols is what lets the passes after the loop find this
                // symbol. It stays on the stack for the records that complete it.
                state.needModule()->addSymbol(symbol);
                push(symbol);
                break;
            }
            case ZelkTag::symbolDef: {
                ZelkExpr* value = popExpression(false);
                popSymbol()->setValue(value);
                break;
            }
            case ZelkTag::setType: {
                // The object is not pushed back, unlike with SETNAME, which leaves it for further
                // use.
                ZelkType* type = popType();
                ZelkObject* object = pop();
                if (!object)
                    fail("operand type error (object expected)");
                object->objectType = type;
                break;
            }
            case ZelkTag::setName: {
                ZelkString* name = popString();
                ZelkObject* object = pop();
                if (!object)
                    fail("operand type error (object expected)");
                object->objectName = name->text;
                push(object);
                break;
            }
            case ZelkTag::symbolLocus: {
                // Pushed as symbol, file, line; the symbol returns to the stack.
                const auto line = static_cast<int32_t>(low32(popConstant()));
                auto* file = zelkCast<ZelkFilename>(pop());
                if (!file)
                    fail("operand type error (file expected)");
                ZelkSymbol* symbol = popSymbol();
                symbol->locus = new ZelkLocus(line, file, locusKindSymbol);
                push(symbol);
                break;
            }
            case ZelkTag::publicSymbol: {
                ZelkSymbol* symbol = popSymbol();
                state.needModule()->addPublic(symbol);
                break;
            }
            case ZelkTag::codelet: {
                const auto id = static_cast<int32_t>(low32(popConstant()));
                ZelkSymbol* symbol = popSymbol();
                // Codelet and patchable symbols share this list, in the order in which their
                // records arrive.
                state.needModule()->patchList.push_back(symbol);
                symbol->codelet = id;
                push(symbol);
                break;
            }
            case ZelkTag::patchable: {
                const auto value = static_cast<int32_t>(low32(popConstant()));
                ZelkSymbol* symbol = popSymbol();
                state.needModule()->patchList.push_back(symbol);
                symbol->patchable = true;
                symbol->patchValue = value;
                push(symbol);
                break;
            }
            case ZelkTag::patched: {
                // The number has to leave the stack to reach the symbol, but its value is not
                // kept.
                popConstant();
                ZelkSymbol* symbol = popSymbol();
                symbol->patched = true;
                push(symbol);
                break;
            }
            case ZelkTag::library:
                state.needModule()->addLibrary(popString()->text);
                break;
            case ZelkTag::attribute: {
                ZelkString* value = popString();
                ZelkString* key = popString();
                ZelkModule* module = state.needModule();
                // The writer's record of how many record bytes follow it is the reader's,
                // not the module's: it is not kept among the attributes.
                if (key->text && isWholeModuleAttribute(key->text->text, key->text->length)) {
                    // The first such record counts; later ones are ignored and do not become
                    // attributes either.
                    if (!state.wholeKnown) {
                        state.wholeKnown = true;
                        // In a 1,000-byte file whose record ends at offset 40, 960 bytes follow. A
                        // recorded 970 then makes the full read fail as cut short, while 960 or
                        // less passes. The number itself is parsed after the loop.
                        state.wholeFrom = static_cast<size_t>(cursor - start);
                        state.wholeBytes = value->text;
                    }
                    break;
                }
                module->setAttribute(key->text, value->text);
                break;
            }
            case ZelkTag::linkOrderPriority: {
                const auto priority = static_cast<int32_t>(low32(popConstant()));
                state.needModule()->linkOrderPriority = priority;
                break;
            }
            case ZelkTag::endOfInfo:
                // Needed by the whole-module check of a full read. Moving the cursor to the end
                // makes this the last record for readInfo, and the stack must be empty here just
                // as at the end of a file.
                state.endOfInfo = true;
                if (stopAtEndOfInfo)
                    cursor = end;
                break;
            case ZelkTag::scopeModule:
            case ZelkTag::scopeFunction:
            case ZelkTag::scopeBlock: {
                // Pushed as parent, start label, end label, and each may be null. A module scope
                // takes the labels off the stack but does not use them.
                ZelkExpr* endLabel = popExpression(true);
                ZelkExpr* startLabel = popExpression(true);
                ZelkScope* parent = popScope(true);
                if (tag == ZelkTag::scopeModule) {
                    // Another module scope shares the pool of the first, so releasing that pool
                    // after a failure covers both.
                    auto* module
                        = state.module ? new ZelkModule(state.module->pool) : new ZelkModule;
                    if (parent)
                        module->setScope(parent);
                    if (!state.module) {
                        state.module = module;
                        // Done once, for the first module, so that savedPool holds the caller's
                        // pool and not one of this read.
                        state.savedPool = setCurrentPool(module->pool);
                        state.poolSwitched = true;
                    }
                    push(module);
                } else {
                    // A label that is no marker expression is dropped and leaves that end of the
                    // scope open; it is not an error.
                    auto* scope = new ZelkScope(parent,
                        zelkCast<ZelkMarkerExpr>(startLabel) ? startLabel : nullptr,
                        zelkCast<ZelkMarkerExpr>(endLabel) ? endLabel : nullptr);
                    scope->scopeKind = tag;
                    push(scope);
                }
                break;
            }
            case ZelkTag::setScope: {
                // The scope goes back on the stack, so a series of symbols can be put into it one
                // after another.
                ZelkSymbol* symbol = popSymbol();
                ZelkScope* scope = popScope(false);
                symbol->setScope(scope);
                push(scope);
                break;
            }
            case ZelkTag::setFctSymbol: {
                ZelkSymbol* symbol = popSymbol();
                popScope(false)->functionSymbol = symbol;
                break;
            }
            case ZelkTag::mkSection: {
                // Creates a section without making it current; that takes a SECTION record.
                ZelkString* name = popString();
                push(state.needModule()->newSection(name->text));
                break;
            }
            case ZelkTag::section:
                // Open runs need no reset here, because joining one requires it to be the last
                // item of the current section's fragment.
                state.section = popSection();
                break;
            case ZelkTag::setFlags: {
                const uint32_t flags = low32(popConstant());
                // Replaces all the flags rather than adding to them.
                state.needSection()->flags = flags;
                break;
            }
            case ZelkTag::breakFragment:
                state.needSection()->newFragment();
                break;
            case ZelkTag::setPc:
                // Holds until the next such record, so a file gives the address anew for items
                // that follow one another. The value 4294967295 becomes -1, which means no address
                // again.
                state.address = static_cast<int32_t>(low32(popConstant()));
                if (trace)
                    std::cout << ' ' << state.address;
                break;
            case ZelkTag::adjustStack:
                state.stackAdjustment = static_cast<int32_t>(low32(popConstant()));
                if (trace)
                    std::cout << ' ' << state.stackAdjustment;
                break;
            case ZelkTag::mkFilename:
                push(new ZelkFilename(popString()->text));
                break;
            case ZelkTag::resetLocus:
                // Under keepLocus this is how a stretch of items under one locus ends without
                // starting another.
                state.pendingLocus = nullptr;
                break;
            case ZelkTag::locus: {
                const auto line = static_cast<int32_t>(low32(popConstant()));
                auto* file = zelkCast<ZelkFilename>(pop());
                if (!file)
                    fail("operand type error (file expected)");
                // The locus is itself an item of the section. It is added directly and not through
                // placeItem, so it neither becomes the current item nor takes the locus pending
                // before it.
                ZelkSection* section = state.needSection();
                auto* locus = new ZelkLocus(line, file, locusKindItem);
                locus->address = state.address;
                locus->locus = keepLocus ? locus : nullptr;
                section->addInsn(locus);
                state.pendingLocus = locus;
                break;
            }
            case ZelkTag::markerDef: {
                // The name below the number may be null, which leaves the marker's name as it is;
                // an entry of any other kind than a string is refused.
                const uint32_t number = low32(popConstant());
                ZelkObject* name = pop();
                auto* string = zelkCast<ZelkString>(name);
                if (name && !string)
                    fail("operand type error (string expected)");
                state.needSection();
                ZelkMarker* marker = state.markers.get(number);
                if (string)
                    marker->objectName = string->text;
                // Not made current: in the sequence data, marker, SETBYTES the bytes still belong
                // to the data.
                placeItem(marker, false);
                break;
            }
            case ZelkTag::defBytes: {
                const uint32_t size = popConstantInRange(1, 4);
                // A literal can go into a run straight from its slot. Symbolic values, and all
                // values when runs are not asked for, take the node path below.
                if (dataRuns && !imageOnly && depth > 0 && literalSlot[depth - 1]) {
                    const int64_t literal = literalValue[depth - 1];
                    // For size 2 this is 65535. Size 4 is listed apart because shifting a 32-bit
                    // one by 32 is undefined.
                    const uint64_t largest = size == 4 ? 0xFFFFFFFFu : (1u << (8 * size)) - 1;
                    // Negative values, values too large for the size and 3-byte items stay out of
                    // runs and keep their full value in a node.
                    if (literal >= 0 && static_cast<uint64_t>(literal) <= largest && size != 3) {
                        --depth;
                        placeDataRun(static_cast<uint32_t>(literal), size);
                        break;
                    }
                }
                // A run keeps no values: a literal one needs no node.
                ZelkExpr* value = nullptr;
                if (imageOnly && depth > 0 && literalSlot[depth - 1])
                    --depth;
                else
                    value = popExpression(false);
                // Checked once more before anything is allocated for the item.
                state.needSection();
                if (imageOnly) {
                    placeData(size);
                    break;
                }
                placeItem(new ZelkDefBytesInsn(value, size), true);
                break;
            }
            case ZelkTag::defAddr: {
                ZelkExpr* value = popExpression(false);
                state.needSection();
                placeItem(new ZelkDefAddrInsn(value), true);
                break;
            }
            case ZelkTag::init: {
                ZelkString* name = popString();
                ZelkModule* module = state.needModule();
                state.needSection();
                auto* item = new ZelkInitInsn(name->text);
                item->module = module;
                placeItem(item, true);
                break;
            }
            case ZelkTag::localInsn: {
                ZelkExpr* expression = popExpression(false);
                state.needSection();
                placeItem(new ZelkLocalInsn(expression), true);
                break;
            }
            case ZelkTag::insn:
            case ZelkTag::hiddenInsn: {
                state.needSection();
                // Which operands an instruction has depends on the processor, so the derived
                // reader pops them, down to the entries it knows about.
                ZelkProcessorInsn* item = readInsn();
                item->stackAdjustment = state.stackAdjustment;
                item->hidden = tag == ZelkTag::hiddenInsn;
                placeItem(item, true);
                break;
            }
            case ZelkTag::align: {
                const uint32_t alignment = low32(popConstant());
                state.needSection();
                placeItem(new ZelkAlignInsn(alignment), true);
                break;
            }
            case ZelkTag::origin: {
                const uint32_t origin = low32(popConstant());
                state.needSection();
                placeItem(new ZelkOriginInsn(origin), true);
                break;
            }
            case ZelkTag::fill: {
                // The count lies on top of the fill value.
                const uint32_t count = low32(popConstant());
                const uint32_t value = low32(popConstant());
                state.needSection();
                placeItem(new ZelkFillInsn(count, value), true);
                break;
            }
            case ZelkTag::space: {
                // The size is an expression and may depend on symbols, unlike the plain numbers of
                // align, origin and fill.
                ZelkExpr* size = popExpression(false);
                state.needSection();
                placeItem(new ZelkSpaceInsn(size), true);
                break;
            }
            case ZelkTag::linkIf: {
                // The condition is stored, not evaluated: the items up to the matching end record
                // are read and placed like others.
                ZelkExpr* condition = popExpression(false);
                state.needSection();
                placeItem(new ZelkLinkIf(condition), true);
                break;
            }
            case ZelkTag::endLinkIf:
                state.needSection();
                placeItem(new ZelkEndLinkIf, true);
                break;
            case ZelkTag::setBytes: {
                // Reached when the string did not come from a length-and-offset record directly
                // before, for example through an alias, and for each string under a trace.
                ZelkString* bytes = popString();
                giveBytes(reinterpret_cast<const unsigned char*>(bytes->text->text), bytes->length);
                break;
            }
            case ZelkTag::instrumentationData: {
                const uint32_t value = low32(popConstant());
                if (!state.item)
                    fail("no instruction defined");
                // The word belongs to one element, and set on the run it would count for all of
                // them. After the split, the current item is that element alone. Call words are
                // treated the same way.
                if (state.dataRun && state.item == state.dataRun)
                    splitDataRun();
                state.item->instrumentation = value;
                break;
            }
            case ZelkTag::setCall: {
                const uint32_t value = low32(popConstant());
                if (!state.item)
                    fail("no instruction defined");
                if (state.dataRun && state.item == state.dataRun)
                    splitDataRun();
                state.item->callWord = value;
                break;
            }
            case ZelkTag::typeChar:
            case ZelkTag::typeInt:
            case ZelkTag::typeUnsigned:
                // The tag is kept in the type and tells the three kinds apart.
                push(new ZelkSimpleType(tag, static_cast<int32_t>(low32(popConstant()))));
                break;
            case ZelkTag::untyped:
                push(new ZelkUntypedType(static_cast<int32_t>(low32(popConstant()))));
                break;
            case ZelkTag::floatType:
                push(new ZelkFloatType(static_cast<int32_t>(low32(popConstant()))));
                break;
            case ZelkTag::array: {
                const auto count = static_cast<int32_t>(low32(popConstant()));
                ZelkType* element = popType();
                push(checkType(new ZelkArrayType(element, count)));
                break;
            }
            case ZelkTag::countedArray: {
                // Pushed as index type, element type, count, so the two types come off with the
                // element first.
                const auto count = static_cast<int32_t>(low32(popConstant()));
                ZelkType* element = popType();
                ZelkType* index = popType();
                push(checkType(new ZelkCountedArrayType(element, count, index)));
                break;
            }
            case ZelkTag::forwardType:
                // A pointer whose target is not known yet. This lets a structure contain a pointer
                // to itself: the pointer is made first, the structure built around it, and the
                // target filled in by a PTR record.
                push(new ZelkPtrType(nullptr, static_cast<int32_t>(low32(popConstant()))));
                break;
            case ZelkTag::ptr: {
                // Target on top, pointer below. The pointer is changed in place and not pushed
                // back, so a file reaches it later through a copy or an alias made before.
                ZelkType* target = popType();
                auto* pointer = dynamic_cast<ZelkPtrType*>(pop());
                if (!pointer)
                    fail("operand type error (pointer expected)");
                pointer->target = target;
                state.lastPointer = pointer;
                break;
            }
            case ZelkTag::ptrRep:
            case ZelkTag::ptrRepAlternate:
                if (!state.lastPointer)
                    fail("pointer representation before any pointer");
                state.lastPointer->representation = tag;
                break;
            case 106:
            case 107:
            case 108:
            case 109: {
                // Tests the base before wrapping it, so a base already at the limit is refused and
                // no node is made.
                ZelkType* base = popType();
                if (base->nesting >= maxTypeNesting)
                    fail("types nested too deeply");
                push(new ZelkQualifiedType(base, tag));
                break;
            }
            case ZelkTag::struc: {
                // Starts without fields; the field records each take the structure off, add to it
                // and push it back.
                const auto size = static_cast<int32_t>(low32(popConstant()));
                auto* structure = new ZelkStrucType(nullptr);
                structure->size = size;
                push(structure);
                break;
            }
            case ZelkTag::strucObsolete:
                push(new ZelkStrucType(nullptr));
                break;
            case ZelkTag::staticField: {
                // Pushed as structure, name, value, type.
                ZelkType* type = popType();
                ZelkExpr* value = popExpression(false);
                ZelkString* name = popString();
                auto* structure = dynamic_cast<ZelkStrucType*>(pop());
                if (!structure)
                    fail("operand type error (structure expected)");
                structure->addField(new ZelkStaticField(name->text, type, value));
                push(structure);
                break;
            }
            case ZelkTag::dynamicField: {
                // Pushed as structure, name, offset, width, type. Swapping the two numbers would
                // go unnoticed, since both are plain constants.
                ZelkType* type = popType();
                const auto width = static_cast<int32_t>(low32(popConstant()));
                const auto offset = static_cast<int32_t>(low32(popConstant()));
                ZelkString* name = popString();
                auto* structure = dynamic_cast<ZelkStrucType*>(pop());
                if (!structure)
                    fail("operand type error (structure expected)");
                auto* field = new ZelkDynamicField(name->text, type);
                field->bitOffset = offset;
                field->bitWidth = width;
                structure->addField(field);
                push(structure);
                break;
            }
            case ZelkTag::function: {
                // Popped last to first, so that numbers keeps the order of the file: pushing 5, 0,
                // 1 stores 5 at index 0 and 1 at index 2.
                const auto third = static_cast<int32_t>(low32(popConstant()));
                const auto second = static_cast<int32_t>(low32(popConstant()));
                const auto first = static_cast<int32_t>(low32(popConstant()));
                auto* function = new ZelkFunctionType;
                function->numbers[0] = first;
                function->numbers[1] = second;
                function->numbers[2] = third;
                push(function);
                break;
            }
            case ZelkTag::member:
                push(checkType(new ZelkMemberFunctionType(popType())));
                break;
            case ZelkTag::paramIn:
            case ZelkTag::paramOut: {
                // The function type returns to the stack after each parameter, so parameters are
                // added in file order.
                ZelkSymbol* symbol = popSymbol();
                auto* function = dynamic_cast<ZelkFunctionType*>(pop());
                if (!function)
                    fail("operand type error (function type expected)");
                if (tag == ZelkTag::paramIn)
                    function->addParamIn(symbol);
                else
                    function->addParamOut(symbol);
                push(function);
                break;
            }
            default:
                // Without a trace this is the one place where a bad tag is refused.
                fail("unknown tag");
            }

            // Shows the stack as the record left it; a record that throws gets no such line.
            if (trace)
                traceStack(stack, literalSlot, literalValue, depth);
        }

        state.pool.clear();
        // An operand that no record took means that the file is malformed or was cut in the middle
        // of a group of records.
        if (depth != 0)
            fail("stack not empty at EOF");
        // A file that records its whole must hold it: a cut between two records, even
        // between two sections, leaves it short.
        if (state.module && !stopAtEndOfInfo && state.wholeKnown
            && static_cast<uint64_t>(inputSize - state.wholeFrom)
                < wholeModuleBytes(state.wholeBytes))
            throw HException("premature end of Zelk file");
        // A file without that record (written before writers made it, or by another
        // writer) is judged as the format allows: what marks a whole module is the end of its
        // information, which the writer always writes, and places that earlier records
        // promise: every label that the scope tree names before the sections place it (in
        // an object file; the linker may drop labelled code), and in an executable the
        // marker that ends each section the linker began with its begin marker. A file
        // cut after a record leaves one of them missing.
        if (state.module && !stopAtEndOfInfo) {
            // One item with an address anywhere makes the module count as linked, and labels
            // without a place are then no longer held against it.
            bool linked = false;
            std::set<std::string> begun;
            std::set<std::string> ended;
            // Compared with the names begun: with three sections, bounds must have begun for three
            // names and ended for the same three. No begin markers at all passes too.
            size_t sectionCount = 0;
            for (const auto& entry : state.module->sections) {
                ++sectionCount;
                for (ZelkFragment* fragment : entry.second->fragments) {
                    for (ZelkInsn* item : fragment->items) {
                        linked = linked || item->address >= 0;
                        auto* marker = zelkCast<ZelkMarker>(item);
                        const char* name
                            = marker && marker->objectName ? marker->objectName->text : "";
                        // The lengths 9 and 7 are those of the prefixes; what follows is the
                        // section's name, so the two sets can be compared directly.
                        if (std::strncmp(name, "___begin_", 9) == 0)
                            begun.insert(name + 9);
                        else if (std::strncmp(name, "___end_", 7) == 0)
                            ended.insert(name + 7);
                    }
                }
            }
            // Once the linker has bounded its sections, it has bounded every one of them.
            bool whole = state.endOfInfo
                && (begun.empty() || (begun.size() == sectionCount && ended == begun));
            // A marker without a fragment was named by a symbol but never placed in a section.
            for (ZelkSymbol* symbol : state.module->allSymbols) {
                auto* reference = zelkCast<ZelkMarkerExpr>(symbol->value);
                if (!linked && reference && reference->marker && !reference->marker->fragment)
                    whole = false;
            }
            if (!whole)
                throw HException("premature end of Zelk file");
        }
    } catch (...) {
        // Nothing of a failed read stays: its nodes go with the module's pool.
        depth = 0;
        // The caller's pool is made current before the module's is released, so the current pool
        // is never one that is gone. Without a switch there is no module to release.
        if (state.poolSwitched) {
            setCurrentPool(state.savedPool);
            releaseModulePool(state.module);
        }
        throw;
    }

    // Runs after all records, when each symbol has its final value, and after the checks above,
    // which need the marker names as the file gave them. A marker takes the name of its symbol in
    // place of its own; where two symbols refer to one marker, the later in the list wins.
    if (state.module) {
        for (ZelkSymbol* symbol : state.module->allSymbols) {
            if (auto* reference = zelkCast<ZelkMarkerExpr>(symbol->value)) {
                reference->marker->objectName = symbol->objectName;
                reference->marker->definingSymbol = symbol;
            }
        }
    }
    // The matching restore for a successful read; the module keeps its own pool.
    if (state.poolSwitched)
        setCurrentPool(state.savedPool);
    return state.module;
}
