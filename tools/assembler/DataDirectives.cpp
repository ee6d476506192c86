// Directives that put data into sections, reserve storage and define symbols.

#include "tools/assembler/AssemblerCore.h"

#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkType.h"
#include "tools/assembler/ZelkTypeExpr.h"

#include <algorithm>
#include <climits>

namespace {

// Called from handler constructors as well, and what it returns is kept there, so the built-in
// types must be known before the handlers are made.
ZelkType* builtinType(Assembler& as, const char* name)
{
    return as.expressions.findType(as.intern(name));
}

// DB, DW, DL: one data item per element of the list.
class HAsDCxDirective : public HAsParser {
public:
    HAsDCxDirective(Assembler& assembler, const char* elementName)
        : HAsParser(assembler)
        , element(builtinType(assembler, elementName))
    {
    }
    void action() override
    {
        if (!as.requireSection())
            return;
        // The label is defined before anything is emitted, so it marks the first item of the list.
        as.defineLabel();
        std::vector<ZelkExpr*> list;
        as.expressions.parseExpressionList(list, true);
        if (as.labelSymbol) {
            // A list of three gives the label an array type of three elements; a single value
            // gives it the plain element type.
            ZelkType* type = list.size() <= 1
                ? element
                : new ZelkArrayType(element, static_cast<int32_t>(list.size()));
            as.setSymbolType(as.labelSymbol, type);
        }
        // Indexed by size less one: 1 gives "a byte", 2 "a word" and 4 "a long word". The empty
        // entry only fills the place of size 3, and the mask keeps the index inside the table.
        static const char* const fields[] = { "a byte", "a word", "", "a long word" };
        for (ZelkExpr* expression : list)
            as.expressions.checkFieldValue(
                expression, element->size * 8, fields[(element->size - 1) & 3]);
        const auto size = static_cast<uint32_t>(element->size);
        // The constants that join a run are needed no more once their values are taken;
        // those made last, at the pool's top, go back to it, so a data line leaves its
        // bytes and not a node per byte. The values are taken first: a run that grows
        // takes pool memory of its own, after which no constant is at the top.
        values.clear();
        for (ZelkExpr* expression : list) {
            uint32_t value = 0;
            // Values that cannot join a run get 0 as a placeholder, so that values and list keep
            // the same indexes.
            values.push_back(ZelkDataRun::joinable(expression, size, value) ? value : 0);
        }
        // Runs from the last entry back, since only the node at the pool's top can be returned,
        // and stops at the first that cannot go. In DB 1, x, 2, 3, with x not yet known, 3 and
        // then 2 may go back, while x and 1 keep their nodes.
        for (size_t i = list.size(); as.dataJoinsRuns() && i-- > 0;) {
            uint32_t value = 0;
            if (!ZelkDataRun::joinable(list[i], size, value)
                || !poolGiveBack(list[i], sizeof(ZelkConstExpr)))
                break;
            // The node's memory may be used again from here on, so the pointer is cleared; null
            // tells the loop below to use the saved value.
            list[i] = nullptr;
        }
        // Emission goes forwards again, which keeps the data in source order whichever way an
        // entry is held.
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i])
                as.emitData(list[i], size);
            else
                as.emitDataValue(values[i], size);
        }
    }

protected:
    ZelkType* element;
    // A member rather than a local, so the buffer's capacity is reused from one data line to the
    // next.
    std::vector<uint32_t> values;
};

class HAsDBDirective : public HAsDCxDirective {
public:
    explicit HAsDBDirective(Assembler& assembler)
        : HAsDCxDirective(assembler, "BYTE")
    {
    }
};

class HAsDWDirective : public HAsDCxDirective {
public:
    explicit HAsDWDirective(Assembler& assembler)
        : HAsDCxDirective(assembler, "WORD")
    {
    }
};

// The three element classes differ only in the type name they pass on; this one uses LONG.
class HAsDDDirective : public HAsDCxDirective {
public:
    explicit HAsDDDirective(Assembler& assembler)
        : HAsDCxDirective(assembler, "LONG")
    {
    }
};

// Reserves storage for a number of elements without giving it contents. The count may be an
// expression with no value yet: the size is then emitted as an expression, and the range check and
// the array type are left out.
class HAsRMDirective : public HAsParser {
public:
    HAsRMDirective(Assembler& assembler, const char* elementName)
        : HAsParser(assembler)
        , element(builtinType(assembler, elementName))
    {
    }
    void action() override
    {
        as.defineLabel();
        ZelkExpr* count = as.expressions.parseExpression();
        // The item is sized in bytes, so a count of 5 with two-byte elements becomes the
        // expression 5 * 2.
        ZelkExpr* size = element->size == 1
            ? count
            : new ZelkBinaryExpr(opMultiply, count, newConstExpr(element->size));
        int64_t value = 0;
        const bool known = evaluateAbsolute(count, value);
        // An item's size is a signed 32-bit count in the object model: a size that is
        // negative or wraps would reserve some other amount.
        if (known && (value < 0 || value > INT32_MAX / element->size)) {
            as.error() << "count out of range for " << as.keyword << std::endl;
            return;
        }
        // The array type needs a number of elements, so a label gets it only when the count is
        // known.
        if (known && as.debugInfo && as.labelSymbol)
            as.setSymbolType(
                as.labelSymbol, new ZelkArrayType(element, static_cast<int32_t>(value)));
        as.emitItem(new ZelkSpaceInsn(size));
    }

private:
    ZelkType* element;
};

// Takes a count and an optional byte value, which is 0 when left out. Unlike the reserving
// directives, it needs both as constants at once, because the item stores numbers and not
// expressions.
class HAsFillDirective : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        as.defineLabel();
        ZelkExpr* count = as.expressions.parseExpression();
        ZelkExpr* value = nullptr;
        as.skipBlanks();
        if (as.reader.token() == TokenComma) {
            as.reader.nextToken(1);
            value = as.expressions.parseExpression();
        } else {
            value = newConstExpr(0);
        }
        if (!as.expressions.requireAbsolute(count, as.keyword)
            || !as.expressions.requireAbsolute(value, as.keyword)
            || !as.expressions.checkFieldValue(value, 8, "a byte"))
            return;
        int64_t countValue = 0;
        int64_t fillValue = 0;
        // The results need no test: requireAbsolute has already turned away expressions without a
        // constant value.
        evaluateAbsolute(count, countValue);
        evaluateAbsolute(value, fillValue);
        // An item's size is a signed 32-bit count in the object model.
        if (countValue < 0 || countValue > INT32_MAX) {
            as.error() << "count out of range for " << as.keyword << std::endl;
            return;
        }
        // The casts go through unsigned types, where a negative value wraps in a defined way: -1
        // is passed on as 0xFFFFFFFF.
        as.emitItem(new ZelkFillInsn(static_cast<uint32_t>(countValue),
            static_cast<uint32_t>(static_cast<uint64_t>(fillValue))));
    }
};

// Hands one expression of a list to each scalar of a type, in layout order.
class ExprListInitialiser {
public:
    explicit ExprListInitialiser(std::vector<ZelkExpr*>& list)
        : list(list)
    {
    }
    virtual ~ExprListInitialiser() = default;
    // Receives the next value of the list, or a constant 0 when none is left; the derived class
    // decides where it goes.
    virtual void initialiseScalar(ZelkExpr* expression, ZelkType* type) = 0;

    // Returns the bytes that the type took. Fields that overlap one laid out already (the
    // later members of a union) take no value, and gaps up to the type's size are zeroed,
    // so the data always fills exactly the type's storage.
    int64_t walk(ZelkType* type)
    {
        // A missing type takes no value and no storage.
        if (!type)
            return 0;
        // Once the list is used up the rest is zeroes: one fill item holds them, however
        // large the type, and the scalars are only counted.
        if (next >= list.size() && !type->isSimple() && !type->isPtr()) {
            const int64_t count = scalarCount(type);
            if (count > 0 && type->size > 0) {
                // The scalars are counted although none is visited, so the caller can still
                // compare how many values were needed with how many were given.
                scalars += static_cast<size_t>(count);
                pad(type->size);
                return type->size;
            }
        }
        // A pointer is a scalar holding an address: it takes a value and its storage.
        if (type->isSimple() || type->isPtr()) {
            ZelkExpr* expression = nullptr;
            // Values are used up strictly from front to back, one per scalar.
            if (next < list.size())
                expression = list[next++];
            else
                expression = newConstExpr(0);
            initialiseScalar(expression, type);
            ++scalars;
            return type->size;
        }
        if (type->isArray()) {
            auto* array = static_cast<ZelkArrayType*>(type);
            ZelkType* element = array->elementType();
            int64_t used = 0;
            for (int32_t i = 0; i < array->count; ++i) {
                // The values may run out inside the array. For ten words and three values, the
                // loop walks three elements (6 bytes), then counts the seven left, pads 14 bytes
                // and returns 20.
                if (next >= list.size() && element) {
                    const int64_t remaining = array->count - i;
                    scalars += static_cast<size_t>(remaining * scalarCount(element));
                    if (remaining * element->size > 0)
                        pad(remaining * element->size);
                    // The rest is added even when nothing was padded, so the result covers the
                    // whole array.
                    return used + remaining * element->size;
                }
                used += walk(element);
            }
            return used;
        }
        if (!type->isStruc())
            return 0;
        int64_t used = 0;
        for (ZelkField* field : static_cast<ZelkStrucType*>(type)->fields) {
            auto* dynamic = dynamic_cast<ZelkDynamicField*>(field);
            // A field with a position of its own gives it in bits; one without follows directly
            // after the storage used so far.
            const int64_t offset = dynamic ? dynamic->bitOffset / 8 : used;
            // This also leaves out bit fields that share a byte: with fields at bits 0 and 4, both
            // offsets are 0, so once the first has taken its byte the second is passed over.
            if (offset < used)
                continue;
            // With a byte at offset 0 and a word at bit 16, used is 1 and offset 2, so one zero
            // byte goes in between.
            if (offset > used)
                pad(offset - used);
            used = offset + walk(field->objectType);
        }
        // Fills up to the declared size, so that the next element of an array of structures starts
        // at its proper place.
        if (used < type->size) {
            pad(type->size - used);
            used = type->size;
        }
        return used;
    }

    // Adds that many zero bytes; walk calls it only with a positive count.
    virtual void pad(int64_t bytes) = 0;

    // The scalars the walk would hand a value to, without walking.
    static int64_t scalarCount(ZelkType* type)
    {
        if (!type)
            return 0;
        if (type->isSimple() || type->isPtr())
            return 1;
        if (type->isArray()) {
            auto* array = static_cast<ZelkArrayType*>(type);
            // Widened before multiplying, so large nested arrays do not overflow 32 bits; a
            // negative count is taken as 0. Four structures of two scalars each give 8.
            return int64_t(std::max<int32_t>(array->count, 0)) * scalarCount(array->elementType());
        }
        if (!type->isStruc())
            return 0;
        int64_t count = 0;
        int64_t used = 0;
        for (ZelkField* field : static_cast<ZelkStrucType*>(type)->fields) {
            auto* dynamic = dynamic_cast<ZelkDynamicField*>(field);
            const int64_t offset = dynamic ? dynamic->bitOffset / 8 : used;
            // The same overlap rule as in walk. The two must stay in step, or the number of values
            // reported as needed would depend on where the list ran out.
            if (offset < used)
                continue;
            count += scalarCount(field->objectType);
            // Uses the type's declared size where walk adds the bytes it laid out.
            used = offset + (field->objectType ? field->objectType->size : 0);
        }
        return count;
    }

    // Held by reference, so the caller's list must outlive the initialiser.
    std::vector<ZelkExpr*>& list;
    // Index of the first value not yet handed out; it never passes the end of the list.
    size_t next = 0;
    // Scalars met so far, including those that were only zeroed.
    size_t scalars = 0;
};

// Writes the walk's result straight into a section as items: one per scalar, sized by its type,
// and one zero fill per gap. The section is not owned.
class ExprListInitialiserInSection : public ExprListInitialiser {
public:
    ExprListInitialiserInSection(std::vector<ZelkExpr*>& list, ZelkSection* section)
        : ExprListInitialiser(list)
        , section(section)
    {
    }
    void initialiseScalar(ZelkExpr* expression, ZelkType* type) override
    {
        section->addInsn(new ZelkDefBytesInsn(expression, static_cast<uint32_t>(type->size)));
    }
    void pad(int64_t bytes) override
    {
        section->addInsn(new ZelkFillInsn(static_cast<uint32_t>(bytes), 0));
    }

private:
    ZelkSection* section;
};

// Declares a variable of a given type at the current place, with an optional "=" and a list of
// values. Without the list the storage is one zero fill of the type's size.
class HAsVarDirective : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        if (!as.requireSection())
            return;
        // Inside a structure no storage may be laid down. The rest of the line is skipped, so its
        // type and values cause no further messages.
        if (as.openStructure()) {
            as.error() << as.keyword << " can't occur within STRUC; FIELD intended?" << std::endl;
            as.skipRestOfLine();
            return;
        }
        ZelkType* type = as.labelledType();
        if (!type)
            return;
        // The label is optional: without one no symbol is typed, but the storage is still emitted.
        if (ZelkSymbol* symbol = as.defineLabel())
            as.setSymbolType(symbol, type);
        as.skipBlanks();
        if (as.reader.token() != TokenAssign) {
            as.emitItem(new ZelkFillInsn(static_cast<uint32_t>(type->size), 0));
            return;
        }
        as.reader.nextToken(1);
        std::vector<ZelkExpr*> list;
        as.expressions.parseExpressionList(list, true);
        ExprListInitialiserInSection initialiser(list, as.currentSection);
        // The walk emits as it goes, so the items are already in the section when the counts are
        // compared below.
        initialiser.walk(type);
        const size_t n = initialiser.scalars;
        const size_t m = list.size();
        // For a type of three scalars, one value leaves two zeroed, while five values leave the
        // last two unused. Both cases are warnings, and the storage has the type's size either
        // way.
        if (m < n)
            as.warning() << "too few initialisers (need " << n << ", given " << m
                         << ": zeroes added" << std::endl;
        else if (m > n)
            as.warning() << "too many initialisers (need " << n << ", given " << m << ": truncated"
                         << std::endl;
    }
};

// Gives a type to a label at the current place and emits nothing, so whatever data follows is what
// the label names.
class HAsLabelDirective : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        if (!as.requireSection())
            return;
        if (as.openStructure()) {
            as.error() << as.keyword << " can't occur within STRUC" << std::endl;
            as.skipRestOfLine();
            return;
        }
        ZelkType* type = as.labelledType();
        if (!type)
            return;
        if (ZelkSymbol* symbol = as.defineLabel())
            as.setSymbolType(symbol, type);
    }
};

// Defines a name once, in one of two forms: the name as label before the keyword, or after the
// keyword as name = value. The value is kept as an expression and need not be a constant yet.
class HAsEquDirective : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        const InternedString* name = as.pendingLabel;
        ZelkExpr* value = nullptr;
        if (name) {
            value = as.expressions.parseRegisterOrExpression();
            if (as.colonLabelRejected())
                return;
        } else {
            if (as.reader.token() != TokenIdentifier) {
                as.error() << "label name needed for " << as.keyword << std::endl;
                return;
            }
            name = as.intern(as.reader.tokenText());
            as.reader.nextToken(1);
            if (as.reader.token() != TokenAssign) {
                as.error() << "'=' expected" << std::endl;
                return;
            }
            as.reader.nextToken(1);
            value = as.expressions.parseRegisterOrExpression();
        }
        ZelkSymbol* symbol = as.lookupModuleSymbol(name);
        // A name that was only mentioned so far is in the table without a value and may still be
        // defined; one with a value may not be defined again.
        if (symbol && symbol->value) {
            as.error() << name->str() << " already defined" << std::endl;
            return;
        }
        if (symbol) {
            // The existing symbol is filled in rather than replaced, so whatever already refers to
            // it gets the value.
            symbol->setValue(value);
        } else {
            symbol = as.moduleSymbol(name);
            symbol->setValue(value);
            as.attachSymbolLocus(symbol);
        }
        // A name defined through itself, directly or through other names, has no value;
        // left to the link, every use of it would silently become 0.
        ZelkValue result;
        // Evaluated only to find a circular definition; the number is thrown away. This has to
        // follow setValue, since the circle closes only once the symbol has its value.
        if (value)
            value->evaluate(result);
        // Tests whether the message starts with this text, so it must agree with the wording the
        // evaluator uses. Other errors are passed over, as a value may depend on names defined
        // later.
        if (result.error && result.message.rfind("circular reference to ", 0) == 0)
            as.error() << result.message << std::endl;
    }
};

// Unlike EQU, this may be repeated for one name, because it stores a number and replaces the
// symbol each time. The expression is evaluated before the replacement, so n SET n+1 with n at 4
// reads the old symbol and stores 5.
class HAsSetDirective : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        if (!as.requireNameLabel())
            return;
        ZelkExpr* expression = as.expressions.parseExpression();
        int64_t value = 0;
        if (!as.expressions.requireAbsoluteValue(expression, as.keyword, value))
            return;
        as.replaceSymbol(as.pendingLabel, newConstExpr(value));
    }
};

// Takes the name after the keyword, not from the label, and a label on the line is rejected.
class HAsUndefDirective : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        as.rejectLabel();
        if (as.reader.token() != TokenIdentifier) {
            as.error() << "label needed for " << as.keyword << std::endl;
            return;
        }
        as.undefineSymbol(as.intern(as.reader.tokenText()));
        as.reader.nextToken(1);
    }
};

// Names a fixed address and gives it the type BYTE or WORD, according to byteRegister. The value
// must be constant at once.
class HAsSFRDirective : public HAsParser {
public:
    HAsSFRDirective(Assembler& assembler, bool byteRegister)
        : HAsParser(assembler)
        , byteRegister(byteRegister)
    {
    }
    void action() override
    {
        // The word "const" in front of the keyword is read as a label, and this one spelling is
        // let through.
        if (as.labelSymbol && as.labelSymbol->objectName->str() != "const")
            as.rejectLabel();
        if (as.reader.token() != TokenIdentifier) {
            as.error() << "label needed for " << as.keyword << std::endl;
            return;
        }
        const InternedString* name = as.intern(as.reader.tokenText());
        as.reader.nextToken(1);
        if (as.reader.token() != TokenAssign) {
            as.error() << "'=' expected" << std::endl;
            return;
        }
        as.reader.nextToken(1);
        ZelkExpr* expression = as.expressions.parseExpression();
        int64_t value = 0;
        if (!as.expressions.requireAbsoluteValue(expression, as.keyword, value))
            return;
        // Replacing the symbol lets the same register be declared more than once without an error.
        ZelkSymbol* symbol = as.replaceSymbol(name, newConstExpr(value));
        symbol->objectType = builtinType(as, byteRegister ? "BYTE" : "WORD");
        as.attachSymbolLocus(symbol);
    }

private:
    bool byteRegister;
};

// Marks a comma-separated list of names as public. A name not yet in the table is entered
// undefined, so it may be exported before its definition. After a bad entry the names before it
// stay exported.
class HAsExportDirective : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        as.rejectLabel();
        for (;;) {
            if (as.reader.token() != TokenIdentifier) {
                as.error() << "identifier expected" << std::endl;
                return;
            }
            as.module()->addPublic(as.moduleSymbol(as.intern(as.reader.tokenText())));
            as.reader.nextToken(1);
            as.skipBlanks();
            if (as.reader.token() != TokenComma)
                return;
            as.reader.nextToken(1);
            as.skipBlanks();
        }
    }
};

// Enters a list of names in the module's table without giving them a value. Each may carry a type
// after "::", which applies to that name alone and not to the rest of the list.
class HAsImportDirective : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        as.rejectLabel();
        for (;;) {
            if (as.reader.token() != TokenIdentifier) {
                as.error() << "identifier expected after " << as.keyword << std::endl;
                return;
            }
            ZelkSymbol* symbol = as.moduleSymbol(as.intern(as.reader.tokenText()));
            as.reader.nextToken(1);
            // Tested directly after the name with no blanks skipped first, so the "::" has to be
            // the very next token.
            if (as.reader.token() == TokenDoubleColon) {
                as.reader.nextToken(1);
                symbol->objectType = as.expressions.parseType();
            }
            as.skipBlanks();
            if (as.reader.token() != TokenComma)
                return;
            as.reader.nextToken(1);
        }
    }
};

} // namespace

// The spellings in each list share one handler object, so a handler that needs the word actually
// written reads it from as.keyword.
void registerDataDirectives(Assembler& as)
{
    auto* exportHandler = as.makeHandler<HAsExportDirective>();
    for (const char* name : { ".EXPORT", ".PUBLIC", ".XDEF" })
        as.registerDirective(name, exportHandler, false);
    auto* importHandler = as.makeHandler<HAsImportDirective>();
    for (const char* name : { ".IMPORT", ".EXTERN", ".EXTRN", ".XREF" })
        as.registerDirective(name, importHandler, false);
    auto* db = as.makeHandler<HAsDBDirective>();
    for (const char* name : { ".DB", ".DC.B", ".FCB", ".BYTE" })
        as.registerDirective(name, db, false);
    auto* dw = as.makeHandler<HAsDWDirective>();
    for (const char* name : { ".DW", ".DC.W", ".FCW", ".DH", ".WORD" })
        as.registerDirective(name, dw, false);
    auto* dl = as.makeHandler<HAsDDDirective>();
    for (const char* name : { ".DL", ".DC.L", ".FCL", ".LONG" })
        as.registerDirective(name, dl, false);
    // Handlers for reserving differ only in the element type named here, by which the count is
    // multiplied.
    auto* reserveBytes = as.makeHandler<HAsRMDirective>("BYTE");
    for (const char* name : { ".DS", ".DS.B", ".RMB", ".SPACE" })
        as.registerDirective(name, reserveBytes, false);
    auto* reserveWords = as.makeHandler<HAsRMDirective>("WORD");
    for (const char* name : { ".DS.W", ".RMW" })
        as.registerDirective(name, reserveWords, false);
    auto* reserveLongs = as.makeHandler<HAsRMDirective>("LONG");
    for (const char* name : { ".DS.L", ".RML" })
        as.registerDirective(name, reserveLongs, false);
    as.registerDirective(".FILL", as.makeHandler<HAsFillDirective>(), false);
    as.registerDirective(".LABEL", as.makeHandler<HAsLabelDirective>(), false);
    auto* equ = as.makeHandler<HAsEquDirective>();
    for (const char* name : { ".EQU", ".DEF", ".DEFINE" })
        as.registerDirective(name, equ, false);
    as.registerDirective(".UNDEF", as.makeHandler<HAsUndefDirective>(), false);
    as.registerDirective(".SET", as.makeHandler<HAsSetDirective>(), false);
    as.registerDirective(".DV", as.makeHandler<HAsVarDirective>(), false);
    // The argument is byteRegister: true gives the name the type BYTE, false WORD.
    as.registerDirective(".SFRB", as.makeHandler<HAsSFRDirective>(true), false);
    as.registerDirective(".SFRW", as.makeHandler<HAsSFRDirective>(false), false);
}
