/*
 * Turns a stack of sources, files and in-memory texts, into one stream of tokens. nextToken()
 * pulls characters through nextChar(), which asks readLine() for the next line and lets it fall
 * back to the outer source when the inner one ends. The state that ties these together is line,
 * column, current and needLine; pushing, rewinding or replacing a source resets current and
 * needLine so that reading starts with a fresh line. Line numbers advance in readLine(), and
 * messages take their place from the innermost source.
 */
#include "tools/assembler/SourceReader.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace {

bool isLetter(int c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}
bool isAlnum(int c)
{
    return isLetter(c) || isDigit(c);
}
bool isNameChar(int c)
{
    return isAlnum(c) || c == '_' || c == '$' || c == '@';
}
int upper(int c)
{
    return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
}

} // namespace

SourceReader::SourceReader(Diagnostics& diagnostics)
    : diagnostics(diagnostics)
    , hooks(&defaultHooks)
{
}

SourceReader::~SourceReader()
{
    // Unlink iteratively: a deep stack of sources must not recurse in the destructor.
    while (source)
        source = std::move(source->outer);
}

// The new source takes over at once. The line buffer is shared, so whatever remains of the outer
// source's current line is lost, and reading there resumes with its next line.
void SourceReader::pushRecord(std::unique_ptr<SourceRecord> record)
{
    record->outer = std::move(source);
    source = std::move(record);
    current = 0;
    needLine = true;
    fieldable = false;
}

// lineNumber is the number before the first line of body, as readLine() counts up first: 0 makes
// the first line number 1.
bool SourceReader::pushText(const std::string& body, const std::string& name, int lineNumber)
{
    if (depth >= maxLevel) {
        error() << "exceeded macro instantiation level limit " << maxLevel << std::endl;
        // A macro that calls itself more than once would go on to fail this way an
        // exponential number of times.
        stopped = true;
        return false;
    }
    // A new source: its expansions start counting afresh.
    if (!source) {
        expansionLines = 0;
        expansionBytes = 0;
        stopped = false;
    }
    ++depth;
    auto record = std::make_unique<SourceRecord>();
    record->name = name;
    record->text = body;
    record->isText = true;
    record->line = lineNumber;
    pushRecord(std::move(record));
    if (debugInfo)
        hooks->sourceFile(fullSourcePath(name));
    return true;
}

// The name is tried as given first; after that a quoted name goes through userSearch and then
// systemSearch, one in angle brackets through systemSearch alone. The depth test comes after the
// file is found, so a missing file is reported as missing even at the limit.
bool SourceReader::openInclude(const std::string& name, bool angleForm)
{
    std::string path;
    FileHandle file = openInputFile(name, false);
    if (file) {
        path = fullSourcePath(name);
    } else {
        if (!angleForm) {
            file = userSearch.find(name, false);
            if (file)
                path = userSearch.foundPath();
        }
        if (!file) {
            file = systemSearch.find(name, false);
            if (file)
                path = systemSearch.foundPath();
        }
    }
    if (!file) {
        if (source)
            error() << "can't access file '" << name << "'" << std::endl;
        else
            diagnostics.error() << "can't access file " << name << std::endl;
        return false;
    }
    if (depth + 1 > maxLevel) {
        error() << "exceeded INCLUDE level limit " << maxLevel << std::endl;
        return false;
    }
    ++depth;
    auto record = std::make_unique<SourceRecord>();
    record->name = path;
    record->file = std::move(file);
    record->line = 0;
    pushRecord(std::move(record));
    if (debugInfo)
        hooks->sourceFile(path);
    includeSet.insert(path);
    return true;
}

// Setting stopped makes readLine() end the input at every level, so from the next line on no
// source is read further, not just the current macro.
void SourceReader::stopExpansion(const char* unit, uint64_t limit)
{
    error() << "exceeded macro expansion limit " << limit << " " << unit << std::endl;
    stopped = true;
}

// Loads the next line, leaving finished sources on the way. Each line ends in a newline
// afterwards, even the last of a file without one, which the scanning loops rely on to stop.
bool SourceReader::readLine()
{
    while (source && !stopped) {
        line.clear();
        if (source->file) {
            int c;
            while ((c = std::getc(source->file.get())) != EOF) {
                line += static_cast<char>(c);
                if (c == '\n')
                    break;
            }
        } else if (source->isText) {
            size_t end = source->text.find('\n', source->position);
            if (end == std::string::npos)
                end = source->text.size();
            else
                ++end;
            line.assign(source->text, source->position, end - source->position);
            source->position = end;
        }
        // Empty means end of source: a blank line still holds its newline.
        if (!line.empty()) {
            // Only expansions count, not the outermost text: the source file itself.
            if (source->isText && source->outer && ++expansionLines > expansionLineLimit) {
                stopExpansion("lines", expansionLineLimit);
                break;
            }
            if (line.back() != '\n')
                line += '\n';
            // A line directive may have set the largest number: it stays there.
            if (source->line < INT_MAX)
                ++source->line;
            column = 0;
            needLine = false;
            return true;
        }
        // The outermost source stays in place at its end, so that messages and currentName() still
        // have a file to name; abandonSource() is what removes it.
        if (!source->outer) {
            current = -1;
            needLine = false;
            return false;
        }
        source = std::move(source->outer);
        --depth;
        if (debugInfo)
            hooks->sourceFile(source->name);
    }
    current = -1;
    needLine = false;
    return false;
}

// Starts the same text over without a new record, so depth does not grow with the number of
// passes. In a nested text the lines count towards expansionLineLimit again on each pass. Files
// are left alone.
void SourceReader::rewind(int lineNumber)
{
    if (!source || !source->isText)
        return;
    source->position = 0;
    source->line = lineNumber;
    current = 0;
    needLine = true;
    fieldable = false;
}

// Swaps the text inside the top record, so the nesting depth stays the same; with no text on top
// it pushes a new source instead.
void SourceReader::replaceText(const std::string& body, const std::string& name, int lineNumber)
{
    if (!source || !source->isText) {
        pushText(body, name, lineNumber);
        return;
    }
    source->text = body;
    source->name = name;
    source->position = 0;
    source->line = lineNumber;
    current = 0;
    needLine = true;
    fieldable = false;
    if (debugInfo)
        hooks->sourceFile(fullSourcePath(name));
}

void SourceReader::setLocus(const std::string& name, int lineNumber)
{
    if (!source)
        return;
    source->name = name;
    source->line = lineNumber;
}

std::string SourceReader::currentName() const
{
    return source ? source->name : std::string();
}

int SourceReader::currentLine() const
{
    return source ? source->line : 0;
}

void SourceReader::abandonSource()
{
    // The closed source no longer counts towards the nesting limit: the driver abandons
    // each command-line source in turn, and those follow one another, never nest.
    if (source) {
        std::unique_ptr<SourceRecord> finished = std::move(source);
        source = std::move(finished->outer);
        --depth;
    }
    current = -1;
    needLine = false;
    // Set as well, so that a caller looking at the last token sees the end without reading
    // another.
    tokenKind = TokenEnd;
}

void SourceReader::nextChar()
{
    // At the end of input current stays -1 until a source operation such as pushRecord() or
    // rewind() sets needLine again.
    if (current == -1 && !needLine)
        return;
    if (needLine || column >= line.size()) {
        if (!readLine())
            return;
    }
    // column is one past current from here on, which restOfLine() and readCharacter() depend on.
    // The cast keeps bytes above 127 from turning negative and meeting the -1 that marks the end.
    current = static_cast<unsigned char>(line[column++]);
}

// fieldable decides what a following dot means: directly after a name, ) or ] it selects a field,
// elsewhere it begins a name such as .ALIGN.
int SourceReader::finish(int kind)
{
    tokenKind = kind;
    fieldable = kind == TokenIdentifier || kind == TokenRightParen || kind == TokenRightBracket;
    return kind;
}

std::ostream& SourceReader::located(const char* severity)
{
    if (source)
        diagnostics.stream << source->name << "(" << source->line << "): ";
    else
        diagnostics.stream << "<no file>(0): ";
    return diagnostics.stream << severity << ": ";
}

std::ostream& SourceReader::error()
{
    ++diagnostics.errors;
    return located("error");
}

std::ostream& SourceReader::errorAt(const std::string& name, int line)
{
    ++diagnostics.errors;
    return diagnostics.stream << name << "(" << line << "): error: ";
}

// Hidden warnings go to a sink and are not counted. With warningsAreErrors a warning counts and
// prints as an error, but hiding takes precedence over that.
std::ostream& SourceReader::warning()
{
    if (!warningsShown)
        return discard;
    if (warningsAreErrors)
        return error();
    ++diagnostics.warnings;
    return located("warning");
}

// Mode 0 returns a run of blanks as TokenBlank, other modes skip it; mode 2 also lets dots into
// names, so "a.b" is one identifier. Comments are skipped in every mode. A bad character is
// reported and passed over, and the loop goes on to the next token.
int SourceReader::nextToken(int mode)
{
    for (;;) {
        if (needLine)
            nextChar();
        const int c = current;
        if (c == -1)
            return finish(TokenEnd);
        if (c == ' ' || c == '\t' || c == '\f') {
            while (current == ' ' || current == '\t' || current == '\f')
                nextChar();
            fieldable = false;
            if (mode == 0)
                return finish(TokenBlank);
            continue;
        }
        if (c == '\n') {
            // The next line is not read yet. A source pushed while this line is being handled
            // therefore comes first, and messages still show this line's number.
            current = 0;
            needLine = true;
            return finish(TokenNewline);
        }
        // A line comment stops before the newline, so the line still ends with its token.
        if (c == ';' || (c == '/' && peek() == '/') || (c == '*' && atFirstColumn())) {
            while (current != '\n' && current != -1)
                nextChar();
            continue;
        }
        if (c == '/' && peek() == '*') {
            nextChar();
            nextChar();
            bool closed = false;
            // Newlines inside the comment are passed over and yield no token, so code after the
            // closing mark belongs to the same statement as the code before the comment.
            while (current != -1) {
                if (current == '*' && peek() == '/') {
                    nextChar();
                    nextChar();
                    closed = true;
                    break;
                }
                nextChar();
            }
            if (!closed) {
                error() << "multi-line comment not closed at end of file" << std::endl;
                return finish(TokenEnd);
            }
            fieldable = false;
            continue;
        }
        if (isLetter(c) || c == '_') {
            text.clear();
            while (isNameChar(current) || (mode == 2 && current == '.')) {
                text += static_cast<char>(current);
                nextChar();
            }
            return finish(TokenIdentifier);
        }
        if (c == '.') {
            if (fieldable) {
                nextChar();
                return finish(TokenFieldDot);
            }
            text = ".";
            nextChar();
            while (isNameChar(current)) {
                text += static_cast<char>(current);
                nextChar();
            }
            // One dot may close a dotted name, so ".x." is a single identifier.
            if (current == '.') {
                text += '.';
                nextChar();
            }
            return finish(TokenIdentifier);
        }
        if (isDigit(c))
            return finish(readNumber());
        // Directly before a letter or digit, $ starts a hexadecimal number, $1F being 31;
        // otherwise it is a token of its own, TokenLocation.
        if (c == '$') {
            if (isAlnum(peek())) {
                nextChar();
                return finish(readHexAfterDollar());
            }
            nextChar();
            return finish(TokenLocation);
        }
        if (c == '"') {
            readString();
            return finish(TokenString);
        }
        if (c == '\'') {
            readCharacter();
            return finish(TokenInteger);
        }
        const int next = peek();
        auto two = [this](int kind) {
            nextChar();
            nextChar();
            return finish(kind);
        };
        auto one = [this](int kind) {
            nextChar();
            return finish(kind);
        };
        switch (c) {
        case '~':
            return one(TokenComplement);
        case '(':
            return one(TokenLeftParen);
        case ')':
            return one(TokenRightParen);
        case '[':
            return one(TokenLeftBracket);
        case ']':
            return one(TokenRightBracket);
        case '!':
            return next == '=' ? two(TokenNotEqual) : one(TokenLogicalNot);
        case '*':
            return one(TokenMultiply);
        case '/':
            return one(TokenDivide);
        case '%':
            return one(TokenModulo);
        case '+':
            return one(TokenPlus);
        case '-':
            return one(TokenMinus);
        case '<':
            if (next == '<')
                return two(TokenShiftLeft);
            if (next == '=')
                return two(TokenLessEqual);
            if (next == '>')
                return two(TokenNotEqual);
            return one(TokenLess);
        case '>':
            if (next == '>')
                return two(TokenShiftRight);
            if (next == '=')
                return two(TokenGreaterEqual);
            return one(TokenGreater);
        case '=':
            return next == '=' ? two(TokenEqual) : one(TokenAssign);
        case '&':
            return next == '&' ? two(TokenLogicalAnd) : one(TokenAnd);
        case '^':
            return one(TokenExclusiveOr);
        case '|':
            return next == '|' ? two(TokenLogicalOr) : one(TokenOr);
        case ':':
            return next == ':' ? two(TokenDoubleColon) : one(TokenColon);
        case '#':
            return one(TokenHash);
        case '@':
            return one(TokenAt);
        case ',':
            return one(TokenComma);
        default:
            break;
        }
        error() << "bad character '" << static_cast<char>(c) << "'" << std::endl;
        nextChar();
    }
}

// Reads on past the length limit, so that the surplus does not come back as a token of its own.
// Letters are raised to upper case, which the base tests rely on.
std::string SourceReader::readDigits()
{
    std::string digits;
    bool tooLong = false;
    while (isAlnum(current)) {
        if (static_cast<int>(digits.size()) < maxNumberLength)
            digits += static_cast<char>(upper(current));
        else
            tooLong = true;
        nextChar();
    }
    if (tooLong)
        error() << "numeric literal too long; maximum " << maxNumberLength << " characters"
                << std::endl;
    return digits;
}

// digits must be in upper case and free of prefix and suffix letters. The result is the 32-bit
// pattern read as signed: FFFFFFFF in base 16 gives -1.
int SourceReader::integerToken(const std::string& digits, int base)
{
    uint32_t accumulated = 0;
    bool bad = false;
    bool wide = false;
    for (char d : digits) {
        int digit = isDigit(d) ? d - '0' : d - 'A' + 10;
        if (digit >= base)
            bad = true;
        const uint64_t next
            = uint64_t(accumulated) * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
        // Latched, because the cut value can drop below the limit again with later digits.
        wide = wide || next > UINT32_MAX;
        accumulated = static_cast<uint32_t>(next);
    }
    if (bad)
        error() << "badly-formed numeric literal" << std::endl;
    // Cut to 32 bits, the number would silently be another one (a count of 1 for 2^32 + 1).
    else if (wide && static_cast<int>(digits.size()) < maxNumberLength)
        error() << "numeric literal does not fit in 32 bits" << std::endl;
    value = static_cast<int32_t>(accumulated);
    return TokenInteger;
}

// The order of the tests settles the overlaps. 0x1B is 27, as the 0X prefix is tried before the B
// suffix; 0B1H is 177, as the H suffix is tried before the 0B prefix. 101B is 5 and 17Q is 15. A
// dot makes a float just when no base mark was found.
int SourceReader::readNumber()
{
    std::string digits = readDigits();
    while (!digits.empty() && (digits.back() == 'U' || digits.back() == 'L'))
        digits.pop_back();

    int base = 10;
    if (digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'X' || digits[1] == 'H')) {
        base = 16;
        digits.erase(0, 2);
    } else if (!digits.empty() && digits.back() == 'B') {
        base = 2;
        digits.pop_back();
    } else if (!digits.empty() && (digits.back() == 'H' || digits.back() == 'X')) {
        base = 16;
        digits.pop_back();
    } else if (!digits.empty() && (digits.back() == 'O' || digits.back() == 'Q')) {
        base = 8;
        digits.pop_back();
    } else if (digits.size() >= 2 && digits[0] == '0' && digits[1] == 'B') {
        base = 2;
        digits.erase(0, 2);
    } else if (digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'O' || digits[1] == 'Q')) {
        base = 8;
        digits.erase(0, 2);
    } else if (current == '.') {
        readFloat(digits);
        return tokenKind;
    }
    return integerToken(digits, base);
}

int SourceReader::readHexAfterDollar()
{
    return integerToken(readDigits(), 16);
}

// The type letter doubles as the exponent mark: 1.5F becomes 1.5E0 and 2.5D-3 becomes 2.5E-3, a
// double of 0.0025. Signs are read as part of the number, so 1.5F+2 is 150; an addition needs a
// blank before the plus. After a malformed constant the value is 0 and the token still a float.
void SourceReader::readFloat(std::string digits)
{
    bool tooLong = false;
    auto add = [&](int c) {
        if (static_cast<int>(digits.size()) < maxNumberLength)
            digits += static_cast<char>(upper(c));
        else
            tooLong = true;
    };
    add('.');
    nextChar();
    while (isAlnum(current) || current == '+' || current == '-') {
        add(current);
        nextChar();
    }
    if (tooLong)
        error() << "numeric literal too long; maximum " << maxNumberLength << " characters"
                << std::endl;
    size_t marker = digits.find_first_of("FD");
    floatValue = 0;
    tokenKind = TokenDoubleFloat;
    if (marker == std::string::npos) {
        error() << "`F' or `D' required to type floating-point constant" << std::endl;
        return;
    }
    tokenKind = digits[marker] == 'F' ? TokenSingleFloat : TokenDoubleFloat;
    digits[marker] = 'E';
    // The type letter stands where the exponent letter would; it may have no exponent.
    if (marker + 1 == digits.size())
        digits += '0';
    const char* begin = digits.data();
    const char* end = begin + digits.size();
    double parsed = 0;
    auto result = std::from_chars(begin, end, parsed);
    // from_chars() stops at the first character it cannot use, so text left over also counts as an
    // error.
    if (result.ec != std::errc() || result.ptr != end) {
        error() << "error in floating-point constant" << std::endl;
        return;
    }
    floatValue = parsed;
}

int SourceReader::readEscape()
{
    // The current character is the one after the backslash.
    const int c = current;
    auto hexDigit = [](int d) {
        if (isDigit(d))
            return d - '0';
        if (d >= 'a' && d <= 'f')
            return d - 'a' + 10;
        if (d >= 'A' && d <= 'F')
            return d - 'A' + 10;
        return -1;
    };
    switch (c) {
    case 'a':
        nextChar();
        return 7;
    case 'b':
        nextChar();
        return 8;
    case 'f':
        nextChar();
        return 12;
    case 'n':
        nextChar();
        return 10;
    case 'r':
        nextChar();
        return 13;
    case 't':
        nextChar();
        return 9;
    case 'v':
        nextChar();
        return 11;
    case '"':
    case '\'':
    case '?':
    case '\\':
        nextChar();
        return c;
    // The 0 may be followed by up to three octal digits: \012 is 10, \0101 is 65, and \0777 is cut
    // to 255.
    case '0': {
        nextChar();
        int result = 0;
        for (int i = 0; i < 3 && current >= '0' && current <= '7'; ++i) {
            result = result * 8 + (current - '0');
            nextChar();
        }
        return result & 0xFF;
    }
    // At most two digits are taken, so \x414 is 65 followed by the character 4.
    case 'x': {
        nextChar();
        int result = 0;
        int count = 0;
        while (count < 2 && hexDigit(current) >= 0) {
            result = result * 16 + hexDigit(current);
            nextChar();
            ++count;
        }
        if (count == 0)
            error() << "bad hexadecimal escape sequence" << std::endl;
        return result;
    }
    default:
        break;
    }
    // The newline is not consumed, so that the caller sees it and reports the unclosed text.
    if (c == '\n' || c == -1) {
        error() << "unsupported escape sequence \\" << std::endl;
        return 0;
    }
    error() << "unsupported escape sequence \\" << static_cast<char>(c) << std::endl;
    nextChar();
    return c;
}

void SourceReader::readString()
{
    text.clear();
    nextChar();
    while (current != '"') {
        // Stops on the newline without taking it; the token holds what was read and the next one
        // is the newline.
        if (current == '\n' || current == -1) {
            error() << "string not closed at end of line" << std::endl;
            return;
        }
        if (current == '\\') {
            nextChar();
            text += static_cast<char>(readEscape());
        } else {
            text += static_cast<char>(current);
            nextChar();
        }
    }
    nextChar();
}

// The result goes into value as an unsigned byte, so 'A' is 65, and nextToken() returns it as a
// plain integer.
void SourceReader::readCharacter()
{
    nextChar();
    value = 0;
    if (current == '\\') {
        nextChar();
        value = readEscape();
    } else if (current != '\n' && current != -1) {
        value = current;
        nextChar();
    }
    if (current != '\'') {
        error() << "unterminated character constant" << std::endl;
        // Characters before a closing quote on the same line ('AB') belong to this one
        // faulty constant: reading goes on after that quote, so its end is not taken for
        // the start of another constant.
        if (current != '\n' && current != -1) {
            const size_t close = line.find('\'', column);
            if (close != std::string::npos) {
                column = close + 1;
                current = '\'';
            }
        }
    }
    if (current != '\n' && current != -1)
        nextChar();
}

std::string SourceReader::restOfLine()
{
    // After a newline token the line is already used up: nothing of it is left.
    if (needLine) {
        finish(TokenNewline);
        return std::string();
    }
    if (current == -1) {
        tokenKind = TokenEnd;
        return std::string();
    }
    // column is one past current, so the rest starts with the current character and includes the
    // newline.
    std::string rest = line.substr(column - 1);
    column = line.size();
    current = 0;
    needLine = true;
    finish(TokenNewline);
    return rest;
}

void SourceReader::skipLine()
{
    restOfLine();
}

// Expects the reader right after the <. Blanks, backslashes and comment marks are taken literally,
// which the token rules would not do.
void SourceReader::angleString()
{
    text.clear();
    while (current != '>') {
        if (current == '\n' || current == -1 || needLine) {
            error() << "string not closed at end of line" << std::endl;
            finish(TokenString);
            return;
        }
        text += static_cast<char>(current);
        nextChar();
    }
    nextChar();
    finish(TokenString);
}
