// Conditional assembly, repetition and macro definition.

#include "tools/assembler/AssemblerCore.h"

#include "objfmt/ZelkExpr.h"

#include <climits>

namespace {

// A LOOP record's counter starts here and drops by one at each closing line, so the body runs 100
// times at most.
constexpr int32_t loopPassLimit = 100;

// Pushes exactly one conditional entry whatever the condition turns out to be, so that the block's
// ENDIF has something to pop. A condition that is not constant is entered as skipping without the
// taken bit, just like a false one.
class HAsIfDirective : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        as.rejectLabel();
        int64_t value = 0;
        uint8_t entry = conditionalSkipping;
        if (!evaluateAbsolute(as.expressions.parseExpression(), value))
            as.error() << "absolute assemble-time constant needed for IF" << std::endl;
        else if (value != 0)
            entry = conditionalAssembling | conditionalTaken;
        as.pushConditional(entry);
    }
};

// IFDEF and IFNDEF in one class: the symbol table is asked once, and wantDefined says which answer
// opens the block.
class HAsIfDefDirective : public HAsParser {
public:
    HAsIfDefDirective(Assembler& assembler, bool wantDefined)
        : HAsParser(assembler)
        , wantDefined(wantDefined)
    {
    }
    void action() override
    {
        as.rejectLabel();
        if (as.reader.token() != TokenIdentifier) {
            as.error() << "identifier expected" << std::endl;
            // An entry is pushed even after the error; without it the block's ENDIF would close
            // the enclosing conditional instead.
            as.pushConditional(conditionalSkipping);
            return;
        }
        // A name counts as soon as it is in the table, also when only referenced.
        const bool known = as.module()->symbols.count(as.intern(as.reader.tokenText())) != 0;
        // For IFNDEF with a name not in the table, known and wantDefined are both false, so they
        // match and the block is assembled.
        as.pushConditional(
            known == wantDefined ? conditionalAssembling | conditionalTaken : conditionalSkipping);
        as.reader.nextToken(1);
    }

private:
    bool wantDefined;
};

// Replaces the top entry rather than adding one, so a whole IF chain takes one place on the stack.
// The taken bit is carried along: in IF 0, ELIF 1, ELIF 1 the entries are skipping, then
// assembling with taken, then skipping with taken, and only the second branch is assembled.
class HAsElifDirective : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        as.rejectLabel();
        if (as.conditionals.empty()) {
            as.error() << "no matching IF" << std::endl;
            as.skipRestOfLine();
            return;
        }
        if (as.conditionals.back().flags & conditionalElseSeen) {
            as.error() << "ELSE precedes ELIF" << std::endl;
            as.skipRestOfLine();
            return;
        }
        int64_t value = 0;
        const bool constant = evaluateAbsolute(as.expressions.parseExpression(), value);
        // The flags are copied out first, because pop_back destroys the entry they are read from.
        const uint8_t popped = as.conditionals.back().flags;
        as.conditionals.pop_back();
        uint8_t entry = conditionalSkipping;
        if (!constant)
            as.error() << "absolute assemble-time constant needed for ELIF" << std::endl;
        else if (popped & conditionalTaken)
            entry = conditionalSkipping | conditionalTaken;
        else if (value != 0)
            entry = conditionalAssembling | conditionalTaken;
        as.pushConditional(entry);
    }
};

// The new entry has the taken and else-seen bits set in either case. A later ELIF is refused by
// the second bit, and a further ELSE finds the first one and skips its lines.
class HAsElseDirective : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        as.rejectLabel();
        if (as.conditionals.empty()) {
            as.error() << "no matching IF" << std::endl;
            return;
        }
        const uint8_t popped = as.conditionals.back().flags;
        // A repeated ELSE is reported but still handled, which leaves the depth of the stack
        // unchanged for ENDIF.
        if (popped & conditionalElseSeen)
            as.error() << "multiple ELSE directives" << std::endl;
        as.conditionals.pop_back();
        as.pushConditional(popped & conditionalTaken
                ? conditionalElseSeen | conditionalTaken | conditionalSkipping
                : conditionalElseSeen | conditionalTaken | conditionalAssembling);
    }
};

class HAsEndifDirective : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        as.rejectLabel();
        if (as.conditionals.empty()) {
            as.error() << "no matching IF" << std::endl;
            return;
        }
        as.conditionals.pop_back();
        // The active flag is derived from the stack. After a pop without a push it has to be
        // worked out again, or the lines after ENDIF would keep the state of the closed block.
        as.updateActive();
    }
};

// LOOP and REPT: a counted or conditional repetition of the lines up to the matching end.
class HAsRepeatDirective : public HAsParser {
public:
    HAsRepeatDirective(Assembler& assembler, LoopRecord::Kind kind)
        : HAsParser(assembler)
        , kind(kind)
    {
    }
    // Reads the body as text, stores a record of the repetition and gives the text back to the
    // reader. The statement loop then assembles it, and the closing line runs HAsEndLoopDirective,
    // which decides on another pass.
    void action() override
    {
        as.defineLabel();
        as.rejectLabel();
        const char* name = kind == LoopRecord::Loop ? "LOOP" : "REPT";
        ZelkExpr* expression = as.expressions.parseExpression();
        int64_t value = 0;
        bool run = evaluateAbsolute(expression, value);
        if (!run)
            as.error() << "absolute assemble-time constant needed for " << name << std::endl;
        else if (kind == LoopRecord::Rept && value < 0) {
            // The count runs down to 0: a negative one would repeat almost without end.
            as.error() << "negative count for " << as.keyword << std::endl;
            run = false;
        } else if (kind == LoopRecord::Rept && value > INT32_MAX) {
            // Cut to 32 bits, 2^32 + 1 would repeat once.
            as.error() << "count out of range for " << as.keyword << std::endl;
            run = false;
        }
        as.skipRestOfLine();
        // Name and line are noted before the body is collected, since collecting moves the reader
        // on; the body is later replayed under this position.
        const std::string sourceName = as.reader.currentName();
        const int line = as.reader.currentLine();
        std::string body;
        // The body is taken off the input even when the count was bad or 0; otherwise its lines
        // would be assembled once as plain statements.
        if (!as.collectLoopBody(body)) {
            as.error() << (kind == LoopRecord::Loop ? "expected ENDLOOP" : "expected ENDR")
                       << std::endl;
            return;
        }
        // A LOOP whose condition is 0 at the start makes no pass at all, and no record is left on
        // the stack.
        if (!run || value == 0)
            return;
        LoopRecord record;
        record.sourceName = sourceName;
        record.line = line;
        record.kind = kind;
        if (kind == LoopRecord::Loop) {
            // The expression itself is kept, not its value, because the condition is evaluated
            // anew at the end of each pass.
            record.condition = expression;
            record.counter = loopPassLimit;
        } else {
            // The range check above has limited the value to 1 through INT32_MAX here, so the cast
            // loses nothing.
            record.counter = static_cast<int32_t>(value);
        }
        // Records nest by position: an inner repetition pushes its own at the back and removes it
        // again before the outer closing line is reached.
        as.loops.push_back(std::move(record));
        as.reader.pushText(body, sourceName, line);
    }

private:
    LoopRecord::Kind kind;
};

// REPTI and REPTC treat the body as a macro with one parameter and expand it once per item. With
// the items 1, 2 and 3, the expansion for 1 is pushed here, while 2 and 3 wait in the record for
// the closing line to fetch them.
class HAsReptIDirective : public HAsParser {
public:
    HAsReptIDirective(Assembler& assembler, bool perCharacter)
        : HAsParser(assembler)
        , perCharacter(perCharacter)
    {
    }
    void action() override
    {
        as.defineLabel();
        as.rejectLabel();
        const std::string sourceName = as.reader.currentName();
        const int line = as.reader.currentLine();
        std::string parameter;
        if (as.reader.token() != TokenIdentifier) {
            as.error() << "expected argument" << std::endl;
        } else {
            parameter = as.reader.tokenText();
            as.reader.nextToken(1);
        }
        as.skipBlanks();
        if (as.reader.token() != TokenComma) {
            as.error() << "expected comma" << std::endl;
            return;
        }
        auto macro = std::make_shared<AssemblerMacro>();
        macro->name = "ReptI";
        macro->fileName = sourceName;
        macro->line = line;
        macro->parameterCount = 1;
        // The items must be split off before the body is collected, as both are read from the same
        // input. perCharacter selects how splitItems divides the text.
        const std::vector<std::string> items
            = as.reader.splitItems(as.reader.restOfLine(), perCharacter);
        std::string body;
        if (!as.collectLoopBody(body)) {
            as.error() << "expected ENDR" << std::endl;
            return;
        }
        macro->body = as.reader.compileMacroBody(body, { parameter });
        // With no items the body has been read and is dropped; going on would call front() on an
        // empty vector.
        if (items.empty())
            return;
        LoopRecord record;
        record.sourceName = sourceName;
        record.line = line;
        record.kind = LoopRecord::ReptI;
        record.macro = macro;
        record.items.assign(items.begin() + 1, items.end());
        as.loops.push_back(std::move(record));
        as.reader.pushText(as.reader.instantiateMacro(*macro, items.front()), sourceName, line);
    }

private:
    bool perCharacter;
};

// Serves ENDLOOP and ENDR alike and goes by the kind of the newest record, not by the keyword. The
// record stays on the stack as long as another pass follows.
class HAsEndLoopDirective : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        as.rejectLabel();
        if (as.loops.empty()) {
            as.error() << "unexpected ENDLOOP" << std::endl;
            return;
        }
        LoopRecord& record = as.loops.back();
        bool again = false;
        switch (record.kind) {
        case LoopRecord::ReptI:
            if (!record.items.empty()) {
                // Copied, because pop_front destroys the string in the queue.
                const std::string item = record.items.front();
                record.items.pop_front();
                // This body has been read to its end: the next expansion takes its place.
                as.reader.replaceText(as.reader.instantiateMacro(*record.macro, item),
                    record.sourceName, record.line);
                // The record is kept even if that was the last item: the closing line of the last
                // expansion finds the queue empty and then removes it.
                return;
            }
            break;
        case LoopRecord::Loop: {
            --record.counter;
            int64_t value = 0;
            // The stored condition is left as it was parsed; each pass evaluates a copy of it.
            ZelkExpr* condition = as.expressions.copyExpression(record.condition);
            // A condition that can no longer be evaluated to a constant ends the loop as 0 does.
            const bool holds = evaluateAbsolute(condition, value) && value != 0;
            again = holds && record.counter != 0;
            if (holds && record.counter == 0)
                as.warning() << "LOOP stopped after " << loopPassLimit << " passes" << std::endl;
            break;
        }
        case LoopRecord::Rept:
            // The first pass has already run when this is reached. REPT 3 counts 3 to 2, to 1, to
            // 0, which rewinds twice and makes three passes.
            --record.counter;
            again = record.counter != 0;
            break;
        }
        if (again)
            as.reader.rewind(record.line);
        else
            as.loops.pop_back();
    }
};

// The macro's name is the statement's label, and the rest of the line lists its parameters. The
// definition is stored only when its end was found.
class HAsMacroDirective : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        if (!as.requireNameLabel())
            return;
        auto macro = std::make_shared<AssemblerMacro>();
        macro->name = as.pendingLabel->str();
        macro->fileName = as.reader.currentName();
        macro->line = as.reader.currentLine();
        as.skipBlanks();
        std::vector<std::string> parameters;
        if (as.reader.token() != TokenNewline && as.reader.token() != TokenEnd) {
            // The reader already stands on the first token of the list, so its text is put back in
            // front of the rest of the line.
            const std::string text = as.reader.tokenText() + as.reader.restOfLine();
            parameters = as.reader.splitItems(text, false);
        }
        std::string body;
        if (!as.collectMacroBody(body)) {
            as.error() << "expected ENDMACRO/ENDM" << std::endl;
            return;
        }
        macro->parameterCount = static_cast<int>(parameters.size());
        macro->body = as.reader.compileMacroBody(body, parameters);
        // A later definition under the same name takes the place of the earlier one.
        as.macros[macro->name] = macro;
    }
};

} // namespace

void registerControlFlowDirectives(Assembler& as)
{
    as.registerDirective(".MACRO", as.makeHandler<HAsMacroDirective>(), false);
    as.registerDirective(".LOOP", as.makeHandler<HAsRepeatDirective>(LoopRecord::Loop), false);
    // One object for both closing words, since the record tells it what is being closed.
    auto* endLoop = as.makeHandler<HAsEndLoopDirective>();
    as.registerDirective(".ENDLOOP", endLoop, false);
    as.registerDirective(".REPT", as.makeHandler<HAsRepeatDirective>(LoopRecord::Rept), false);
    as.registerDirective(".REPTI", as.makeHandler<HAsReptIDirective>(false), false);
    as.registerDirective(".REPTC", as.makeHandler<HAsReptIDirective>(true), false);
    as.registerDirective(".ENDR", endLoop, false);
    // Conditionals run inside skipped blocks too, so that nesting is counted there.
    as.registerDirective(".IF", as.makeHandler<HAsIfDirective>(), true);
    // The inner argument is wantDefined; the outer true makes the handler run in skipped blocks.
    as.registerDirective(".IFDEF", as.makeHandler<HAsIfDefDirective>(true), true);
    as.registerDirective(".IFNDEF", as.makeHandler<HAsIfDefDirective>(false), true);
    auto* elif = as.makeHandler<HAsElifDirective>();
    as.registerDirective(".ELIF", elif, true);
    as.registerDirective(".ELSEIF", elif, true);
    as.registerDirective(".ELSE", as.makeHandler<HAsElseDirective>(), true);
    as.registerDirective(".ENDIF", as.makeHandler<HAsEndifDirective>(), true);
}
