#pragma once

#include "script/ESNode.h"
#include "script/ESObject.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class ESContext;
struct ESCode;

// The engine's debug switches; bit value 2 lists every compiled block.
extern int esDebugWord;

// Token codes beyond the single characters.
enum ESToken : int {
    TokenEnd = 128,
    TokenAndAssign = 129,
    TokenOrAssign,
    TokenXorAssign,
    TokenShlAssign,
    TokenShrAssign,
    TokenUShrAssign,
    TokenAddAssign,
    TokenSubAssign,
    TokenMulAssign,
    TokenDivAssign,
    TokenModAssign, // 139
    TokenOrOr = 140,
    TokenAndAnd,
    TokenStrictEq,
    TokenStrictNe,
    TokenEq,
    TokenNe,
    TokenLe,
    TokenGe,
    TokenShl,
    TokenShr,
    TokenUShr,
    TokenIncrement,
    TokenDecrement, // 152
    TokenNumber = 153,
    TokenIdentifier = 159,
    TokenString = 161,
    TokenThis = 162,
    TokenTypeof,
    TokenDelete,
    TokenVoid,
    TokenWhile,
    TokenFor,
    TokenBreak,
    TokenContinue,
    TokenWith,
    TokenReturn,
    TokenFunction,
    TokenVar,
    TokenIf,
    TokenElse,
    TokenIn,
    TokenNew,
    TokenCase,
    TokenDefault,
    TokenSwitch,
    TokenTrue,
    TokenFalse,
    TokenNull, // 183
    TokenCatch = 199,
    TokenClass,
    TokenConst,
    TokenDebugger,
    TokenDo,
    TokenEnum,
    TokenExport,
    TokenExtends,
    TokenFinally,
    TokenImport,
    TokenSuper,
    TokenThrow,
    TokenTry, // 211
};

// The script compiler: lexer, parser and code generator over one source text. One is
// made for each evaluation and for each function built from texts.
class ESCompiler {
public:
    explicit ESCompiler(ESContext* context);
    ~ESCompiler();
    ESCompiler(const ESCompiler&) = delete;
    ESCompiler& operator=(const ESCompiler&) = delete;

    void setSource(const QString& text);

    // Lexer.
    int nextToken();
    QChar peekChar() const { return position < length ? source[position] : QChar(0); }
    QChar nextChar();
    int skipLineComment();
    int skipBlockComment();
    int scanIdentifier();
    int numberToken();
    // Options: 1 fraction and exponent, 2 hexadecimal, 4 octal.
    static void scanNumber(const QString& text, int start, int options, int& end, double& value);
    static double parseDigits(const QString& text, int radix);
    int addNumber(double value);
    // The value of the current number token.
    double tokenNumber() const;
    int scanString(QChar quote);
    int scanEscape();
    static QString tokenName(int code);

    // Parser.
    int peekToken();
    void expect(int token);
    void expectSemicolon();
    ESNode* parseStatements(int endToken);
    ESNode* parseBlock();
    ESNode* parseStatement();
    ESNode* parseFunction(bool isExpression);
    ESNode* parseVarList();
    ESNode* parseExpression();
    ESNode* parseOptionalExpression();
    ESNode* parseAssignment();
    ESNode* parseConditional();
    ESNode* parseLogicalOr();
    ESNode* parseLogicalAnd();
    ESNode* parseBinary(int level);
    ESNode* parseUnary();
    ESNode* parsePostfix();
    ESNode* parseMember();
    ESNode* parsePrimary();
    ESNode* parseArguments();
    void declare(ESAtom* name, int attributes, bool renameDuplicate);
    [[noreturn]] void syntaxError(const QString& message);

    // Code generator.
    ESCode* compileProgram();
    ESObject* compileFunction(const QString& parameters, const QString& body);
    QString listInstruction(const ESCode* code, int position, int* next) const;
    // Writes the listing of a code block to the engine's trace output (standard error).
    void listCode(const ESCode* code) const;
    static ESAtom* newTempName();

    // Token value of the current identifier or string (atom index) or number
    // (number-table index).
    int tokenValue = 0;
    int line = 1;
    bool newlineFlag = false;

private:
    ESNode* node(int kind, int ln);
    ESNode* node(int kind, double number);
    ESNode* node(int kind, ESAtom* atom);
    ESNode* node(int kind, ESNode* k0, ESNode* k1 = nullptr, ESNode* k2 = nullptr);
    void enterNesting();
    void leaveNesting() { --nesting; }
    ESNode* parseForStatement();
    ESNode* parseSwitchStatement();
    ESNode* parseTryStatement();
    bool nextIsLabel();

    void compileFunctionBodies();
    void compileBody(ESNode* function);
    void genStatement(ESNode* n, bool valueWanted);
    void genStatementBody(ESNode* n, bool valueWanted);
    void genStatementList(ESNode* n);
    void genExpression(ESNode* n, bool valueWanted);
    void genExpressionBody(ESNode* n, bool valueWanted);
    void genCondJump(ESNode* condition, bool jumpOnTrue, int& chain);
    void genLoad(ESNode* name);
    void genStore(ESNode* target);
    void genIncDec(ESNode* n, bool valueWanted);
    void genCompoundAssign(ESNode* n, bool valueWanted);
    void genDelete(ESNode* n, bool valueWanted);
    void genPropertyReference(ESNode* reference);
    void genBinary(ESNode* left, ESNode* right, int opcode);
    void genUnary(ESNode* operand, int opcode);
    void genCall(ESNode* n);
    void genObjectProperties(ESNode* last);
    int genArrayElements(ESNode* last);
    int genArgumentList(ESNode* list);
    void genCaseTests(ESNode* switchNode, std::vector<ESNode*>& clauses, int& defaultChain);
    void genCaseBodies(std::vector<ESNode*>& clauses);
    void genTry(ESNode* n);
    void genBreakContinue(ESNode* n);
    void genReturn(ESNode* n);
    void genCleanups(int targetEntry);

    enum NameKind { NameGlobal, NameArgument, NameLocal, NameByName };
    NameKind resolveName(ESAtom* atom, int& index);
    // The opcodes of one kind of access to a named variable, one for each place it can live.
    struct NameOpcodes {
        int global;
        int argument;
        int activationArgument;
        int local;
        int activationLocal;
        int byName;
    };
    // Resolves the name and answers the opcode for where it lives; index gets its operand.
    int nameOpcode(ESAtom* atom, const NameOpcodes& opcodes, int& index);
    void markActivationChain(ESNode* function);
    bool isPure(ESNode* n);
    void resetChains(ESNode* n);
    void emitByte(int byte);
    void emitOp(int opcode);
    void emitOp16(int opcode, int operand);
    void emitOp16x2(int opcode, int operand1, int operand2);
    void emitJumpToChain(int opcode, int& chain);
    void patchChain(int chain, int target);
    void patchHere(int chain);
    int here() const;
    [[noreturn]] void compilerError(const char* text);
    [[noreturn]] void stackTooSmall();

    ESContext* context;
    QHash<QString, int> keywords;
    uint32_t classTable[256];
    QString source;
    int length = 0;
    int position = 0;
    int lineStart = 0;
    int tokenStart = 0;
    int pushedBack = -1;

    ESCode* currentCode = nullptr;
    ESNode* currentFunction = nullptr;
    struct Scope {
        ESNode* function;
        ESCode* code;
    };
    std::vector<Scope> functionScopes;
    std::vector<ESNode*> functionsToCompile;

    // What a break, continue or return leaving a statement has to undo first.
    enum Cleanup { CleanupNone, CleanupTry, CleanupCatch, CleanupFinallyThrown, CleanupWith };
    struct StatementEntry {
        ESNode* node;
        Cleanup cleanup;
        int handlers; // exception handlers to remove
        ESNode* finallyBlock; // a finally block to run on the way out, or null
    };
    std::vector<StatementEntry> statements;

    int loopDepth = 0;
    int functionDepth = 0;
    int withDepth = 0;
    int nesting = 0;
    int generatorNesting = 0;
    int pass = 1;
    // The line of the node being compiled, recorded for every byte emitted.
    int emissionLine = 0;
    std::deque<ESNode> nodes;
    // Number table for tokens read outside any compilation (the lexer used on its own).
    std::unique_ptr<ESCode> lexerCode;
};
