/*
 * Turns macro definitions into stored token rows and replaces macro names in a row with their
 * expansions. Directives and command-line options are reduced to token rows and end in define, or
 * in undefDirective, which clears an entry. expandRow scans a row left to right, has
 * gatherArguments collect a call's arguments, and splices in what substitute builds, then scans
 * that result again. Each token carries the number of a hide set, the macro names it may no longer
 * expand to, and this is what stops recursive macros. expansionDepth and expansionWork are shared
 * by nested expandRow calls and bound the total effort.
 */
#include "tools/assembler/Preprocessor.h"
#include "tools/assembler/PreprocessorSource.h"

#include <algorithm>
#include <iterator>
#include <new>

namespace {

// Spacing before the first token is ignored, and spacing between later tokens counts: "a + b" and
// "a+b" differ. Hide sets are not compared.
bool sameReplacement(const PpRow& a, const PpRow& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].text != b[i].text || (i > 0 && a[i].space != b[i].space))
            return false;
    }
    return true;
}

bool isQuotedKind(PpToken::Kind kind)
{
    return kind == PpToken::String || kind == PpToken::CharConst || kind == PpToken::WideString
        || kind == PpToken::WideChar;
}

} // namespace

// ---- hide sets: sorted vectors of name ids, each distinct set stored once ----

int Preprocessor::internHideSet(std::vector<int> set)
{
    // Equal sets must share one id, because hideUnion and hideIntersect compare ids to skip work.
    // The vector has to arrive sorted and without duplicates, or the same set could be stored
    // twice.
    auto found = hideIndex.find(set);
    if (found != hideIndex.end())
        return found->second;
    // The id is the index the set is about to get, so it must be taken before push_back.
    const int id = static_cast<int>(hideSets.size());
    hideSets.push_back(set);
    hideIndex.emplace(std::move(set), id);
    return id;
}

bool Preprocessor::hideContains(int set, int id) const
{
    const std::vector<int>& names = hideSets[static_cast<size_t>(set)];
    return std::binary_search(names.begin(), names.end(), id);
}

// Returns the id of the set with one name added. The names are copied because stored sets are
// shared by many tokens and must not change.
int Preprocessor::hideWith(int set, int id)
{
    if (hideContains(set, id))
        return set;
    std::vector<int> names = hideSets[static_cast<size_t>(set)];
    // Inserting at the upper bound keeps the vector sorted, which binary_search in hideContains
    // depends on: adding 5 to {2, 9} gives {2, 5, 9}.
    names.insert(std::upper_bound(names.begin(), names.end(), id), id);
    return internHideSet(std::move(names));
}

int Preprocessor::hideUnion(int a, int b)
{
    // Id 0 stands for the empty set here and in hideIntersect, so a union with it is the other
    // operand.
    if (a == b || b == 0)
        return a;
    if (a == 0)
        return b;
    std::vector<int> names;
    // These references point into hideSets and must not be used after internHideSet, whose
    // push_back may move the stored vectors.
    const auto& x = hideSets[static_cast<size_t>(a)];
    const auto& y = hideSets[static_cast<size_t>(b)];
    std::set_union(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(names));
    return internHideSet(std::move(names));
}

int Preprocessor::hideIntersect(int a, int b)
{
    if (a == b)
        return a;
    if (a == 0 || b == 0)
        return 0;
    std::vector<int> names;
    const auto& x = hideSets[static_cast<size_t>(a)];
    const auto& y = hideSets[static_cast<size_t>(b)];
    std::set_intersection(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(names));
    return internHideSet(std::move(names));
}

// ---- definitions ----

void Preprocessor::define(
    const std::string& name, std::optional<std::vector<std::string>> parameters, PpRow replacement)
{
    NameEntry& e = entry(name);
    // An identical repeat is accepted silently. The parameters are compared as optionals, so a
    // macro with an empty parameter list differs from one with no list. After the error the new
    // definition still replaces the old one.
    if (e.defined && (e.parameters != parameters || !sameReplacement(e.replacement, replacement)))
        report(Severity::Error, "macro redefinition of " + name);
    e.defined = true;
    e.parameters = std::move(parameters);
    e.replacement = std::move(replacement);
}

// start is the index of the macro name: 0 for the row built from a command-line definition. An
// early return leaves an existing definition of the name untouched.
void Preprocessor::defineDirective(const PpRow& row, size_t start)
{
    size_t i = start;
    if (i >= row.size() || row[i].kind != PpToken::Name) {
        report(Severity::Error, "#define'd token is not a name");
        return;
    }
    const std::string name = row[i].text;
    if (NameEntry* e = lookup(name); e && e->builtin) {
        report(Severity::Error, "#define'd token '" + name + "' can't be redefined");
        return;
    }
    ++i;
    std::optional<std::vector<std::string>> parameters;
    // The parenthesis opens a parameter list only when it touches the name. "F(x) x" takes a
    // parameter, while "F (x)" has the body "(x)". An engaged but empty vector means a call needs
    // "()"; no value means a plain name.
    if (i < row.size() && row[i].is("(") && !row[i].space) {
        parameters.emplace();
        ++i;
        if (i < row.size() && row[i].is(")")) {
            ++i;
        } else {
            // Each pass needs a name and then a comma or a closing parenthesis, so "(a,)" fails on
            // the next pass, when no name follows the comma.
            for (;;) {
                if (i >= row.size() || row[i].kind != PpToken::Name) {
                    report(Severity::Error, "syntax error in macro parameters");
                    return;
                }
                const std::string& parameter = row[i].text;
                if (std::find(parameters->begin(), parameters->end(), parameter)
                    != parameters->end()) {
                    report(Severity::Error, "duplicate macro argument '" + parameter + "'");
                    return;
                }
                parameters->push_back(parameter);
                ++i;
                if (i < row.size() && row[i].is(",")) {
                    ++i;
                    continue;
                }
                if (i < row.size() && row[i].is(")")) {
                    ++i;
                    break;
                }
                report(Severity::Error, "syntax error in macro parameters");
                return;
            }
        }
    }
    PpRow replacement;
    // Stops at the newline or at the end of the row, so a row without a newline token works too.
    for (; i < row.size() && row[i].kind != PpToken::Newline; ++i) {
        PpToken t = row[i];
        t.hide = 0;
        replacement.push_back(std::move(t));
    }
    // The gap between name and body is not part of the body; expandRow later gives the first token
    // the spacing of the macro name it replaces.
    if (!replacement.empty())
        replacement.front().space = false;
    if (!replacement.empty() && (replacement.front().is("##") || replacement.back().is("##"))) {
        report(Severity::Error, "'##' occurs at border of replacement");
        if (replacement.back().is("##"))
            replacement.pop_back();
        // The row is tested again because a body of a single "##" has just become empty.
        if (!replacement.empty() && replacement.front().is("##"))
            replacement.erase(replacement.begin());
    }
    // Without a parameter list "#" is an ordinary token, so the check applies to macros with
    // parameters, even an empty list.
    if (parameters) {
        for (size_t k = 0; k < replacement.size(); ++k) {
            if (!replacement[k].is("#"))
                continue;
            const bool followed = k + 1 < replacement.size()
                && replacement[k + 1].kind == PpToken::Name
                && std::find(parameters->begin(), parameters->end(), replacement[k + 1].text)
                    != parameters->end();
            if (!followed) {
                report(Severity::Error, "'#' is not followed by a macro parameter");
                return;
            }
        }
    }
    define(name, std::move(parameters), std::move(replacement));
}

void Preprocessor::undefDirective(const PpRow& row)
{
    // The row must be exactly "#", "undef", the name and a newline; extra tokens after the name
    // are an error.
    if (row.size() != 4 || row[2].kind != PpToken::Name || row[3].kind != PpToken::Newline) {
        report(Severity::Error, "syntax error in #undef");
        return;
    }
    NameEntry* e = lookup(row[2].text);
    // Undefining an unknown name is silently accepted.
    if (!e)
        return;
    if (e->builtin) {
        report(Severity::Error, "#define'd token '" + row[2].text + "' can't be undefined");
        return;
    }
    // The entry itself stays and is just marked undefined, so expandRow has to test defined as
    // well as the lookup.
    e->defined = false;
    e->parameters.reset();
    e->replacement.clear();
}

void Preprocessor::defineFromCommandLine(const std::string& text, bool defining)
{
    auto nameStart = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; };
    auto nameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    size_t end = 0;
    if (!text.empty() && nameStart(text[0])) {
        end = 1;
        while (end < text.size() && nameChar(text[end]))
            ++end;
    }
    const std::string name = text.substr(0, end);
    const bool plainName = end > 0 && end == text.size();
    const bool withValue = end > 0 && defining && end < text.size() && text[end] == '=';
    // Accepts a bare name, or name=value when defining. "F(x)=1" is rejected, since the character
    // after the name is not "=", and so is a value when undefining.
    if (!plainName && !withValue)
        fatal("illegal -D or -U argument " + text);
    if (!defining) {
        // Builds the same four tokens that undefDirective expects from a source line.
        PpRow row { { PpToken::Punct, false, "#", 0 }, { PpToken::Name, false, "undef", 0 },
            { PpToken::Name, true, name, 0 }, { PpToken::Newline, false, "\n", 0 } };
        undefDirective(row);
        return;
    }
    PpRow row;
    // "N" is lexed as "N 1", "N=4" as "N 4", and "N=" gives an empty body. The space matters:
    // "N=(a)" becomes "N (a)", so the parenthesis starts the body and not a parameter list.
    lexText(name + " " + (plainName ? std::string("1") : text.substr(end + 1)), row);
    defineDirective(row, 0);
}

// ---- expansion ----

PpToken Preprocessor::builtinToken(const NameEntry& macro, const PpToken& at)
{
    PpToken t;
    t.space = at.space;
    t.hide = at.hide;
    // The line and file name come from realSource; without one they fall back to 0 and an empty
    // name.
    const Source* s = realSource();
    switch (macro.keyword) {
    case KwLineMacro:
        t.kind = PpToken::Number;
        t.text = std::to_string(s ? s->rowLine : 0);
        break;
    case KwFileMacro: {
        t.kind = PpToken::String;
        std::string quotedName = "\"";
        for (char c : s ? s->name : std::string()) {
            // Quotes and backslashes are escaped so that the name remains one valid string token.
            if (c == '"' || c == '\\')
                quotedName += '\\';
            quotedName += c;
        }
        t.text = quotedName + "\"";
        break;
    }
    case KwDateMacro:
        t.kind = PpToken::String;
        t.text = dateText;
        break;
    case KwTimeMacro:
        t.kind = PpToken::String;
        t.text = timeText;
        break;
    default:
        throw HException("preprocessor internal error: unknown internal macro");
    }
    return t;
}

PpToken Preprocessor::stringify(const PpRow& argument)
{
    std::string text = "\"";
    for (size_t i = 0; i < argument.size(); ++i) {
        const PpToken& t = argument[i];
        if (i > 0 && t.space)
            text += ' ';
        // Escapes are added just inside string and character tokens; elsewhere the text is copied
        // as it stands. The argument a "b" becomes "a \"b\"", with any run of white space reduced
        // to one space.
        if (isQuotedKind(t.kind)) {
            for (char c : t.text) {
                if (c == '"' || c == '\\')
                    text += '\\';
                text += c;
            }
        } else {
            text += t.text;
        }
    }
    text += '"';
    if (text.size() > static_cast<size_t>(maxStringified)) {
        report(Severity::Error, "stringified macro argument is too long");
        text.resize(maxStringified - 1);
        text += '"';
    }
    return { PpToken::String, false, text, 0 };
}

// open is the index of the "(". On success close is the index of the matching ")", and arguments
// holds one row more than there are top-level commas, so "()" yields one empty row. On failure,
// lines already read stay appended to row.
bool Preprocessor::gatherArguments(
    PpRow& row, size_t open, bool mayReadLines, std::vector<PpRow>& arguments, size_t& close)
{
    arguments.clear();
    PpRow current;
    int depth = 0;
    size_t k = open + 1;
    for (;;) {
        if (k >= row.size() || row[k].kind == PpToken::Newline) {
            PpRow next;
            // When mayReadLines is false the test stops before readContinuation, so no input line
            // is consumed.
            if (!mayReadLines || !readContinuation(next)) {
                report(Severity::Error, "end of file in macro argument list");
                return false;
            }
            // The newline inside the argument list is white space.
            if (k < row.size())
                row.erase(row.begin() + static_cast<std::ptrdiff_t>(k));
            if (!next.empty())
                next.front().space = true;
            row.insert(row.end(), std::make_move_iterator(next.begin()),
                std::make_move_iterator(next.end()));
            checkRow(row);
            continue;
        }
        const PpToken& t = row[k];
        if (t.is("(")) {
            ++depth;
        } else if (t.is(")")) {
            // Commas and parentheses inside nested parentheses belong to the argument: "(a,(b,c))"
            // gives the two arguments "a" and "(b,c)".
            if (depth == 0) {
                arguments.push_back(std::move(current));
                close = k;
                return true;
            }
            --depth;
        } else if (t.is(",") && depth == 0) {
            arguments.push_back(std::move(current));
            current.clear();
            // Checked after a comma, when one more argument is sure to follow, so exactly
            // maxArguments arguments are still accepted.
            if (static_cast<int>(arguments.size()) >= maxArguments)
                fatal("too many macro arguments");
            ++k;
            continue;
        }
        current.push_back(t);
        ++k;
    }
}

// An oversized row raises the same exception as real memory exhaustion, so callers see one kind of
// failure.
void Preprocessor::checkRow(const PpRow& row) const
{
    if (row.size() > rowLimit)
        throw std::bad_alloc();
}

// Builds the body with arguments filled in and adds hide to the tokens of the result. arguments
// must have one row per parameter, which expandRow checks before the call, because parameter
// indexes are used on it unchecked.
PpRow Preprocessor::substitute(
    const NameEntry& macro, const std::vector<PpRow>& arguments, int hide)
{
    const PpRow& body = macro.replacement;
    const std::vector<std::string>* parameters = macro.parameters ? &*macro.parameters : nullptr;
    auto parameterIndex = [parameters](const PpToken& t) -> int {
        if (!parameters || t.kind != PpToken::Name)
            return -1;
        auto it = std::find(parameters->begin(), parameters->end(), t.text);
        return it == parameters->end() ? -1 : static_cast<int>(it - parameters->begin());
    };
    // Holds each argument's expanded form, filled on first use, so "x + x" expands x once and a
    // parameter used just with "#" or "##" is not expanded.
    std::vector<std::optional<PpRow>> expanded(arguments.size());

    PpRow out;
    bool pasteNext = false;
    bool lastEmpty = false;
    auto append = [&](PpRow piece) {
        if (pasteNext) {
            pasteNext = false;
            // Pasting an empty argument leaves the left side as it is: with b empty, "a ## b ## c"
            // goes on to join a and c.
            if (piece.empty())
                return;
            // lastEmpty means the left operand was an empty argument. In "y x ## z" with x empty,
            // z must be appended and not glued to y.
            if (lastEmpty || out.empty()) {
                lastEmpty = false;
                out.insert(out.end(), std::make_move_iterator(piece.begin()),
                    std::make_move_iterator(piece.end()));
                return;
            }
            PpToken& left = out.back();
            const std::string joined = left.text + piece.front().text;
            PpRow retokenized;
            // The joined text must lex as exactly one token: "x" and "1" give "x1". Otherwise, as
            // with "+" and "a", both tokens are kept side by side without a space. Further tokens
            // of a longer piece follow unchanged.
            if (lexText(joined, retokenized) && retokenized.size() == 1) {
                retokenized[0].space = left.space;
                retokenized[0].hide = left.hide;
                left = std::move(retokenized[0]);
                out.insert(out.end(), std::make_move_iterator(piece.begin() + 1),
                    std::make_move_iterator(piece.end()));
            } else {
                report(Severity::Warning, "bad token " + joined + " produced by ##");
                piece.front().space = false;
                out.insert(out.end(), std::make_move_iterator(piece.begin()),
                    std::make_move_iterator(piece.end()));
            }
            return;
        }
        lastEmpty = piece.empty();
        out.insert(out.end(), std::make_move_iterator(piece.begin()),
            std::make_move_iterator(piece.end()));
    };

    for (size_t k = 0; k < body.size(); ++k) {
        const PpToken& t = body[k];
        // Just the body is searched for "##"; one that arrives inside an argument is copied as an
        // ordinary token.
        if (t.is("##")) {
            pasteNext = true;
            continue;
        }
        if (parameters && t.is("#") && k + 1 < body.size()) {
            const int p = parameterIndex(body[k + 1]);
            if (p >= 0) {
                PpToken s = stringify(arguments[static_cast<size_t>(p)]);
                s.space = t.space;
                append({ s });
                ++k;
                continue;
            }
        }
        const int p = parameterIndex(t);
        if (p < 0) {
            append({ t });
            continue;
        }
        // Operands of "##" are pasted as written, before macro expansion.
        const bool raw
            = (k + 1 < body.size() && body[k + 1].is("##")) || (k > 0 && body[k - 1].is("##"));
        PpRow piece;
        if (raw) {
            piece = arguments[static_cast<size_t>(p)];
        } else {
            auto& cached = expanded[static_cast<size_t>(p)];
            if (!cached) {
                PpRow copy = arguments[static_cast<size_t>(p)];
                charge(copy.size());
                // An argument is expanded as a row of its own and may not read further lines. This
                // is the recursion that expansionDepth counts.
                expandRow(copy, 0, false);
                cached = std::move(copy);
            }
            piece = *cached;
        }
        if (!piece.empty())
            piece.front().space = t.space;
        append(std::move(piece));
        checkRow(out);
    }
    // The union keeps names that argument tokens already hide; overwriting them could let a
    // blocked macro expand again.
    for (PpToken& token : out)
        token.hide = hideUnion(token.hide, hide);
    charge(out.size());
    return out;
}

// Counts tokens copied during one outermost expandRow call. The total can grow large while each
// single row stays under rowLimit.
void Preprocessor::charge(size_t tokens)
{
    expansionWork += tokens;
    if (expansionWork > workLimit)
        throw std::bad_alloc();
}

// Expands the row in place from start. mayReadLines lets a call continue on following lines.
void Preprocessor::expandRow(PpRow& row, size_t start, bool mayReadLines)
{
    // Arguments are expanded by recursion: bound its depth, and the work one line may
    // cause, so that no source can exhaust the stack or the memory.
    struct Depth {
        int& depth;
        explicit Depth(int& d)
            : depth(d)
        {
            ++depth;
        }
        // The destructor restores the count on every exit, including when an exception passes
        // through.
        ~Depth() { --depth; }
    } depth(expansionDepth);
    // Reset just for the outermost call, so nested argument expansions add to the same total.
    if (expansionDepth == 1)
        expansionWork = 0;
    if (expansionDepth > maxExpansionDepth)
        fatal("macro expansion nested too deeply");
    size_t i = start;
    while (i < row.size()) {
        const PpToken& t = row[i];
        if (t.kind != PpToken::Name) {
            ++i;
            continue;
        }
        NameEntry* m = lookup(t.text);
        if (!m || !m->defined || hideContains(t.hide, m->id)) {
            ++i;
            continue;
        }
        if (m->builtin) {
            row[i] = builtinToken(*m, t);
            ++i;
            continue;
        }
        // Copied now because later changes to row may invalidate t.
        const bool space = t.space;
        if (!m->parameters) {
            PpRow replacement = substitute(*m, {}, hideWith(t.hide, m->id));
            if (!replacement.empty())
                replacement.front().space = space;
            row.erase(row.begin() + static_cast<std::ptrdiff_t>(i));
            row.insert(row.begin() + static_cast<std::ptrdiff_t>(i),
                std::make_move_iterator(replacement.begin()),
                std::make_move_iterator(replacement.end()));
            checkRow(row);
            // i is not advanced, so the replacement is scanned next. With A defined as "A B", the
            // new A hides A and is skipped, then B is examined.
            continue;
        }
        size_t open = i + 1;
        if (mayReadLines && open < row.size() && row[open].kind == PpToken::Newline
            && open + 1 == row.size()) {
            // A call may put its "(" on the next line.
            const PpRow* next = nullptr;
            // The next line is peeked at first and read only if it starts with "(", so otherwise
            // it stays in the input.
            if (peekRow(next) && !next->empty() && next->front().is("(")) {
                PpRow taken;
                readContinuation(taken);
                // Dropping the newline puts the "(" at index open, where the test below looks for
                // it.
                row.pop_back();
                taken.front().space = true;
                row.insert(row.end(), std::make_move_iterator(taken.begin()),
                    std::make_move_iterator(taken.end()));
            }
        }
        // A macro with parameters that is not followed by "(" remains an ordinary name.
        if (open >= row.size() || !row[open].is("(")) {
            ++i;
            continue;
        }
        std::vector<PpRow> arguments;
        size_t close = 0;
        if (!gatherArguments(row, open, mayReadLines, arguments, close)) {
            ++i;
            continue;
        }
        const size_t expected = m->parameters->size();
        // "f()" arrives as one empty argument, which is right for one parameter but must be
        // dropped for none.
        if (expected == 0 && arguments.size() == 1 && arguments[0].empty())
            arguments.clear();
        if (arguments.size() != expected) {
            report(Severity::Error,
                "disagreement in number of macro arguments to '" + row[i].text + "'");
            ++i;
            continue;
        }
        // Just names hidden at both the macro name and the closing parenthesis carry over, plus
        // the macro itself: {A, B} and {B} for macro F give {B, F}.
        const int hide = hideWith(hideIntersect(row[i].hide, row[close].hide), m->id);
        PpRow replacement = substitute(*m, arguments, hide);
        if (!replacement.empty())
            replacement.front().space = space;
        // Removes the whole call, from the name through the ")", before the result takes its place
        // and is scanned again.
        row.erase(row.begin() + static_cast<std::ptrdiff_t>(i),
            row.begin() + static_cast<std::ptrdiff_t>(close + 1));
        row.insert(row.begin() + static_cast<std::ptrdiff_t>(i),
            std::make_move_iterator(replacement.begin()),
            std::make_move_iterator(replacement.end()));
        checkRow(row);
    }
}
