#pragma once

#include "tools/assembler/FileHandle.h"
#include "tools/assembler/SearchFile.h"
#include "tools/support/Diagnostics.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

// Token codes of the assembler's scanner. The numbers are an interface: the expression
// parser groups binary operators by ranges of them (multiplicative 31-33, additive 61-62,
// shifts 91-92, relations 121-124, equality 151-153, then one code per precedence level).
enum TokenKind : int {
    TokenNewline = 1,
    TokenEnd = 2,
    TokenBlank = 3,
    TokenInteger = 4,
    TokenSingleFloat = 5,
    TokenDoubleFloat = 6,
    TokenString = 7,
    TokenLocation = 13,
    TokenComplement = 17,
    TokenIdentifier = 18,
    TokenLeftParen = 19,
    TokenRightParen = 20,
    TokenLeftBracket = 21,
    TokenRightBracket = 22,
    TokenFieldDot = 23,
    TokenLogicalNot = 24,
    TokenMultiply = 31,
    TokenDivide = 32,
    TokenModulo = 33,
    TokenPlus = 61,
    TokenMinus = 62,
    TokenShiftLeft = 91,
    TokenShiftRight = 92,
    TokenLess = 121,
    TokenLessEqual = 122,
    TokenGreater = 123,
    TokenGreaterEqual = 124,
    TokenAssign = 151,
    TokenEqual = 152,
    TokenNotEqual = 153,
    TokenAnd = 181,
    TokenExclusiveOr = 211,
    TokenOr = 241,
    TokenLogicalAnd = 271,
    TokenLogicalOr = 301,
    TokenColon = 331,
    TokenDoubleColon = 332,
    TokenHash = 333,
    TokenAt = 334,
    TokenComma = 335,
};

// What the reader needs from the assembler core, which owns the module.
class SourceReaderHooks {
public:
    virtual ~SourceReaderHooks() = default;
    // Under source-level debug: reading starts or resumes in the named source.
    virtual void sourceFile(const std::string& /*name*/) { }

    enum class SymbolLookup { Missing, NotAbsolute, Found };
    // The value of a symbol for a "$$name" reference in a macro body.
    virtual SymbolLookup symbolValue(const std::string& /*name*/, int64_t& /*value*/)
    {
        return SymbolLookup::Missing;
    }
};

struct SourceRecord {
    std::string name;
    FileHandle file;
    std::string text;
    bool isText = false;
    size_t position = 0;
    int line = 0;
    std::unique_ptr<SourceRecord> outer;
};

// The compiled body of an assembler macro: literal text with holes for the arguments.
struct MacroSegment {
    enum Kind { Parameter = 0, Literal = 1, UniqueNumber = 2, SymbolValue = 3 };
    Kind kind;
    int parameter = 0;
    std::string text;
};
using MacroBody = std::vector<MacroSegment>;

struct AssemblerMacro {
    std::string name;
    int parameterCount = 0;
    MacroBody body;
    // Where the macro was defined; its expansions are read under this locus.
    std::string fileName;
    int line = 0;
};

// Turns the assembler's input into tokens: a stack of in-memory texts and INCLUDE files,
// read line by line. Also owns the located diagnostics of the assembler.
class SourceReader {
public:
    static constexpr int maxLevel = 1024;
    static constexpr int maxNumberLength = 127;
    // Most lines that macro and repetition expansions may give one source, and most
    // bytes that macro expansions may produce for it: a macro that doubles its argument,
    // calls itself twice or a huge REPT count ends with a message within a workstation's
    // memory and time.
    static constexpr uint64_t maxExpansionLines = 10'000'000;
    static constexpr uint64_t maxExpansionBytes = uint64_t(256) << 20;

    explicit SourceReader(Diagnostics& diagnostics);
    ~SourceReader();
    SourceReader(const SourceReader&) = delete;
    SourceReader& operator=(const SourceReader&) = delete;

    // Null puts back the hooks that do nothing.
    void setHooks(SourceReaderHooks* hooks) { this->hooks = hooks ? hooks : &defaultHooks; }

    // Sources.
    bool pushText(const std::string& text, const std::string& name, int line);
    bool openInclude(const std::string& name, bool angleForm);
    bool readLine();
    void rewind(int line);
    // Puts new text in place of the current text source, which has been read to its end,
    // so that a sequence of expansions does not deepen the source stack.
    void replaceText(const std::string& text, const std::string& name, int line);
    void setLocus(const std::string& name, int line);
    std::string currentName() const;
    int currentLine() const;
    void abandonSource();
    int level() const { return depth; }

    // Characters and tokens.
    void nextChar();
    int currentChar() const { return current; }
    int nextToken(int mode);
    int token() const { return tokenKind; }
    const std::string& tokenText() const { return text; }
    int32_t tokenValue() const { return value; }
    double tokenFloat() const { return floatValue; }
    std::string restOfLine();
    void skipLine();
    void angleString();

    // Diagnostics at the current source position.
    std::ostream& error();
    std::ostream& warning();
    // An error at a position read earlier.
    std::ostream& errorAt(const std::string& name, int line);

    // Macros.
    MacroBody compileMacroBody(const std::string& body, const std::vector<std::string>& parameters);
    std::string instantiateMacro(const AssemblerMacro& macro, const std::string& argumentText);
    std::vector<std::string> splitItems(const std::string& text, bool perCharacter);
    int instantiationCount() const { return instantiations; }

    SearchFile userSearch;
    SearchFile systemSearch;
    // Full paths of every file that INCLUDE opened.
    std::set<std::string> includeSet;
    bool warningsShown = true;
    bool debugInfo = false;
    bool warningsAreErrors = false;
    // The expansion limits in force; only the fuzz driver lowers them, so that each of its
    // inputs ends quickly.
    uint64_t expansionLineLimit = maxExpansionLines;
    uint64_t expansionByteLimit = maxExpansionBytes;

private:
    void pushRecord(std::unique_ptr<SourceRecord> record);
    void stopExpansion(const char* unit, uint64_t limit);
    int peek() const
    {
        return column < line.size() ? static_cast<unsigned char>(line[column]) : -1;
    }
    bool atFirstColumn() const { return column == 1; }
    int finish(int kind);
    // The stream with the source position and severity of a new message written to it.
    std::ostream& located(const char* severity);
    // The letters and digits of a numeric literal, in upper case, at most maxNumberLength.
    std::string readDigits();
    // Digits of that base as an integer token; a digit beyond the base is reported.
    int integerToken(const std::string& digits, int base);
    int readNumber();
    int readHexAfterDollar();
    int readEscape();
    void readString();
    void readCharacter();
    void readFloat(std::string digits);

    Diagnostics& diagnostics;
    SourceReaderHooks* hooks = nullptr;
    SourceReaderHooks defaultHooks;
    std::unique_ptr<SourceRecord> source;
    int depth = 0;
    std::string line;
    size_t column = 0;
    int current = 0;
    bool needLine = true;
    // The previous token was an identifier, ")" or "]" and nothing stood between it and
    // the current character: a "." here selects a field.
    bool fieldable = false;
    int tokenKind = TokenNewline;
    std::string text;
    int32_t value = 0;
    double floatValue = 0;
    int instantiations = 0;
    uint64_t expansionLines = 0;
    uint64_t expansionBytes = 0;
    bool stopped = false;
    std::ostream discard { nullptr };
};
