#pragma once

#include "ide/debugwindows/navigator/SourceBrowserLexer.h"

#include <QList>
#include <QString>

#include <memory>

class SourceBrowserContainer;
class SourceBrowserMethod;
class SourceBrowserObject;
class SourceBrowserVariable;
struct DiagnosticData;

// Where a scan reports its progress and the constructs it could not read: the build log
// of the navigator window.
class SourceBrowserLog {
public:
    virtual ~SourceBrowserLog() = default;
    virtual void beginGroup(const QString& text, int flags) = 0;
    virtual void endGroup(const QString& text) = 0;
    virtual void addResult(const DiagnosticData& diagnostic, int flags) = 0;
};

// One pending token of a declaration: its code and its text as written.
struct SourceBrowserCToken {
    QString text;
    int code = 0;
};

// Reads C and C++ text in one pass and records what it declares and defines into the
// model under the root. It is tolerant, not a compiler: no preprocessing, bodies skipped
// by counting braces, whatever it does not understand dropped. Every scan ends, whatever
// the text.
class SourceBrowserParser {
public:
    // The log may be null: nothing is reported then. Neither is owned.
    SourceBrowserParser(SourceBrowserContainer* root, SourceBrowserLog* log);
    ~SourceBrowserParser();

    // Forgets the file's nodes, then scans the file; false, reporting nothing, when it
    // cannot be read.
    bool parseFile(const QString& path);
    // The same for an editor's text, without a progress group.
    bool beginFile(const QString& text, const QString& path);

private:
    void scan(const QByteArray& bytes);
    int next();
    void push();
    void pushToken(const QString& text, int code);
    int lineNow() const;
    void error(const QString& message);
    void attachComment(SourceBrowserObject* node);

    void declarationStep(SourceBrowserContainer* container);
    void modifierStep(SourceBrowserContainer* container);
    void skipUnion();
    void skipBraceBlock();
    void skipToSemicolon();
    void skipBrackets();
    QString templateArgumentText();
    std::unique_ptr<SourceBrowserContainer> classHead();
    void placeClass(
        std::unique_ptr<SourceBrowserContainer> head, SourceBrowserContainer* enclosing);
    void baseList(SourceBrowserContainer* container);
    void classBody(SourceBrowserContainer* container);
    bool memberStep(SourceBrowserContainer* container);
    SourceBrowserContainer* cStructure(SourceBrowserContainer* container);
    void adoptStructures(SourceBrowserContainer* structure);
    void structureBody(SourceBrowserContainer* structure);
    void namespaceStep(SourceBrowserContainer* container);
    void declarationStatement(SourceBrowserContainer* container);
    int classify();
    void functionDeclaration(SourceBrowserMethod* method, bool isOperator, bool argumentRead);
    void addFunction(
        std::unique_ptr<SourceBrowserMethod> method, SourceBrowserContainer* container);
    void functionPointer(SourceBrowserContainer* container);
    void argumentList(SourceBrowserMethod* method);
    // Fills the variable from one declarator; false when there was none.
    bool oneDeclarator(SourceBrowserVariable& variable);
    void collectFunctionPointer();
    QString declaratorAnalysis(SourceBrowserVariable* variable);
    void variableStep(SourceBrowserVariable* variable);
    void variableList(SourceBrowserContainer* container);
    std::unique_ptr<SourceBrowserMethod> virtualMember();
    void qualifiedDefinition(SourceBrowserContainer* container, bool isOperator);
    QString operatorName();
    SourceBrowserContainer* findClassByPath(const QString& path) const;

    SourceBrowserContainer* root;
    SourceBrowserLog* log;
    std::unique_ptr<SourceBrowserLexer> lexer;
    int token = -1;
    QString fileName;
    int access = 0;
    bool staticMark = false;
    int declarationLine = -1;
    QList<SourceBrowserCToken> pending;
};
