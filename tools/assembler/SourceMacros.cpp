/*
 * Compiles macro bodies into segments once and expands them by filling in arguments, unique
 * numbers and symbol values. compileMacroBody() resolves parameter names to positions, and
 * instantiateMacro() joins the segments for each call. The expansion budget and the instantiation
 * counter belong to the reader and are shared by all macros, so nested calls draw on the same
 * limits. splitItems() is separate from both and cuts an operand text into items.
 */
#include "tools/assembler/SourceReader.h"

#include <map>

namespace {

bool isLetter(int c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

// Merges with a literal segment in front, so plain text read one character at a time ends up as
// one segment.
void appendLiteral(MacroBody& body, const std::string& text)
{
    if (text.empty())
        return;
    if (!body.empty() && body.back().kind == MacroSegment::Literal)
        body.back().text += text;
    else
        body.push_back({ MacroSegment::Literal, 0, text });
}

} // namespace

MacroBody SourceReader::compileMacroBody(
    const std::string& bodyText, const std::vector<std::string>& parameters)
{
    std::map<std::string, int> index;
    // emplace() keeps the first entry, so a parameter name given twice refers to its first
    // position.
    for (size_t i = 0; i < parameters.size(); ++i)
        index.emplace(parameters[i], static_cast<int>(i));

    MacroBody body;
    // Set by $$ and used up by the very next character: $$SIZE becomes a symbol reference, even
    // when SIZE is a parameter too.
    bool symbolNext = false;
    size_t i = 0;
    while (i < bodyText.size()) {
        const char c = bodyText[i];
        if (isLetter(c)) {
            size_t start = i;
            while (i < bodyText.size()
                && (isLetter(bodyText[i]) || isDigit(bodyText[i]) || bodyText[i] == '_'))
                ++i;
            std::string name = bodyText.substr(start, i - start);
            if (symbolNext) {
                body.push_back({ MacroSegment::SymbolValue, 0, name });
            } else if (auto found = index.find(name); found != index.end()) {
                body.push_back({ MacroSegment::Parameter, found->second, std::string() });
            } else {
                appendLiteral(body, name);
                // A ? joined to a name that is not a parameter gives it a suffix that differs
                // between expansions: loop? becomes loop7 while instantiations is 7.
                if (i < bodyText.size() && bodyText[i] == '?') {
                    ++i;
                    body.push_back({ MacroSegment::UniqueNumber, 0, std::string() });
                }
            }
            symbolNext = false;
            continue;
        }
        symbolNext = false;
        if (c == '$' && i + 1 < bodyText.size() && bodyText[i + 1] == '$') {
            i += 2;
            symbolNext = true;
            continue;
        }
        if (c == '#' && i + 1 < bodyText.size() && bodyText[i + 1] == '#') {
            // Dropped, so that the text on both sides joins.
            i += 2;
            continue;
        }
        appendLiteral(body, std::string(1, c));
        ++i;
    }
    return body;
}

// Returns an empty string when quotes are open, the argument count is wrong or the budget is used
// up; a symbol that cannot be resolved is reported and merely leaves a gap in the text.
std::string SourceReader::instantiateMacro(
    const AssemblerMacro& macro, const std::string& argumentText)
{
    std::vector<std::string> arguments;
    std::string currentArgument;
    bool inQuotes = false;
    bool any = false;
    for (size_t i = 0; i < argumentText.size(); ++i) {
        const char c = argumentText[i];
        if (c == '\n' || c == ';'
            || (c == '/' && i + 1 < argumentText.size() && argumentText[i + 1] == '/'))
            break;
        any = true;
        if (c == ' ' || c == '\t')
            continue;
        // A backslash and its follower are copied together, so an escaped quote does not toggle
        // inQuotes and an escaped comma does not split.
        if (c == '\\') {
            currentArgument += c;
            if (i + 1 < argumentText.size() && argumentText[i + 1] != '\n') {
                currentArgument += argumentText[++i];
            }
            continue;
        }
        if (c == '"') {
            inQuotes = !inQuotes;
            currentArgument += c;
            continue;
        }
        if (c == ',' && !inQuotes) {
            arguments.push_back(std::move(currentArgument));
            currentArgument.clear();
            continue;
        }
        currentArgument += c;
    }
    // An empty last argument is not counted: "a,,b" gives three arguments, "a," gives one.
    if (any && !currentArgument.empty())
        arguments.push_back(std::move(currentArgument));
    if (inQuotes) {
        error() << "MACRO passed unterminated string" << std::endl;
        return std::string();
    }
    if (static_cast<int>(arguments.size()) != macro.parameterCount) {
        error() << "MACRO " << macro.name << " expected " << macro.parameterCount
                << " arguments, got " << arguments.size() << std::endl;
        return std::string();
    }
    // An estimate made before any text is built, so that a macro growing its arguments is stopped
    // before the memory is spent. 24 leaves room for a signed 64-bit number, which takes at most
    // 20 characters.
    uint64_t size = 0;
    for (const MacroSegment& segment : macro.body) {
        if (segment.kind == MacroSegment::Parameter && segment.parameter >= 0
            && segment.parameter < static_cast<int>(arguments.size()))
            size += arguments[segment.parameter].size();
        else if (segment.kind == MacroSegment::Literal)
            size += segment.text.size();
        else
            size += 24;
    }
    // Counted before the test and not taken back on failure, so the total stays over the limit
    // once passed; stopped keeps the message from being repeated.
    expansionBytes += size;
    if (stopped || expansionBytes > expansionByteLimit) {
        if (!stopped)
            stopExpansion("bytes", expansionByteLimit);
        return std::string();
    }
    std::string expansion;
    expansion.reserve(size);
    for (const MacroSegment& segment : macro.body) {
        switch (segment.kind) {
        case MacroSegment::Parameter:
            if (segment.parameter >= 0 && segment.parameter < static_cast<int>(arguments.size()))
                expansion += arguments[segment.parameter];
            break;
        case MacroSegment::Literal:
            expansion += segment.text;
            break;
        case MacroSegment::UniqueNumber:
            expansion += std::to_string(instantiations);
            break;
        case MacroSegment::SymbolValue: {
            int64_t symbolValue = 0;
            switch (hooks->symbolValue(segment.text, symbolValue)) {
            case SourceReaderHooks::SymbolLookup::Missing:
                error() << "reference to non-existent symbol " << segment.text << std::endl;
                break;
            case SourceReaderHooks::SymbolLookup::NotAbsolute:
                error() << "absolute assemble-time constant need for MACRO symbol value"
                        << std::endl;
                break;
            case SourceReaderHooks::SymbolLookup::Found:
                expansion += std::to_string(symbolValue);
                break;
            }
            break;
        }
        }
    }
    // Counted up after success, so all ? suffixes within one expansion share a number and the next
    // expansion gets another.
    ++instantiations;
    return expansion;
}

std::vector<std::string> SourceReader::splitItems(const std::string& itemText, bool perCharacter)
{
    std::vector<std::string> items;
    std::string item;
    // An item made only of a string's characters is complete already; the comma after
    // the string must not add an empty one.
    bool fromString = false;
    for (size_t i = 0; i < itemText.size(); ++i) {
        const char c = itemText[i];
        if (c == '\n' || c == ';'
            || (c == '/' && i + 1 < itemText.size() && itemText[i + 1] == '/'))
            break;
        if (c == ' ' || c == '\t')
            continue;
        if (c == ',') {
            // The text a,,b keeps its empty middle item, while "xy",b split per character gives
            // 'x', 'y' and b with nothing in between.
            if (!(fromString && item.empty()))
                items.push_back(item);
            item.clear();
            fromString = false;
            continue;
        }
        if (c == '"' && perCharacter) {
            if (!item.empty()) {
                items.push_back(item);
                item.clear();
            }
            size_t j = i + 1;
            for (; j < itemText.size() && itemText[j] != '"' && itemText[j] != '\n'; ++j) {
                const char ch = itemText[j];
                if (ch == '\'' || ch == '\\')
                    items.push_back(std::string("'\\") + ch + "'");
                else
                    items.push_back(std::string("'") + ch + "'");
            }
            // Leaves i on the closing quote, or one before the newline or end of text when there
            // is none, so that the outer loop's ++i goes on at the right place.
            i = j < itemText.size() && itemText[j] == '"' ? j : j - 1;
            fromString = true;
            continue;
        }
        item += c;
    }
    if (!item.empty())
        items.push_back(item);
    return items;
}
