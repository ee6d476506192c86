/*
 * Turns a source text and the files it includes into one output text with macros expanded,
 * conditionals resolved and #line markers that keep positions traceable. preprocessFile() pushes
 * the main file on a stack of sources, and processFile() works on the top one until the stack is
 * empty; #include pushes, end of file pops. Each row of tokens goes to directive() or textLine(),
 * while simple lines take a shortcut through copyPlainLine(). Output passes through sync(), which
 * compares the row's position with outputName and outputLine and adds blank lines or a marker.
 * Errors are counted and work goes on, whereas fatal() throws and ends the run.
 */
#include "tools/assembler/Preprocessor.h"

#include "tools/assembler/FileHandle.h"
#include "tools/assembler/PreprocessorSource.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <new>
#include <sstream>

namespace {

// Bits, not exclusive values: a letter is NameStart and NameChar, a digit is NameChar and Digit.
enum CharClass : unsigned char { Plain = 0, NameStart = 1, NameChar = 2, Digit = 4, Blank = 8 };
// All zero until preprocessorInit() has run; before that no character would count as a name, digit
// or blank.
unsigned char charClasses[256];
bool classesReady = false;

// Takes an int because the lexer passes EOF, which is negative; the range test keeps it from
// indexing the table. The three tests below do the same.
bool isNameStart(int c)
{
    return c >= 0 && (charClasses[c] & NameStart);
}
bool isNameChar(int c)
{
    return c >= 0 && (charClasses[c] & NameChar);
}
bool isDigitChar(int c)
{
    return c >= 0 && (charClasses[c] & Digit);
}
bool isBlank(int c)
{
    return c >= 0 && (charClasses[c] & Blank);
}

int trigraph(char c)
{
    switch (c) {
    case '=':
        return '#';
    case '/':
        return '\\';
    case '\'':
        return '^';
    case '(':
        return '[';
    case ')':
        return ']';
    case '!':
        return '|';
    case '<':
        return '{';
    case '>':
        return '}';
    case '-':
        return '~';
    default:
        return 0;
    }
}

// Line numbers stop at the largest int: after "#line 2147483647" they must not wrap.
void countLine(int& line)
{
    if (line < INT_MAX)
        ++line;
}

// Reads characters of a buffer with trigraphs replaced and backslash-newline pairs
// removed; splices count the lines they pass.
struct Lexer {
    // The position and line are references into the caller's source, so moving the lexer moves the
    // source itself. `width` is the number of buffer characters behind `current`: 1, 3 for a
    // trigraph, 0 at the end.
    const std::string& buffer;
    size_t& position;
    int& line;
    int current = EOF;
    int width = 0;

    Lexer(const std::string& buffer, size_t& position, int& line)
        : buffer(buffer)
        , position(position)
        , line(line)
    {
        load();
    }

    // Finds the logical character at `pos`, stepping over line splices on the way. `pos` and the
    // line count are advanced past the splices but not past the character; the caller adds `w` for
    // that.
    static int charAt(const std::string& b, size_t& pos, int& lineCount, int& w)
    {
        for (;;) {
            if (pos >= b.size()) {
                // With a width of 0, next() at the end of the buffer stays where it is, so reading
                // past the end keeps giving EOF.
                w = 0;
                return EOF;
            }
            int c = static_cast<unsigned char>(b[pos]);
            w = 1;
            if (c == '?' && pos + 2 < b.size() && b[pos + 1] == '?') {
                if (int t = trigraph(b[pos + 2])) {
                    c = t;
                    w = 3;
                }
            }
            if (c == '\\' && pos + w < b.size() && b[pos + w] == '\n') {
                pos += w + 1;
                countLine(lineCount);
                continue;
            }
            return c;
        }
    }
    void load() { current = charAt(buffer, position, line, width); }
    void next()
    {
        // A newline is counted when it is left, not when it is reached, so `line` is the line on
        // which `current` stands.
        if (current == '\n')
            countLine(line);
        position += width;
        load();
    }
    int peek() const
    {
        // Works on copies: a splice passed while looking ahead must not be counted now and again
        // when next() gets there.
        size_t p = position + width;
        int l = line;
        int w = 0;
        return charAt(buffer, p, l, w);
    }
    int peek2() const
    {
        size_t p = position + width;
        int l = line;
        int w = 0;
        charAt(buffer, p, l, w);
        p += w;
        return charAt(buffer, p, l, w);
    }
};

const char* const punctuators3[] = { "<<=", ">>=", "..." };
const char* const punctuators2[] = { "->", "++", "--", "<<", ">>", "<=", ">=", "==", "!=", "&&",
    "||", "*=", "/=", "%=", "+=", "-=", "&=", "^=", "|=", "##" };
// Used with strchr(), which also finds the terminating zero; the caller has to exclude a zero
// character itself.
const char punctuators1[] = "#()[]{},;:?~!=<>+-*/%&|^.";

// Accepts both kinds of slash and drive paths: "/x", "\x" and "C:/x" are absolute, "C:x" is not.
bool isAbsoluteName(const std::string& name)
{
    if (!name.empty() && (name[0] == '/' || name[0] == '\\'))
        return true;
    return name.size() >= 3 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':'
        && (name[2] == '/' || name[2] == '\\');
}

// Escapes quotes and backslashes so that a name survives being read back from a #line: C:\a is
// written as "C:\\a". lineDirective() removes these escapes again.
std::string quoted(const std::string& text)
{
    std::string result = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            result += '\\';
        result += c;
    }
    return result + '"';
}

// Returns false both when the file can't be opened and when a read fails midway; in the second
// case `contents` already holds part of the data.
bool readWholeFile(const std::string& path, std::string& contents)
{
    FileHandle file = openInputFile(path, true);
    if (!file)
        return false;
    contents.clear();
    char block[32768];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, file.get())) > 0)
        contents.append(block, n);
    if (std::ferror(file.get()))
        return false;
    // Sources written on Windows: a carriage return before a newline is not text.
    std::string::size_type out = 0;
    // Compacts in place, `out` being at most `i`. Without it a backslash before CR LF wouldn't
    // join lines, because the lexer looks for the newline right behind the backslash. A lone
    // carriage return stays and later counts as a blank.
    for (std::string::size_type i = 0; i < contents.size(); ++i) {
        if (contents[i] == '\r' && i + 1 < contents.size() && contents[i + 1] == '\n')
            continue;
        contents[out++] = contents[i];
    }
    contents.resize(out);
    return true;
}

// Keeps the trailing slash, so a file name can be appended directly: "src/a.s" gives "src/", and a
// bare name gives "./".
std::string directoryOf(const std::string& fullPath)
{
    std::string::size_type slash = fullPath.rfind('/');
    if (slash == std::string::npos)
        return "./";
    return fullPath.substr(0, slash + 1);
}

} // namespace

void preprocessorInit()
{
    if (classesReady)
        return;
    for (int c = 0; c < 256; ++c) {
        unsigned char k = Plain;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')
            k |= NameStart | NameChar;
        if (c >= '0' && c <= '9')
            k |= NameChar | Digit;
        // A newline is deliberately no blank, since it ends a row.
        if (c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\r')
            k |= Blank;
        charClasses[c] = k;
    }
    classesReady = true;
}

// Rebuilds the text from a given token up to the newline. Space before the first token is dropped,
// and any other run of blanks or comments comes out as one space.
std::string rowText(const PpRow& row, size_t start)
{
    std::string text;
    for (size_t i = start; i < row.size() && row[i].kind != PpToken::Newline; ++i) {
        if (i > start && row[i].space)
            text += ' ';
        text += row[i].text;
    }
    return text;
}

Preprocessor::Preprocessor(Diagnostics& diagnostics)
    : diagnostics(diagnostics)
{
    preprocessorInit();
    hideSets.emplace_back();
    static const std::pair<const char*, int> keywords[] = {
        { "if", KwIf },
        { "ifdef", KwIfdef },
        { "ifndef", KwIfndef },
        { "elif", KwElif },
        { "else", KwElse },
        { "endif", KwEndif },
        { "include", KwInclude },
        { "define", KwDefine },
        { "undef", KwUndef },
        { "line", KwLine },
        { "error", KwError },
        { "warning", KwWarning },
        { "remark", KwRemark },
        { "pragma", KwPragma },
        { "eval", KwEval },
        { "defined", KwDefined },
        { "__LINE__", KwLineMacro },
        { "__FILE__", KwFileMacro },
        { "__DATE__", KwDateMacro },
        { "__TIME__", KwTimeMacro },
    };
    for (const auto& [word, keyword] : keywords) {
        // Directive words and built-in macros share the table with user macros, so one lookup
        // tells whether a name is a keyword, a macro or neither.
        NameEntry& e = entry(word);
        e.keyword = keyword;
        if (keyword == KwDefined)
            e.builtin = true;
        // Depends on the order of the keyword values: the four macros must stay at the end, from
        // KwLineMacro on. `defined` is marked built-in but not defined, so #ifdef doesn't see it
        // as a macro.
        if (keyword >= KwLineMacro) {
            e.builtin = true;
            e.defined = true;
        }
    }
}

Preprocessor::~Preprocessor() = default;

// Creates the name if it is new and gives it the next number; use lookup() where a mere question
// must not add names.
Preprocessor::NameEntry& Preprocessor::entry(const std::string& name)
{
    auto [it, inserted] = names.try_emplace(name);
    if (inserted)
        it->second.id = nextNameId++;
    return it->second;
}

// A result that isn't null doesn't mean that the name is a macro: keywords are in the table as
// well, so callers test `defined` too.
Preprocessor::NameEntry* Preprocessor::lookup(const std::string& name)
{
    auto it = names.find(name);
    return it == names.end() ? nullptr : &it->second;
}

// ---- diagnostics ----

Preprocessor::Source* Preprocessor::realSource() const
{
    return sources.empty() ? nullptr : sources.back().get();
}

// Writes the prefix of a message and returns the stream for its text, as in "a.s(12): error E1023:
// ". The line is the start of the current row, not the point the lexer has reached.
std::ostream& Preprocessor::locate(const char* form)
{
    std::ostream& out = diagnostics.stream;
    if (Source* s = realSource())
        out << s->name << "(" << s->rowLine << "): " << form << "1023: ";
    else
        out << "<no file>(0): " << form << "1023: ";
    return out;
}

std::ostream& Preprocessor::error()
{
    ++diagnostics.errors;
    return locate("error E");
}

std::ostream& Preprocessor::warning()
{
    // Tested first, so hidden warnings are neither counted nor turned into errors.
    if (!warningsShown)
        return discard;
    if (warningsAreErrors)
        return error();
    ++diagnostics.warnings;
    return locate("warning W");
}

std::ostream& Preprocessor::note()
{
    return locate("note N");
}

void Preprocessor::endMessage()
{
    std::ostream& out = diagnostics.stream;
    if (sources.size() > 1)
        out << ' ';
    for (size_t i = sources.size(); i-- > 1;) {
        const Source& outer = *sources[i - 1];
        out << "included from " << outer.name << "(" << outer.rowLine << "): ";
    }
    out << std::endl;
}

void Preprocessor::report(Severity severity, const std::string& message)
{
    std::ostream* out = nullptr;
    switch (severity) {
    case Severity::Error:
        out = &error();
        break;
    case Severity::Warning:
        out = &warning();
        break;
    case Severity::Note:
        out = &note();
        break;
    }
    // A hidden warning has written no prefix, so its text and include chain must be left out as
    // well.
    if (out == &discard)
        return;
    *out << message;
    endMessage();
}

// Prints the message and then throws in all cases, so code after a call isn't reached. Without an
// open source the program's name stands in for the position.
void Preprocessor::fatal(const std::string& message, int status)
{
    // The exceptions' own texts begin "fatal error: ", which the prefix already says.
    const std::string shown = message.rfind("fatal error: ", 0) == 0 ? message.substr(13) : message;
    if (Source* s = realSource())
        diagnostics.stream << s->name << "(" << s->rowLine << "): fatal: " << shown << std::endl;
    else
        diagnostics.stream << diagnostics.programName << ": fatal: " << shown << std::endl;
    throw PreprocessorFatal(message, status);
}

// ---- tokenizing ----

bool Preprocessor::lexRow(Source& source, PpRow& row, int& rowLine, bool reporting)
{
    // Reads one logical line, which may span several physical ones through splices and block
    // comments. A filled row ends in exactly one Newline token, even where the text lacks it;
    // false means that nothing was left to read.
    row.clear();
    Lexer lx(source.buffer, source.position, source.line);
    if (lx.current == EOF)
        return false;
    // Taken after the lexer is built, because its constructor may already have stepped over
    // splices and moved the line on.
    rowLine = source.line;
    const size_t rowStart = source.position;
    // In a skipped conditional branch the text needn't be well formed, so lexical complaints are
    // held back there.
    const bool quiet = !reporting || skipping();
    // After the assembler's own comment starts (";" or "//"), a lone quote is prose, as
    // in "; don't": it must not fail the build.
    bool inComment = false;
    bool space = false;
    for (;;) {
        // The limit covers the raw characters of the row, comments and splices included. rowLine
        // is set before throwing because the message is located by it and would otherwise point at
        // the preceding row.
        if (source.position - rowStart > inputBufferSize) {
            source.rowLine = rowLine;
            throw HException("fatal error: input buffer overflow");
        }
        const int c = lx.current;
        if (c == EOF) {
            if (source.missingFinalNewline && !quiet) {
                // Cleared so that the warning appears once per file.
                source.missingFinalNewline = false;
                source.rowLine = rowLine;
                report(Severity::Warning, "no newline at end of file");
            }
            row.push_back({ PpToken::Newline, space, "\n", 0 });
            return true;
        }
        if (c == '\n') {
            lx.next();
            row.push_back({ PpToken::Newline, space, "\n", 0 });
            return true;
        }
        if (isBlank(c)) {
            space = true;
            lx.next();
            continue;
        }
        // A block comment becomes a single space. The newlines inside are counted by next() but
        // don't end the row, so text after the comment still belongs to the line where it began.
        if (c == '/' && lx.peek() == '*') {
            lx.next();
            lx.next();
            for (;;) {
                if (lx.current == EOF) {
                    source.rowLine = rowLine;
                    if (!quiet)
                        report(Severity::Warning, "end of file inside comment");
                    source.missingFinalNewline = false;
                    break;
                }
                if (lx.current == '*' && lx.peek() == '/') {
                    lx.next();
                    lx.next();
                    break;
                }
                lx.next();
            }
            space = true;
            continue;
        }
        PpToken token;
        token.space = space;
        space = false;
        std::string& text = token.text;
        // The L is taken as a prefix only directly before a quote; otherwise it falls through and
        // starts an ordinary name.
        if (c == 'L' && (lx.peek() == '"' || lx.peek() == '\'')) {
            text += 'L';
            lx.next();
        }
        if (lx.current == '"' || lx.current == '\'') {
            const int quote = lx.current;
            const bool wide = !text.empty();
            token.kind = quote == '"' ? (wide ? PpToken::WideString : PpToken::String)
                                      : (wide ? PpToken::WideChar : PpToken::CharConst);
            text += static_cast<char>(quote);
            lx.next();
            for (;;) {
                if (lx.current == EOF) {
                    if (quiet || inComment)
                        break;
                    source.rowLine = rowLine;
                    fatal("end of file in string or character constant");
                }
                // The newline is left unread: the outer loop meets it next and ends the row with
                // it, so an unterminated string can't swallow the following line.
                if (lx.current == '\n') {
                    if (!quiet && !inComment) {
                        source.rowLine = rowLine;
                        report(Severity::Error, "unterminated string or character constant");
                    }
                    break;
                }
                // The character after a backslash is copied without being examined, so an escaped
                // quote doesn't close the string. At the end of input the loop goes round once
                // more and lets the tests above deal with it.
                if (lx.current == '\\') {
                    text += '\\';
                    lx.next();
                    if (lx.current == EOF || lx.current == '\n')
                        continue;
                    text += static_cast<char>(lx.current);
                    lx.next();
                    continue;
                }
                text += static_cast<char>(lx.current);
                if (lx.current == quote) {
                    lx.next();
                    break;
                }
                lx.next();
            }
        } else if (isNameStart(c)) {
            token.kind = PpToken::Name;
            while (isNameChar(lx.current)) {
                text += static_cast<char>(lx.current);
                lx.next();
            }
        } else if (isDigitChar(c) || (c == '.' && isDigitChar(lx.peek()))) {
            token.kind = PpToken::Number;
            for (;;) {
                const int d = lx.current;
                // A sign belongs to the number after an exponent letter, so 1e+5 is one token. The
                // rule looks only at the last character, which makes 0x1E+1 one token too, as C
                // preprocessing numbers do.
                if ((d == '+' || d == '-') && !text.empty()
                    && (text.back() == 'e' || text.back() == 'E' || text.back() == 'p'
                        || text.back() == 'P')) {
                    text += static_cast<char>(d);
                    lx.next();
                    continue;
                }
                if (!isNameChar(d) && d != '.')
                    break;
                text += static_cast<char>(d);
                lx.next();
            }
        } else {
            token.kind = PpToken::Punct;
            const int c2 = lx.peek();
            const int c3 = lx.peek2();
            bool done = false;
            // Longest match first: "<<=" has to be tried before "<<", and that before "<", or the
            // operator would break into pieces.
            for (const char* p : punctuators3) {
                if (c == p[0] && c2 == p[1] && c3 == p[2]) {
                    text = p;
                    lx.next();
                    lx.next();
                    lx.next();
                    done = true;
                    break;
                }
            }
            for (const char* p : punctuators2) {
                if (done)
                    break;
                if (c == p[0] && c2 == p[1]) {
                    text = p;
                    lx.next();
                    lx.next();
                    done = true;
                }
            }
            if (!done) {
                text = std::string(1, static_cast<char>(c));
                // strchr() would find a zero character at the end of the list, hence the second
                // test. Characters outside the list, such as '@', are kept as tokens of kind Other
                // and pass through.
                if (!std::strchr(punctuators1, c) || c == 0)
                    token.kind = PpToken::Other;
                lx.next();
            }
        }
        // Two slashes count only when they are adjacent, so "a / / b" starts no comment. The rest
        // of the row is still split into tokens and kept; just the complaints about quotes stop.
        if (token.is(";") || (token.is("/") && !token.space && !row.empty() && row.back().is("/")))
            inComment = true;
        row.push_back(std::move(token));
    }
}

// Splits a piece of text into tokens without reporting anything and drops the final Newline. True
// means that the text was exactly one row; empty text, or text that continues after its first
// newline, gives false.
bool Preprocessor::lexText(const std::string& text, PpRow& row)
{
    Source scratch;
    scratch.buffer = text;
    int line = 0;
    if (!lexRow(scratch, row, line, false))
        return false;
    // The row of one text ends at its first newline; anything after it is not part of it.
    const bool whole = scratch.position >= scratch.buffer.size();
    if (!row.empty() && row.back().kind == PpToken::Newline)
        row.pop_back();
    return whole;
}

bool Preprocessor::readRow(PpRow& row)
{
    Source& source = *sources.back();
    // A row that peekRow() has read ahead comes first; the source's position is already behind it.
    if (pendingRow) {
        row = std::move(*pendingRow);
        pendingRow.reset();
        source.rowLine = pendingLine;
        return true;
    }
    int line = 0;
    if (!lexRow(source, row, line))
        return false;
    source.rowLine = line;
    return true;
}

// Fetches a further row for something begun on an earlier one. It leaves rowLine alone, so
// messages and output keep the line where the text started.
bool Preprocessor::readContinuation(PpRow& row)
{
    if (pendingRow) {
        row = std::move(*pendingRow);
        pendingRow.reset();
        return true;
    }
    int line = 0;
    return lexRow(*sources.back(), row, line);
}

bool Preprocessor::peekRow(const PpRow*& row)
{
    if (!pendingRow) {
        PpRow next;
        int line = 0;
        Source& source = *sources.back();
        // lexRow() can change rowLine when it reports something, and looking ahead must not move
        // the current position.
        const int keep = source.rowLine;
        if (!lexRow(source, next, line))
            return false;
        source.rowLine = keep;
        pendingRow = std::move(next);
        pendingLine = line;
    }
    // Points into pendingRow, so the pointer holds only until the next read takes that row.
    row = &*pendingRow;
    return true;
}

// ---- files and the main loop ----

std::string Preprocessor::preprocessFile(const std::string& path)
{
    const std::string full = fullSourcePath(path);
    // Recorded before opening, so the list names the main file even when it can't be read.
    dependencyList.push_back(full);

    // Clears the per-run state on each way out, exceptions included, so that a failed run leaves
    // no open files or conditionals behind for the next one.
    struct Reset {
        Preprocessor& p;
        ~Reset()
        {
            p.sources.clear();
            p.conditionals.clear();
            p.pendingRow.reset();
        }
    } reset { *this };
    sources.clear();
    conditionals.clear();
    pendingRow.reset();

    std::string contents;
    if (!readWholeFile(path, contents))
        fatal("can't open input file '" + path + "'", 1);

    output.clear();
    outputName.clear();
    outputLine = 0;
    // Read once per run, so __DATE__ and __TIME__ keep the same value throughout. The formats
    // include the quotes, because both macros stand for string literals.
    std::time_t now = std::time(nullptr);
    char stamp[64];
    std::tm local {};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "\"%b %e %Y\"", &local);
    dateText = stamp;
    std::strftime(stamp, sizeof stamp, "\"%H:%M:%S\"", &local);
    timeText = stamp;

    try {
        pushFile(full, std::move(contents));
        processFile();
    } catch (const PreprocessorFatal&) {
        // Has already been printed by fatal(); passing it through one of the handlers below would
        // print it a second time.
        throw;
    } catch (const std::bad_alloc&) {
        // The output can be the largest block of memory, so it is released before fatal() needs
        // some for its message. The same path serves writeText() when outputLimit is reached.
        output.clear();
        output.shrink_to_fit();
        fatal("fatal error: out of memory");
    } catch (const HException& failure) {
        fatal(failure.message);
    }
    std::string result;
    result.swap(output);
    return result;
}

void Preprocessor::pushFile(const std::string& path, std::string contents)
{
    auto source = std::make_unique<Source>();
    source->name = path;
    source->directory = directoryOf(path);
    // An empty file isn't missing a newline.
    source->missingFinalNewline = !contents.empty() && contents.back() != '\n';
    source->buffer = std::move(contents);
    // Remembers how many conditionals were open on entry, so that this file can neither leave its
    // own open nor close those of its includer.
    source->conditionalDepth = conditionals.size();
    sources.push_back(std::move(source));
    writeMarker(1, path);
}

void Preprocessor::popFile()
{
    Source& ending = *sources.back();
    // Reported while the ending file is still on the stack, so the message carries its name.
    // Dropping the leftovers keeps them from affecting the includer.
    if (conditionals.size() > ending.conditionalDepth) {
        report(Severity::Error,
            sources.size() == 1 ? "unterminated #if/#ifdef/#ifndef"
                                : "unterminated conditional in #include");
        conditionals.resize(ending.conditionalDepth);
    }
    sources.pop_back();
    if (!sources.empty()) {
        const Source& outer = *sources.back();
        // The row with the #include has been read completely, so outer.line is already the line
        // after it.
        writeMarker(outer.line, outer.name);
    }
}

bool Preprocessor::skipping() const
{
    // Looking at the innermost conditional is enough, because outerSkipping carries the state of
    // the enclosing ones inwards.
    if (conditionals.empty())
        return false;
    const Conditional& c = conditionals.back();
    return c.outerSkipping || !c.active;
}

void Preprocessor::processFile()
{
    PpRow row;
    while (!sources.empty()) {
        // The data lines of a table or an image need no tokens of their own.
        if (!pendingRow && !skipping() && copyPlainLine())
            continue;
        if (!readRow(row)) {
            popFile();
            continue;
        }
        // Directives are handled in skipped text too, since nested #if and #endif must still be
        // counted to find the matching end.
        if (!row.empty() && row[0].is("#"))
            directive(row);
        else if (!skipping())
            textLine(row);
    }
}

// Copies a line made of names, numbers, dots, commas and blanks without building tokens. It
// changes neither the position nor the output until the whole line has qualified, so a false
// return lets readRow() start over at the same place.
bool Preprocessor::copyPlainLine()
{
    Source& source = *sources.back();
    const std::string& buffer = source.buffer;
    const size_t start = source.position;
    const size_t newline = buffer.find('\n', start);
    // A last line without its newline and an overlong line go to lexRow(), which reports them.
    if (newline == std::string::npos || newline - start > inputBufferSize)
        return false;
    std::string& text = plainText;
    text.clear();
    // Blanks before a token come out as one space, as the token's space flag makes them;
    // blanks before the end of the line are dropped.
    bool space = false;
    for (size_t i = start; i < newline;) {
        const int c = static_cast<unsigned char>(buffer[i]);
        if (isBlank(c)) {
            space = true;
            ++i;
            continue;
        }
        size_t end = i + 1;
        if (isNameStart(c)) {
            while (end < newline && isNameChar(static_cast<unsigned char>(buffer[end])))
                ++end;
            plainName.assign(buffer, i, end - i);
            const NameEntry* entry = lookup(plainName);
            // A macro needs expansion, so the line must take the long way. This covers __LINE__
            // and its kin, which are entered as defined.
            if (entry && entry->defined)
                return false;
        } else if (isDigitChar(c)
            || (c == '.' && end < newline
                && isDigitChar(static_cast<unsigned char>(buffer[end])))) {
            // A number runs on through name characters and dots (a sign after an exponent
            // letter is no character of such a line).
            while (end < newline
                && (isNameChar(static_cast<unsigned char>(buffer[end])) || buffer[end] == '.'))
                ++end;
        } else if (c != '.' && c != ',') {
            // Anything else ends the shortcut: quotes, operators, '#', ';', and also '?', '\' and
            // '/', so trigraphs, splices and comments can't slip through unprocessed.
            return false;
        }
        if (space)
            text += ' ';
        space = false;
        text.append(buffer, i, end - i);
        i = end;
    }
    source.rowLine = source.line;
    source.position = newline + 1;
    countLine(source.line);
    // A blank line writes nothing, but its number has been counted, so the next sync() makes up
    // for it.
    if (text.empty())
        return true;
    sync(source.rowLine, source.name);
    text += '\n';
    writeText(text);
    outputLine = source.rowLine;
    countLine(outputLine);
    return true;
}

void Preprocessor::textLine(PpRow& row)
{
    // Nothing is written for an empty row; sync() restores the gap when the next text arrives.
    if (row.size() == 1 && row[0].kind == PpToken::Newline)
        return;
    expandRow(row, 0, true);
    Source& source = *sources.back();
    sync(source.rowLine, source.name);
    std::string text;
    for (size_t i = 0; i < row.size() && row[i].kind != PpToken::Newline; ++i) {
        if (row[i].space)
            text += ' ';
        text += row[i].text;
    }
    text += '\n';
    writeText(text);
    outputLine = source.rowLine;
    countLine(outputLine);
}

// ---- output ----

void Preprocessor::writeText(const std::string& text)
{
    // Reports the limit as a memory failure, so that preprocessFile() handles both in one place.
    if (output.size() + text.size() > outputLimit)
        throw std::bad_alloc();
    output += text;
}

void Preprocessor::writeMarker(int line, const std::string& name)
{
    // A relative name is shown under the main file's directory. outputName keeps the name as
    // given, because sync() compares it with the source's own name.
    std::string shown = name;
    if (!isAbsoluteName(shown) && !sources.empty())
        shown = sources.front()->directory + shown;
    writeText("#line " + std::to_string(line) + " " + quoted(shown) + "\n");
    outputName = name;
    outputLine = line;
}

void Preprocessor::sync(int line, const std::string& name)
{
    if (name != outputName) {
        writeMarker(line, name);
        return;
    }
    if (line == outputLine)
        return;
    if (line > outputLine && line - outputLine <= 8) {
        writeText(std::string(static_cast<size_t>(line - outputLine), '\n'));
        outputLine = line;
        return;
    }
    writeMarker(line, name);
}

// ---- directives ----

void Preprocessor::directive(PpRow& row)
{
    // A '#' alone on its line is allowed and does nothing.
    if (row.size() < 2 || row[1].kind == PpToken::Newline)
        return;
    const PpToken& word = row[1];
    NameEntry* e = word.kind == PpToken::Name ? lookup(word.text) : nullptr;
    const int keyword = e ? e->keyword : KwNone;
    // A range test, so the conditional keywords must stay together between KwIf and KwEndif. They
    // are handled ahead of the skipping test because they decide when skipping ends.
    if (keyword >= KwIf && keyword <= KwEndif) {
        conditionalDirective(keyword, row);
        return;
    }
    if (skipping())
        return;
    switch (keyword) {
    case KwInclude:
        includeDirective(row);
        return;
    case KwDefine:
        defineDirective(row, 2);
        return;
    case KwUndef:
        undefDirective(row);
        return;
    case KwLine:
        lineDirective(row);
        return;
    case KwError:
        report(Severity::Error, "#error " + rowText(row, 2));
        return;
    case KwWarning:
        report(Severity::Warning, "#warning " + rowText(row, 2));
        return;
    case KwRemark:
        report(Severity::Note, "#remark " + rowText(row, 2));
        return;
    case KwPragma:
        return;
    case KwEval:
        // The result is discarded; what remains of the directive is whatever the evaluation itself
        // does or reports.
        evaluate(row, 2);
        return;
    default:
        break;
    }
    // Three cases: a word that is no keyword, a keyword that can't begin a directive, such as
    // "#defined", and something that isn't a name, such as "# 12".
    if (word.kind == PpToken::Name && keyword == KwNone)
        report(Severity::Error, "unknown preprocessor control '" + word.text + "'");
    else if (word.kind == PpToken::Name)
        report(Severity::Error, "bad syntax for control line");
    else
        report(Severity::Error, "bad control line");
}

void Preprocessor::conditionalDirective(int keyword, PpRow& row)
{
    auto onlyName = [&row]() {
        // Four tokens exactly: '#', the directive, the name and the newline.
        return row.size() == 4 && row[2].kind == PpToken::Name && row[3].kind == PpToken::Newline;
    };
    auto nothingAfter = [&row]() { return row.size() <= 2 || row[2].kind == PpToken::Newline; };
    switch (keyword) {
    case KwIf:
    case KwIfdef:
    case KwIfndef: {
        if (static_cast<int>(conditionals.size()) >= maxConditionals)
            fatal("too many nested #if controls");
        const bool outer = skipping();
        bool value = false;
        // Inside skipped text the condition isn't evaluated, so faulty or unknown expressions
        // there cause no messages.
        if (!outer) {
            if (keyword == KwIf) {
                value = evaluate(row, 2);
            } else if (!onlyName()) {
                report(Severity::Error, "syntax error in #ifdef/#ifndef");
            } else {
                NameEntry* e = lookup(row[2].text);
                const bool isDefined = e && e->defined;
                value = keyword == KwIfdef ? isDefined : !isDefined;
            }
        }
        // Pushed even after a syntax error, so that the matching #endif still finds its partner.
        // The value is then false, which lets an #else branch be used.
        conditionals.push_back({ outer, value, false, value });
        return;
    }
    case KwElif: {
        if (conditionals.empty()) {
            report(Severity::Error, "#elif with no #if");
            return;
        }
        Conditional& c = conditionals.back();
        if (c.inElse) {
            report(Severity::Error, "#elif after #else");
            return;
        }
        if (c.outerSkipping)
            return;
        // Once a branch has been used, later conditions aren't evaluated at all.
        if (c.taken) {
            c.active = false;
            return;
        }
        c.active = evaluate(row, 2);
        c.taken = c.active;
        return;
    }
    case KwElse: {
        if (conditionals.empty()) {
            report(Severity::Error, "#else with no #if");
            return;
        }
        Conditional& c = conditionals.back();
        if (c.inElse) {
            report(Severity::Error, "#else after #else");
            return;
        }
        c.inElse = true;
        if (!nothingAfter() && !c.outerSkipping)
            report(Severity::Error, "syntax error in #else");
        // `taken` gathers whether an earlier branch was used; #else is active only if none was. In
        // an outer skipped region `active` may become true, but outerSkipping still wins in
        // skipping().
        c.active = !c.taken;
        c.taken = true;
        return;
    }
    case KwEndif: {
        // The depth test stops an included file from closing a conditional that its includer
        // opened.
        if (conditionals.empty() || conditionals.size() <= sources.back()->conditionalDepth) {
            report(Severity::Error, "#endif with no #if");
            return;
        }
        if (!nothingAfter() && !conditionals.back().outerSkipping)
            report(Severity::Error, "syntax error in #endif");
        conditionals.pop_back();
        return;
    }
    default:
        return;
    }
}

void Preprocessor::includeDirective(PpRow& row)
{
    PpRow line(row.begin() + 2, row.end());
    // Recognises both header forms in a row of tokens and refuses anything that follows the name.
    // It changes `name` and `angle` only when it succeeds.
    auto headerName = [](const PpRow& tokens, std::string& name, bool& angle) {
        if (tokens.empty())
            return false;
        if (tokens[0].kind == PpToken::String && tokens.size() >= 1) {
            size_t end = 1;
            while (end < tokens.size() && tokens[end].kind != PpToken::Newline)
                ++end;
            if (end != 1 || tokens[0].text.size() < 2)
                return false;
            name = tokens[0].text.substr(1, tokens[0].text.size() - 2);
            angle = false;
            return true;
        }
        if (tokens[0].is("<")) {
            // The lexer has split an angle name into tokens, so it is put together again; blanks
            // inside shrink to one space.
            std::string text;
            size_t i = 1;
            for (; i < tokens.size() && tokens[i].kind != PpToken::Newline && !tokens[i].is(">");
                 ++i) {
                if (i > 1 && tokens[i].space)
                    text += ' ';
                text += tokens[i].text;
            }
            if (i >= tokens.size() || !tokens[i].is(">"))
                return false;
            if (i + 1 < tokens.size() && tokens[i + 1].kind != PpToken::Newline)
                return false;
            name = text;
            angle = true;
            return true;
        }
        return false;
    };
    std::string name;
    bool angle = false;
    // Tried as written first, so a part of a header name that is also a macro isn't replaced. Only
    // if that fails is the row expanded and read again, which allows #include NAME.
    if (!headerName(line, name, angle)) {
        expandRow(line, 0, false);
        if (!headerName(line, name, angle)) {
            report(Severity::Error, "syntax error in #include");
            return;
        }
    }
    if (name.size() > 255)
        name.resize(255);
    // Lets Windows-style names such as inc\a.h work, and matches directoryOf(), which looks for
    // forward slashes.
    std::replace(name.begin(), name.end(), '\\', '/');
    // The main file is on the stack too, so maxIncludeDepth files can be open beneath it; this
    // also ends a file that includes itself.
    if (static_cast<int>(sources.size()) > maxIncludeDepth)
        fatal("too many nested #include directives");

    std::vector<std::string> candidates;
    if (isAbsoluteName(name)) {
        candidates.push_back(name);
    } else {
        auto add = [&](const std::vector<std::string>& list) {
            for (const std::string& directory : list) {
                std::string candidate = directory;
                if (!candidate.empty() && candidate.back() != '/')
                    candidate += '/';
                candidates.push_back(candidate + name);
            }
        };
        if (angle) {
            // The system list is tried again last, so a header missing everywhere is
            // recorded under its system-directory name.
            add(systemIncludes);
            add(userIncludes);
            add(systemIncludes);
        } else {
            // The quoted form looks beside the file that contains the directive before trying the
            // lists.
            candidates.push_back(sources.back()->directory + name);
            add(userIncludes);
            add(systemIncludes);
        }
    }
    std::string lastTried = candidates.empty() ? name : candidates.back();
    for (const std::string& candidate : candidates) {
        std::string contents;
        // The first candidate that can be read wins. Its text is processed when control returns to
        // processFile(), which then finds it on top of the stack.
        if (readWholeFile(candidate, contents)) {
            const std::string full = fullSourcePath(candidate);
            dependencyList.push_back(full);
            pushFile(full, std::move(contents));
            return;
        }
    }
    // A missing header is still recorded, under the last place tried.
    dependencyList.push_back(fullSourcePath(lastTried));
    report(Severity::Error, "can't find include file " + name);
}

void Preprocessor::lineDirective(PpRow& row)
{
    PpRow line(row.begin() + 2, row.end());
    // Macros are expanded before the operands are checked, so both the number and the name may
    // come from macros.
    expandRow(line, 0, false);
    size_t count = 0;
    while (count < line.size() && line[count].kind != PpToken::Newline)
        ++count;
    if (count == 0 || count > 2 || line[0].kind != PpToken::Number
        || (count == 2 && line[1].kind != PpToken::String)) {
        report(Severity::Error, "syntax error in #line");
        return;
    }
    const std::string& digits = line[0].text;
    long value = 0;
    // The length is tested before converting: ten digits fit a 64-bit long, and the range test
    // then limits the value to an int. A hexadecimal number fails on its 'x', and 010 is read as
    // ten.
    bool good = !digits.empty() && digits.size() <= 10;
    for (char c : digits)
        good = good && c >= '0' && c <= '9';
    if (good) {
        value = std::stol(digits);
        good = value > 0 && value <= 2147483647L;
    }
    if (!good) {
        report(Severity::Error, "bad value for #line");
        return;
    }
    Source& source = *sources.back();
    source.line = static_cast<int>(value);
    if (count == 2) {
        const std::string& text = line[1].text;
        std::string name;
        for (size_t i = 1; i + 1 < text.size(); ++i) {
            // Removes the escapes, so "a\\b" names a\b. The bound keeps the closing quote from
            // being taken as an escaped character.
            if (text[i] == '\\' && i + 2 < text.size())
                ++i;
            name += text[i];
        }
        // Changes the name shown, not the directory, so quoted includes are still looked up beside
        // the real file.
        source.name = name;
    }
    // The next line carries the new position: make sure a marker says so.
    outputName.clear();
}
