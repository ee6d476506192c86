#pragma once

#include "core/HException.h"
#include "tools/support/Diagnostics.h"

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// Thrown after a fatal preprocessor diagnostic has been written: the run ends with
// `status` (10, or 1 for an input file that cannot be opened).
class PreprocessorFatal : public HException {
public:
    PreprocessorFatal(const std::string& text, int status)
        : HException(text)
        , status(status)
    {
    }
    int status;
};

// One preprocessing token. `space` records white space (or a comment) in front of it.
struct PpToken {
    enum Kind : uint8_t {
        Name,
        Number,
        String,
        CharConst,
        WideString,
        WideChar,
        Punct,
        Newline,
        Other
    };
    Kind kind = Other;
    bool space = false;
    std::string text;
    int hide = 0;

    bool is(const char* punct) const { return kind == Punct && text == punct; }
};
using PpRow = std::vector<PpToken>;

// Builds the character-class tables of the tokenizer; safe to call more than once.
void preprocessorInit();

// The C-style preprocessor that runs over every assembler source before the assembler
// reads it. Its macros and include lists persist from one source file to the next.
class Preprocessor {
public:
    static constexpr int maxConditionals = 31;
    static constexpr int maxIncludeDepth = 10;
    static constexpr int maxArguments = 31;
    static constexpr int maxHideSet = 32;
    static constexpr int maxStringified = 512;
    static constexpr int evalStackSize = 32;
    // A logical line longer than the input buffer cannot be held.
    static constexpr size_t inputBufferSize = 262144;

    explicit Preprocessor(Diagnostics& diagnostics);
    ~Preprocessor();
    Preprocessor(const Preprocessor&) = delete;
    Preprocessor& operator=(const Preprocessor&) = delete;

    // "-D" (define true) and "-U" texts. Throws PreprocessorFatal on a malformed text.
    void defineFromCommandLine(const std::string& text, bool define);
    void addUserInclude(const std::string& directory) { userIncludes.push_back(directory); }
    void addSystemInclude(const std::string& directory) { systemIncludes.push_back(directory); }

    // Preprocesses one file and returns the text, with "#line" markers. Throws
    // PreprocessorFatal after writing a fatal diagnostic.
    std::string preprocessFile(const std::string& path);

    // Every file path opened or looked for, in the order met: each source, then the
    // files its "#include" lines named.
    const std::vector<std::string>& dependencies() const { return dependencyList; }

    // Guards against runaway macro expansion: past either size the run ends as if
    // memory had run out.
    size_t outputLimit = size_t(256) << 20;
    size_t rowLimit = size_t(4) << 20;
    // Tokens that expanding one line may copy in all.
    size_t workLimit = size_t(8) << 20;
    static constexpr int maxExpansionDepth = 1000;

    bool warningsShown = true;
    bool warningsAreErrors = false;

private:
    struct Source;
    struct NameEntry {
        int id = 0;
        bool defined = false;
        bool builtin = false;
        int keyword = 0;
        PpRow replacement;
        std::optional<std::vector<std::string>> parameters;
    };
    struct Conditional {
        bool outerSkipping;
        // Some branch of this conditional has been taken already.
        bool taken;
        bool inElse;
        // The lines now being read belong to the taken branch.
        bool active;
    };

    // Tokenizing.
    bool readRow(PpRow& row);
    // The next row of the current file, for a macro call that continues on it.
    bool readContinuation(PpRow& row);
    // Looks at the next row without taking it.
    bool peekRow(const PpRow*& row);
    bool lexRow(Source& source, PpRow& row, int& rowLine, bool reporting = true);
    // Tokenizes a text on its own; false when it is not exactly one line of tokens.
    bool lexText(const std::string& text, PpRow& row);

    // Directives and text.
    void processFile();
    void directive(PpRow& row);
    void conditionalDirective(int keyword, PpRow& row);
    void includeDirective(PpRow& row);
    void defineDirective(const PpRow& row, size_t start);
    void undefDirective(const PpRow& row);
    void lineDirective(PpRow& row);
    void textLine(PpRow& row);
    // Writes the current file's next line as textLine would when it is made only of names,
    // numbers, dots, commas and blanks and none of its names is a macro (such a line's
    // tokens come out as they went in), and answers whether it did.
    bool copyPlainLine();
    bool skipping() const;
    void pushFile(const std::string& path, std::string contents);
    void popFile();

    // Macros.
    NameEntry& entry(const std::string& name);
    NameEntry* lookup(const std::string& name);
    void define(const std::string& name, std::optional<std::vector<std::string>> parameters,
        PpRow replacement);
    void expandRow(PpRow& row, size_t start, bool mayReadLines);
    bool gatherArguments(
        PpRow& row, size_t open, bool mayReadLines, std::vector<PpRow>& arguments, size_t& close);
    PpRow substitute(const NameEntry& macro, const std::vector<PpRow>& arguments, int hide);
    PpToken stringify(const PpRow& argument);
    void paste(PpRow& tokens);
    int internHideSet(std::vector<int> set);
    int hideUnion(int a, int b);
    int hideIntersect(int a, int b);
    int hideWith(int set, int id);
    bool hideContains(int set, int id) const;
    PpToken builtinToken(const NameEntry& macro, const PpToken& at);
    void checkRow(const PpRow& row) const;
    void charge(size_t tokens);

    // Conditional expressions.
    bool evaluate(PpRow& row, size_t start);

    // Output.
    void writeMarker(int line, const std::string& name);
    void writeText(const std::string& text);
    void sync(int line, const std::string& name);

    // Diagnostics. Each message names the innermost file, then the files around it.
    enum class Severity { Error, Warning, Note };
    void report(Severity severity, const std::string& message);
    void endMessage();
    std::ostream& locate(const char* form);
    std::ostream& error();
    std::ostream& warning();
    std::ostream& note();
    [[noreturn]] void fatal(const std::string& message, int status = 10);
    Source* realSource() const;

    Diagnostics& diagnostics;
    std::unordered_map<std::string, NameEntry> names;
    // The text of the line copyPlainLine writes, and a name of it, kept for their capacity.
    std::string plainText;
    std::string plainName;
    int nextNameId = 1;
    std::vector<std::vector<int>> hideSets;
    std::map<std::vector<int>, int> hideIndex;
    std::vector<std::string> userIncludes;
    std::vector<std::string> systemIncludes;
    std::vector<std::string> dependencyList;
    std::vector<std::unique_ptr<Source>> sources;
    std::vector<Conditional> conditionals;
    std::optional<PpRow> pendingRow;
    int pendingLine = 0;
    int expansionDepth = 0;
    size_t expansionWork = 0;
    std::string output;
    std::string outputName;
    int outputLine = 0;
    std::string dateText;
    std::string timeText;
    std::ostream discard { nullptr };
};
