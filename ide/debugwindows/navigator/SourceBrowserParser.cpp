/*
 * Reads C and C++ text token by token and enters the declarations it finds in the tree below root.
 * scan loops over the file level and hands each statement to modifierStep or declarationStep;
 * classBody, namespaceStep and structureBody do the like for what lies inside braces. A statement
 * is gathered in pending, sorted by classify from its shape, and then taken apart from the right,
 * where the name stands, leaving the type. The steps share the current token, pending, access,
 * staticMark and declarationLine, so their order matters: a step begins on its first token and
 * mostly stops on its last one, which the calling loop then passes.
 */
#include "ide/debugwindows/navigator/SourceBrowserParser.h"

#include "buildsystem/DiagnosticParser.h"
#include "core/OwnFolder.h"
#include "ide/debugwindows/navigator/SourceBrowserModel.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

namespace T = SourceBrowserToken;

namespace {

// These words go to modifierStep instead of the declaration steps. After "static" the loop simply
// goes on, and the rest of the statement is read as a declaration of its own.
bool isModifier(int token)
{
    switch (token) {
    case T::Enum:
    case T::Union:
    case T::Static:
    case T::Typedef:
    case T::Template:
    case T::Throw:
    case T::Extern:
        return true;
    default:
        return false;
    }
}

QString joined(const QList<SourceBrowserCToken>& tokens, QLatin1Char separator)
{
    // As QStringList::join would, without the list.
    QString text;
    if (tokens.isEmpty())
        return text;
    // One token is the common case of a plain type; its text is shared, not copied.
    if (tokens.size() == 1)
        return tokens.front().text;
    // One separator fewer than there are tokens: "unsigned" and "int" need 1 + 8 + 3 = 12
    // characters.
    qsizetype size = tokens.size() - 1;
    for (const SourceBrowserCToken& t : tokens)
        size += t.text.size();
    text.reserve(size);
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (i)
            text += separator;
        text += tokens[i].text;
    }
    return text;
}

} // namespace

// The log may be null, and then nothing is reported; root is used without a check.
SourceBrowserParser::SourceBrowserParser(SourceBrowserContainer* root, SourceBrowserLog* log)
    : root(root)
    , log(log)
{
}

SourceBrowserParser::~SourceBrowserParser() = default;

bool SourceBrowserParser::parseFile(const QString& path)
{
    fileName = path;
    // Comes before the reading, so a file that can no longer be read leaves no stale entries
    // behind even though the answer is false.
    root->removeFile(path);
    // The project's files are parsed by themselves, not opened by the user: a FIFO or a
    // device among them is not read.
    QByteArray bytes;
    if (!readOwnFile(path, &bytes))
        return false;
    QBuffer file(&bytes);
    // Text mode turns "\r\n" into "\n" before the lexer sees the bytes. The buffer reads from
    // bytes itself, which therefore has to live as long as it does.
    file.open(QIODevice::ReadOnly | QIODevice::Text);
    if (log)
        log->beginGroup(QStringLiteral("Parsing ") + QFileInfo(path).fileName(), 0x5000);
    scan(file.readAll());
    if (log)
        log->endGroup(QString());
    return true;
}

// Scans text that is already in memory. The path is not opened: it tells which old entries to
// forget and which file the new nodes name.
bool SourceBrowserParser::beginFile(const QString& text, const QString& path)
{
    fileName = path;
    root->removeFile(path);
    scan(text.toLatin1());
    return true;
}

// Sets all the shared state anew, so nothing of an earlier scan leaks into this one. The lexer
// exists only until the end of this method, and the steps below must not be called outside it.
void SourceBrowserParser::scan(const QByteArray& bytes)
{
    token = -1;
    access = 0;
    staticMark = false;
    declarationLine = -1;
    pending.clear();
    lexer = std::make_unique<SourceBrowserLexer>(bytes);
    next();
    while (token != T::End) {
        // Noted before the step runs, since the step moves on and a declaration may spread over
        // several lines.
        declarationLine = lineNow();
        if (isModifier(token))
            modifierStep(root);
        else
            declarationStep(root);
        next();
    }
    pending.clear();
    lexer.reset();
}

int SourceBrowserParser::next()
{
    token = lexer->nextToken();
    return token;
}

void SourceBrowserParser::push()
{
    // Numbers, literals and "::" keep no text in the reader; their own spelling serves
    // the type and scope texts better than the word before them.
    pushToken(lexer->tokenSource(), token);
}

void SourceBrowserParser::pushToken(const QString& text, int code)
{
    pending.append({ text, code });
}

// The lexer counts lines from 1 and the model from 0, so the first line is 0 here.
int SourceBrowserParser::lineNow() const
{
    return lexer->tokenLine() - 1;
}

// Reports at the line where the current declaration began, not at the token that caused the
// trouble. The line is turned back to counting from 1: a declarationLine of 4 is shown as 5.
void SourceBrowserParser::error(const QString& message)
{
    if (!log)
        return;
    DiagnosticData d;
    d.path = Path(fileName);
    d.line = declarationLine + 1;
    d.column = -1;
    d.message = message;
    d.severity = DiagnosticData::Error;
    log->addResult(d, 0);
}

void SourceBrowserParser::attachComment(SourceBrowserObject* node)
{
    // A block comment that opened one or two lines above the declaration describes it.
    if (lexer->commentLine() < 0)
        return;
    const int distance = node->declarationLine - lexer->commentLine() + 1;
    if (distance == 1 || distance == 2)
        node->comment = lexer->comment();
}

// ---- shared steps

void SourceBrowserParser::skipBraceBlock()
{
    // The opening brace is already the current token, so the count starts at one. "{ a { } }" runs
    // through 2, 1 and 0 and stops on the last brace, which the caller still has to pass. The end
    // of the text stops it as well.
    int depth = 1;
    while (depth > 0 && next() != T::End) {
        if (token == '{')
            ++depth;
        else if (token == '}')
            --depth;
    }
}

// Stops on the semicolon without passing it, and does not move at all when it is already there.
void SourceBrowserParser::skipToSemicolon()
{
    while (token != ';' && token != T::End)
        next();
}

// Leaves the token after the closing bracket current, unlike the other skipping steps, because
// functionDeclaration looks for the body's brace next.
void SourceBrowserParser::skipBrackets()
{
    if (token == '[') {
        while (token != ']' && token != T::End)
            next();
        next();
    } else if (token == ']') {
        next();
    }
}

QString SourceBrowserParser::templateArgumentText()
{
    QString text = lexer->tokenSource();
    if (token != '<') {
        next();
        return text + lexer->tokenSource();
    }
    // Counts nested angle brackets and stops on the one that closes the first. "<A,B>" comes out
    // as "<A, B>", the one blank being added after a comma.
    int depth = 1;
    while (depth > 0 && next() != T::End) {
        if (token == '<')
            ++depth;
        else if (token == '>')
            --depth;
        text += lexer->tokenSource();
        if (token == ',')
            text += QLatin1Char(' ');
    }
    return text;
}

// Passes the optional tag and the body and stops on the union's closing brace. Without a body it
// stops on the first token after the tag.
void SourceBrowserParser::skipUnion()
{
    next();
    if (token == T::Identifier)
        next();
    if (token == '{')
        skipBraceBlock();
}

// ---- file level

void SourceBrowserParser::declarationStep(SourceBrowserContainer* container)
{
    switch (token) {
    case '{':
        // A block met where a declaration should begin is passed whole, or its statements would be
        // taken for declarations.
        skipBraceBlock();
        break;
    case T::Class:
    case T::Struct: {
        std::unique_ptr<SourceBrowserContainer> head = classHead();
        // There is no head for a mere "class A;", and nothing is entered.
        if (head)
            placeClass(std::move(head), container);
        break;
    }
    case T::Const:
    case T::Identifier:
        declarationStatement(container);
        break;
    case T::Namespace:
        namespaceStep(container);
        break;
    // Other tokens are left for the loop to pass. At the file level the "}" that ends an extern
    // "C" block lands here.
    default:
        break;
    }
}

// Takes over the head and leads it to its node in the tree, then reads the bases and the body into
// that node. The enclosing container is the root or a namespace; classes inside classes go through
// memberStep.
void SourceBrowserParser::placeClass(
    std::unique_ptr<SourceBrowserContainer> head, SourceBrowserContainer* enclosing)
{
    const QString headScope = head->scope;
    const QString enclosingName = enclosing->qualifiedName();
    // The scope is filled in first because the lookup that follows goes by the qualified name.
    if (headScope.isEmpty() && !enclosingName.isEmpty()) {
        head->scope = enclosingName;
    } else if (!enclosingName.isEmpty()) {
        if (SourceBrowserContainer* c = root->findClass(enclosingName))
            head->scope = c->qualifiedName();
        else if (SourceBrowserContainer* n = root->findNamespace(enclosingName))
            head->scope = n->qualifiedName();
    }

    SourceBrowserContainer* c = nullptr;
    // A class that is already known keeps its node, so its functions and their definition places
    // survive; it takes the new declaration place and the fresh head is thrown away.
    if (SourceBrowserContainer* existing = root->findClass(head->qualifiedName())) {
        existing->declarationLine = head->declarationLine;
        existing->declarationFile = head->declarationFile;
        c = existing;
        head.reset();
    } else {
        // From here the root owns the node through adopt. addObject only names classes and
        // structures and would never free them.
        c = head.release();
        root->adopt(c);
        root->addObject(c);
    }

    // The scope set above served the lookup, and the one written in the source comes back. Where a
    // named container encloses the class, addObject fills the scope again: B in namespace N ends
    // with "N", while "A::B" under an unnamed root keeps "A".
    c->scope = headScope;
    // Under a root without a name neither branch runs, since the root already names the node.
    if (headScope.isEmpty() && enclosing != root && !enclosingName.isEmpty()) {
        enclosing->addObject(c);
    } else if ((!headScope.isEmpty() || enclosing == root) && !enclosingName.isEmpty()) {
        if (SourceBrowserContainer* outer = root->findClass(enclosingName))
            outer->addObject(c);
        else if (SourceBrowserContainer* n = root->findNamespace(enclosingName))
            n->addObject(c);
    }
    // classHead stopped on ":" or "{", and baseList stops on "{", so classBody finds the opening
    // brace as the current token either way.
    if (token == ':')
        baseList(c);
    classBody(c);
}

// Deals with the words that stand before a declaration or replace it. What it does not enter it
// passes, so the loop goes on behind it.
void SourceBrowserParser::modifierStep(SourceBrowserContainer* container)
{
    switch (token) {
    case T::Extern:
        // After extern "C" the calling loop passes over the token after the literal, so the
        // declarations of an extern "C" block are read where they stand.
        next();
        if (token == T::String)
            next();
        break;
    case T::Union:
        skipUnion();
        break;
    case T::Static:
        // Only a note: functionDeclaration copies it into the function that follows.
        staticMark = true;
        break;
    case T::Enum:
        skipToSemicolon();
        break;
    case T::Typedef:
        // Of the typedefs only structures with a body are entered. The rest of the statement is
        // then passed, so "typedef struct { int x; } A, *PA;" gives A alone.
        next();
        if (token == T::Union)
            skipUnion();
        else if (token == T::Enum)
            skipToSemicolon();
        else if (token == T::Struct)
            adoptStructures(cStructure(container));
        skipToSemicolon();
        pending.clear();
        break;
    case T::Template:
        // The parameters are passed up to the closing ">", and the class or function behind them
        // is read like a plain one.
        next();
        if (token == '<')
            templateArgumentText();
        break;
    default:
        break;
    }
}

// ---- classes

std::unique_ptr<SourceBrowserContainer> SourceBrowserParser::classHead()
{
    const int keyword = token;
    next();
    auto c = std::make_unique<SourceBrowserContainer>();
    c->kind = keyword == T::Class ? SourceBrowserObject::Class : SourceBrowserObject::Structure;
    c->declarationLine = lineNow();
    // Both places name this file at first. qualifiedDefinition later moves the class's definition
    // file to the source that holds its functions; from then on removing the header clears the
    // declaration place but keeps the node.
    c->declarationFile = c->definitionFile = fileName;
    pending.clear();
    bool qualified = false;
    // Gathers names and "::" up to the first other token; the last name counts. In "class EXPORT A
    // {" the word before A is gathered too and ignored, as nothing is qualified.
    while (token == T::Identifier || token == T::Scope) {
        qualified |= token == T::Scope;
        push();
        next();
    }
    QList<SourceBrowserCToken> head;
    head.swap(pending);
    if (head.isEmpty()) {
        c->name = QStringLiteral("(Anonymous)");
    } else {
        c->name = head.takeLast().text;
        if (qualified) {
            // "A::B" gives the name B in the scope A; a head that is only a qualifier
            // names nothing.
            if (head.isEmpty() || head.last().code != T::Scope)
                return nullptr;
            head.removeLast();
            if (head.isEmpty())
                return nullptr;
            // "A::B::C" has left A and B here, which gives the scope "A.B" for the name C.
            QStringList parts;
            for (const SourceBrowserCToken& t : std::as_const(head)) {
                if (t.code == T::Identifier)
                    parts.append(t.text);
            }
            c->scope = parts.join(QLatin1Char('.'));
        }
    }
    // Only a base list or a body makes a definition. "class A;" and "struct A a;" stop on other
    // tokens and answer null.
    if (token != ':' && token != '{')
        return nullptr;
    return c;
}

// Starts on ":" and stops on "{". One round of the outer loop reads one base: ": public A, B<C,D>
// {" gives the public A and then, with no access word, the private "B<C, D>".
void SourceBrowserParser::baseList(SourceBrowserContainer* container)
{
    int baseAccess = 0;
    while (token != '{' && token != T::End) {
        next();
        if (token == T::Identifier) {
            baseAccess = T::Private;
        } else if (token == T::Public || token == T::Protected || token == T::Private) {
            baseAccess = token;
            next();
        }
        QString name;
        while (token != '{' && token != ',' && token != T::End) {
            // templateArgumentText stops on the closing ">", so the next() that follows suits both
            // cases. It also passes the commas inside the arguments, which would otherwise end the
            // name.
            name += token == '<' ? templateArgumentText() : lexer->tokenSource();
            next();
        }
        if (baseAccess != 0) {
            auto base = std::make_unique<SourceBrowserBaseClass>();
            base->name = name;
            base->access = baseAccess;
            container->addBaseClass(std::move(base));
        }
    }
}

void SourceBrowserParser::classBody(SourceBrowserContainer* container)
{
    attachComment(container);
    // Bodies nest: after a class inside the private part, the members that follow must be private
    // again, so the access is put back at the end.
    const int saved = access;
    // C and C++ open a struct with public members, a class with private ones.
    access = container->kind == SourceBrowserObject::Structure ? SourceBrowserObject::Public
                                                               : SourceBrowserObject::Private;
    // The opening brace is still current, so this loop moves on first and steps afterwards, the
    // other way round from scan.
    for (;;) {
        next();
        declarationLine = lineNow();
        if (isModifier(token))
            modifierStep(container);
        else if (memberStep(container))
            break;
    }
    access = saved;
}

// Answers true when the body is over. The ":" after an access word comes round as a token of its
// own and falls to the default.
bool SourceBrowserParser::memberStep(SourceBrowserContainer* container)
{
    switch (token) {
    case T::Public:
        access = SourceBrowserObject::Public;
        break;
    case T::Protected:
        access = SourceBrowserObject::Protected;
        break;
    case T::Private:
        access = SourceBrowserObject::Private;
        break;
    case T::Const:
    case T::Identifier:
        declarationStatement(container);
        // The mark holds for one member: in "static int f(); int g();" only f is static.
        staticMark = false;
        break;
    case T::Virtual: {
        next();
        std::unique_ptr<SourceBrowserMethod> f = virtualMember();
        if (!f)
            break;
        if (SourceBrowserMethod* old = container->findEqualMethod(f.get())) {
            f->definitionFile = old->definitionFile;
            f->definitionLine = old->definitionLine;
            f->definitionEndLine = old->definitionEndLine;
            // The old node goes before the new one is entered, so the class lists the function
            // once. Its definition place had to be copied before, as removeMethod deletes it.
            container->removeMethod(old);
        }
        f->isVirtual = true;
        container->addObject(f.release());
        break;
    }
    case T::Class:
    case T::Struct: {
        std::unique_ptr<SourceBrowserContainer> head = classHead();
        if (!head)
            break;
        // Set before the lookup, which goes by the qualified name.
        head->scope = container->qualifiedName();
        SourceBrowserContainer* nested = nullptr;
        if (SourceBrowserContainer* existing = root->findClass(head->qualifiedName())) {
            existing->declarationLine = head->declarationLine;
            existing->declarationFile = head->declarationFile;
            existing->scope = head->scope;
            nested = existing;
        } else {
            nested = head.release();
            // The root adopts and names nested classes too, so a definition outside the class can
            // find them from the root. The enclosing class only gets a further pointer below, and
            // addObject does not enter the same class twice.
            root->adopt(nested);
            root->addObject(nested);
        }
        container->addObject(nested);
        if (token == ':')
            baseList(nested);
        classBody(nested);
        break;
    }
    // This brace closes the class itself, because nested bodies and function bodies consume their
    // own.
    case '}':
        container->declarationEndLine = lineNow();
        return true;
    // Source that breaks off inside a class has to end the body as well, or the endless loop in
    // classBody would never stop.
    case T::End:
        return true;
    default:
        break;
    }
    return false;
}

// ---- C structures

namespace {

// The structures nested in one that is dropped belong to nobody else.
void deleteNestedStructures(SourceBrowserContainer* s)
{
    // Needed because a container's destructor does not free its structures. Use it only before
    // adoption: adopted ones would be freed a second time by the root.
    for (SourceBrowserContainer* nested : s->structures()) {
        deleteNestedStructures(nested);
        delete nested;
    }
}

} // namespace

void SourceBrowserParser::adoptStructures(SourceBrowserContainer* s)
{
    // A structure and those nested in it become the root's only once the outermost one
    // is kept, so a dropped one takes its nested ones along.
    if (!s)
        return;
    root->adopt(s);
    // Nested structures are merely named by the outer one, so each needs its own entry with the
    // root.
    for (SourceBrowserContainer* nested : s->structures())
        adoptStructures(nested);
}

// Reads from "struct" to the token after the closing brace. The answer is null when there is no
// body or no name; otherwise the node is named by the container but owned by nobody until
// adoptStructures runs on the outermost one.
SourceBrowserContainer* SourceBrowserParser::cStructure(SourceBrowserContainer* container)
{
    next();
    pending.clear();
    while (token != '{' && token != ';' && token != T::End) {
        push();
        next();
    }
    if (token != '{') {
        pending.clear();
        return nullptr;
    }
    auto s = std::make_unique<SourceBrowserContainer>();
    s->kind = SourceBrowserObject::Structure;
    // The line where the statement began, taken now because structureBody overwrites
    // declarationLine for its members.
    s->declarationLine = declarationLine;
    s->declarationFile = s->definitionFile = fileName;
    const QString enclosingName = container->qualifiedName();
    if (!enclosingName.isEmpty())
        s->scope = enclosingName;
    if (!pending.isEmpty() && pending.last().code == T::Identifier)
        s->name = pending.last().text;
    pending.clear();
    // structureBody expects the first token inside the braces and stops on the closing one, so a
    // next() stands on either side of it.
    next();
    structureBody(s.get());
    next();
    s->declarationEndLine = lineNow();
    // The name behind the brace wins over the tag: "typedef struct A_ { int x; } A;" is filed as
    // A. With neither of them the structure is dropped below.
    if (token == T::Identifier)
        s->name = lexer->tokenSource();
    attachComment(s.get());
    if (s->name.isEmpty()) {
        deleteNestedStructures(s.get());
        return nullptr;
    }
    SourceBrowserContainer* kept = s.release();
    container->addObject(kept);
    return kept;
}

void SourceBrowserParser::structureBody(SourceBrowserContainer* structure)
{
    // Members of a C structure are public; the saved value returns at the end, since cStructure
    // and this method call each other for nested structures.
    const int saved = access;
    access = SourceBrowserObject::Public;
    while (token != '}' && token != T::End) {
        declarationLine = lineNow();
        switch (token) {
        case T::Union:
            skipUnion();
            // The union's own closing brace does not end the structure: its remaining
            // members are read.
            if (token == '}') {
                // In "union { int a; } u;" this passes the brace and u, leaving the semicolon for
                // the step at the foot of the loop.
                next();
                if (token == T::Identifier)
                    next();
            }
            break;
        case T::Enum:
            skipToSemicolon();
            break;
        case T::Struct:
            // The answer is not needed here: a kept structure is already named in this one and is
            // adopted along with the outermost.
            cStructure(structure);
            break;
        case T::Identifier:
            declarationStatement(structure);
            break;
        default:
            error(QStringLiteral("Bad struct declaration"));
            break;
        }
        // The closing brace must stay current, as it ends this loop and cStructure passes it.
        if (token != '}' && token != T::End)
            next();
    }
    access = saved;
}

// ---- namespaces

void SourceBrowserParser::namespaceStep(SourceBrowserContainer* container)
{
    auto n = std::make_unique<SourceBrowserContainer>();
    n->kind = SourceBrowserObject::Namespace;
    n->declarationLine = declarationLine;
    n->declarationFile = n->definitionFile = fileName;
    attachComment(n.get());
    next();
    if (token != '{') {
        n->name = lexer->tokenSource();
        next();
        while (token != '{' && token != T::End) {
            error(QStringLiteral("Bad namespace identifier"));
            next();
        }
    } else {
        // An unnamed namespace is called after its file, "/src/a.cpp" giving "(a.cpp)". A path
        // without a slash works too: lastIndexOf gives -1, and the text is taken from 0.
        n->name = QLatin1Char('(') + fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1)
            + QLatin1Char(')');
    }
    next();
    // A namespace opened again goes on filling the same node, and n is thrown away. A new one
    // passes to the container, which owns its namespaces.
    SourceBrowserContainer* space = container->findNamespace(n->name);
    if (!space) {
        space = n.release();
        container->addObject(space);
    }
    // The same loop as in scan, with the namespace as container. It stops on the closing brace,
    // which the caller's loop passes.
    while (token != '}' && token != T::End) {
        declarationLine = lineNow();
        if (isModifier(token))
            modifierStep(space);
        else
            declarationStep(space);
        next();
    }
    // When the text ends early, the end line keeps its old value, -1 for a new node.
    if (token == '}')
        space->declarationEndLine = lineNow();
}

// ---- declarations

void SourceBrowserParser::declarationStatement(SourceBrowserContainer* container)
{
    // classify has filled pending with the statement up to the current token, and each branch uses
    // it up. Functions without a qualifier go through addFunction, which merges declaration and
    // definition.
    switch (classify()) {
    case 1: {
        auto m = std::make_unique<SourceBrowserMethod>();
        functionDeclaration(m.get(), true, false);
        addFunction(std::move(m), container);
        break;
    }
    case 2:
        qualifiedDefinition(container, true);
        break;
    case 3: {
        auto v = std::make_unique<SourceBrowserVariable>();
        variableStep(v.get());
        // A declarator without a name is not entered; the unique_ptr frees it.
        if (!v->name.isEmpty())
            container->addObject(v.release());
        break;
    }
    case 5:
        variableList(container);
        break;
    case 7:
        // "int (*fp)(char);" declares a pointer named fp, not a function named int.
        next();
        if (token == '*') {
            functionPointer(container);
            break;
        }
        {
            auto m = std::make_unique<SourceBrowserMethod>();
            // The token after "(" has been read to look for "*", so functionDeclaration is told
            // not to move on again.
            functionDeclaration(m.get(), false, true);
            addFunction(std::move(m), container);
        }
        break;
    case 8:
        qualifiedDefinition(container, false);
        break;
    // Lands here for the answers 0, 4 and 6. "int A::count = 0;" is such a case: it is qualified
    // and adds no variable.
    default:
        pending.clear();
        break;
    }
}

// Gathers tokens until the shape is clear and leaves the deciding token current. Answers: 3 for
// "int a;", 5 for "int a, b;", 7 for "int f(" and 1 for an operator function; with a "::" among
// the tokens these become 4, 6, 8 and 2. A 0 means that a "{" or the end came first, or an
// operator without parameters.
int SourceBrowserParser::classify()
{
    pending.clear();
    bool comma = false;
    bool isOperator = false;
    bool qualifier = false;
    while (token != T::End) {
        // A comma is kept in pending, where variableList uses it to tell the declarators apart. A
        // "<" after "operator" is not a template bracket and is kept too.
        if (token == ',') {
            comma = true;
            push();
        } else if (token == '<' && !isOperator) {
            // Template arguments never enter a type text.
            templateArgumentText();
        } else {
            isOperator |= token == T::Operator;
            qualifier |= token == T::Scope;
            push();
        }
        next();
        if (token == '{')
            return 0;
        if (!isOperator) {
            if (token == ';' || token == '=')
                return comma ? (qualifier ? 6 : 5) : (qualifier ? 4 : 3);
            if (token == '(')
                return qualifier ? 8 : 7;
        } else {
            // "operator()" keeps its parentheses.
            if (token == '(' && pending.last().code != T::Operator)
                return qualifier ? 2 : 1;
            if (token == ';')
                return 0;
        }
    }
    return 0;
}

// Joins everything behind the word operator and cuts it off together with that word. "A
// operator()" gives "()" and leaves A in pending as the return type. Without the word the name is
// empty and nothing is cut.
QString SourceBrowserParser::operatorName()
{
    qsizetype at = pending.size() - 1;
    while (at >= 0 && pending[at].code != T::Operator)
        --at;
    if (at < 0)
        return QString();
    QString name;
    for (qsizetype i = at + 1; i < pending.size(); ++i)
        name += pending[i].text;
    pending.erase(pending.begin() + at, pending.end());
    return name;
}

// Expects type and name in pending and "(" as the current token, or the token after it when
// argumentRead is set. It fills in one place, definition or declaration, and stops on the closing
// brace of the body or on the token after the parameter list and its additions.
void SourceBrowserParser::functionDeclaration(
    SourceBrowserMethod* method, bool isOperator, bool argumentRead)
{
    if (isOperator)
        method->name = operatorName();
    else if (!pending.isEmpty())
        method->name = pending.takeLast().text;
    // What is left after the name is the return type: "unsigned int f" gives f and "unsigned int".
    // A constructor has none. pending has to be empty before argumentList, which gathers the
    // parameters in it.
    const QString type = joined(pending, QLatin1Char(' ')).trimmed();
    pending.clear();
    if (!type.isEmpty())
        method->type = type;
    if (!argumentRead)
        next();
    if (token != ')' && token != ';')
        argumentList(method);
    method->access = access;
    method->isStatic = staticMark;
    // Passes the closing parenthesis, so the token that follows can tell what kind of function
    // this is.
    next();
    if (token == T::Const) {
        method->isConst = true;
        next();
    } else if (token == ':') {
        // Passes a constructor's initialiser list, which ends at the body.
        while (token != '{' && token != T::End)
            next();
    } else if (token == T::Throw) {
        while (token != ')' && token != T::End)
            next();
        // What follows the exception list decides between definition and declaration.
        if (token == ')')
            next();
    } else if (token == T::Interrupt) {
        method->isInterrupt = true;
        next();
        skipBrackets();
    }
    // The body is passed unread. Only one of the two places is set; the other keeps -1, by which
    // addFunction sees what to take over.
    if (token == '{') {
        skipBraceBlock();
        method->definitionLine = declarationLine;
        method->definitionFile = fileName;
        method->definitionEndLine = lineNow();
    } else {
        method->declarationFile = fileName;
        method->declarationLine = declarationLine;
        method->declarationEndLine = lineNow();
    }
    attachComment(method);
}

void SourceBrowserParser::addFunction(
    std::unique_ptr<SourceBrowserMethod> method, SourceBrowserContainer* container)
{
    // Nothing without a name enters the tree; the node is freed on return.
    if (method->name.isEmpty())
        return;
    if (SourceBrowserMethod* old = container->findEqualMethod(method.get())) {
        if (method->definitionLine == -1) {
            method->definitionFile = old->definitionFile;
            method->definitionLine = old->definitionLine;
            method->definitionEndLine = old->definitionEndLine;
        }
        if (method->declarationLine == -1) {
            method->declarationFile = old->declarationFile;
            method->declarationLine = old->declarationLine;
            method->declarationEndLine = old->declarationEndLine;
        }
        if (method->comment.isEmpty())
            method->comment = old->comment;
        // Last, because this deletes the node whose places and comment were just copied.
        container->removeMethod(old);
    }
    container->addObject(method.release());
}

void SourceBrowserParser::functionPointer(SourceBrowserContainer* container)
{
    // The "(" was passed by declarationStatement and never reached pending, so it is put in by
    // hand. For "int (*fp)(char);" pending then grows to "int ( * fp ) ( char )".
    pushToken(QStringLiteral("("), '(');
    collectFunctionPointer();
    // Passes whatever stands between the parameter list and the end of the declarator, such as an
    // initialiser.
    while (token != ';' && token != ',' && token != T::End)
        next();
    auto v = std::make_unique<SourceBrowserVariable>();
    variableStep(v.get());
    // Only the first declarator of such a statement is entered; the ones after a comma are passed.
    if (token == ',' || token == '=')
        skipToSemicolon();
    if (!v->name.isEmpty())
        container->addObject(v.release());
}

void SourceBrowserParser::collectFunctionPointer()
{
    // At the "*" after "(": the name, the rest of the declarator up to ")", and a
    // parameter list with its parentheses balanced.
    push();
    next();
    if (token == T::Identifier) {
        push();
        next();
    }
    // Takes in what may follow the name, such as the brackets of an array of pointers.
    while (token != ')' && token != ';' && token != T::End) {
        push();
        next();
    }
    if (token == ')') {
        push();
        next();
    }
    if (token == '(') {
        int depth = 0;
        // The first round meets the opening parenthesis and raises the depth to 1. The test stands
        // at the end so that the closing one is gathered too; parameters with parentheses of their
        // own are carried along.
        do {
            if (token == '(')
                ++depth;
            else if (token == ')')
                --depth;
            push();
            next();
        } while (depth > 0 && token != T::End);
    }
}

// Reads one declarator per round and stops on the token that is no comma, normally the closing
// parenthesis, which functionDeclaration passes.
void SourceBrowserParser::argumentList(SourceBrowserMethod* method)
{
    for (;;) {
        // The declarator's variable lives only to give the argument its parts.
        SourceBrowserVariable v;
        if (oneDeclarator(v)) {
            SourceBrowserArgument argument;
            argument.name = v.name.trimmed();
            argument.type = v.type.trimmed();
            argument.namePosition = v.namePosition;
            // "f(void)" gets no argument and so equals "f()" when functions are compared.
            if (argument.type != QLatin1String("void"))
                method->arguments.append(argument);
        }
        if (token != ',')
            break;
        next();
    }
}

bool SourceBrowserParser::oneDeclarator(SourceBrowserVariable& v)
{
    pending.clear();
    bool initialiser = false;
    while (token != ';' && token != ',' && token != ')' && token != T::End) {
        // The tokens of a default value are passed without being gathered: "int a = 5" leaves "int
        // a".
        if (initialiser) {
            next();
        } else if (token == '=') {
            initialiser = true;
            next();
        } else if (token == '(') {
            next();
            if (token == '*') {
                // The "(" is already passed and is put back by hand, as in functionPointer.
                pushToken(QStringLiteral("("), '(');
                collectFunctionPointer();
            } else if (token != ';' && token != ',' && token != ')' && token != T::End) {
                next();
            }
        } else {
            push();
            next();
        }
    }
    // Nothing gathered means no argument, and the caller appends none.
    if (pending.isEmpty())
        return false;
    variableStep(&v);
    v.declarationEndLine = lineNow();
    return true;
}

// Works on pending from the right: parameter list, array brackets, bit-field width, then the name.
// What remains in pending is the part of the type before the name, and the answer is the part
// after it. "int ( * fp ) ( char * s )" yields the name fp and leaves "int ( *" behind.
QString SourceBrowserParser::declaratorAnalysis(SourceBrowserVariable* variable)
{
    QString suffix;
    if (!pending.isEmpty() && pending.last().code == ')') {
        // The parameter list of a function-pointer declarator, without parameter names and
        // array sizes: "int (*fp)(char *s)" leaves the suffix ")(char * )".
        int depth = 0;
        int brackets = 0;
        int right = 0;
        while (!pending.isEmpty()) {
            const SourceBrowserCToken t = pending.takeLast();
            const int left = pending.isEmpty() ? 0 : pending.last().code;
            if (t.code == ')')
                ++depth;
            else if (t.code == '(')
                --depth;
            // Reading backwards, "]" opens a bracket pair and "[" closes it. The brackets are kept
            // and what lies between is dropped, so types that differ only in an array size read
            // the same.
            bool keep = brackets == 0 || t.code == '[';
            if (t.code == ']')
                ++brackets, keep = true;
            else if (t.code == '[' && brackets > 0)
                --brackets;
            // A lone void between the parentheses is dropped: "(void)" and "()" give the same type
            // text.
            if (t.code == T::Identifier && t.text == QLatin1String("void") && right == ')'
                && left == '(')
                keep = false;
            // An identifier right behind another one, or behind "*", "&" or "}", counts as the
            // parameter's name and is left out, so renaming it does not change the type.
            if (t.code == T::Identifier
                && (left == T::Identifier || left == '*' || left == '&' || left == '}'))
                keep = false;
            if (keep)
                suffix.prepend(t.code == '(' ? t.text : t.text + QLatin1Char(' '));
            right = t.code;
            if (depth <= 0)
                break;
        }
        // The ")" that closes the declarator itself goes to the suffix as well, which leaves the
        // name as the last token.
        if (!pending.isEmpty() && pending.last().code == ')')
            suffix.prepend(pending.takeLast().text);
    }
    while (!pending.isEmpty() && pending.last().code == ']') {
        // One round for each dimension: "a[3][4]" loses both sizes and gets the suffix "[][]".
        pending.removeLast();
        while (!pending.isEmpty() && pending.last().code != '[')
            pending.removeLast();
        if (!pending.isEmpty())
            pending.removeLast();
        suffix.prepend(QStringLiteral("[]"));
    }
    // A number at the end is a bit-field width: "int a : 3" is cut back to "int a".
    if (!pending.isEmpty() && pending.last().code == T::Number) {
        while (!pending.isEmpty() && pending.last().code != T::Identifier)
            pending.removeLast();
    }
    if (!pending.isEmpty() && pending.last().code == T::Identifier) {
        const SourceBrowserCToken name = pending.takeLast();
        // A word is the name only if something stands before it that can end a type or a previous
        // declarator. A lone "int", as in "f(int)", goes back to pending and stays the type.
        const int left = pending.isEmpty() ? 0 : pending.last().code;
        if (left == T::Identifier || left == '}' || left == '*' || left == ',' || left == '&')
            variable->name = name.text;
        else
            pending.append(name);
    }
    // Only the suffix for now; variableStep and variableList put the base in front.
    variable->type = suffix;
    variable->declarationFile = fileName;
    variable->declarationLine = lineNow();
    variable->access = access;
    return suffix;
}

// Joins the two halves of the type and remembers the seam as the name's place: "char * s" gives
// "char *" with position 6, the end of the type, while "int ( *" with the suffix ")(char )" gives
// position 7, inside it.
void SourceBrowserParser::variableStep(SourceBrowserVariable* variable)
{
    const QString suffix = declaratorAnalysis(variable);
    const QString base = joined(pending, QLatin1Char(' '));
    pending.clear();
    variable->type = (suffix.isEmpty() ? base : base + suffix).trimmed();
    variable->namePosition = int(base.size());
    // Moves on to the semicolon first, so the end line covers an initialiser of several lines.
    if (token == '=')
        skipToSemicolon();
    // The text broke off inside the statement. Clearing the name makes the callers that enter
    // variables drop this one.
    if (token == T::End)
        variable->name.clear();
    else
        variable->declarationEndLine = lineNow();
    attachComment(variable);
}

// Splits "int a, *b;" from the right. b takes the "*" in front of it and the comma is removed;
// then a is taken, and the word before it shows that the common base is reached. With the base
// "int" the types become "int" for a and "int*" for b.
void SourceBrowserParser::variableList(SourceBrowserContainer* container)
{
    std::vector<std::unique_ptr<SourceBrowserVariable>> kept;
    while (!pending.isEmpty()) {
        auto v = std::make_unique<SourceBrowserVariable>();
        declaratorAnalysis(v.get());
        QString prefix;
        while (!pending.isEmpty() && pending.last().code != T::Identifier
            && pending.last().code != ',')
            prefix.prepend(pending.takeLast().text);
        v->type = prefix + v->type;
        const bool baseReached = !pending.isEmpty() && pending.last().code == T::Identifier;
        if (!pending.isEmpty() && pending.last().code == ',')
            pending.removeLast();
        v->declarationEndLine = lineNow();
        kept.push_back(std::move(v));
        if (baseReached)
            break;
    }
    // After the loop pending holds just the base that all the declarators share.
    const QString base = joined(pending, QLatin1Char(' '));
    pending.clear();
    if (token == '=')
        skipToSemicolon();
    // The declarators were gathered from last to first; walking backwards enters them in the order
    // of the source.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        std::unique_ptr<SourceBrowserVariable>& v = *it;
        v->type = (base + v->type).trimmed();
        v->namePosition = int(base.size());
        attachComment(v.get());
        if (!v->name.isEmpty() && token != T::End)
            container->addObject(v.release());
    }
}

// Starts behind the word virtual and gathers the tokens up to the "(" of the parameter list. In
// "operator()" the first "(" belongs to the name and is gathered too. isOperator is tested before
// last(), which needs a pending that is not empty.
std::unique_ptr<SourceBrowserMethod> SourceBrowserParser::virtualMember()
{
    auto f = std::make_unique<SourceBrowserMethod>();
    pending.clear();
    bool isOperator = false;
    while (token != ';' && token != T::End
        && !(token == '(' && !(isOperator && pending.last().code == T::Operator))) {
        isOperator |= token == T::Operator;
        push();
        next();
    }
    // A semicolon or the end came before a parameter list, so there is no function to enter.
    if (token != '(') {
        pending.clear();
        return nullptr;
    }
    functionDeclaration(f.get(), isOperator, false);
    if (f->name.isEmpty())
        return nullptr;
    return f;
}

SourceBrowserContainer* SourceBrowserParser::findClassByPath(const QString& path) const
{
    // A path of one word ends here if it is found, since the root files classes under their bare
    // names.
    if (SourceBrowserContainer* c = root->findClass(path))
        return c;
    // Nested classes are filed under their own names: "N.C" is the class C whose
    // qualified name ends so.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return nullptr;
    // The leading dot makes the match begin at a whole part: "M.N.C" ends with ".N.C", but "XN.C"
    // does not.
    const QString tail = QLatin1Char('.') + path;
    for (SourceBrowserContainer* c : root->classes()) {
        if (c->name == path.mid(dot + 1)
            && (c->qualifiedName() == path || c->qualifiedName().endsWith(tail)))
            return c;
    }
    return nullptr;
}

// Files the body of a function defined outside its class. The node built here serves to find the
// declared one by name and argument types; on success that one gets the definition place and this
// one is dropped.
void SourceBrowserParser::qualifiedDefinition(SourceBrowserContainer* container, bool isOperator)
{
    QString methodName;
    if (isOperator)
        methodName = operatorName();
    else if (!pending.isEmpty())
        methodName = pending.takeLast().text;
    // A destructor's definition names its class twice: "A::~A".
    if (!pending.isEmpty() && pending.last().code == '~')
        pending.removeLast();
    QString classPath;
    if (!pending.isEmpty() && pending.last().code == T::Scope) {
        pending.removeLast();
        if (!pending.isEmpty() && pending.last().code == T::Identifier) {
            classPath = pending.takeLast().text;
            // Goes on leftwards through the qualifiers: "void N::C::f" first gives "C", then
            // "N.C", and leaves "void" as the return type.
            while (pending.size() >= 2 && pending.last().code == T::Scope
                && pending[pending.size() - 2].code == T::Identifier) {
                pending.removeLast();
                classPath = pending.takeLast().text + QLatin1Char('.') + classPath;
            }
        }
    }
    // The name goes back as one token behind the return type, the form functionDeclaration takes
    // apart. An operator's name is already joined, so isOperator is false in the calls below.
    pushToken(methodName, T::Identifier);
    auto f = std::make_unique<SourceBrowserMethod>();
    if (classPath.isEmpty()) {
        // Only the return type was qualified ("std::string f()"): a plain function.
        functionDeclaration(f.get(), false, false);
        addFunction(std::move(f), container);
        return;
    }
    functionDeclaration(f.get(), false, false);
    // A semicolon means there was no body, hence no definition place to record.
    if (token == ';')
        return;
    QString key = classPath;
    SourceBrowserContainer* c = findClassByPath(key);
    const QString enclosingName = container->qualifiedName();
    // Inside a namespace the path may be relative to it: with "C::f" in N the second attempt looks
    // for "N.C". An error names the last path tried.
    if (!c && !enclosingName.isEmpty()) {
        key = enclosingName + QLatin1Char('.') + classPath;
        c = findClassByPath(key);
    }
    if (!c) {
        error(QStringLiteral("Class ") + key + QStringLiteral(" not found"));
        return;
    }
    if (SourceBrowserMethod* declared = c->findEqualMethod(f.get())) {
        // The class gets the file as well, so it outlives a new scan of its header together with
        // the definition places of its functions.
        c->definitionFile = fileName;
        declared->definitionFile = fileName;
        declared->definitionLine = f->definitionLine;
        // functionDeclaration stopped on the closing brace of the body, so this is its line.
        declared->definitionEndLine = lineNow();
    } else {
        // The function is only reported and not added to the class, which keeps listing just what
        // its own body declared.
        error(QStringLiteral("Method ") + f->displayName() + QStringLiteral(" not found in class ")
            + classPath);
    }
}
