/*
 * Checks the source browser's model objects directly, without a scanner. The tests build methods,
 * variables and containers by hand, enter them with addObject() and ask for them back by name, by
 * signature or by file. Between them they fix how an object is displayed, when two objects count
 * as the same, and what stays behind when one file is removed. Objects are handed to a container
 * as raw pointers, so the removal test also pins down who keeps a class alive.
 */
#include "ide/debugwindows/navigator/SourceBrowserModel.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds a method that belongs to no container yet. A caller that enters it in one calls release()
// on the result, and the comparisons simply let it go at the end of the statement.
std::unique_ptr<SourceBrowserMethod> function(
    const char* name, std::initializer_list<std::pair<const char*, const char*>> arguments)
{
    auto m = std::make_unique<SourceBrowserMethod>();
    m->name = QString::fromUtf8(name);
    for (const auto& [type, argumentName] : arguments) {
        SourceBrowserArgument a;
        a.type = QString::fromUtf8(type);
        a.name = QString::fromUtf8(argumentName);
        m->arguments.append(a);
    }
    return m;
}

TEST(SourceBrowserModel, ArgumentAndFunctionTexts)
{
    // A type that ends in * or & is joined to the name without a space, while int and its name are
    // separated by one.
    EXPECT_EQ(function("f", { { "int", "a" }, { "char *", "s" } })->displayName(),
        QStringLiteral("f(int a, char *s)"));
    EXPECT_EQ(function("f", {})->displayName(), QStringLiteral("f()"));
    EXPECT_EQ(function("g", { { "int", "" }, { "A &", "r" } })->displayName(),
        QStringLiteral("g(int, A &r)"));
    SourceBrowserArgument pointer;
    pointer.type = QStringLiteral("int ( *)(char )");
    pointer.name = QStringLiteral("fp");
    // The name goes in at index 7 of the type: in "int ( *)(char )" that is the position just
    // after the star, before the closing parenthesis.
    pointer.namePosition = 7;
    EXPECT_EQ(pointer.text(), QStringLiteral("int ( *fp)(char )"));
}

TEST(SourceBrowserModel, FunctionsMatchByNameAndArgumentTypes)
{
    struct Case {
        std::unique_ptr<SourceBrowserMethod> a;
        std::unique_ptr<SourceBrowserMethod> b;
        bool same;
    };
    Case cases[] = {
        { function("f", { { "int", "a" } }), function("f", { { "int", "b" } }), true },
        { function("f", { { "int", "" } }), function("f", { { "long", "" } }), false },
        { function("f", { { "int", "" } }), function("f", {}), false },
        { function("f", {}), function("g", {}), false },
    };
    // Both directions are checked, since the matching of two functions must not depend on which
    // side asks. Argument names play no part: f(int a) and f(int b) are the same function, while
    // another type or another number of arguments makes a different one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a->displayName().toStdString() + " / " + c.b->displayName().toStdString());
        EXPECT_EQ(c.a->matches(c.b.get()), c.same);
        EXPECT_EQ(c.b->matches(c.a.get()), c.same);
    }
    SourceBrowserVariable variable;
    variable.name = QStringLiteral("f");
    const auto f = function("f", {});
    // Across kinds the answer depends on the side asked: a method compares its arguments and so
    // refuses a variable, while a variable accepts anything of its own name here. A container
    // matches nothing by this test, not even itself.
    EXPECT_FALSE(f->matches(&variable));
    EXPECT_TRUE(variable.matches(f.get()));
    SourceBrowserContainer container;
    container.name = QStringLiteral("f");
    EXPECT_FALSE(container.matches(&container));
}

TEST(SourceBrowserModel, OverloadsAreTwoKeysAndBothNamed)
{
    SourceBrowserContainer root;
    root.addObject(function("f", { { "int", "" } }).release());
    root.addObject(function("f", { { "char", "c" } }).release());
    root.addObject(function("g", {}).release());
    ASSERT_EQ(root.methods().size(), 3);
    // The signature key is the whole displayed text, argument names included, so the second
    // overload is found under "f(char c)" and not under its types alone.
    EXPECT_NE(root.findMethodBySignature(QStringLiteral("f(int)")), nullptr);
    EXPECT_NE(root.findMethodBySignature(QStringLiteral("f(char c)")), nullptr);
    const QList<SourceBrowserMethod*> named = root.methodsNamed(QStringLiteral("f"));
    ASSERT_EQ(named.size(), 2);
    EXPECT_EQ(named[0]->displayName(), QStringLiteral("f(int)"));
    EXPECT_EQ(named[1]->displayName(), QStringLiteral("f(char c)"));
    // Removing one overload must take away its signature key and its place in the list for the
    // plain name, yet leave the other overload reachable.
    root.removeMethod(named[0]);
    EXPECT_EQ(root.findMethodBySignature(QStringLiteral("f(int)")), nullptr);
    EXPECT_EQ(root.methodsNamed(QStringLiteral("f")).size(), 1);
}

TEST(SourceBrowserModel, ScopesAndLookupsAnswerTheLastEntered)
{
    SourceBrowserContainer root;
    auto* space = new SourceBrowserContainer;
    space->kind = SourceBrowserObject::Namespace;
    space->name = QStringLiteral("N");
    root.addObject(space);
    for (int line : { 1, 2 }) {
        auto* v = new SourceBrowserVariable;
        v->name = QStringLiteral("x");
        v->declarationLine = line;
        space->addObject(v);
    }
    EXPECT_EQ(space->findVariable(QStringLiteral("x"))->declarationLine, 2);
    EXPECT_EQ(space->findVariable(QStringLiteral("x"))->qualifiedName(), QStringLiteral("N.x"));
    EXPECT_EQ(space->variables().size(), 2);

    // The root's name becomes part of the qualified name once it has one, which is why the
    // namespace's variable was checked before this.
    root.name = QStringLiteral("Globals");
    auto* v = new SourceBrowserVariable;
    v->name = QStringLiteral("y");
    root.addObject(v);
    EXPECT_EQ(v->qualifiedName(), QStringLiteral("Globals.y"));

    SourceBrowserObject plain;
    // An object of this kind is refused, so the root keeps no pointer to something that lives on
    // the test's stack.
    plain.kind = 7;
    EXPECT_FALSE(root.addObject(&plain));
}

TEST(SourceBrowserModel, RemovingAFileForgetsOnlyItsOwnPlaces)
{
    const QString header = QStringLiteral("a.h");
    const QString source = QStringLiteral("a.cpp");
    SourceBrowserContainer root;
    auto* c = new SourceBrowserContainer;
    c->kind = SourceBrowserObject::Class;
    c->name = QStringLiteral("A");
    c->declarationFile = header;
    c->declarationLine = 3;
    c->definitionFile = source;
    c->definitionLine = 9;
    // The root adopts the class before it is entered in two containers. That keeps the class alive
    // when namespace N, which also lists it, disappears with the source file.
    root.adopt(c);
    root.addObject(c);
    auto* space = new SourceBrowserContainer;
    space->kind = SourceBrowserObject::Namespace;
    space->name = QStringLiteral("N");
    space->declarationFile = space->definitionFile = source;
    root.addObject(space);
    space->addObject(c);
    auto both = function("both", {});
    both->declarationFile = both->definitionFile = source;
    root.addObject(both.release());
    auto declared = function("declared", {});
    declared->declarationFile = header;
    declared->definitionFile = source;
    declared->definitionLine = 4;
    root.addObject(declared.release());

    // The source is the only place of N and of both(), so they go. The class and declared() still
    // have a place in the header, so they stay and lose just their definition, whose line returns
    // to -1.
    root.removeFile(source);
    ASSERT_EQ(root.findClass(QStringLiteral("A")), c);
    EXPECT_EQ(c->declarationFile, header);
    EXPECT_EQ(c->declarationLine, 3);
    EXPECT_TRUE(c->definitionFile.isEmpty());
    EXPECT_EQ(c->definitionLine, -1);
    EXPECT_EQ(root.findNamespace(QStringLiteral("N")), nullptr);
    ASSERT_EQ(root.methods().size(), 1);
    EXPECT_EQ(root.methods()[0]->name, QStringLiteral("declared"));
    EXPECT_EQ(root.methods()[0]->definitionLine, -1);
    EXPECT_EQ(root.adoptedCount(), 1u);

    // Named by the root and by a namespace, the class is freed once and leaves neither
    // holding it.
    auto* again = new SourceBrowserContainer;
    again->kind = SourceBrowserObject::Namespace;
    again->name = QStringLiteral("M");
    again->declarationFile = again->definitionFile = source;
    root.addObject(again);
    again->addObject(c);
    // The header held the last place of the class and of declared(), so both go now. M was given
    // its places in the source after that file was removed, so it survives, and its own class list
    // must have been emptied too.
    root.removeFile(header);
    EXPECT_TRUE(root.classes().isEmpty());
    EXPECT_TRUE(again->classes().isEmpty());
    EXPECT_TRUE(root.methods().isEmpty());
    EXPECT_EQ(root.adoptedCount(), 0u);
}

} // namespace
