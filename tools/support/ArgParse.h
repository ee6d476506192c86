#pragma once

#include "tools/support/Diagnostics.h"

#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// The option parser of the command-line tools. A tool derives its option class,
// registers its option words in the constructor and hands parse() its words.
class ArgParse {
public:
    enum Kind { NoArgument = 0, SeparateArgument = 1, JoinedArgument = 2 };

    // Called with the registered option word and the argument (null for a switch).
    using Handler = std::function<void(const char* word, const char* argument)>;

    struct Option {
        Kind kind = NoArgument;
        bool hasHandler = false;
        Handler handler;
        const char** value = nullptr;
        bool* flag = nullptr;
    };

    // Most words a single line of an indirect file may hold.
    static constexpr int maxLineWords = 256;
    static constexpr int maxIndirectDepth = 100;
    // Largest indirect file read: far more words than any command line holds, and a
    // bound on what a file that never ends (a device, a pipe) could make the tool read.
    static constexpr long long maxIndirectFileSize = 1 << 20;

    explicit ArgParse(Diagnostics& diagnostics)
        : diagnostics(diagnostics)
    {
    }
    virtual ~ArgParse() = default;
    ArgParse(const ArgParse&) = delete;
    ArgParse& operator=(const ArgParse&) = delete;

    // Registers a switch delivered to a handler.
    void addOption(const char* word, Handler handler);
    // Registers an option of any kind delivered to a handler.
    void addOption(const char* word, Kind kind, Handler handler);
    // Registers an option delivered to a text and/or a flag; either may be null.
    void addOption(const char* word, Kind kind, const char** value, bool* flag);
    // Stores a complete record under the word, replacing an earlier one.
    void setOption(const char* word, const Option& option) { options[word] = option; }

    void parse(int count, const char* const* words);
    void parseIndirectFile(const char* path);

    // Splits one line into words (appended to `words`, which stay valid as long as
    // this parser) and returns their number; 0 after an error. A null path means the
    // text came from the command line.
    int tokenize(const char* path, int line, const char* text, std::vector<const char*>& words);

    int indirectDepth() const { return depth; }
    // Every indirect file read, as its word named it, in the order they were opened: a run
    // that wrote over one would lose it.
    const std::vector<std::string>& indirectFiles() const { return readIndirectFiles; }

protected:
    virtual void argument(const char* word) = 0;
    virtual std::ostream& error() { return diagnostics.error(); }

    Diagnostics& diagnostics;

private:
    // Byte-wise, as unsigned bytes, descending: a word sorts before each of its proper
    // prefixes, so the first joined option that prefixes a word is the longest one.
    struct Descending {
        bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) > 0; }
    };

    void deliver(const char* word, const Option& option, const char* argument);

    std::map<const char*, Option, Descending> options;
    int depth = 0;
    // Words read from indirect files; handlers and input lists keep pointers into them,
    // so they live as long as the parser (which the tools keep for the whole run).
    std::deque<std::string> heldWords;
    std::vector<std::string> readIndirectFiles;
};
