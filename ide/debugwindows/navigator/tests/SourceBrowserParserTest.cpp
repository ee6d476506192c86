/*
 * Runs the declaration scanner over short texts and small files and compares the model it fills
 * with what is expected. Most tests build a Scan, which scans its text while being constructed,
 * and then inspect its root and its recorded log lines. The merge test drives one parser over
 * several files instead, because it checks how a header's declarations and a source's definitions
 * meet in one model. Lines stored in the model count from 0, while those in log messages count
 * from 1.
 */
#include "ide/debugwindows/navigator/SourceBrowserParser.h"
#include "ide/debugwindows/navigator/SourceBrowserModel.h"
#include "ide/debugwindows/navigator/tests/RecordingLog.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The folder of the test files, set by the build; paths are appended to it with their own leading
// slash.
const QString data = QStringLiteral(ORV_TEST_DATA);

// A text scanned into a model of its own. The root and the log are declared before the parser
// because the parser is given their addresses: they must exist before it and outlive it. The
// default path shows up in the results, both as the file of each place and in log messages.
struct Scan {
    explicit Scan(const char* text, const QString& path = QStringLiteral("src/x.cpp"))
    {
        parser.beginFile(QString::fromLatin1(text), path);
    }

    SourceBrowserContainer root;
    RecordingLog log;
    SourceBrowserParser parser { &root, &log };
};

// A variable's type with its name put in where it belongs.
QString declarator(const SourceBrowserVariable* v)
{
    SourceBrowserArgument a;
    a.type = v->type;
    a.name = v->name;
    a.namePosition = v->namePosition;
    return a.text();
}

TEST(SourceBrowserParser, VariableDeclarators)
{
    // A null shown means that only the type is compared. Array types are stored without their
    // bounds, so "int grid[2][3];" gives "int[][]".
    struct Case {
        const char* text;
        const char* name;
        const char* type;
        const char* shown;
    };
    const Case cases[] = {
        { "int (*fp)(char);", "fp", "int ( *)(char )", "int ( *fp)(char )" },
        { "int (*fp)(char *s);", "fp", "int ( *)(char * )", "int ( *fp)(char * )" },
        { "char buf[10];", "buf", "char[]", nullptr },
        { "unsigned long count = 3;", "count", "unsigned long", "unsigned long count" },
        { "const char *name;", "name", "const char *", "const char *name" },
        { "int grid[2][3];", "grid", "int[][]", nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Scan scan(c.text);
        const SourceBrowserVariable* v = scan.root.findVariable(QString::fromLatin1(c.name));
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->type, QString::fromLatin1(c.type));
        if (c.shown) {
            EXPECT_EQ(declarator(v), QString::fromLatin1(c.shown));
        }
        EXPECT_EQ(v->declarationLine, 0);
        EXPECT_EQ(v->declarationFile, QStringLiteral("src/x.cpp"));
        EXPECT_EQ(scan.root.variables().size(), 1);
        EXPECT_TRUE(scan.log.lines.isEmpty());
    }
}

TEST(SourceBrowserParser, VariableListsShareTheirBaseType)
{
    // The pointer and the array brackets belong to one declarator each, so b being a pointer does
    // not turn c into an array of pointers. The extern declaration and the qualified definition
    // A::y add no variable to the root.
    Scan scan("int a, *b, c[4];\nextern int x;\nint A::y = 0;");
    QStringList found;
    for (const SourceBrowserVariable* v : scan.root.variables())
        found.append(v->name + QLatin1Char(':') + v->type);
    EXPECT_EQ(found,
        (QStringList {
            QStringLiteral("a:int"), QStringLiteral("b:int*"), QStringLiteral("c:int[]") }));
}

TEST(SourceBrowserParser, FunctionArguments)
{
    struct Case {
        const char* text;
        const char* shown;
        int arguments;
    };
    // A lone void means no arguments, a default value is left out of the text, and the ellipsis
    // counts as an argument of its own, which makes two in the callback case.
    const Case cases[] = {
        { "void f(void);", "f()", 0 },
        { "void f(int = 3);", "f(int)", 1 },
        { "void f(int a, char *s);", "f(int a, char *s)", 2 },
        { "void f(int (*cb)(char), ...);", "f(int ( *cb)(char ), ...)", 2 },
        { "void f(char s[]);", "f(chars[])", 1 },
        { "static int f(A &r) { return 0; }", "f(A &r)", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Scan scan(c.text);
        ASSERT_EQ(scan.root.methods().size(), 1);
        const SourceBrowserMethod* f = scan.root.methods()[0];
        EXPECT_EQ(f->displayName(), QString::fromLatin1(c.shown));
        EXPECT_EQ(f->arguments.size(), c.arguments);
    }
    // The default value must not be mistaken for a name: after "int = 3" the type is int and the
    // name stays empty.
    Scan scan("void f(int = 3);");
    ASSERT_EQ(scan.root.methods().size(), 1);
    EXPECT_EQ(scan.root.methods()[0]->arguments[0].type, QStringLiteral("int"));
    EXPECT_TRUE(scan.root.methods()[0]->arguments[0].name.isEmpty());
}

TEST(SourceBrowserParser, FunctionPlacesAndMarks)
{
    Scan scan("int decl(int);\n"
              "int def(int a)\n{\n    return a;\n}\n"
              "void isr(void) __interrupt[2] { }\n"
              "static void hidden() {}\n");
    const QList<SourceBrowserMethod*> methods = scan.root.methods();
    ASSERT_EQ(methods.size(), 4);
    EXPECT_EQ(methods[0]->declarationLine, 0);
    EXPECT_EQ(methods[0]->definitionLine, -1);
    EXPECT_EQ(methods[0]->type, QStringLiteral("int"));
    EXPECT_EQ(methods[1]->definitionLine, 1);
    EXPECT_EQ(methods[1]->definitionEndLine, 4);
    EXPECT_EQ(methods[1]->definitionFile, QStringLiteral("src/x.cpp"));
    EXPECT_EQ(methods[1]->declarationLine, -1);
    EXPECT_EQ(methods[2]->name, QStringLiteral("isr"));
    EXPECT_TRUE(methods[2]->isInterrupt);
    EXPECT_EQ(methods[2]->definitionLine, 5);
    EXPECT_TRUE(methods[3]->isStatic);
    EXPECT_FALSE(methods[1]->isStatic);
}

TEST(SourceBrowserParser, ClassesAndStructures)
{
    Scan scan("class A;\n"
              "struct S { int x; };\n"
              "class C : public B, D {\n"
              "    int hidden;\n"
              "public slots:\n"
              "    void shown();\n"
              "signals:\n"
              "    void changed();\n"
              "protected:\n"
              "    virtual int v(int) const;\n"
              "    ~C();\n"
              "    class Inner { };\n"
              "};\n");
    // A forward declaration alone enters no class.
    EXPECT_EQ(scan.root.findClass(QStringLiteral("A")), nullptr);

    const SourceBrowserContainer* s = scan.root.findStructure(QStringLiteral("S"));
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->findVariable(QStringLiteral("x")), nullptr);
    EXPECT_EQ(s->findVariable(QStringLiteral("x"))->access, SourceBrowserObject::Public);

    const SourceBrowserContainer* c = scan.root.findClass(QStringLiteral("C"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->declarationLine, 2);
    EXPECT_EQ(c->declarationEndLine, 12);
    // D has no access word of its own, so it takes the default of a class and is a private base.
    // The default for members is the same, which makes hidden private, whereas x in the structure
    // above is public.
    ASSERT_EQ(c->baseClasses().size(), 2u);
    EXPECT_EQ(c->baseClasses()[0]->name, QStringLiteral("B"));
    EXPECT_TRUE(c->baseClasses()[0]->isPublic());
    EXPECT_EQ(c->baseClasses()[1]->name, QStringLiteral("D"));
    EXPECT_TRUE(c->baseClasses()[1]->isPrivate());
    EXPECT_EQ(c->findVariable(QStringLiteral("hidden"))->access, SourceBrowserObject::Private);
    // The members are compared as one list of texts so that their order, access, signature and
    // virtual mark are checked together. In these texts 1 stands for public and 2 for protected;
    // signals come out as public.
    QStringList members;
    for (const SourceBrowserMethod* m : c->methods())
        members.append(QStringLiteral("%1 %2%3")
                           .arg(m->access)
                           .arg(m->displayName())
                           .arg(m->isVirtual ? QStringLiteral(" virtual") : QString()));
    EXPECT_EQ(members,
        (QStringList { QStringLiteral("1 shown()"), QStringLiteral("1 changed()"),
            QStringLiteral("2 v(int) virtual"), QStringLiteral("2 C()") }));
    EXPECT_TRUE(c->methods()[2]->isConst);
    // A nested class is in its class and among all the root's classes.
    ASSERT_NE(c->findClass(QStringLiteral("Inner")), nullptr);
    EXPECT_EQ(c->findClass(QStringLiteral("Inner")), scan.root.findClass(QStringLiteral("Inner")));
    EXPECT_EQ(
        scan.root.findClass(QStringLiteral("Inner"))->qualifiedName(), QStringLiteral("C.Inner"));
}

TEST(SourceBrowserParser, CStructuresKeepMembersAfterAUnion)
{
    Scan scan("typedef struct { int a; union { int b; float c; } u; int d; } S;\n"
              "typedef struct Named { int e; } T;\n");
    const SourceBrowserContainer* s = scan.root.findStructure(QStringLiteral("S"));
    ASSERT_NE(s, nullptr);
    QStringList names;
    for (const SourceBrowserVariable* v : s->variables())
        names.append(v->name);
    // The union's own members and u do not become members of S. That d is found shows that the
    // scan picks up again after the union instead of leaving the structure at the union's closing
    // brace.
    EXPECT_EQ(names, (QStringList { QStringLiteral("a"), QStringLiteral("d") }));
    // With both a tag and a typedef name, the structure can be looked up by the typedef name.
    EXPECT_NE(scan.root.findStructure(QStringLiteral("T")), nullptr);
    EXPECT_TRUE(scan.log.lines.isEmpty()) << scan.log.lines.join(QLatin1Char('\n')).toStdString();
}

TEST(SourceBrowserParser, NamespacesAndLinkageBlocks)
{
    Scan scan("namespace { int hidden; }\n"
              "namespace N { int a; }\n"
              "namespace N { int b; class K { }; }\n"
              "extern \"C\" { int g(); }\n"
              "namespace Bad x { }\n");
    // An unnamed namespace is called after its file, without the folder and in parentheses, so
    // those of different files stay apart.
    const SourceBrowserContainer* anonymous = scan.root.findNamespace(QStringLiteral("(x.cpp)"));
    ASSERT_NE(anonymous, nullptr);
    EXPECT_NE(anonymous->findVariable(QStringLiteral("hidden")), nullptr);
    // The three are the unnamed one, N, entered once for its two blocks, and the badly written
    // one, which is reported but still entered.
    EXPECT_EQ(scan.root.namespaces().size(), 3);
    const SourceBrowserContainer* n = scan.root.findNamespace(QStringLiteral("N"));
    ASSERT_NE(n, nullptr);
    EXPECT_NE(n->findVariable(QStringLiteral("a")), nullptr);
    EXPECT_NE(n->findVariable(QStringLiteral("b")), nullptr);
    ASSERT_NE(n->findClass(QStringLiteral("K")), nullptr);
    EXPECT_EQ(n->findClass(QStringLiteral("K")), scan.root.findClass(QStringLiteral("K")));
    EXPECT_EQ(scan.root.findClass(QStringLiteral("K"))->qualifiedName(), QStringLiteral("N.K"));
    // A linkage block is no scope: g() belongs to the root.
    EXPECT_EQ(scan.root.methodsNamed(QStringLiteral("g")).size(), 1);
    // The faulty line is the fifth of the text, index 4, and is reported as 5.
    EXPECT_EQ(scan.log.lines,
        QStringList { QStringLiteral("src/x.cpp:5:-1: Bad namespace identifier (4, 0)") });
}

TEST(SourceBrowserParser, HeaderDeclarationsMeetSourceDefinitions)
{
    SourceBrowserContainer root;
    RecordingLog log;
    SourceBrowserParser parser(&root, &log);
    const QString header = data + QStringLiteral("/merge/a.h");
    const QString source = data + QStringLiteral("/merge/a.cpp");
    // The header goes first because the definitions in the source are matched to a class that must
    // already be known.
    ASSERT_TRUE(parser.parseFile(header));
    ASSERT_TRUE(parser.parseFile(source));
    const SourceBrowserContainer* a = root.findClass(QStringLiteral("A"));
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->methods().size(), 2);
    const SourceBrowserMethod* f = a->methods()[0];
    // The definition calls its argument b, but the types are what match, and the text from the
    // header is kept.
    EXPECT_EQ(f->displayName(), QStringLiteral("f(int a)"));
    EXPECT_EQ(f->declarationFile, header);
    EXPECT_EQ(f->declarationLine, 3);
    EXPECT_EQ(f->definitionFile, source);
    EXPECT_EQ(f->definitionLine, 2);
    EXPECT_EQ(f->definitionEndLine, 4);
    EXPECT_EQ(a->methods()[1]->definitionLine, 6);
    EXPECT_EQ(a->definitionFile, source);
    // A qualified definition never lands among the root's functions, whether its class or method
    // was found or not; the two that fail leave a message each.
    EXPECT_TRUE(root.methods().isEmpty());
    EXPECT_EQ(log.lines,
        (QStringList { QStringLiteral("begin Parsing a.h 0x5000"), QStringLiteral("end"),
            QStringLiteral("begin Parsing a.cpp 0x5000"),
            source + QStringLiteral(":9:-1: Method g() not found in class A (4, 0)"),
            source + QStringLiteral(":10:-1: Class B not found (4, 0)"), QStringLiteral("end") }));

    // Rescanning the source keeps the class with its header place.
    log.lines.clear();
    ASSERT_TRUE(parser.parseFile(source));
    ASSERT_EQ(root.findClass(QStringLiteral("A")), a);
    EXPECT_EQ(a->declarationFile, header);
    EXPECT_EQ(a->declarationLine, 1);
    // The method must be the same object as before the second scan, not an equal one, because f is
    // read again on the next line.
    EXPECT_EQ(f, a->methods()[0]);
    EXPECT_EQ(f->definitionLine, 2);

    EXPECT_FALSE(parser.parseFile(data + QStringLiteral("/merge/missing.cpp")));
    // The second scan of the source writes four lines, as many as its first one did: a begin, two
    // messages and an end. The missing file therefore adds none.
    EXPECT_EQ(log.lines.size(), 4);
}

TEST(SourceBrowserParser, CommentsAttachToTheNextDeclaration)
{
    Scan scan("/* one line above */\nint a;\n/* two lines\n   above */\nint b;\n"
              "/* too far */\n\n\nint c;\n");
    EXPECT_EQ(
        scan.root.findVariable(QStringLiteral("a"))->comment, QStringLiteral(" one line above "));
    EXPECT_EQ(scan.root.findVariable(QStringLiteral("b"))->comment,
        QStringLiteral(" two lines\n   above "));
    EXPECT_TRUE(scan.root.findVariable(QStringLiteral("c"))->comment.isEmpty());
}

TEST(SourceBrowserParser, DirectiveContinuationsKeepLaterLinesTrue)
{
    Scan scan("#define TWICE(x) \\\n    ((x) * 2)\nint v;\n");
    ASSERT_NE(scan.root.findVariable(QStringLiteral("v")), nullptr);
    EXPECT_EQ(scan.root.findVariable(QStringLiteral("v"))->declarationLine, 2);
}

TEST(SourceBrowserParser, EmptyAndBrokenTextsEndQuietly)
{
    for (const char* text : { "", "int", "class", "class A : public", "void f(", "struct {",
             "namespace", "typedef struct", "int (*", "template <class T", "A::", "}}}}" }) {
        SCOPED_TRACE(text);
        // Each text stops in the middle of a construct, or closes braces that were never opened.
        // The constructor has to return, and half a declaration must not become a variable.
        Scan scan(text);
        EXPECT_TRUE(scan.root.variables().isEmpty());
    }
    // Silence in the log is demanded only of the empty text; the broken ones above may report
    // something.
    Scan empty("");
    EXPECT_TRUE(empty.root.classes().isEmpty());
    EXPECT_TRUE(empty.log.lines.isEmpty());
}

} // namespace
