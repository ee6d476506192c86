// The code generator: syntax tree to bytecode for the stack machine.
#include "script/ESCode.h"
#include "script/ESCompiler.h"
#include "script/ESContext.h"
#include "script/ESNativeFunction.h"
#include "script/ESNativeObject.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Generator recursion follows the tree, whose left-leaning chains (a + b + c ...) the
// parser builds without recursing; beyond this depth the native stack could run out.
constexpr int maximumGeneratorNesting = 2000;

// These kinds leave nothing on the stack. When a value is wanted from one of them, genStatement
// pushes undefined after it, so that the stack depth is the same as after an expression.
bool isStatementKind(int kind)
{
    switch (kind) {
    case ';':
    case TokenWhile:
    case TokenFor:
    case NodeForIn:
    case TokenBreak:
    case TokenContinue:
    case TokenWith:
    case TokenReturn:
    case TokenIf:
    case TokenSwitch:
    case TokenDo:
    case NodeLabel:
    case TokenThrow:
    case NodeTryCatch:
    case NodeTryFinally:
    case NodeTryCatchFinally:
        return true;
    default:
        return false;
    }
}

// The statements a `continue` may target; an unlabelled `break` accepts these and also a switch.
bool isLoopKind(int kind)
{
    return kind == TokenFor || kind == NodeForIn || kind == TokenWhile || kind == TokenDo;
}

// Greater-than forms share the opcodes of the less-than forms, so the caller has to swap the
// operands: a > b is emitted as b, a, LT. Kinds that are no binary operator give -1, which
// genExpressionBody uses as its test.
int binaryOpcode(int kind)
{
    switch (kind) {
    case '<':
    case '>':
        return OpLt;
    case TokenLe:
    case TokenGe:
        return OpLe;
    case TokenEq:
        return OpEq;
    case TokenNe:
        return OpNe;
    case '+':
        return OpAdd;
    case '-':
        return OpSub;
    case '*':
        return OpMul;
    case '/':
        return OpDiv;
    case '%':
        return OpMod;
    case '&':
        return OpBitAnd;
    case '|':
        return OpBitOr;
    case '^':
        return OpBitXor;
    case TokenShl:
        return OpShl;
    case TokenShr:
        return OpShr;
    case TokenUShr:
        return OpUShr;
    default:
        return -1;
    }
}

// Gives the plain stack form of the operator. genCompoundAssign adds one to reach the member form,
// which relies on each operator being followed directly by its X form in ESOpcode.
int compoundOpcode(int kind)
{
    switch (kind) {
    case TokenAndAssign:
        return OpBitAnd;
    case TokenOrAssign:
        return OpBitOr;
    case TokenXorAssign:
        return OpBitXor;
    case TokenShlAssign:
        return OpShl;
    case TokenShrAssign:
        return OpShr;
    case TokenUShrAssign:
        return OpUShr;
    case TokenAddAssign:
        return OpAdd;
    case TokenSubAssign:
        return OpSub;
    case TokenMulAssign:
        return OpMul;
    case TokenDivAssign:
        return OpDiv;
    case TokenModAssign:
        return OpMod;
    default:
        return -1;
    }
}

// The leaves of nested comma nodes, left to right, without recursion.
void flattenComma(ESNode* n, std::vector<ESNode*>& out)
{
    std::vector<ESNode*> pending { n };
    while (!pending.empty()) {
        ESNode* c = pending.back();
        pending.pop_back();
        if (c && c->kind == ',') {
            // The right side is pushed first so that the left side is popped first: ((a, b), c)
            // comes out as a, b, c.
            pending.push_back(c->kids[1]);
            pending.push_back(c->kids[0]);
        } else {
            out.push_back(c);
        }
    }
}

// Sets the line recorded for emitted bytes and puts the old one back when the scope ends, also
// when an exception leaves it. Bytes a parent emits after its child, such as the ADD after an
// operand on a later line, thus carry the parent's line again.
struct LineScope {
    LineScope(int& target, int value)
        : ref(target)
        , saved(target)
    {
        ref = value;
    }
    ~LineScope() { ref = saved; }
    int& ref;
    int saved;
};

} // namespace

// Yields CG1, CG2 and so on. The counter is shared by all compilers and is not reset, so nested
// for-in loops get different hidden variables.
ESAtom* ESCompiler::newTempName()
{
    static unsigned counter = 0;
    return ESContext::intern(QStringLiteral("CG%1").arg(++counter));
}

// The position the next emitted byte will take, which makes it both a jump target and the place of
// an operand about to be written.
int ESCompiler::here() const
{
    return int(currentCode->code.size());
}

// Always throws, so the callers' checks need no return after it.
void ESCompiler::compilerError(const char* text)
{
    throw ESFatalError(std::string("compiler error: ") + text);
}

void ESCompiler::emitByte(int byte)
{
    // Keeps every code position below 0xFFFF. Jump operands are 16 bits wide and 0xFFFF marks the
    // end of a jump chain, so no real position may have that value.
    if (currentCode->code.size() >= 0xFFFE)
        compilerError("code block too large");
    currentCode->code.push_back(uint8_t(byte));
    // One line entry is kept per byte, not per instruction, so that `lines` can be indexed by code
    // position. Both vectors must therefore be cleared together.
    currentCode->lines.push_back(emissionLine);
}

void ESCompiler::emitOp(int opcode)
{
    emitByte(opcode);
}

void ESCompiler::emitOp16(int opcode, int operand)
{
    // Checked before anything is emitted, because the byte split below would silently cut a larger
    // value: 0x1012C would come out as 0x012C.
    if (operand < 0 || operand > 0xFFFF)
        compilerError("operand too large");
    emitByte(opcode);
    emitByte(operand >> 8);
    emitByte(operand & 0xFF);
}

void ESCompiler::emitOp16x2(int opcode, int operand1, int operand2)
{
    if (operand1 < 0 || operand1 > 0xFFFF || operand2 < 0 || operand2 > 0xFFFF)
        compilerError("operand too large");
    emitByte(opcode);
    emitByte(operand1 >> 8);
    emitByte(operand1 & 0xFF);
    emitByte(operand2 >> 8);
    emitByte(operand2 & 0xFF);
}

// Emits a jump whose target is not known yet. Until it is patched, its operand holds the position
// of the previous unpatched operand, so the jumps form a list inside the code. With an empty
// chain, jumps emitted at 10 and 20 leave 0xFFFF at 11 and 11 at 21, and `chain` becomes 21.
void ESCompiler::emitJumpToChain(int opcode, int& chain)
{
    emitByte(opcode);
    const int at = here();
    emitByte(chain >> 8);
    emitByte(chain & 0xFF);
    chain = at;
}

// Walks the list built by emitJumpToChain and writes the target into each operand. The caller's
// head is left as it was, so it must be reset to 0xFFFF before it can be used again: the operands
// now hold targets, which a second walk would take for links.
void ESCompiler::patchChain(int chain, int target)
{
    if (chain >= 0x10000)
        compilerError("patch constant too large");
    std::vector<uint8_t>& code = currentCode->code;
    while (chain != 0xFFFF) {
        if (chain < 0 || size_t(chain) + 1 >= code.size())
            compilerError("bad jump chain");
        // The link has to be read before the target overwrites it.
        const int next = (code[size_t(chain)] << 8) | code[size_t(chain) + 1];
        code[size_t(chain)] = uint8_t(target >> 8);
        code[size_t(chain) + 1] = uint8_t(target & 0xFF);
        chain = next;
    }
}

void ESCompiler::patchHere(int chain)
{
    patchChain(chain, here());
}

// Marks the function and all functions around it, since a lookup by name passes through the scopes
// of each of them. A null function, as at program level, marks nothing.
void ESCompiler::markActivationChain(ESNode* function)
{
    for (ESNode* f = function; f; f = f->enclosing)
        f->code->needsActivation = 1;
}

// Tells whether an expression whose value is unwanted can be left out. Assignments, increments,
// deletes and calls count as effects wherever they stand in the tree. The work list replaces
// recursion, so long operator chains do not use up the native stack.
bool ESCompiler::isPure(ESNode* n)
{
    std::vector<ESNode*> pending { n };
    while (!pending.empty()) {
        ESNode* c = pending.back();
        pending.pop_back();
        if (!c)
            continue;
        switch (c->kind) {
        case '=':
        case TokenIncrement:
        case TokenDecrement:
        case NodePostIncrement:
        case NodePostDecrement:
        case TokenDelete:
        case NodeCall:
            return false;
        case TokenFunction:
            // Making a function does not run it, so effects inside its body do not count.
            continue;
        default:
            // Relies on the compound assignment tokens forming one unbroken range from
            // TokenAndAssign to TokenModAssign.
            if (c->kind >= TokenAndAssign && c->kind <= TokenModAssign)
                return false;
            for (ESNode* k : c->kids)
                pending.push_back(k);
        }
    }
    return true;
}

// Must run before a body is generated again: chain heads left from the first pass are positions in
// code that has been cleared, and patching through them would damage the new code.
void ESCompiler::resetChains(ESNode* n)
{
    std::vector<ESNode*> pending { n };
    while (!pending.empty()) {
        ESNode* c = pending.back();
        pending.pop_back();
        if (!c)
            continue;
        c->breakChain = 0xFFFF;
        c->continueChain = 0xFFFF;
        // Inner functions have their own code and chains, so the walk stops at them.
        if (c->kind == TokenFunction)
            continue;
        for (ESNode* k : c->kids)
            pending.push_back(k);
    }
}

// Decides how generated code reaches a name and sets `index` to match: a parameter or local
// number, a global slot position, or an atom table position for lookup by name. It also has
// effects: it can mark functions as needing an activation, declare `arguments` and create a global
// slot.
ESCompiler::NameKind ESCompiler::resolveName(ESAtom* atom, int& index)
{
    // Declarations and the arguments flag are settled in the first pass, so that the second can
    // emit the store of `arguments` before any of the body's code.
    if (pass == 1 && currentFunction) {
        if (atom == esAtomArguments) {
            markActivationChain(currentFunction);
            declare(esAtomArguments, ESDontEnum, true);
            currentCode->hasArgumentsStore = 1;
        } else if (atom == esAtomEval) {
            if (currentFunction->enclosing)
                currentFunction->enclosing->code->hasArgumentsStore = 1;
            declare(esAtomArguments, ESDontEnum, true);
        }
    }
    // Inside a with body or a catch block the name may belong to the scope object, which is known
    // only at run time. Even a name that matches a local must then be looked up by name, so the
    // locals have to live in an activation object.
    if (withDepth > 0) {
        markActivationChain(currentFunction);
        index = currentCode->addAtom(atom);
        return NameByName;
    }
    if (currentFunction) {
        const std::vector<ESSlot>& variables = currentCode->variables;
        for (size_t p = 0; p < variables.size(); ++p) {
            if (variables[p].atom == atom) {
                if (variables[p].attributes & ESParameter) {
                    index = int(p);
                    return NameArgument;
                }
                // Parameters come before the locals in `variables`, and locals are numbered from 0
                // again. With parameters a and b and a local c, b is argument 1, while c at
                // position 2 becomes local 0.
                index = int(p) - currentCode->parameterCount;
                return NameLocal;
            }
        }
        // A variable of an enclosing function is not in this function's frame. It is reached by
        // name through the scope chain, which needs activation objects here and in the functions
        // around.
        for (ESNode* f = currentFunction->enclosing; f; f = f->enclosing) {
            for (const ESSlot& slot : f->code->variables) {
                if (slot.atom == atom) {
                    markActivationChain(currentFunction);
                    index = currentCode->addAtom(atom);
                    return NameByName;
                }
            }
        }
        // A function made inside a with body or a catch block finds the names of those
        // scopes through its scope chain.
        if (currentFunction->number != 0.0) {
            index = currentCode->addAtom(atom);
            return NameByName;
        }
    }
    // Anything else is a global, addressed by the position of its slot in the global object.
    // Emitted code holds that number, so global slots must not change places afterwards.
    std::vector<ESSlot>& globals = context->globalObject->properties;
    if (const ESSlot* slot = context->globalObject->slotFor(atom)) {
        index = int(slot - globals.data());
        return NameGlobal;
    }
    // A name not seen before gets its slot at compile time, before any code assigns to it, because
    // the operand needs a position.
    context->globalObject->appendSlot(atom, 0, ESValue());
    index = int(globals.size()) - 1;
    return NameGlobal;
}

// Parses the whole text, compiles the functions found in it and then generates the top level. The
// caller owns the returned block; if an error is thrown on the way, the unique_ptr frees it.
ESCode* ESCompiler::compileProgram()
{
    std::unique_ptr<ESCode> program(new ESCode);
    currentFunction = nullptr;
    currentCode = program.get();
    ESNode* tree = parseStatements(TokenEnd);
    compileFunctionBodies();

    // Compiling the function bodies changed the current function, code and statement stack, so
    // these are set up again for the top level.
    currentFunction = nullptr;
    currentCode = program.get();
    pass = 1;
    withDepth = 0;
    statements.clear();
    ESNode* n = tree;
    // All statements but the last are generated for their effects only. The last one is asked for
    // a value, which RET returns as the result of the program: `x = 1; x` ends with a load of x
    // and RET.
    while (n && n->kind == ';') {
        genStatement(n->kids[0], false);
        n = n->kids[1];
    }
    genStatement(n, true);
    emitOp(OpRet);
    if (esDebugWord & 2)
        listCode(program.get());
    nodes.clear();
    return program.release();
}

void ESCompiler::compileFunctionBodies()
{
    std::vector<ESNode*> functions;
    // The list is taken over before compiling, so the member is already empty for the next text
    // even if a body throws.
    functions.swap(functionsToCompile);
    for (ESNode* f : functions) {
        compileBody(f);
        if (esDebugWord & 2)
            listCode(f->code);
    }
}

// Generates a body once to learn what it needs and, if it turns out to need an activation or the
// `arguments` object, a second time. The repeat is necessary because a use late in the body can
// change how names before it must be addressed. The constant tables are kept between the passes.
void ESCompiler::compileBody(ESNode* function)
{
    currentFunction = function;
    currentCode = function->code;
    withDepth = 0;
    statements.clear();
    pass = 1;
    currentCode->code.clear();
    currentCode->lines.clear();
    genStatement(function->kids[0], false);
    // Ends a body that runs off its end without a return statement.
    emitOp(OpRetU);
    // Both flags can also be set while another function is being compiled, so they are tested here
    // and not only where this body uses a name.
    if (currentCode->needsActivation || currentCode->hasArgumentsStore) {
        pass = 2;
        resetChains(function->kids[0]);
        currentCode->code.clear();
        currentCode->lines.clear();
        if (currentCode->hasArgumentsStore) {
            bool declared = false;
            for (const ESSlot& slot : currentCode->variables)
                declared = declared || slot.atom == esAtomArguments;
            if (!declared)
                declare(esAtomArguments, ESDontEnum, false);
            // No push comes before this store: the generated code expects the arguments object on
            // the stack when the function is entered.
            genStore(node(TokenIdentifier, esAtomArguments));
        }
        genStatement(function->kids[0], false);
        emitOp(OpRetU);
    }
    pass = 1;
}

// Builds a callable function object from a parameter text and a body text. Unlike compileBody it
// always generates the body twice and wraps the result in an object whose scope is the context's
// scope chain at this moment.
ESObject* ESCompiler::compileFunction(const QString& parameters, const QString& body)
{
    ESCode* savedCode = currentCode;
    ESCode* code = context->adoptCode(new ESCode);
    ESNode* function = node(TokenFunction, 1);
    function->code = code;
    currentCode = code;
    currentFunction = function;

    setSource(parameters);
    // An empty text means no parameters. Otherwise names and commas alternate: "a, b" declares a,
    // sees the comma and declares b, and after a comma another identifier is expected.
    if (peekToken() != TokenEnd) {
        for (;;) {
            expect(TokenIdentifier);
            declare(ESContext::atomAt(uint32_t(tokenValue)), ESDontDelete | ESParameter, true);
            if (peekToken() == TokenEnd)
                break;
            expect(',');
        }
    }
    setSource(body);
    functionDepth = 1;
    ESNode* tree = parseStatements(TokenEnd);
    function->kids[0] = tree;
    compileFunctionBodies();

    // compileFunctionBodies left its own function and code current, so the outer ones are put back
    // before the outer body is generated.
    currentFunction = function;
    currentCode = code;
    withDepth = 0;
    statements.clear();
    pass = 1;
    genStatement(tree, false);
    emitOp(OpRetU);
    pass = 2;
    resetChains(tree);
    code->code.clear();
    code->lines.clear();
    if (code->hasArgumentsStore) {
        bool declared = false;
        for (const ESSlot& slot : code->variables)
            declared = declared || slot.atom == esAtomArguments;
        if (!declared)
            declare(esAtomArguments, ESDontEnum, false);
        genStore(node(TokenIdentifier, esAtomArguments));
    }
    genStatement(tree, false);
    emitOp(OpRetU);
    pass = 1;

    ESContext* c = context;
    auto* record = new ESFunctionRecord;
    record->parameterCount = uint32_t(code->parameterCount);
    record->localCount = uint32_t(code->localCount);
    record->code = code;
    record->scope = c->scopeChain;
    ESObject* f
        = c->newObject(c->functionPrototype, c->functionClass, ESContext::stringValue("anonymous"));
    // One record serves both uses, so the function can be called and also used with `new`.
    f->callRecord = record;
    f->constructRecord = record;
    c->put(f, esAtomLength, ESValue::fromNumber(code->parameterCount));
    // The new function gets a fresh prototype object whose `constructor` points back to it, so
    // that objects made with `new` can find their maker.
    ESObject* prototype = c->newObject(c->objectPrototype, c->objectClass);
    c->putProperty(prototype, ESDontEnum, esAtomConstructor, ESValue::fromObject(f));
    c->put(f, esAtomPrototype, ESValue::fromObject(prototype));

    nodes.clear();
    currentCode = savedCode;
    currentFunction = nullptr;
    return f;
}

// Generates one statement and leaves exactly one value on the stack if it is wanted, none
// otherwise. While the body is generated, the statement has an entry in `statements`, through
// which nested break, continue and return find their target and the cleanups on the way.
void ESCompiler::genStatement(ESNode* n, bool valueWanted)
{
    if (!n) {
        if (valueWanted)
            emitOp(OpUndefined);
        return;
    }
    if (++generatorNesting > maximumGeneratorNesting)
        stackTooSmall();
    LineScope lineScope(emissionLine, n->line);
    statements.push_back(StatementEntry { n, CleanupNone, 0, nullptr });
    genStatementBody(n, valueWanted);
    // Breaks land directly behind the statement, before the undefined pushed below, so both ways
    // out leave the same stack.
    patchHere(n->breakChain);
    // A finally block is generated more than once from the same nodes, so each round has to start
    // with empty chains.
    n->breakChain = 0xFFFF;
    n->continueChain = 0xFFFF;
    if (valueWanted && isStatementKind(n->kind))
        emitOp(OpUndefined);
    statements.pop_back();
    --generatorNesting;
}

void ESCompiler::genStatementList(ESNode* n)
{
    // Lists and nested blocks are walked without recursion: a long script is a long
    // left-leaning chain of list nodes.
    std::vector<ESNode*> pending { n };
    while (!pending.empty()) {
        ESNode* c = pending.back();
        pending.pop_back();
        if (!c)
            continue;
        if (c->kind == ';') {
            // Pushed in reverse, so that the earlier part of the list is generated first.
            pending.push_back(c->kids[1]);
            pending.push_back(c->kids[0]);
        } else {
            genStatement(c, false);
        }
    }
}

void ESCompiler::genStatementBody(ESNode* n, bool valueWanted)
{
    switch (n->kind) {
    case ';':
        genStatementList(n);
        break;
    case NodeLabel:
        genStatement(n->kids[0], false);
        break;
    case TokenWith:
        // The object expression is evaluated before withDepth rises, since its names do not yet
        // belong to the new scope.
        genExpression(n->kids[0], true);
        emitOp(OpWith);
        ++withDepth;
        // This entry makes a break, continue or return that leaves the body emit its own ENDWITH;
        // the one below serves only the normal way out.
        statements.push_back(StatementEntry { nullptr, CleanupWith, 0, nullptr });
        genStatement(n->kids[1], false);
        statements.pop_back();
        --withDepth;
        emitOp(OpEndWith);
        break;
    case TokenDo: {
        const int start = here();
        genStatement(n->kids[0], false);
        genExpression(n->kids[1], true);
        emitOp16(OpJT, start);
        patchChain(n->continueChain, start);
        break;
    }
    // The test stands at the start, so `continue` jumps there. A false condition joins the break
    // chain, which genStatement patches to the end.
    case TokenWhile: {
        const int start = here();
        genCondJump(n->kids[0], false, n->breakChain);
        genStatement(n->kids[1], false);
        emitOp16(OpJ, start);
        patchChain(n->continueChain, start);
        break;
    }
    // The code is laid out as initialiser, jump to test, body, update, test. The test jumps back
    // to the body, so each round executes a single jump at the bottom. `continue` goes to the
    // update, not to the test, or the loop variable would not advance.
    case TokenFor: {
        genExpression(n->kids[0], false);
        int chainA = 0xFFFF;
        emitJumpToChain(OpJ, chainA);
        const int loop = here();
        genStatement(n->kids[3], false);
        const int update = here();
        genExpression(n->kids[2], false);
        patchHere(chainA);
        int chainB = 0xFFFF;
        genCondJump(n->kids[1], true, chainB);
        patchChain(chainB, loop);
        patchChain(n->continueChain, update);
        break;
    }
    // The enumeration made by ENUM is kept in a hidden variable, since the stack must be clear for
    // the body. Each time the loop is generated, also in a second pass, a new hidden variable is
    // declared.
    case NodeForIn: {
        ESAtom* hidden = newTempName();
        declare(hidden, ESDontEnum | ESDontDelete, false);
        ESNode* hiddenName = node(TokenIdentifier, hidden);
        ESNode* target = n->kids[0];
        // In a form like `for (var x = 1 in o)` the assignment runs once before the loop, and its
        // left side then serves as the target.
        if (target && target->kind == '=') {
            genExpression(target, false);
            target = target->kids[0];
        }
        genExpression(n->kids[1], true);
        emitOp(OpEnum);
        genStore(hiddenName);
        int chainC = 0xFFFF;
        emitJumpToChain(OpJ, chainC);
        const int loop = here();
        // The loop entry is reached from NEXT with the next name on the stack, and this store
        // consumes it.
        genStore(target);
        genStatement(n->kids[3], false);
        // The first entry and every `continue` meet here, where the hidden variable is loaded and
        // NEXT either jumps back to the loop entry or falls out.
        patchHere(chainC);
        patchHere(n->continueChain);
        n->continueChain = 0xFFFF;
        genLoad(hiddenName);
        emitOp16(OpNext, loop);
        break;
    }
    case TokenIf: {
        genExpression(n->kids[0], true);
        int chainF = 0xFFFF;
        emitJumpToChain(OpJF, chainF);
        genStatement(n->kids[1], false);
        if (n->kids[2]) {
            int chainE = 0xFFFF;
            emitJumpToChain(OpJ, chainE);
            patchHere(chainF);
            genStatement(n->kids[2], false);
            patchHere(chainE);
        } else {
            patchHere(chainF);
        }
        break;
    }
    case TokenReturn:
        genReturn(n);
        break;
    case TokenSwitch: {
        genExpression(n->kids[0], true);
        std::vector<ESNode*> clauses;
        // The clauses are linked from the last to the first, so the list is reversed to test and
        // lay them out in source order.
        for (ESNode* c = n->kids[2]; c; c = c->kids[0])
            clauses.push_back(c);
        std::reverse(clauses.begin(), clauses.end());
        // A clause is no loop, so its continueChain is free to collect the jumps that lead to its
        // body.
        for (ESNode* c : clauses)
            c->continueChain = 0xFFFF;
        int defaultChain = 0xFFFF;
        genCaseTests(n, clauses, defaultChain);
        genCaseBodies(clauses);
        patchHere(defaultChain);
        n->kids[1] = nullptr;
        break;
    }
    case TokenBreak:
    case TokenContinue:
        genBreakContinue(n);
        break;
    case TokenThrow:
        genExpression(n->kids[0], true);
        emitOp(OpThrow);
        break;
    case NodeTryCatch:
    case NodeTryFinally:
    case NodeTryCatchFinally:
        genTry(n);
        break;
    default:
        genExpression(n, valueWanted);
        break;
    }
}

// Emits the comparisons of a switch ahead of all the bodies. Each test works on a copy of the
// switch value: `case 1` becomes DUP, NUM_1, IDENTITY, JT_DROP. Case expressions after the first
// match are therefore not evaluated.
void ESCompiler::genCaseTests(ESNode* switchNode, std::vector<ESNode*>& clauses, int& defaultChain)
{
    for (ESNode* c : clauses) {
        if (c->kind != TokenCase)
            continue;
        emitOp(OpDup);
        genExpression(c->kids[1], true);
        emitOp(OpIdentity);
        emitJumpToChain(OpJTDrop, c->continueChain);
    }
    // Reached when no case matched. The switch value is removed here, so it is not on the stack
    // while a body runs.
    emitOp(OpDrop);
    ESNode* defaultClause = switchNode->kids[1];
    emitJumpToChain(OpJ, defaultClause ? defaultClause->continueChain : defaultChain);
}

// The bodies follow each other without jumps between them, which gives the fall-through from one
// clause to the next when there is no break.
void ESCompiler::genCaseBodies(std::vector<ESNode*>& clauses)
{
    for (ESNode* c : clauses) {
        patchHere(c->continueChain);
        c->continueChain = 0xFFFF;
        genStatementList(c->kids[2]);
    }
}

// Emits what must happen before a jump leaves the statements above targetEntry, an index into
// `statements`; -1 stands for leaving the whole function. The entries themselves stay in place,
// because the code after the jump is still inside them.
void ESCompiler::genCleanups(int targetEntry)
{
    // Leaving statements from the innermost outwards: each exception handler, scope and
    // pending finally block on the way is undone or run, in order.
    for (int i = int(statements.size()) - 1; i > targetEntry; --i) {
        // Copied, not referenced, because the vector is shortened and refilled further down.
        const StatementEntry entry = statements[size_t(i)];
        switch (entry.cleanup) {
        case CleanupNone:
            continue;
        case CleanupWith:
            emitOp(OpEndWith);
            continue;
        case CleanupFinallyThrown:
            // While a finally block runs after a throw, the thrown value lies on the stack, and a
            // break or continue has to drop it. A return must not: its own value may be on top,
            // and the drop would remove that one.
            if (targetEntry >= 0)
                emitOp(OpDrop);
            continue;
        case CleanupCatch:
            // The catch scope is the innermost, so it goes first; the code after the switch then
            // removes a handler that still guards the catch block.
            emitOp(OpEndWith);
            break;
        case CleanupTry:
            break;
        }
        // The handlers go before the finally block runs, so an exception thrown in that block is
        // not caught by the try statement it belongs to.
        for (int h = 0; h < entry.handlers; ++h)
            emitOp(OpEndTry);
        if (entry.finallyBlock) {
            // The entries of this try and everything inside it are hidden while its finally block
            // is generated. Otherwise a return inside that block would find the same block again
            // and generate it without end. They are put back afterwards because the callers still
            // pop them.
            std::vector<StatementEntry> inner(statements.begin() + i, statements.end());
            statements.resize(size_t(i));
            genStatement(entry.finallyBlock, false);
            statements.insert(statements.end(), inner.begin(), inner.end());
        }
    }
}

// Finds the entry of the target statement, emits the cleanups up to it and adds a jump to that
// statement's chain.
void ESCompiler::genBreakContinue(ESNode* n)
{
    const bool isBreak = n->kind == TokenBreak;
    int target = -1;
    if (n->atom) {
        int labelEntry = -1;
        for (int i = int(statements.size()) - 1; i >= 0; --i) {
            ESNode* s = statements[size_t(i)].node;
            if (s && s->kind == NodeLabel && s->atom == n->atom) {
                labelEntry = i;
                break;
            }
        }
        if (labelEntry < 0) {
            line = n->line;
            syntaxError(QStringLiteral("can't find label ") + n->atom->text);
        }
        // The label's target is the first entry after it that is a real statement. In `a: b: while
        // (x) ...` both labels thus mean the loop; the null nodes skipped here belong to cleanup
        // entries.
        for (size_t i = size_t(labelEntry) + 1; i < statements.size(); ++i) {
            ESNode* s = statements[i].node;
            if (s && s->kind != NodeLabel) {
                target = int(i);
                break;
            }
        }
        if (!isBreak && (target < 0 || !isLoopKind(statements[size_t(target)].node->kind))) {
            line = n->line;
            syntaxError(QStringLiteral("labeled 'continue' doesn't mark a loop"));
        }
    } else {
        for (int i = int(statements.size()) - 1; i >= 0; --i) {
            ESNode* s = statements[size_t(i)].node;
            // A `continue` inside a switch passes over it to the loop around, while a `break`
            // stops at the switch.
            if (s && (isLoopKind(s->kind) || (isBreak && s->kind == TokenSwitch))) {
                target = i;
                break;
            }
        }
        // With no target in reach, `continue` produces no code, whereas `break` is a syntax error.
        if (target < 0) {
            if (!isBreak)
                return;
            line = n->line;
            syntaxError(QStringLiteral("'break' not in a 'for' or 'while' loop"));
        }
    }
    genCleanups(target);
    ESNode* s = statements[size_t(target)].node;
    emitJumpToChain(OpJ, isBreak ? s->breakChain : s->continueChain);
}

void ESCompiler::genReturn(ESNode* n)
{
    if (n->kids[0]) {
        // The value is computed before the cleanups, while scopes and handlers are still in force,
        // and waits on the stack while they run. `return f()` in a try with finally becomes the
        // call, ENDTRY, the finally code and RET.
        genExpression(n->kids[0], true);
        genCleanups(-1);
        emitOp(OpRet);
    } else {
        genCleanups(-1);
        emitOp(OpRetU);
    }
}

// Lays out the three forms of try. The finally block is copied into the code: once for the normal
// way out, once for a pending exception, and again by genCleanups for each break, continue or
// return that leaves the statement.
void ESCompiler::genTry(ESNode* n)
{
    ESNode* finallyBlock = n->kids[2];
    const int catchName = n->atom ? currentCode->addAtom(n->atom) : 0;
    int endChain = 0xFFFF;
    if (n->kind == NodeTryCatch) {
        int handler = 0xFFFF;
        emitJumpToChain(OpTry, handler);
        // The entry's number says how many handlers are active inside the block, and so how many
        // ENDTRY an early exit has to emit.
        statements.push_back(StatementEntry { nullptr, CleanupTry, 1, nullptr });
        genStatement(n->kids[0], false);
        statements.pop_back();
        emitOp(OpEndTry);
        emitJumpToChain(OpJ, endChain);
        patchHere(handler);
        // The handler is entered with the thrown value on the stack, and CATCHSCOPE moves it into
        // the new scope under the catch name.
        emitOp16(OpCatchScope, catchName);
        // Names in the catch block may mean the caught value, so they are resolved by name, as in
        // a with body.
        ++withDepth;
        // No handler is counted: the throw that leads here has already used up the one installed
        // above.
        statements.push_back(StatementEntry { nullptr, CleanupCatch, 0, nullptr });
        genStatement(n->kids[1], false);
        statements.pop_back();
        --withDepth;
        emitOp(OpEndWith);
        patchHere(endChain);
        return;
    }
    int finallyHandler = 0xFFFF;
    // The finally handler is installed first and so lies outside the catch handler. Exceptions
    // from the try block reach the catch block first, and those thrown by the catch block reach
    // the finally code.
    emitJumpToChain(OpTry, finallyHandler);
    if (n->kind == NodeTryFinally) {
        statements.push_back(StatementEntry { nullptr, CleanupTry, 1, finallyBlock });
        genStatement(n->kids[0], false);
        statements.pop_back();
        emitOp(OpEndTry);
    } else {
        int catchHandler = 0xFFFF;
        emitJumpToChain(OpTry, catchHandler);
        statements.push_back(StatementEntry { nullptr, CleanupTry, 2, finallyBlock });
        genStatement(n->kids[0], false);
        statements.pop_back();
        // Removes just the catch handler. The outer one stays until both ways meet at afterCatch,
        // where a single ENDTRY serves the try block and the catch block alike.
        emitOp(OpEndTry);
        int afterCatch = 0xFFFF;
        emitJumpToChain(OpJ, afterCatch);
        patchHere(catchHandler);
        emitOp16(OpCatchScope, catchName);
        ++withDepth;
        statements.push_back(StatementEntry { nullptr, CleanupCatch, 1, finallyBlock });
        genStatement(n->kids[1], false);
        statements.pop_back();
        --withDepth;
        emitOp(OpEndWith);
        patchHere(afterCatch);
        emitOp(OpEndTry);
    }
    genStatement(finallyBlock, false);
    emitJumpToChain(OpJ, endChain);
    // Reached with the thrown value pushed: the finally block runs, then the value is
    // thrown on.
    patchHere(finallyHandler);
    // Lets a break or continue in this copy know that the thrown value is still on the stack. If
    // the block ends normally, THROW takes that value and raises it again.
    statements.push_back(StatementEntry { nullptr, CleanupFinallyThrown, 0, nullptr });
    genStatement(finallyBlock, false);
    statements.pop_back();
    emitOp(OpThrow);
    patchHere(endChain);
}

void ESCompiler::genCondJump(ESNode* condition, bool jumpOnTrue, int& chain)
{
    // A missing condition, as in `for (;;)`, jumps unconditionally.
    if (!condition) {
        emitJumpToChain(OpJ, chain);
        return;
    }
    // A loop test such as i < 10 becomes one compare-and-jump instruction in place of LT and JT.
    // The line is set here because the condition node itself does not pass through genExpression.
    if (condition->kind == '<' && jumpOnTrue) {
        LineScope lineScope(emissionLine, condition->line);
        genExpression(condition->kids[0], true);
        genExpression(condition->kids[1], true);
        emitJumpToChain(OpJLt, chain);
        return;
    }
    genExpression(condition, true);
    emitJumpToChain(jumpOnTrue ? OpJT : OpJF, chain);
}

// Chooses among six opcodes by where the name lives. The flag can change in the middle of a first
// pass, leaving a mix of frame and activation forms; that code is thrown away, and the second pass
// starts with the flag set.
int ESCompiler::nameOpcode(ESAtom* atom, const NameOpcodes& opcodes, int& index)
{
    // Read before resolving, which can mark this code as needing an activation object.
    const bool activation = currentCode->needsActivation;
    switch (resolveName(atom, index)) {
    case NameGlobal:
        return opcodes.global;
    case NameArgument:
        return activation ? opcodes.activationArgument : opcodes.argument;
    case NameLocal:
        return activation ? opcodes.activationLocal : opcodes.local;
    case NameByName:
        break;
    }
    return opcodes.byName;
}

void ESCompiler::genLoad(ESNode* name)
{
    int index = 0;
    const int opcode
        = nameOpcode(name->atom, { OpGetG, OpGetA, OpGetAM, OpGetL, OpGetLM, OpGetW }, index);
    emitOp16(opcode, index);
}

// Expects the value to be on the stack already. For a member target the object and, with brackets,
// the key are pushed on top of it: o[k] = v gives v, o, k, PUTX. Anything that is not a name or
// member is a syntax error.
void ESCompiler::genStore(ESNode* target)
{
    if (!target) {
        syntaxError(QStringLiteral("invalid assignment target"));
    }
    switch (target->kind) {
    case TokenIdentifier: {
        int index = 0;
        const int opcode
            = nameOpcode(target->atom, { OpPutG, OpPutA, OpPutAM, OpPutL, OpPutLM, OpPutW }, index);
        emitOp16(opcode, index);
        break;
    }
    case '.':
        genExpression(target->kids[0], true);
        emitOp16(OpPutF, currentCode->addAtom(target->kids[1]->atom));
        break;
    case '[':
        genExpression(target->kids[0], true);
        genExpression(target->kids[1], true);
        emitOp(OpPutX);
        break;
    default:
        // Moves the current line back to the target, so the error is not reported at the place the
        // parser had reached.
        line = target->line;
        syntaxError(QStringLiteral("invalid assignment target"));
    }
}

void ESCompiler::genIncDec(ESNode* n, bool valueWanted)
{
    const bool increment = n->kind == TokenIncrement || n->kind == NodePostIncrement;
    const bool prefix = n->kind == TokenIncrement || n->kind == TokenDecrement;
    ESNode* operand = n->kids[0];
    if (!operand) {
        syntaxError(QStringLiteral("invalid assignment target"));
    }
    // Names have three ways: lookup by name works on a pushed name string and yields a value,
    // while globals, arguments and locals have opcodes that change the variable in place.
    if (operand->kind == TokenIdentifier) {
        int index = 0;
        const bool activation = currentCode->needsActivation;
        const NameKind kind = resolveName(operand->atom, index);
        if (kind == NameByName) {
            emitOp16(OpStr, index);
            emitOp(prefix ? (increment ? OpPreIncX : OpPreDecX)
                          : (increment ? OpPostIncX : OpPostDecX));
            if (!valueWanted)
                emitOp(OpDrop);
            return;
        }
        int change = 0;
        switch (kind) {
        case NameGlobal:
            change = increment ? OpIncG : OpDecG;
            break;
        case NameArgument:
            change = activation ? (increment ? OpIncM : OpDecAM) : (increment ? OpIncA : OpDecA);
            break;
        default:
            change = activation ? (increment ? OpIncLM : OpDecLM) : (increment ? OpIncL : OpDecL);
            break;
        }
        // The in-place opcodes leave no value, so a wanted one is loaded separately: before the
        // change for x++, after it for ++x.
        if (valueWanted && !prefix)
            genLoad(operand);
        emitOp16(change, index);
        if (valueWanted && prefix)
            genLoad(operand);
        return;
    }
    if (operand->kind == '.' || operand->kind == '[') {
        genPropertyReference(operand);
        emitOp(
            prefix ? (increment ? OpPreIncP : OpPreDecP) : (increment ? OpPostIncP : OpPostDecP));
        if (!valueWanted)
            emitOp(OpDrop);
        return;
    }
    line = operand->line;
    syntaxError(QStringLiteral("invalid assignment target"));
}

void ESCompiler::genCompoundAssign(ESNode* n, bool valueWanted)
{
    const int opcode = compoundOpcode(n->kind);
    ESNode* target = n->kids[0];
    // A name is loaded, combined and stored back, with a DUP in between when the result is also
    // wanted: x += 2 is load x, NUM_2, ADD, store x.
    if (target && target->kind == TokenIdentifier) {
        genLoad(target);
        genExpression(n->kids[1], true);
        emitOp(opcode);
        if (valueWanted)
            emitOp(OpDup);
        genStore(target);
        return;
    }
    if (target && (target->kind == '.' || target->kind == '[')) {
        // For a member the right side goes below the object and the key, and the X form does the
        // read, the operation and the write itself. Object and key are thus evaluated once: o.n +=
        // 2 is NUM_2, o, STR n, ADDX.
        genExpression(n->kids[1], true);
        genPropertyReference(target);
        emitOp(opcode + 1);
        if (!valueWanted)
            emitOp(OpDrop);
        return;
    }
    if (target)
        line = target->line;
    syntaxError(QStringLiteral("invalid assignment target"));
}

void ESCompiler::genDelete(ESNode* n, bool valueWanted)
{
    ESNode* operand = n->kids[0];
    if (operand && operand->kind == TokenIdentifier) {
        int index = 0;
        // A name with a fixed place as global, argument or local cannot be removed, so the answer
        // is false without a lookup. Only names found at run time are tried.
        if (resolveName(operand->atom, index) == NameByName)
            emitOp16(OpDeleteW, index);
        else
            emitOp(OpFalse);
    } else if (operand && (operand->kind == '.' || operand->kind == '[')) {
        genPropertyReference(operand);
        emitOp(OpDeleteX);
    } else {
        // Deleting a value that is no reference evaluates it and answers true.
        genExpression(operand, false);
        emitOp(OpTrue);
    }
    if (!valueWanted)
        emitOp(OpDrop);
}

// Pushes the object of a '.' or '[' reference, then its property name.
void ESCompiler::genPropertyReference(ESNode* reference)
{
    genExpression(reference->kids[0], true);
    // A dotted name is pushed as a string constant, so the same opcodes serve o.n and o[k].
    if (reference->kind == '.')
        emitOp16(OpStr, currentCode->addAtom(reference->kids[1]->atom));
    else
        genExpression(reference->kids[1], true);
}

void ESCompiler::genBinary(ESNode* left, ESNode* right, int opcode)
{
    genExpression(left, true);
    genExpression(right, true);
    emitOp(opcode);
}

void ESCompiler::genUnary(ESNode* operand, int opcode)
{
    genExpression(operand, true);
    emitOp(opcode);
}

// Pushes the arguments in list order and returns their number, which becomes an operand of the
// call.
int ESCompiler::genArgumentList(ESNode* list)
{
    int count = 0;
    for (ESNode* a = list; a; a = a->kids[1]) {
        genExpression(a->kids[0], true);
        ++count;
    }
    // The arguments lie on the machine's stack together, so a list that could not fit is refused
    // at compile time.
    if (count >= ESContext::stackSize)
        stackTooSmall();
    return count;
}

// Arguments are pushed before the callee, so the object or function ends up on top. o.f(1, 2)
// becomes NUM_1, NUM_2, o and CALLF with the atom of f and the count 2. A called name needs no
// load, as the call opcode itself says where it lives.
void ESCompiler::genCall(ESNode* n)
{
    const int count = genArgumentList(n->kids[1]);
    ESNode* callee = n->kids[0];
    switch (callee->kind) {
    case '.':
        genExpression(callee->kids[0], true);
        emitOp16x2(OpCallF, currentCode->addAtom(callee->kids[1]->atom), count);
        return;
    case '[':
        genExpression(callee->kids[0], true);
        genExpression(callee->kids[1], true);
        emitOp16(OpCallX, count);
        return;
    case TokenIdentifier: {
        int index = 0;
        const int opcode = nameOpcode(
            callee->atom, { OpCallG, OpCallA, OpCallAM, OpCallL, OpCallLM, OpCallW }, index);
        emitOp16x2(opcode, index, count);
        return;
    }
    default:
        // The callee is a computed value with no object it was read from, so the call gets the
        // global object as `this`.
        genExpression(callee, true);
        emitOp16(OpCallV, count);
        return;
    }
}

void ESCompiler::genObjectProperties(ESNode* last)
{
    std::vector<ESNode*> properties;
    // The properties are linked from the last to the first; collecting them and going backwards
    // evaluates the values in source order.
    for (ESNode* p = last; p; p = p->kids[0])
        properties.push_back(p);
    for (size_t i = properties.size(); i-- > 0;) {
        genExpression(properties[i]->kids[1], true);
        // There is no DUP before the value, so INITF has to leave the object on the stack for the
        // next property and for the finished expression.
        emitOp16(OpInitF, currentCode->addAtom(properties[i]->atom));
    }
}

// Returns the number of values pushed, which MKARRAY takes as its operand. Left-out elements are
// pushed as undefined and count as well.
int ESCompiler::genArrayElements(ESNode* last)
{
    std::vector<ESNode*> elements;
    for (ESNode* e = last; e; e = e->kids[0])
        elements.push_back(e->kids[1]);
    // Every element is pushed before the array is made, so an initialiser longer than
    // the machine's stack can never run.
    if (elements.size() >= size_t(ESContext::stackSize))
        stackTooSmall();
    for (size_t i = elements.size(); i-- > 0;)
        genExpression(elements[i], true);
    return int(elements.size());
}

void ESCompiler::genExpression(ESNode* n, bool valueWanted)
{
    if (!n) {
        if (valueWanted)
            emitOp(OpUndefined);
        return;
    }
    // A statement like `x;` produces no code at all. Its names are not resolved either, so it
    // creates no global slot and marks no activation.
    if (!valueWanted && isPure(n))
        return;
    if (++generatorNesting > maximumGeneratorNesting)
        stackTooSmall();
    LineScope lineScope(emissionLine, n->line);
    genExpressionBody(n, valueWanted);
    --generatorNesting;
}

void ESCompiler::genExpressionBody(ESNode* n, bool valueWanted)
{
    bool produces = true; // the code below leaves one value, dropped when none is wanted
    switch (n->kind) {
    // A comma node has at least two leaves, so items.back() exists. Only the last leaf can supply
    // the value.
    case ',': {
        std::vector<ESNode*> items;
        flattenComma(n, items);
        for (size_t i = 0; i + 1 < items.size(); ++i)
            genExpression(items[i], false);
        genExpression(items.back(), valueWanted);
        produces = false;
        break;
    }
    case '=':
        // The right side is evaluated before the target's object and key. The copy stays below
        // them as the value of the expression, which lets a = b = 1 pass the 1 on.
        genExpression(n->kids[1], true);
        if (valueWanted)
            emitOp(OpDup);
        genStore(n->kids[0]);
        produces = false;
        break;
    case '?': {
        genExpression(n->kids[0], true);
        int chainF = 0xFFFF;
        emitJumpToChain(OpJF, chainF);
        // Both arms get the same valueWanted, so the stack has the same depth where they meet.
        genExpression(n->kids[1], valueWanted);
        int chainE = 0xFFFF;
        emitJumpToChain(OpJ, chainE);
        patchHere(chainF);
        genExpression(n->kids[2], valueWanted);
        patchHere(chainE);
        produces = false;
        break;
    }
    case TokenOrOr:
    case TokenAndAnd: {
        genExpression(n->kids[0], true);
        int chainX = 0xFFFF;
        // Either way one value remains: the left one when it decides the result and the jump is
        // taken, otherwise the right one.
        emitJumpToChain(n->kind == TokenOrOr ? OpLogOr : OpLogAnd, chainX);
        genExpression(n->kids[1], true);
        patchHere(chainX);
        break;
    }
    case '>':
    case TokenGe:
        // The operands are swapped to go with the less-than opcodes that binaryOpcode returns for
        // these kinds.
        genBinary(n->kids[1], n->kids[0], binaryOpcode(n->kind));
        break;
    case NodeNegate:
        genUnary(n->kids[0], OpNeg);
        break;
    case NodePlus:
        genUnary(n->kids[0], OpPos);
        break;
    case '!':
        genUnary(n->kids[0], OpLogNot);
        break;
    case '~':
        genUnary(n->kids[0], OpBitNot);
        break;
    case TokenTypeof:
        genUnary(n->kids[0], OpTypeof);
        break;
    case TokenVoid:
        // An operand without effects is not generated; the result is undefined in any case.
        // Otherwise it runs, and VOID replaces its value.
        if (isPure(n->kids[0])) {
            if (valueWanted)
                emitOp(OpUndefined);
        } else {
            genExpression(n->kids[0], valueWanted);
            if (valueWanted)
                emitOp(OpVoid);
        }
        produces = false;
        break;
    case TokenDelete:
        genDelete(n, valueWanted);
        produces = false;
        break;
    case TokenIncrement:
    case TokenDecrement:
    case NodePostIncrement:
    case NodePostDecrement:
        genIncDec(n, valueWanted);
        produces = false;
        break;
    case TokenNew: {
        ESNode* operand = n->kids[0];
        // In `new F(1)` the operand is a call node. Its parts are used directly, since generating
        // it as an expression would call F instead of constructing with it.
        if (operand && operand->kind == NodeCall) {
            const int count = genArgumentList(operand->kids[1]);
            genExpression(operand->kids[0], true);
            emitOp16(OpNewA, count);
        } else {
            genExpression(operand, true);
            emitOp(OpNew);
        }
        break;
    }
    case NodeCall:
        genCall(n);
        break;
    case '.':
        genExpression(n->kids[0], true);
        emitOp16(OpGetF, currentCode->addAtom(n->kids[1]->atom));
        break;
    case '[':
        genExpression(n->kids[0], true);
        genExpression(n->kids[1], true);
        emitOp(OpGetX);
        break;
    case TokenIdentifier:
        genLoad(n);
        break;
    case TokenNumber: {
        // The node holds a position in the number table, not the value. The values 0 to 4 and -1
        // have opcodes of one byte; others, such as 5, take three bytes with the table index.
        const int index = int(n->number);
        const double value = currentCode->numbers[size_t(index)];
        if (value == 0.0 && !std::signbit(value))
            emitOp(OpNum0);
        else if (value == 1.0)
            emitOp(OpNum1);
        else if (value == 2.0)
            emitOp(OpNum2);
        else if (value == 3.0)
            emitOp(OpNum3);
        else if (value == 4.0)
            emitOp(OpNum4);
        else if (value == -1.0)
            emitOp(OpNumM1);
        else
            emitOp16(OpNum, index);
        break;
    }
    case TokenString:
        emitOp16(OpStr, currentCode->addAtom(n->atom));
        break;
    case TokenThis:
        emitOp(OpThis);
        break;
    case TokenTrue:
        emitOp(OpTrue);
        break;
    case TokenFalse:
        emitOp(OpFalse);
        break;
    case TokenNull:
        emitOp(OpNull);
        break;
    case NodeElision:
        emitOp(OpUndefined);
        break;
    case TokenFunction:
        // The inner function has its own code block; this block only refers to it by its position
        // in the function table.
        emitOp16(OpClosure, currentCode->addFunction(n->code));
        break;
    case NodeArrayInit:
        emitOp16(OpMkArray, genArrayElements(n->kids[0]));
        break;
    case NodeObjectInit:
        emitOp(OpNewObj);
        genObjectProperties(n->kids[0]);
        break;
    default:
        // Compound assignments are recognised by their token range, as in isPure, and do their own
        // dropping.
        if (n->kind >= TokenAndAssign && n->kind <= TokenModAssign) {
            genCompoundAssign(n, valueWanted);
            produces = false;
        } else if (binaryOpcode(n->kind) >= 0) {
            genBinary(n->kids[0], n->kids[1], binaryOpcode(n->kind));
        } else {
            compilerError("unknown node");
        }
        break;
    }
    // Keeps the stack level when only the effects count, for example by dropping the result of a
    // call used as a statement.
    if (produces && !valueWanted)
        emitOp(OpDrop);
}
