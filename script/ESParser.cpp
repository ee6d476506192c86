// The recursive-descent parser: source text to a tree of ESNode records.
#include "script/ESCode.h"
#include "script/ESCompiler.h"
#include "script/ESContext.h"

namespace {
// Nesting of statements and expressions that the parser follows by recursion; beyond
// it the native stack could run out, so such a text is refused like a call that no
// longer fits the machine's stack.
constexpr int maximumNesting = 400;
} // namespace

// The tree links its records by raw pointers, so `nodes` has to be a container that leaves its
// elements in place while it grows. The other overloads all end here.
ESNode* ESCompiler::node(int kind, int ln)
{
    nodes.emplace_back();
    ESNode* n = &nodes.back();
    n->kind = kind;
    n->line = ln;
    return n;
}

// The type of the second argument picks the overload: an int is a line, a double goes to `number`.
// The node takes the scanner's current line, so one made after its operands carries the line of
// the last token read, peeked ones included.
ESNode* ESCompiler::node(int kind, double number)
{
    ESNode* n = node(kind, line);
    n->number = number;
    return n;
}

// An unnamed function expression also comes here, since its null name still has the type ESAtom*;
// `atom` is then null.
ESNode* ESCompiler::node(int kind, ESAtom* atom)
{
    ESNode* n = node(kind, line);
    n->atom = atom;
    return n;
}

// Operands left out are null. A fourth one, such as the body of a `for` loop, is put into kids[3]
// by the caller.
ESNode* ESCompiler::node(int kind, ESNode* k0, ESNode* k1, ESNode* k2)
{
    ESNode* n = node(kind, line);
    n->kids[0] = k0;
    n->kids[1] = k1;
    n->kids[2] = k2;
    return n;
}

// The counter rises before the test, so 400 open levels pass and the 401st throws. Every call
// needs its leaveNesting on the normal way out; otherwise statements standing side by side would
// add up like nested ones.
void ESCompiler::enterNesting()
{
    if (++nesting > maximumNesting)
        stackTooSmall();
}

void ESCompiler::stackTooSmall()
{
    throw ESFatalError("virtual machine stack too small");
}

// One token of lookahead: it waits in `pushedBack`, where -1 means empty, until nextToken hands it
// out, so repeated peeks see the same token. `tokenValue` and `newlineFlag` then already belong to
// the peeked token, which is why callers fetch the atom of a name before they peek again.
int ESCompiler::peekToken()
{
    if (pushedBack == -1)
        pushedBack = nextToken();
    return pushedBack;
}

void ESCompiler::expect(int token)
{
    const int t = nextToken();
    if (t != token)
        syntaxError(QStringLiteral("expected ") + tokenName(token) + QStringLiteral(" found ")
            + tokenName(t));
}

void ESCompiler::expectSemicolon()
{
    const int t = peekToken();
    if (t == ';') {
        nextToken();
        return;
    }
    // The semicolon may be left out before '}', at the end of the text, or when a line break
    // precedes the next token. That token stays unread, because it closes the block or begins the
    // next statement.
    if (t == '}' || t == TokenEnd || newlineFlag)
        return;
    // The token is known not to be ';' here, so this call serves to report the error in the usual
    // wording.
    expect(';');
}

// Function declarations gather in a chain of their own that is placed before the other statements,
// so in `f(); function f() {}` the assignment of f precedes the call. Both chains lean left: `a;
// b` gives ;(;(null, a), b). Either kid may be null, because the first link has no predecessor and
// an empty statement has no node.
ESNode* ESCompiler::parseStatements(int endToken)
{
    ESNode* functions = nullptr;
    ESNode* others = nullptr;
    for (;;) {
        const int t = peekToken();
        // Stopping at the end of the text keeps an unclosed block from looping; the expect in
        // parseBlock then reports the missing brace.
        if (t == endToken || t == TokenEnd)
            break;
        if (t == TokenFunction) {
            nextToken();
            ESNode* f = parseFunction(false);
            // Only a declaration directly in a statement list is moved to the front. One that is
            // the whole body of an `if` goes through parseStatement to parsePrimary and is treated
            // as a function expression.
            ESNode* assign = node('=', node(TokenIdentifier, f->atom), f);
            functions = node(';', functions, assign);
        } else {
            ESNode* s = parseStatement();
            others = node(';', others, s);
        }
    }
    return node(';', functions, others);
}

ESNode* ESCompiler::parseBlock()
{
    expect('{');
    ESNode* s = parseStatements('}');
    expect('}');
    return s;
}

// Looks at the raw characters because the identifier itself already occupies the one token of
// lookahead. `position` must therefore stand just behind the identifier, so call this only while
// that is the peeked token. A line break or a comment before the colon makes the answer false.
bool ESCompiler::nextIsLabel()
{
    int p = position;
    while (p < length) {
        const ushort c = source[p].unicode();
        if (c == 9 || c == 11 || c == 12 || c == 32)
            ++p;
        else
            return c == ':';
    }
    return false;
}

ESNode* ESCompiler::parseStatement()
{
    enterNesting();
    ESNode* result = nullptr;
    const int t = peekToken();
    switch (t) {
    case ';':
        nextToken();
        break;
    case '{':
        result = parseBlock();
        break;
    case TokenVar:
        nextToken();
        // A declaration is a statement: its initialisers are not the completion value,
        // so "var a = 3" as the last statement of a program answers undefined.
        result = node(';', parseVarList(), nullptr);
        expectSemicolon();
        break;
    case TokenIf: {
        nextToken();
        expect('(');
        ESNode* condition = parseExpression();
        expect(')');
        ESNode* thenPart = parseStatement();
        ESNode* elsePart = nullptr;
        // The innermost open `if` peeks first and so gets the `else`: in `if (a) if (b) x; else
        // y;` the branch y belongs to b.
        if (peekToken() == TokenElse) {
            nextToken();
            elsePart = parseStatement();
        }
        result = node(TokenIf, condition, thenPart, elsePart);
        break;
    }
    case TokenWhile: {
        nextToken();
        expect('(');
        ESNode* condition = parseExpression();
        expect(')');
        // The depth covers the body alone; the condition is parsed at the depth of the surrounding
        // code.
        ++loopDepth;
        ESNode* body = parseStatement();
        --loopDepth;
        result = node(TokenWhile, condition, body);
        break;
    }
    case TokenDo: {
        nextToken();
        ++loopDepth;
        // The body must be in braces here, unlike that of `while`. No semicolon is asked for after
        // the closing parenthesis either, so one written there is read as an empty statement of
        // its own.
        ESNode* body = parseBlock();
        --loopDepth;
        expect(TokenWhile);
        expect('(');
        ESNode* condition = parseExpression();
        expect(')');
        result = node(TokenDo, body, condition);
        break;
    }
    case TokenFor:
        result = parseForStatement();
        break;
    case TokenBreak:
    case TokenContinue: {
        nextToken();
        // Made before the next peek, so that the node keeps the line of the keyword even if the
        // following token stands on a later line.
        result = node(t, line);
        if (peekToken() == TokenIdentifier) {
            nextToken();
            result->atom = ESContext::atomAt(uint32_t(tokenValue));
        }
        expectSemicolon();
        break;
    }
    case TokenWith: {
        nextToken();
        expect('(');
        ESNode* object = parseExpression();
        expect(')');
        ++withDepth;
        ESNode* body = parseStatement();
        --withDepth;
        result = node(TokenWith, object, body);
        break;
    }
    case TokenReturn: {
        nextToken();
        ESNode* value = nullptr;
        const int next = peekToken();
        // A line break after `return` ends the statement: with 5 on the next line, the return has
        // no value and 5 becomes a separate statement.
        if (!(next == ';' || next == '}' || next == TokenEnd || newlineFlag))
            value = parseExpression();
        expectSemicolon();
        if (functionDepth == 0)
            syntaxError(tokenName(TokenReturn) + QStringLiteral(" not in a function"));
        result = node(TokenReturn, value);
        break;
    }
    case TokenSwitch:
        result = parseSwitchStatement();
        break;
    case TokenThrow: {
        nextToken();
        ESNode* value = parseExpression();
        expectSemicolon();
        result = node(TokenThrow, value);
        break;
    }
    case TokenTry:
        result = parseTryStatement();
        break;
    default:
        // The labelled statement may itself be labelled: `a: b: x;` gives a label node for a
        // around one for b.
        if (t == TokenIdentifier && nextIsLabel()) {
            nextToken();
            ESAtom* label = ESContext::atomAt(uint32_t(tokenValue));
            expect(':');
            ESNode* statement = parseStatement();
            result = node(NodeLabel, label);
            result->kids[0] = statement;
            break;
        }
        result = parseExpression();
        expectSemicolon();
        break;
    }
    leaveNesting();
    return result;
}

// Which kind of loop this is shows only after the first part. binaryLevel does not list `in` as an
// operator, so in `for (x in o)` the first expression ends at x and the peek finds TokenIn. Adding
// `in` there would swallow the whole header as one expression.
ESNode* ESCompiler::parseForStatement()
{
    nextToken();
    expect('(');
    ESNode* init = nullptr;
    if (peekToken() == TokenVar) {
        nextToken();
        init = parseVarList();
        // parseVarList answers a ',' node only for two or more declarations, so the kind alone
        // tells `var a, b` from `var a` or `var a = 1`.
        if (peekToken() == TokenIn && init->kind == ',')
            syntaxError(QStringLiteral("too many variables in for-in expression"));
    } else {
        init = parseOptionalExpression();
    }
    ESNode* result;
    if (peekToken() == TokenIn) {
        nextToken();
        ESNode* object = parseExpression();
        expect(')');
        ++loopDepth;
        ESNode* body = parseStatement();
        --loopDepth;
        result = node(NodeForIn, init, object);
        // kids[2] stays null for this kind; the body sits in kids[3] as it does for the other
        // `for` loop, so both can be read alike.
        result->kids[3] = body;
    } else {
        expect(';');
        ESNode* condition = parseOptionalExpression();
        expect(';');
        ESNode* update = parseOptionalExpression();
        expect(')');
        ++loopDepth;
        ESNode* body = parseStatement();
        --loopDepth;
        result = node(TokenFor, init, condition, update);
        result->kids[3] = body;
    }
    return result;
}

// Clauses are linked backwards: kids[0] of each is the clause before it, kids[1] its test and
// kids[2] its body. For `case 1: a; case 2: b;` the switch node refers to case 2, which leads to
// case 1, so whoever needs source order must turn the chain round. The default clause stays in
// that chain, which keeps its place for falling through, and is also given separately.
ESNode* ESCompiler::parseSwitchStatement()
{
    nextToken();
    expect('(');
    ESNode* discriminant = parseExpression();
    expect(')');
    expect('{');
    ESNode* last = nullptr;
    ESNode* defaultClause = nullptr;
    while (peekToken() != '}') {
        const int t = nextToken();
        ESNode* clause;
        if (t == TokenCase) {
            ESNode* test = parseExpression();
            expect(':');
            clause = node(TokenCase, last, test);
        } else if (t == TokenDefault) {
            if (defaultClause)
                syntaxError(QStringLiteral("default case already defined"));
            expect(':');
            clause = node(TokenDefault, last);
            defaultClause = clause;
        } else {
            // Relies on syntaxError not returning, as `clause` has no value on this path.
            syntaxError(QStringLiteral("expected 'case' or 'default' but found '") + tokenName(t)
                + QStringLiteral("'"));
        }
        ESNode* body = nullptr;
        for (;;) {
            const int n = peekToken();
            // The end of the text also ends the body; the outer loop then reads it as neither
            // `case` nor `default` and reports the error.
            if (n == '}' || n == TokenCase || n == TokenDefault || n == TokenEnd)
                break;
            body = node(';', body, parseStatement());
        }
        clause->kids[2] = body;
        last = clause;
    }
    expect('}');
    return node(TokenSwitch, discriminant, defaultClause, last);
}

ESNode* ESCompiler::parseTryStatement()
{
    nextToken();
    ESNode* block = parseBlock();
    ESAtom* name = nullptr;
    ESNode* catchBlock = nullptr;
    ESNode* finallyBlock = nullptr;
    bool hasCatch = false;
    bool hasFinally = false;
    if (peekToken() == TokenCatch) {
        nextToken();
        expect('(');
        expect(TokenIdentifier);
        // The name is only kept on the node. It does not go through declare, so it adds no
        // variable to the function around it.
        name = ESContext::atomAt(uint32_t(tokenValue));
        expect(')');
        // Functions made inside the catch block see its name through their scope chain.
        ++withDepth;
        catchBlock = parseBlock();
        --withDepth;
        hasCatch = true;
    }
    if (peekToken() == TokenFinally) {
        nextToken();
        finallyBlock = parseBlock();
        hasFinally = true;
    }
    if (!hasCatch && !hasFinally)
        syntaxError(QStringLiteral("'catch' or 'finally' clause expected after 'try'"));
    const int kind = hasCatch ? (hasFinally ? NodeTryCatchFinally : NodeTryCatch) : NodeTryFinally;
    ESNode* result = node(kind, block, catchBlock, finallyBlock);
    result->atom = name;
    return result;
}

// Parses from the name to the closing brace, with the surrounding function and code saved in
// `functionScopes` meanwhile. What depends on the surroundings (declaring the name, `enclosing`,
// the flag in `number`) has to be done before currentCode and currentFunction are switched.
ESNode* ESCompiler::parseFunction(bool isExpression)
{
    functionScopes.push_back(Scope { currentFunction, currentCode });
    ESAtom* name = nullptr;
    if (!isExpression) {
        expect(TokenIdentifier);
        name = ESContext::atomAt(uint32_t(tokenValue));
    } else if (peekToken() == TokenIdentifier) {
        nextToken();
        name = ESContext::atomAt(uint32_t(tokenValue));
    }
    // currentCode is still the enclosing one, so the name becomes a variable there, for a named
    // function expression as much as for a declaration.
    if (name)
        declare(name, 0, true);
    expect('(');
    ESCode* code = context->adoptCode(new ESCode);
    ESNode* function = node(TokenFunction, name);
    function->functionIndex = 0;
    function->enclosing = currentFunction;
    function->code = code;
    // Made inside a with body or a catch block (its own or an enclosing function's):
    // names it cannot place go through its scope chain.
    function->number
        = (withDepth > 0 || (currentFunction && currentFunction->number != 0.0)) ? 1.0 : 0.0;
    currentCode = code;
    currentFunction = function;
    const int savedWithDepth = withDepth;
    // The flag just stored already carries the outer depth inward, and functions nested in this
    // one inherit it through currentFunction. The count therefore starts afresh for the body and
    // is put back afterwards.
    withDepth = 0;
    if (peekToken() != ')') {
        for (;;) {
            expect(TokenIdentifier);
            // Parameters are declared before the body is parsed, so they take the first entries of
            // `variables`, in the order of the arguments.
            declare(ESContext::atomAt(uint32_t(tokenValue)), ESDontDelete | ESParameter, true);
            if (peekToken() != ',')
                break;
            nextToken();
        }
    }
    expect(')');
    ++functionDepth;
    enterNesting();
    expect('{');
    function->kids[0] = parseStatements('}');
    expect('}');
    leaveNesting();
    --functionDepth;
    withDepth = savedWithDepth;
    currentFunction = functionScopes.back().function;
    currentCode = functionScopes.back().code;
    functionScopes.pop_back();
    // Appended after the body, so inner functions come first: with b declared inside a, the list
    // gets b and then a.
    functionsToCompile.push_back(function);
    return function;
}

ESNode* ESCompiler::parseVarList()
{
    std::vector<ESNode*> declarations;
    for (;;) {
        expect(TokenIdentifier);
        ESAtom* name = ESContext::atomAt(uint32_t(tokenValue));
        // A repeated `var a`, or one that names a parameter, keeps the entry that exists, since
        // renameDuplicate is false.
        declare(name, ESDontEnum | ESDontDelete, false);
        ESNode* declaration = node(TokenIdentifier, name);
        if (peekToken() == '=') {
            nextToken();
            declaration = node('=', declaration, parseAssignment());
        }
        declarations.push_back(declaration);
        if (peekToken() != ',')
            break;
        nextToken();
    }
    ESNode* list = declarations.back();
    // Builds the list from the end, leaning right: for `a, b, c` it starts with c, makes ,(b, c)
    // at i = 1 and ,(a, ,(b, c)) at i = 0. A single declaration is returned without a ',' node.
    for (size_t i = declarations.size() - 1; i-- > 0;)
        list = node(',', declarations[i], list);
    return list;
}

// Enters a name in the variables of the code being parsed. Outside functions it also becomes a
// property of the global object during parsing, before the program runs; a property already there
// keeps its value. Bit 8 is ESParameter and decides which of the two counts grows.
void ESCompiler::declare(ESAtom* name, int attributes, bool renameDuplicate)
{
    if (!currentFunction) {
        ESObject* global = context->globalObject;
        if (!global->findSlot(name))
            global->appendSlot(name, uint32_t(attributes), ESValue());
    } else if (attributes & 8) {
        ++currentCode->parameterCount;
    } else {
        ++currentCode->localCount;
    }
    for (ESSlot& slot : currentCode->variables) {
        if (slot.atom == name) {
            if (!renameDuplicate)
                return;
            // The old entry keeps its position under a temporary name and the new one takes over
            // the real name. In `function f(a, a)` the first argument still fills the first entry,
            // while a finds the second.
            slot.atom = newTempName();
            break;
        }
    }
    currentCode->variables.push_back(ESSlot { name, uint32_t(attributes), ESValue() });
}

// Leans left, `a, b, c` giving ,(,(a, b), c), unlike the right-leaning lists of parseVarList and
// parseArguments.
ESNode* ESCompiler::parseExpression()
{
    ESNode* left = parseAssignment();
    while (peekToken() == ',') {
        nextToken();
        left = node(',', left, parseAssignment());
    }
    return left;
}

// Answers null for a part of a `for` header left empty; `for (;;)` has three of them.
ESNode* ESCompiler::parseOptionalExpression()
{
    const int t = peekToken();
    if (t == ';' || t == ')')
        return nullptr;
    return parseExpression();
}

// The right side recurses into this method, so `a = b = 3` groups as =(a, =(b, 3)). The range test
// needs the compound assignment tokens to be numbered without a gap or a foreign token between
// TokenAndAssign and TokenModAssign.
ESNode* ESCompiler::parseAssignment()
{
    enterNesting();
    ESNode* left = parseConditional();
    const int t = peekToken();
    if (t == '=' || (t >= TokenAndAssign && t <= TokenModAssign)) {
        nextToken();
        left = node(t, left, parseAssignment());
    }
    leaveNesting();
    return left;
}

// Both branches are full assignments, so `a ? b : c ? d : e` nests the second test in the last
// branch.
ESNode* ESCompiler::parseConditional()
{
    ESNode* condition = parseLogicalOr();
    if (peekToken() != '?')
        return condition;
    nextToken();
    ESNode* first = parseAssignment();
    expect(':');
    ESNode* second = parseAssignment();
    return node('?', condition, first, second);
}

// Takes whole `&&` chains as operands, so `a || b && c` becomes ||(a, &&(b, c)).
ESNode* ESCompiler::parseLogicalOr()
{
    ESNode* left = parseLogicalAnd();
    while (peekToken() == TokenOrOr) {
        nextToken();
        left = node(TokenOrOr, left, parseLogicalAnd());
    }
    return left;
}

ESNode* ESCompiler::parseLogicalAnd()
{
    ESNode* left = parseBinary(0);
    while (peekToken() == TokenAndAnd) {
        nextToken();
        left = node(TokenAndAnd, left, parseBinary(0));
    }
    return left;
}

namespace {
// A higher level binds tighter. With -1 for any other token, parseBinary stops in front of it and
// leaves it to its caller.
int binaryLevel(int token)
{
    switch (token) {
    case '|':
        return 0;
    case '^':
        return 1;
    case '&':
        return 2;
    case TokenEq:
    case TokenNe:
        return 3;
    case '<':
    case '>':
    case TokenLe:
    case TokenGe:
        return 4;
    case TokenShl:
    case TokenShr:
    case TokenUShr:
        return 5;
    case '+':
    case '-':
        return 6;
    case '*':
    case '/':
    case '%':
        return 7;
    default:
        return -1;
    }
}
} // namespace

// Precedence climbing: takes operators of at least the given level. The operand on the right is
// parsed one level higher, which makes equal operators group from the left. In `a - b * c` the
// right side runs at level 7 and takes b * c; in `a - b - c` it stops at the second '-', level 6,
// and the loop goes on with (a - b) on the left.
ESNode* ESCompiler::parseBinary(int level)
{
    ESNode* left = parseUnary();
    for (;;) {
        const int t = peekToken();
        const int k = binaryLevel(t);
        if (k < 0 || k < level)
            return left;
        nextToken();
        enterNesting();
        ESNode* right = parseBinary(k + 1);
        leaveNesting();
        left = node(t, left, right);
    }
}

ESNode* ESCompiler::parseUnary()
{
    const int t = peekToken();
    switch (t) {
    case TokenDelete:
    case TokenVoid:
    case TokenTypeof:
    case TokenIncrement:
    case TokenDecrement:
    case '+':
    case '-':
    case '~':
    case '!': {
        nextToken();
        enterNesting();
        ESNode* operand = parseUnary();
        leaveNesting();
        // The sign operators get kinds of their own, because '-' and '+' as node kinds stand for
        // the binary operators.
        const int kind = t == '-' ? NodeNegate : (t == '+' ? NodePlus : t);
        return node(kind, operand);
    }
    default:
        return parsePostfix();
    }
}

ESNode* ESCompiler::parsePostfix()
{
    ESNode* operand = parseMember();
    const int t = peekToken();
    // After a line break `++` belongs to what follows: a on one line and ++b on the next are two
    // statements.
    if ((t == TokenIncrement || t == TokenDecrement) && !newlineFlag) {
        nextToken();
        return node(t == TokenIncrement ? NodePostIncrement : NodePostDecrement, operand);
    }
    return operand;
}

ESNode* ESCompiler::parseMember()
{
    if (peekToken() == TokenNew) {
        nextToken();
        enterNesting();
        // The call parentheses are taken by the inner parseMember, so `new F(1)` is a TokenNew
        // node around a NodeCall, while `new F` wraps the plain name.
        ESNode* constructor = parseMember();
        leaveNesting();
        return node(TokenNew, constructor);
    }
    ESNode* expression = parsePrimary();
    for (;;) {
        const int t = peekToken();
        if (t == '(') {
            ESNode* arguments = parseArguments();
            expression = node(NodeCall, expression, arguments);
        } else if (t == '.') {
            nextToken();
            expect(TokenIdentifier);
            ESNode* name = node(TokenIdentifier, ESContext::atomAt(uint32_t(tokenValue)));
            expression = node('.', expression, name);
        } else if (t == '[') {
            nextToken();
            enterNesting();
            ESNode* key = parseExpression();
            leaveNesting();
            expect(']');
            // A constant key is turned into a named access, so `a["b"]` gives the same tree as
            // `a.b`.
            if (key->kind == TokenString) {
                expression = node('.', expression, node(TokenIdentifier, key->atom));
            } else if (key->kind == TokenNumber) {
                // A number node holds an index into the number table of the current code, not the
                // value itself. The value's script text becomes the name, so `a[1.50]` and
                // `a[1.5]` both ask for "1.5".
                const double value = currentCode->numbers[size_t(key->number)];
                ESAtom* name = ESContext::intern(context->toString(ESValue::fromNumber(value)));
                expression = node('.', expression, node(TokenIdentifier, name));
            } else {
                expression = node('[', expression, key);
            }
        } else {
            return expression;
        }
    }
}

// Each argument is an assignment expression, since a comma separates arguments here. The list
// leans right and ends in null: `f(a, b)` gives ,(a, ,(b, null)), and `f()` gives null. A trailing
// comma fails, as an expression must follow it.
ESNode* ESCompiler::parseArguments()
{
    expect('(');
    if (peekToken() == ')') {
        nextToken();
        return nullptr;
    }
    std::vector<ESNode*> arguments;
    for (;;) {
        arguments.push_back(parseAssignment());
        const int t = nextToken();
        if (t == ')')
            break;
        if (t != ',')
            syntaxError(QStringLiteral("expected ) found ") + tokenName(t));
    }
    ESNode* list = nullptr;
    for (size_t i = arguments.size(); i-- > 0;)
        list = node(',', arguments[i], list);
    return list;
}

ESNode* ESCompiler::parsePrimary()
{
    const int t = nextToken();
    switch (t) {
    case '(': {
        ESNode* e = parseExpression();
        expect(')');
        return e;
    }
    case '[': {
        ESNode* elements = nullptr;
        for (;;) {
            const int n = peekToken();
            if (n == ']') {
                nextToken();
                break;
            }
            if (n == ',') {
                nextToken();
                // Reached when a comma comes where an element could stand: `[1,,2]` gives 1, an
                // elision and 2. The comma right after an element is consumed below, so `[1,]` has
                // just one element.
                elements = node(',', elements, node(NodeElision, line));
                continue;
            }
            elements = node(',', elements, parseAssignment());
            const int after = nextToken();
            if (after == ']')
                break;
            if (after != ',')
                syntaxError(QStringLiteral("']' or ',' expected, found ") + tokenName(after));
        }
        ESNode* a = node(NodeArrayInit, line);
        a->kids[0] = elements;
        return a;
    }
    case '{': {
        ESNode* properties = nullptr;
        if (peekToken() == '}') {
            nextToken();
        } else {
            for (;;) {
                const int k = nextToken();
                ESAtom* name;
                if (k == TokenNumber) {
                    const double value = currentCode->numbers[size_t(tokenValue)];
                    name = ESContext::intern(context->toString(ESValue::fromNumber(value)));
                } else if (k == TokenString || k == TokenIdentifier) {
                    name = ESContext::atomAt(uint32_t(tokenValue));
                } else {
                    syntaxError(QStringLiteral(
                        "number, string, or identifier expected in object initialiser"));
                }
                expect(':');
                ESNode* value = parseAssignment();
                ESNode* p = node(':', name);
                // Properties are chained backwards: for `{a: 1, b: 2}` the object node refers to
                // b, whose kids[0] is a. Evaluating them in source order means following the chain
                // to its end first.
                p->kids[0] = properties;
                p->kids[1] = value;
                properties = p;
                const int after = nextToken();
                if (after == '}')
                    break;
                if (after != ',')
                    syntaxError(QStringLiteral("expected } found ") + tokenName(after));
            }
        }
        ESNode* o = node(NodeObjectInit, line);
        o->kids[0] = properties;
        return o;
    }
    case TokenNumber:
        // The cast selects the overload that fills `number`; an int would be taken for a line.
        return node(TokenNumber, double(tokenValue));
    case TokenString:
        return node(TokenString, ESContext::atomAt(uint32_t(tokenValue)));
    case TokenIdentifier:
        return node(TokenIdentifier, ESContext::atomAt(uint32_t(tokenValue)));
    case TokenThis:
    case TokenTrue:
    case TokenFalse:
    case TokenNull:
        return node(t, line);
    case TokenFunction: {
        ESNode* f = parseFunction(true);
        // parseFunction has declared the name in the surrounding code, so the expression also
        // assigns the function to it and yields the function as its value.
        if (f->atom)
            return node('=', node(TokenIdentifier, f->atom), f);
        return f;
    }
    default:
        syntaxError(QStringLiteral("expected an expression, found ") + tokenName(t));
    }
}
