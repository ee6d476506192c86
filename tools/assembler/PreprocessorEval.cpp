/*
 * Decides whether an "#if" or "#elsif" condition holds, working on the tokens of one row.
 * Preprocessor::evaluate replaces each "defined" test by 0 or 1, expands macros, then runs an
 * operator-precedence parse over two stacks, one of values and one of pending operators. Constants
 * are read by parseNumber and parseCharacter, and apply computes the two-operand results. Syntax
 * failures travel as EvalError to evaluate, which reports them and answers false. A division by
 * zero is no failure in itself: it marks its value undefined, and the mark is reported if it is
 * still there in the final result.
 */
#include "tools/assembler/Preprocessor.h"
#include "tools/assembler/PreprocessorSource.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>

namespace {

// A value of a conditional expression: 32 bits, signed or unsigned as in C. An
// undefined value (a division by zero) only matters when it reaches the result.
struct Value {
    // Kept unsigned so that overflow wraps modulo 2^32 with defined behavior; asSigned gives the
    // signed reading, so 0xFFFFFFFF reads as -1.
    uint32_t bits = 0;
    bool isUnsigned = false;
    bool undefined = false;

    bool truth() const { return bits != 0; }
    int32_t asSigned() const { return static_cast<int32_t>(bits); }
};

// Operators as they lie on the pending stack. OpLeftParen is a barrier that reductions stop at.
// OpQuestion stands for a conditional whose ':' has not been read yet, OpColon for one that has
// passed its ':' and can be reduced once its last operand is complete.
enum Op {
    OpLeftParen,
    OpNegate,
    OpPlus,
    OpComplement,
    OpNot,
    OpMultiply,
    OpDivide,
    OpModulo,
    OpAdd,
    OpSubtract,
    OpShiftLeft,
    OpShiftRight,
    OpLess,
    OpGreater,
    OpLessEqual,
    OpGreaterEqual,
    OpEqual,
    OpNotEqual,
    OpAnd,
    OpExclusiveOr,
    OpOr,
    OpLogicalAnd,
    OpLogicalOr,
    OpQuestion,
    OpColon,
    OpComma,
};

// A higher number binds tighter, and just the order of the numbers matters. In 1 + 2 * 3 the '*'
// (13) does not reduce the waiting '+' (12), so the product is computed first.
int precedence(Op op)
{
    switch (op) {
    case OpNegate:
    case OpPlus:
    case OpComplement:
    case OpNot:
        return 14;
    case OpMultiply:
    case OpDivide:
    case OpModulo:
        return 13;
    case OpAdd:
    case OpSubtract:
        return 12;
    case OpShiftLeft:
    case OpShiftRight:
        return 11;
    case OpLess:
    case OpGreater:
    case OpLessEqual:
    case OpGreaterEqual:
        return 10;
    case OpEqual:
    case OpNotEqual:
        return 9;
    case OpAnd:
        return 8;
    case OpExclusiveOr:
        return 7;
    case OpOr:
        return 6;
    case OpLogicalAnd:
        return 5;
    case OpLogicalOr:
        return 4;
    case OpQuestion:
    case OpColon:
        return 3;
    case OpComma:
        return 2;
    case OpLeftParen:
        return 0;
    }
    return 0;
}

bool isUnary(Op op)
{
    return op == OpNegate || op == OpPlus || op == OpComplement || op == OpNot;
}
// Tells whether an incoming operator leaves a waiting one of equal precedence alone. This makes a
// ? b : c ? d : e group as a ? b : (c ? d : e).
bool rightAssociative(Op op)
{
    return isUnary(op) || op == OpQuestion || op == OpColon;
}

struct BinaryWord {
    const char* text;
    Op op;
};
// Operators valid after an operand. Whole token texts are compared, so "<" and "<<" cannot be
// confused and the order of entries does not matter. evaluate also uses the table to choose the
// message when one of these stands where an operand is due.
const BinaryWord binaryWords[] = {
    { "*", OpMultiply },
    { "/", OpDivide },
    { "%", OpModulo },
    { "+", OpAdd },
    { "-", OpSubtract },
    { "<<", OpShiftLeft },
    { ">>", OpShiftRight },
    { "<", OpLess },
    { ">", OpGreater },
    { "<=", OpLessEqual },
    { ">=", OpGreaterEqual },
    { "==", OpEqual },
    { "!=", OpNotEqual },
    { "&", OpAnd },
    { "^", OpExclusiveOr },
    { "|", OpOr },
    { "&&", OpLogicalAnd },
    { "||", OpLogicalOr },
    { "?", OpQuestion },
    { ":", OpColon },
    { ",", OpComma },
};

// Carries a message from the parse helpers up to the handler in evaluate. It is unrelated to
// HException, so internal errors and fatal ends pass that handler by.
struct EvalError {
    std::string message;
};

// Computes a two-operand operator on values that are both already evaluated. As in C, one unsigned
// operand makes the operation unsigned: -1 < 0u compares 0xFFFFFFFF with 0 and gives 0.
Value apply(Op op, Value a, Value b)
{
    Value r;
    const bool u = a.isUnsigned || b.isUnsigned;
    r.isUnsigned = u;
    r.undefined = a.undefined || b.undefined;
    // Comparisons yield a signed 0 or 1 even for unsigned operands, while an undefined mark
    // inherited from either operand stays on the result.
    auto boolean = [&](bool v) {
        r.bits = v ? 1 : 0;
        r.isUnsigned = false;
        return r;
    };
    switch (op) {
    case OpMultiply:
        r.bits = a.bits * b.bits;
        return r;
    case OpDivide:
    case OpModulo:
        // Marked instead of thrown, because the quotient may sit in an operand that is later
        // discarded, as in 0 && 1 / 0.
        if (b.bits == 0) {
            r.undefined = true;
            r.bits = 0;
            return r;
        }
        if (u) {
            r.bits = op == OpDivide ? a.bits / b.bits : a.bits % b.bits;
        } else {
            // Widened to 64 bits because -2147483648 / -1 does not fit in 32 bits and would be
            // undefined behavior. The result 2147483648 is cut back to the bits 0x80000000.
            const int64_t x = a.asSigned();
            const int64_t y = b.asSigned();
            r.bits = static_cast<uint32_t>(op == OpDivide ? x / y : x % y);
        }
        return r;
    case OpAdd:
        r.bits = a.bits + b.bits;
        return r;
    case OpSubtract:
        r.bits = a.bits - b.bits;
        return r;
    case OpShiftLeft:
    case OpShiftRight: {
        // A shift takes its signedness from the left operand alone, unlike the other arithmetic
        // operators.
        r.isUnsigned = a.isUnsigned;
        // Read as unsigned, so a negative count becomes a huge one and falls under the 32-or-more
        // case. C++ leaves shifts by the full width or more undefined, hence the explicit results
        // below.
        const uint32_t count = b.bits;
        if (op == OpShiftLeft) {
            r.bits = count >= 32 ? 0 : a.bits << count;
        } else if (a.isUnsigned) {
            r.bits = count >= 32 ? 0 : a.bits >> count;
        } else {
            const int32_t v = a.asSigned();
            // A signed right shift fills with the sign, so an oversized count leaves -1 for a
            // negative value and 0 otherwise.
            r.bits = static_cast<uint32_t>(count >= 32 ? (v < 0 ? -1 : 0) : (v >> count));
        }
        return r;
    }
    case OpLess:
        return boolean(u ? a.bits < b.bits : a.asSigned() < b.asSigned());
    case OpGreater:
        return boolean(u ? a.bits > b.bits : a.asSigned() > b.asSigned());
    case OpLessEqual:
        return boolean(u ? a.bits <= b.bits : a.asSigned() <= b.asSigned());
    case OpGreaterEqual:
        return boolean(u ? a.bits >= b.bits : a.asSigned() >= b.asSigned());
    case OpEqual:
        return boolean(a.bits == b.bits);
    case OpNotEqual:
        return boolean(a.bits != b.bits);
    case OpAnd:
        r.bits = a.bits & b.bits;
        return r;
    case OpExclusiveOr:
        r.bits = a.bits ^ b.bits;
        return r;
    case OpOr:
        r.bits = a.bits | b.bits;
        return r;
    case OpLogicalAnd:
        // Stands in for short-circuiting: a false left side settles the result, so an undefined
        // right side is dropped with it. 0 && 1 / 0 is 0, whereas 1 && 1 / 0 stays undefined.
        if (!a.undefined && !a.truth())
            return Value {};
        if (a.undefined)
            return Value { 0, false, true };
        return Value { b.truth() ? 1u : 0u, false, b.undefined };
    case OpLogicalOr:
        if (!a.undefined && a.truth())
            return Value { 1, false, false };
        if (a.undefined)
            return Value { 0, false, true };
        return Value { b.truth() ? 1u : 0u, false, b.undefined };
    case OpComma:
        // The left value is dropped together with its undefined mark, so 1 / 0, 2 gives 2.
        return b;
    // Unary operators, '?' and ':' are handled in evaluate's reduce before it calls here, and '('
    // is not reduced at all.
    default:
        throw HException("preprocessor internal error: bad evaluation operator");
    }
}

// A number of a conditional expression: decimal, octal or hexadecimal with an optional
// unsigned and long suffix.
Value parseNumber(const std::string& text)
{
    size_t i = 0;
    int base = 10;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        i = 2;
    } else if (!text.empty() && text[0] == '0') {
        // The leading zero stays in the digit loop, so a plain "0" is read as octal zero.
        base = 8;
    }
    const size_t digitsStart = i;
    uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        // Reached by 8 and 9 in an octal number such as 09. A letter that is no digit of the base
        // ends the loop instead and is then judged as a suffix.
        if (d >= base)
            throw EvalError { std::string("bad digit '") + c + "' in number" };
        // Masking at each step keeps the value modulo 2^32, so a long constant cannot overflow the
        // 64-bit accumulator: 0x100000001 becomes 1.
        value = (value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d)) & 0xFFFFFFFFull;
    }
    if (base == 16 && i == digitsStart)
        throw EvalError { "bad number '" + text + "' in #if/#elsif" };
    bool unsignedSuffix = false;
    bool longSuffix = false;
    // Accepts one u and one l at most, in either order and case. Anything else left after the
    // digits, such as the a in 12a, makes the number bad.
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if ((c == 'u' || c == 'U') && !unsignedSuffix)
            unsignedSuffix = true;
        else if ((c == 'l' || c == 'L') && !longSuffix)
            longSuffix = true;
        else
            throw EvalError { "bad number '" + text + "' in #if/#elsif" };
    }
    Value v;
    v.bits = static_cast<uint32_t>(value);
    // A value beyond the signed range turns unsigned even without a suffix, in any base:
    // 2147483648 is unsigned, 2147483647 is signed.
    v.isUnsigned = unsignedSuffix || value > 0x7FFFFFFFu;
    return v;
}

} // namespace

// Returns the value of a character constant; reports through `warn` for a value that
// only fits as unsigned.
static Value parseCharacter(const PpToken& token, bool& unsignedWarning)
{
    std::string text = token.text;
    const bool wide = !text.empty() && text[0] == 'L';
    if (wide)
        text.erase(0, 1);
    // Cuts off the quotes. The closing one is checked here, and a text of a single character could
    // not hold both.
    if (text.size() < 2 || text.back() != '\'')
        throw EvalError { "syntax error in #if/#elsif" };
    const std::string body = text.substr(1, text.size() - 2);
    if (body.empty())
        throw EvalError { "empty character constant" };
    size_t i = 0;
    uint32_t value = 0;
    const unsigned char c = static_cast<unsigned char>(body[i++]);
    if (c != '\\') {
        value = c;
    } else {
        if (i >= body.size())
            throw EvalError { "empty character constant" };
        const char e = body[i++];
        switch (e) {
        case 'n':
            value = '\n';
            break;
        case 't':
            value = '\t';
            break;
        case 'b':
            value = '\b';
            break;
        case 'r':
            value = '\r';
            break;
        case 'f':
            value = '\f';
            break;
        case 'v':
            value = '\v';
            break;
        case 'a':
            value = 7;
            break;
        case '\\':
        case '\'':
        case '"':
        case '?':
            value = static_cast<unsigned char>(e);
            break;
        case 'x': {
            int n = 0;
            while (i < body.size() && std::isxdigit(static_cast<unsigned char>(body[i]))) {
                const char h = body[i++];
                // Any number of hex digits is taken. Older digits may wrap out of the 32 bits,
                // which is harmless since the mask below keeps the low byte: '\x141' gives 0x41.
                value = value * 16
                    + static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(h))
                            ? h - '0'
                            : (std::tolower(h) - 'a' + 10));
                ++n;
            }
            if (n == 0)
                throw EvalError { "undefined escape '\\x' in character constant" };
            value &= 0xFF;
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                value = static_cast<uint32_t>(e - '0');
                // At most three octal digits belong to the escape. '\101' is 65, while in '\1011'
                // the last digit is left over and ends in the multi-byte error.
                for (int n = 1; n < 3 && i < body.size() && body[i] >= '0' && body[i] <= '7'; ++n)
                    value = value * 8 + static_cast<uint32_t>(body[i++] - '0');
                value &= 0xFF;
                break;
            }
            throw EvalError { std::string("undefined escape '\\") + e + "' in character constant" };
        }
    }
    if (i < body.size())
        throw EvalError { "multi-byte character constant undefined" };
    // Tested last, so a malformed wide constant gets the more specific message first. A
    // well-formed one still ends here, as wide characters have no value in a condition.
    if (wide)
        throw EvalError { "wide chararacter constant value undefined" };
    // Just sets a flag, so that evaluate can warn once per expression, after the parse has
    // succeeded. The value itself stays positive: '\xFF' is 255, not -1.
    if (value >= 0x80)
        unsignedWarning = true;
    return Value { value, false, false };
}

// Evaluates the condition in row from start up to the newline token; the row itself is left
// unchanged, since the work is done on a copy. False means either a zero result or an error that
// has been reported, and the caller cannot tell the two apart. For 1 + 2 * 3 > 6, the '>' first
// reduces the product to 6 and the sum to 7, and the end of input then reduces 7 > 6 to 1, so the
// answer is true.
bool Preprocessor::evaluate(PpRow& row, size_t start)
{
    PpRow expression;
    // "defined" is resolved before macros are expanded, so its operand stays a name.
    for (size_t i = start; i < row.size() && row[i].kind != PpToken::Newline; ++i) {
        const PpToken& t = row[i];
        if (t.kind == PpToken::Name && t.text == "defined") {
            std::string name;
            size_t next = i + 1;
            // Accepts both defined NAME and defined(NAME). Moving i to the last token used lets
            // the loop's own increment step past the operand.
            if (next < row.size() && row[next].kind == PpToken::Name) {
                name = row[next].text;
                i = next;
            } else if (next + 2 < row.size() && row[next].is("(")
                && row[next + 1].kind == PpToken::Name && row[next + 2].is(")")) {
                name = row[next + 1].text;
                i = next + 2;
            } else {
                report(Severity::Error, "syntax error in 'defined'");
                return false;
            }
            NameEntry* e = lookup(name);
            // An entry may exist for a name that is not currently a macro, so its defined flag
            // decides and not the mere presence of the entry.
            expression.push_back({ PpToken::Number, t.space, e && e->defined ? "1" : "0", 0 });
            continue;
        }
        expression.push_back(t);
    }
    expandRow(expression, 0, false);

    std::vector<Value> values;
    std::vector<Op> ops;
    bool unsignedWarning = false;
    auto pushValue = [&](Value v) {
        if (static_cast<int>(values.size()) >= evalStackSize)
            throw EvalError { "Eval botch (stack overflow)" };
        values.push_back(v);
    };
    auto pushOp = [&](Op op) {
        // Together with the limit on values, this bounds the nesting: at most 31 operators, open
        // parentheses included, may wait at once.
        if (static_cast<int>(ops.size()) >= evalStackSize - 1)
            throw EvalError { "Eval botch (stack overflow)" };
        ops.push_back(op);
    };
    // Takes the top operator off and replaces its operands on the value stack by the result.
    // Callers stop at '(' themselves, so it does not get here.
    auto reduce = [&]() {
        const Op op = ops.back();
        ops.pop_back();
        if (isUnary(op)) {
            if (values.empty())
                throw EvalError { "syntax error in #if/#elsif" };
            Value& v = values.back();
            // Works in place, so an undefined mark survives a unary operator. Negation keeps the
            // signedness, and '!' yields a signed 0 or 1.
            switch (op) {
            case OpNegate:
                v.bits = 0u - v.bits;
                break;
            case OpComplement:
                v.bits = ~v.bits;
                break;
            case OpNot:
                v.bits = v.bits == 0 ? 1 : 0;
                v.isUnsigned = false;
                break;
            default:
                break;
            }
            return;
        }
        // A '?' that is still waiting when its parenthesis or the expression ends has no matching
        // ':', as in (1 ? 2).
        if (op == OpQuestion)
            throw EvalError { "bad ?: in #if/endif" };
        if (op == OpColon) {
            if (values.size() < 3)
                throw EvalError { "syntax error in #if/#elsif" };
            // Operands come off in reverse order: the last branch, the middle branch, then the
            // condition, whose slot receives the result.
            Value otherwise = values.back();
            values.pop_back();
            Value then = values.back();
            values.pop_back();
            Value condition = values.back();
            // Copying just the chosen branch discards an undefined mark on the other, so 1 ? 2 : 1
            // / 0 is 2.
            Value r = condition.undefined ? Value { 0, false, true }
                                          : (condition.truth() ? then : otherwise);
            // The result's type depends on both branches, not on the chosen one: 1 ? -1 : 0u is
            // the unsigned 0xFFFFFFFF.
            r.isUnsigned = then.isUnsigned || otherwise.isUnsigned;
            values.back() = r;
            return;
        }
        if (values.size() < 2)
            throw EvalError { "syntax error in #if/#elsif" };
        // The right operand is on top; the order matters for subtraction, division, shifts and
        // comparisons.
        Value b = values.back();
        values.pop_back();
        values.back() = apply(op, values.back(), b);
    };

    try {
        // True where an operand must come next. It tells a unary '-' from a binary one, and
        // rejects two operands in a row as well as a missing operand.
        bool expectOperand = true;
        for (const PpToken& t : expression) {
            switch (t.kind) {
            case PpToken::Number:
            case PpToken::Name:
            case PpToken::CharConst:
            case PpToken::WideChar: {
                if (!expectOperand)
                    throw EvalError { "syntax error in #if/#elsif" };
                Value v;
                // A name still present after macro expansion matches neither case and keeps the
                // default value, a signed 0.
                if (t.kind == PpToken::Number)
                    v = parseNumber(t.text);
                else if (t.kind != PpToken::Name)
                    v = parseCharacter(t, unsignedWarning);
                pushValue(v);
                expectOperand = false;
                continue;
            }
            case PpToken::String:
            case PpToken::WideString:
                throw EvalError { "string in #if/#elsif" };
            default:
                break;
            }
            if (t.is("(")) {
                if (!expectOperand)
                    throw EvalError { "syntax error in #if/#elsif" };
                pushOp(OpLeftParen);
                continue;
            }
            if (t.is(")")) {
                if (expectOperand)
                    throw EvalError { "syntax error in #if/#elsif" };
                while (!ops.empty() && ops.back() != OpLeftParen)
                    reduce();
                if (ops.empty())
                    throw EvalError { "syntax error in #if/#elsif" };
                // Drops the '(' itself. The group's value stays on the stack as a finished
                // operand, so expectOperand remains false.
                ops.pop_back();
                continue;
            }
            if (expectOperand) {
                if (t.is("-"))
                    pushOp(OpNegate);
                else if (t.is("+"))
                    pushOp(OpPlus);
                else if (t.is("~"))
                    pushOp(OpComplement);
                else if (t.is("!"))
                    pushOp(OpNot);
                else if (t.is("*") || t.is("&"))
                    throw EvalError { "illegal operator * or & in #if/#elsif" };
                else if (t.kind == PpToken::Punct
                    && std::any_of(std::begin(binaryWords), std::end(binaryWords),
                        [&](const BinaryWord& w) { return t.text == w.text; }))
                    throw EvalError { "syntax error in #if/#elsif" };
                else
                    throw EvalError { "bad operator '" + t.text + "' in #if/#elsif" };
                // A unary operator still needs its operand, so the flag is left true and chains
                // such as !-1 work.
                continue;
            }
            const BinaryWord* word = nullptr;
            if (t.kind == PpToken::Punct) {
                for (const BinaryWord& w : binaryWords) {
                    if (t.text == w.text)
                        word = &w;
                }
            }
            if (!word)
                throw EvalError { "bad operator '" + t.text + "' in #if/#elsif" };
            const Op op = word->op;
            if (op == OpColon) {
                // Finishes the middle operand, including nested conditionals that are already
                // complete, back to the '?' this ':' belongs to. That '?' is then exchanged for
                // OpColon.
                while (!ops.empty() && ops.back() != OpQuestion && ops.back() != OpLeftParen)
                    reduce();
                if (ops.empty() || ops.back() != OpQuestion)
                    throw EvalError { "bad ?: in #if/endif" };
                ops.pop_back();
                pushOp(OpColon);
                expectOperand = true;
                continue;
            }
            // Reduces the waiting operators that bind at least as tightly. In 10 - 4 - 3 the
            // second '-' meets an equal one and computes 6 first, giving 3 rather than 9.
            while (!ops.empty() && ops.back() != OpLeftParen
                && (precedence(ops.back()) > precedence(op)
                    || (precedence(ops.back()) == precedence(op) && !rightAssociative(op)))) {
                // A comma has lower precedence than '?' and would otherwise try to reduce a
                // conditional still waiting for its ':', as in 1 ? 2, 3 : 4.
                if (ops.back() == OpQuestion)
                    break;
                reduce();
            }
            pushOp(op);
            expectOperand = true;
        }
        // Catches an empty condition as well as one that ends in an operator.
        if (expectOperand)
            throw EvalError { "syntax error in #if/#elsif" };
        while (!ops.empty()) {
            // A '(' left at the end was not closed.
            if (ops.back() == OpLeftParen)
                throw EvalError { "syntax error in #if/#elsif" };
            reduce();
        }
        if (values.size() != 1)
            throw EvalError { "syntax error in #if/#elsif" };
    } catch (const EvalError& failure) {
        report(Severity::Error, failure.message);
        return false;
    }
    if (unsignedWarning)
        report(Severity::Warning, "character constant taken as not signed");
    // Checked on the final value alone, after discarded operands have taken their marks with them.
    if (values.back().undefined) {
        report(Severity::Error, "undefined expression value");
        return false;
    }
    return values.back().truth();
}
