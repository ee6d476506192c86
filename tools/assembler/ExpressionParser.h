#pragma once

#include "objfmt/ObjectPool.h"
#include "objfmt/isa/MSP430Instruction.h"
#include "tools/assembler/SourceReader.h"
#include "tools/assembler/ZelkTypeExpr.h"

#include <map>
#include <string>
#include <vector>

class ZelkMarker;
class ZelkModule;
class ZelkSymbol;

// What the expression parser needs of the assembler core, which owns the module, the
// scope stack and the current statement.
class AssemblerContext {
public:
    virtual ~AssemblerContext() = default;
    virtual ZelkModule* module() = 0;
    // The symbol of that name in the innermost open scope that holds one, or null.
    virtual ZelkSymbol* findSymbol(const InternedString* name) = 0;
    // The position of the current statement: a marker made and emitted at the
    // statement's first "$" and shared by every later one.
    virtual ZelkMarker* locationMarker() = 0;
};

// The symbol of that name in the module's own table, or null.
ZelkSymbol* findModuleSymbol(ZelkModule* module, const InternedString* name);
// A new undefined symbol of that name entered in the module's table, in place of whatever
// the table held under it.
ZelkSymbol* newModuleSymbol(ZelkModule* module, const InternedString* name);

// The value of an expression that needs nothing from the link; false when it refers to a
// section or cannot be evaluated (the value is set either way).
bool evaluateAbsolute(ZelkExpr* expression, int64_t& value);

// Parses operands into expression trees of the object model, exactly as written.
class HAsExpressionParser {
public:
    // Token codes for operator words that stand for no scanner token.
    enum WordToken : int {
        WordSizeof = 1001,
        WordStartof = 1002,
        WordEndof = 1003,
        WordDefined = 1004,
        WordAshr = 1005,
    };

    HAsExpressionParser(SourceReader& reader, AssemblerContext& context);

    // The built-in type names CHAR, BYTE, WORD, LONG, LONGLONG and ADDR.
    void registerTypes();
    void registerOperatorWords();
    // A later entry of a name replaces the earlier one (structures join this way).
    void defineType(const InternedString* name, ZelkType* type) { typeNames[name] = type; }
    ZelkType* findType(const InternedString* name) const;

    ZelkExpr* parseExpression();
    ZelkType* parseType();
    void parseExpressionList(std::vector<ZelkExpr*>& list, bool stringsAllowed);
    int parseRegister();
    ZelkExpr* parseRegisterOrExpression();
    bool requireAbsolute(ZelkExpr* expression, const std::string& keyword);
    // requireAbsolute, and the expression's value when it holds.
    bool requireAbsoluteValue(ZelkExpr* expression, const std::string& keyword, int64_t& value);
    // For an expression that fills a field of the given number of bits (its value read as
    // signed or unsigned): reports a division or modulus by zero, and a value known now
    // that does not fit, with the field named as in "a word". Values that only the link
    // gives are left to it. False after a report.
    bool checkFieldValue(ZelkExpr* expression, int bits, const char* field);
    // A value known now that does not fit the field is an error at this line; one that a
    // later line defines is checked by checkDeferredFields, still at this line, and one
    // that rests on an address is the link's to check.
    bool checkFieldValue(ZelkExpr* expression, const msp430::FieldRange& field);
    // Called once every source is read.
    void checkDeferredFields();
    ZelkExpr* referenceSymbol(const InternedString* name);
    ZelkExpr* copyExpression(ZelkExpr* expression);

    // The symbol under the name: the innermost scope's, else the module's, else a new
    // undefined one entered in the module.
    ZelkSymbol* symbolFor(const InternedString* name);

private:
    int token();
    void skipBlanks();
    // The operand at the tightest level is first when that has been read already.
    ZelkExpr* parseLevel(int level, ZelkExpr* first);
    void checkShift(ZelkExpr* shift);
    ZelkExpr* parsePrimary();
    ZelkExpr* parseOperand();
    ZelkExpr* parsePostfix(ZelkExpr* operand);
    ZelkExpr* sectionBound(bool end);
    ZelkExpr* definedOperand();
    ZelkType* parseArraySuffix(ZelkType* element);
    ZelkType* arraySuffix(ZelkType* element);
    std::ostream& error();
    // Nesting of operands, parentheses and array suffixes is bounded, so that no source
    // line can exhaust the machine stack.
    bool enter();
    void leave();
    ZelkExpr* boundSymbol(const char* prefix, const InternedString* section);
    const InternedString* intern(const std::string& text);

    SourceReader& reader;
    AssemblerContext& context;
    std::map<const InternedString*, ZelkType*> typeNames;
    std::map<std::string, int> operatorWords;
    ZelkType* byteType = nullptr;
    // The identifier operand read last, for SIZEOF of a section name.
    const InternedString* lastIdentifier = nullptr;
    int nesting = 0;
    bool abandoned = false;
    std::ostream discard { nullptr };
    // Fields whose values were not known at their lines, with those lines.
    struct DeferredField {
        ZelkExpr* expression;
        msp430::FieldRange field;
        std::string sourceName;
        int line;
    };
    std::vector<DeferredField> deferredFields;

public:
    static constexpr int maxNesting = 1000;
};
