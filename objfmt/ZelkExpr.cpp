/*
 * Implements the nodes of expression trees: constants, references to symbols, markers and
 * registers, and operators over one or two operands. Evaluation fills a ZelkValue with a number,
 * the section it belongs to and any error, and an operator passes an operand's error up unchanged.
 * Symbol and operator nodes count their nesting in one counter of the current link context, so
 * mixed chains are bounded too. The same trees can be printed as source text or encoded with
 * operands ahead of their operator, and makeBinaryExpr simplifies constants as trees are built.
 */
#include "objfmt/ZelkExpr.h"

#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkLinkContext.h"
#include "objfmt/ZelkMSP430Insn.h"
#include "objfmt/ZelkWriter.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string nameText(const InternedString* name)
{
    return name ? name->str() : std::string();
}

// Shift counts are the low byte of the right operand; 64 and more shift everything out.
uint32_t shiftCount(int64_t right)
{
    // Only the low byte counts: 256 shifts by 0, while -1 becomes 255 and shifts everything out.
    return static_cast<uint32_t>(static_cast<uint64_t>(right) & 0xFF);
}

} // namespace

// The spaces are part of the text because the printer joins operands and operator directly. The
// range and the word address have no entry here; ZelkBinaryExpr::text prints them before it would
// ask.
const char* zelkOperatorText(uint32_t op)
{
    switch (op) {
    case opAdd:
        return " + ";
    case opSubtract:
        return " - ";
    case opMultiply:
        return " * ";
    case opDivide:
        return " / ";
    case opModulus:
        return " % ";
    case opAnd:
        return " & ";
    case opOr:
        return " | ";
    case opXor:
        return " ^ ";
    case opShiftLeft:
        return " << ";
    case opShiftRight:
        return " >> ";
    case opArithmeticShiftRight:
        return " ASHR ";
    case opEqual:
        return " == ";
    case opNotEqual:
        return " != ";
    case opGreater:
        return " > ";
    case opLess:
        return " < ";
    case opGreaterEqual:
        return " >= ";
    case opLessEqual:
        return " <= ";
    case opLogicalAnd:
        return " && ";
    case opLogicalOr:
        return " || ";
    default:
        return " ?? ";
    }
}

namespace {

// How tightly an operator binds in the source, as the assembler reads expressions: the
// higher the tighter. The range and the word address print with brackets of their own;
// an operator without a text of its own binds least, so it is always bracketed.
int bindingOf(const ZelkExpr* expression)
{
    const auto* binary = zelkCast<ZelkBinaryExpr>(expression);
    // Constants, symbols, markers and registers print as one unit, so they bind tightest and get
    // no brackets.
    if (!binary)
        return 11;
    switch (binary->op) {
    case opLogicalOr:
        return 1;
    case opLogicalAnd:
        return 2;
    case opOr:
        return 3;
    case opXor:
        return 4;
    case opAnd:
        return 5;
    case opEqual:
    case opNotEqual:
        return 6;
    case opGreater:
    case opLess:
    case opGreaterEqual:
    case opLessEqual:
        return 7;
    case opShiftLeft:
    case opShiftRight:
    case opArithmeticShiftRight:
        return 8;
    case opAdd:
    case opSubtract:
        return 9;
    case opMultiply:
    case opDivide:
    case opModulus:
        return 10;
    case opRange:
    case opWordAddress:
        return 11;
    default:
        return 0;
    }
}

// Whether op applied to a right operand made with inner reads the same without brackets:
// a + (b - c) is a + b - c, a - (b - c) is not.
bool regroupsFreely(uint32_t op, const ZelkExpr* inner)
{
    const auto* binary = zelkCast<ZelkBinaryExpr>(inner);
    if (!binary)
        return true;
    // Only the left operator decides here: a + (b - c) regroups, but with a - outside the inner
    // signs would flip.
    if (op == opAdd)
        return binary->op == opAdd || binary->op == opSubtract;
    // Mixed operators of one level stay bracketed, since integer division truncates: 3 * (5 / 2)
    // is 6, 3 * 5 / 2 is 7. Division does not regroup even with itself: 8 / (4 / 2) is 4, 8 / 4 /
    // 2 is 1.
    const bool sameOperator = binary->op == op;
    return sameOperator
        && (op == opMultiply || op == opAnd || op == opOr || op == opXor || op == opLogicalAnd
            || op == opLogicalOr);
}

std::string bracketed(ZelkExpr* operand, bool needed)
{
    return needed ? "(" + operand->text() + ")" : operand->text();
}

} // namespace

ZelkConstExpr* newConstExpr(int64_t value)
{
    return new ZelkConstExpr(value);
}

// ---------------------------------------------------------------------------------------

bool ZelkConstExpr::equals(const ZelkExpr* other) const
{
    auto* constant = zelkCast<ZelkConstExpr>(other);
    return constant && constant->value == value;
}

void ZelkConstExpr::evaluate(ZelkValue& result)
{
    // Starting from a fresh ZelkValue drops any error or section left in the caller's result.
    result = ZelkValue();
    result.value = value;
}

std::string ZelkConstExpr::text()
{
    char buffer[32];
    // The comparison is signed, so negative numbers print in decimal too: -1 gives -1, 15 gives 15
    // and 16 gives 0x10.
    if (value < 16)
        std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
    else
        std::snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(value));
    return buffer;
}

void ZelkConstExpr::encode(ZelkWriter& writer)
{
    writer.writeLiteral(static_cast<uint64_t>(value));
}

// ---------------------------------------------------------------------------------------

void ZelkSymbolExpr::mark(uint8_t v)
{
    // The value is stored before going on to the symbol, so a cycle of references ends when it
    // comes back here. A different value walks the graph again.
    if (markValue == v)
        return;
    markValue = v;
    markReachable(symbol, v);
}

bool ZelkSymbolExpr::equals(const ZelkExpr* other) const
{
    auto* reference = zelkCast<ZelkSymbolExpr>(other);
    // Two references are equal when they name the same symbol object; symbols with equal values do
    // not count.
    return reference && reference->symbol == symbol;
}

void ZelkSymbolExpr::evaluate(ZelkValue& result)
{
    // Set while this very node is being evaluated. With a defined as b + 1 and b as a + 1,
    // evaluating a goes through the reference to b, then the one to a, and reaches the reference
    // to b again while it is busy.
    if (busy) {
        result = ZelkValue();
        result.error = true;
        result.message = "circular reference to " + nameText(symbol->name());
        return;
    }
    // A long chain of definitions without a cycle would still recurse once per link, so the depth
    // is limited as well.
    int& depth = currentLinkContext().evaluationDepth;
    if (depth >= maxEvaluationDepth) {
        result = ZelkValue();
        result.error = true;
        result.message = "expression nested too deeply at " + nameText(symbol->name());
        return;
    }
    busy = 1;
    ++depth;
    // Errors come back in result, and both the counter and the flag are restored afterwards, so
    // the node can be evaluated again.
    symbol->evaluate(result);
    --depth;
    busy = 0;
}

ZelkMarker* ZelkSymbolExpr::namedMarker()
{
    // A label's expression keeps its marker for good, so only a new value of some symbol
    // can change the answer.
    const uint64_t changes = symbolValueChanges.load(std::memory_order_relaxed);
    if (markerChecked != changes) {
        // Only a symbol whose value is directly a marker has one; a symbol defined as a label plus
        // 2 gives null. The null is remembered too, until the change counter moves.
        auto* label = zelkCast<ZelkMarkerExpr>(symbol->value.get());
        marker = label ? label->marker : nullptr;
        markerChecked = changes;
    }
    return marker;
}

std::string ZelkSymbolExpr::text()
{
    return nameText(symbol->name());
}

void ZelkSymbolExpr::encode(ZelkWriter& writer)
{
    // The symbol is encoded before the reference that names it, and the tag closes the record.
    symbol->encode(writer);
    writer.writeReference(symbol);
    writer.writeTag(ZelkTag::symbolVal);
}

// ---------------------------------------------------------------------------------------

void ZelkMarkerExpr::mark(uint8_t v)
{
    // Stops a repeated walk, as for symbols.
    if (markValue == v)
        return;
    markValue = v;
    markReachable(marker, v);
}

bool ZelkMarkerExpr::equals(const ZelkExpr* other) const
{
    auto* reference = zelkCast<ZelkMarkerExpr>(other);
    return reference && reference->marker == marker;
}

void ZelkMarkerExpr::evaluate(ZelkValue& result)
{
    result = ZelkValue();
    // An address of -1 means that the marker has not been placed, which makes the value an error
    // instead of a number. A placed marker brings its fragment's section, or null without a
    // fragment.
    if (marker->address != -1) {
        result.value = marker->address;
        result.section = marker->fragment ? marker->fragment->section : nullptr;
        return;
    }
    result.error = true;
    result.message = "forward reference to label";
    if (objectName)
        result.message += " " + objectName->str();
}

std::string ZelkMarkerExpr::text()
{
    return marker->listingText();
}

void ZelkMarkerExpr::encode(ZelkWriter& writer)
{
    // The number is asked for per writer, so it is valid only in that writer's output.
    writer.writeLiteral(marker->numberFor(writer));
    writer.writeTag(ZelkTag::markerRef);
}

// ---------------------------------------------------------------------------------------

void ZelkRegisterExpr::evaluate(ZelkValue& result)
{
    // A register has no numeric value. The error carries no message, and any operator above it
    // fails in turn.
    result = ZelkValue();
    result.error = true;
}

std::string ZelkRegisterExpr::text()
{
    return msp430RegisterName(registerNumber);
}

void ZelkRegisterExpr::encode(ZelkWriter& writer)
{
    writer.writeLiteral(static_cast<uint64_t>(static_cast<int64_t>(registerNumber)));
    writer.writeTag(ZelkTag::registerRef);
}

// ---------------------------------------------------------------------------------------

ZelkBinaryExpr::ZelkBinaryExpr(uint32_t op, ZelkExpr* left, ZelkExpr* right)
    : op(op)
    , left(left)
    , right(right)
    , treeDepth(1 + std::max(left ? left->depth() : 0, right ? right->depth() : 0))
{
    objectKind = ZelkKind::binaryExpr;
}

void ZelkBinaryExpr::mark(uint8_t v)
{
    // Shared operands are walked once per mark value; the early return ends the walk on a node
    // already marked.
    if (markValue == v)
        return;
    markValue = v;
    markReachable(left, v);
    if (right)
        markReachable(right, v);
}

bool ZelkBinaryExpr::equals(const ZelkExpr* other) const
{
    auto* binary = zelkCast<ZelkBinaryExpr>(other);
    // Compares structure, not meaning: a + b and b + a differ. The left operand must be present,
    // while the right may be null, and then both nodes must lack it.
    if (!binary || binary->op != op || !left->equals(binary->left))
        return false;
    if (!right || !binary->right)
        return !right && !binary->right;
    return right->equals(binary->right);
}

void ZelkBinaryExpr::evaluate(ZelkValue& result)
{
    int& depth = currentLinkContext().evaluationDepth;
    if (depth >= maxEvaluationDepth) {
        result = ZelkValue();
        result.error = true;
        result.message = "expression nested too deeply";
        return;
    }
    ++depth;
    left->evaluate(result);
    // A missing right operand is left as this default value, so it acts as 0 without a section.
    // After an error on the left the right side is not evaluated at all.
    ZelkValue r;
    if (!result.error && right)
        right->evaluate(r);
    // Restored before any of the returns below, so a failed evaluation does not use up depth for
    // later ones.
    --depth;
    if (result.error)
        return;
    if (r.error) {
        result = r;
        return;
    }
    // Sums, differences and products are computed on unsigned copies, where overflow wraps; on
    // int64_t it would be undefined.
    const int64_t l = result.value;
    const uint64_t lu = static_cast<uint64_t>(l);
    const uint64_t ru = static_cast<uint64_t>(r.value);
    switch (op) {
    case opAdd:
        result.value = static_cast<int64_t>(lu + ru);
        // Adding a number to an address keeps the address's section, whichever side it is on:
        // label + 4 and 4 + label both stay in the label's section.
        if (!result.section)
            result.section = r.section;
        break;
    case opSubtract:
        result.value = static_cast<int64_t>(lu - ru);
        if (!result.section)
            result.section = r.section;
        else if (r.section)
            result.section = nullptr;
        break;
    case opMultiply:
        result.value = static_cast<int64_t>(lu * ru);
        if (r.section)
            result.section = nullptr;
        break;
    case opDivide:
        if (r.value == 0) {
            result.error = true;
            result.message = "division by zero";
        } else if (r.value == -1) {
            result.value = static_cast<int64_t>(0 - lu); // wraps for the lowest value
        } else {
            result.value = l / r.value;
        }
        result.section = nullptr;
        break;
    case opModulus:
        if (r.value == 0) {
            result.error = true;
            result.message = "modulus by zero";
        } else if (r.value == -1) {
            result.value = 0;
        } else {
            result.value = l % r.value;
        }
        result.section = nullptr;
        break;
    case opAnd:
        result.value = static_cast<int64_t>(lu & ru);
        result.section = nullptr;
        break;
    case opOr:
        result.value = static_cast<int64_t>(lu | ru);
        result.section = nullptr;
        break;
    case opXor:
        result.value = static_cast<int64_t>(lu ^ ru);
        result.section = nullptr;
        break;
    case opShiftLeft: {
        const uint32_t count = shiftCount(r.value);
        // C++ leaves a shift of a 64-bit value by 64 or more undefined, so those counts are
        // answered without shifting.
        result.value = count >= 64 ? 0 : static_cast<int64_t>(lu << count);
        result.section = nullptr;
        break;
    }
    case opShiftRight: {
        const uint32_t count = shiftCount(r.value);
        // Shifts the unsigned copy, so zeros come in from the top: -1 >> 60 is 15.
        result.value = count >= 64 ? 0 : static_cast<int64_t>(lu >> count);
        result.section = nullptr;
        break;
    }
    case opArithmeticShiftRight: {
        const uint32_t count = shiftCount(r.value);
        // Here the sign fills in from the top: -8 shifted by 1 is -4, and a count of 64 or more
        // leaves -1 or 0 by sign.
        result.value = count >= 64 ? (l < 0 ? -1 : 0) : (l >> count);
        result.section = nullptr;
        break;
    }
    // Comparisons give 1 or 0 and work on signed values, so -1 < 1 is 1. Sections are not
    // compared, only the numbers.
    case opEqual:
        result.value = l == r.value;
        result.section = nullptr;
        break;
    case opNotEqual:
        result.value = l != r.value;
        result.section = nullptr;
        break;
    case opGreater:
        result.value = l > r.value;
        result.section = nullptr;
        break;
    case opLess:
        result.value = l < r.value;
        result.section = nullptr;
        break;
    case opGreaterEqual:
        result.value = l >= r.value;
        result.section = nullptr;
        break;
    case opLessEqual:
        result.value = l <= r.value;
        result.section = nullptr;
        break;
    case opLogicalAnd:
        // No short cut is taken: both operands were evaluated above, so 0 && (1 / 0) is an error,
        // not 0.
        result.value = l != 0 && r.value != 0;
        result.section = nullptr;
        break;
    case opLogicalOr:
        result.value = l != 0 || r.value != 0;
        result.section = nullptr;
        break;
    // A range has its left bound's value and section; the right bound matters only if its
    // evaluation fails.
    case opRange:
        break;
    case opWordAddress:
        // Halves the byte address, 0x200 to 0x100, and keeps the operand's section.
        result.value = l >> 1;
        break;
    default:
        break;
    }
}

std::string ZelkBinaryExpr::text()
{
    if (op == opRange)
        return "[" + left->text() + ", " + (right ? right->text() : std::string()) + "]";
    if (op == opWordAddress) {
        // A lone symbol or constant needs no brackets after W:, but anything else gets them so
        // that the prefix covers the whole operand.
        if (zelkCast<ZelkSymbolExpr>(left) || zelkCast<ZelkConstExpr>(left))
            return "W:" + left->text();
        return "W:(" + left->text() + ")";
    }
    // The operators group from the left: an operand binding less tightly is bracketed, and
    // on the right one binding as tightly too unless it regroups freely, so that the text
    // means what the tree does.
    const int binding = bindingOf(this);
    // In a - (b - c) both bind at 9 and do not regroup, so the brackets stay; a + (b - c) prints
    // without them. A left operand needs them only when it binds less: (a + b) * c keeps its
    // brackets, a - b - c has none.
    const bool bracketRight = right
        && (bindingOf(right) < binding
            || (bindingOf(right) == binding && !regroupsFreely(op, right)));
    return bracketed(left, bindingOf(left) < binding) + zelkOperatorText(op)
        + (right ? bracketed(right, bracketRight) : std::string());
}

void ZelkBinaryExpr::encode(ZelkWriter& writer)
{
    // The guard lives until the method returns, so it covers the encoding of both operands.
    ZelkWriter::NestingGuard guard(writer);
    left->encode(writer);
    // Every operator record takes two operands, so a missing one is written as 0.
    if (right)
        right->encode(writer);
    else
        writer.writeLiteral(0);
    // The operator's code itself serves as the tag, cut to one byte, and follows its operands: a +
    // b goes out as a, b, tag.
    writer.writeTag(static_cast<unsigned char>(op));
}

// ---------------------------------------------------------------------------------------

ZelkExpr* makeBinaryExpr(uint32_t op, ZelkExpr* left, ZelkExpr* right)
{
    // The node is built first so that folding uses the same evaluate as later evaluation and
    // cannot give a different answer.
    auto* node = new ZelkBinaryExpr(op, left, right);
    if (left->isConstant() && right && right->isConstant()) {
        ZelkValue result;
        node->evaluate(result);
        // An expression such as 1 / 0 stays a tree, so its error appears when it is evaluated.
        if (result.error)
            return node;
        delete node;
        return newConstExpr(result.value);
    }
    if (op != opAdd || !right)
        return node;
    // Gathers constants on the right: 4 + (x + 8) becomes x + 12. The inner sum is left unchanged,
    // so another holder of it sees no difference.
    if (auto* c1 = zelkCast<ZelkConstExpr>(left)) {
        auto* sum = zelkCast<ZelkBinaryExpr>(right);
        if (sum && sum->op == opAdd && sum->right && sum->right->isConstant()) {
            // The cast relies on isConstant being true only for ZelkConstExpr nodes.
            const auto* c2 = static_cast<ZelkConstExpr*>(sum->right);
            return new ZelkBinaryExpr(opAdd, sum->left,
                newConstExpr(static_cast<int64_t>(
                    static_cast<uint64_t>(c1->value) + static_cast<uint64_t>(c2->value))));
        }
    }
    // The mirrored case: (x + 8) + 4 becomes x + 12. Adding constants one after another thus keeps
    // a single sum instead of deepening the tree toward the evaluation limit.
    if (auto* c2 = zelkCast<ZelkConstExpr>(right)) {
        auto* sum = zelkCast<ZelkBinaryExpr>(left);
        if (sum && sum->op == opAdd && sum->right && sum->right->isConstant()) {
            const auto* c1 = static_cast<ZelkConstExpr*>(sum->right);
            return new ZelkBinaryExpr(opAdd, sum->left,
                newConstExpr(static_cast<int64_t>(
                    static_cast<uint64_t>(c1->value) + static_cast<uint64_t>(c2->value))));
        }
    }
    return node;
}
