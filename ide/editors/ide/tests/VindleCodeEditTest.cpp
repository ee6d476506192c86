/*
 * Checks how the editor chooses a parser and a settings group for a document, and how changed
 * settings reach editors that are already open. The parser comes from a registry keyed by file
 * extension and by menu name, while the group is looked up separately, so the two can disagree for
 * the same file. Tests that need the registry call parsers() first, which fills it once for the
 * process. Settings are shared by the whole process as well, so a test that sets a value removes
 * it again before it ends.
 */
#include "ide/editors/ide/VindleCodeEdit.h"

#include "core/EnvironmentSettings.h"
#include "core/PropertyValue.h"
#include "ide/editors/languages/CodeEditAssemblyParser.h"
#include "ide/editors/languages/CodeEditBatchParser.h"
#include "ide/editors/languages/CodeEditCParser.h"
#include "ide/editors/languages/CodeEditJavaParser.h"
#include "ide/editors/languages/CodeEditJavaScriptParser.h"
#include "ide/editors/languages/CodeEditSVFParser.h"
#include "ide/editors/languages/CodeEditVHDLParser.h"
#include "ide/editors/languages/CodeEditXMLParser.h"

#include <gtest/gtest.h>

namespace {

struct Parsers {
    CodeEditJavaParser java;
    CodeEditJavaScriptParser javaScript;
    CodeEditXMLParser xml;
    CodeEditVHDLParser vhdl;
    CodeEditCParser c;
    CodeEditSVFParser svf;
    CodeEditAssemblyParser assembly;
    CodeEditBatchParser batch;
};

// Registered as the main window registers them, once for the whole program.
Parsers& parsers()
{
    // The initialiser of a function's static runs once, so repeated calls from the tests register
    // nothing twice. The object is never deleted, which keeps the parser pointers held by the
    // registry valid until the process ends.
    static Parsers* registered = [] {
        auto* p = new Parsers;
        VindleCodeEdit::registerParser({ "java" }, "&Java", &p->java);
        VindleCodeEdit::registerParser({ "js", "jse" }, "JavaScri&pt", &p->javaScript);
        VindleCodeEdit::registerParser({ "xml", "htm", "hzp", "hzs" }, "&XML and HTML", &p->xml);
        VindleCodeEdit::registerParser({ "vhd", "vhdl", "bsd", "bsdl" }, "&VHDL", &p->vhdl);
        VindleCodeEdit::registerParser(
            { "c", "cpp", "cxx", "cc", "h", "hpp", "hxx" }, "&C/C++", &p->c);
        VindleCodeEdit::registerParser({ "svf" }, "&SVF", &p->svf);
        VindleCodeEdit::registerParser(
            { "s43", "asm", "s", "inc" }, "&Assembly Language", &p->assembly);
        VindleCodeEdit::registerParser({ "bat" }, "&Batch File", &p->batch);
        return p;
    }();
    return *registered;
}

// Takes the plain group name, such as "C/C++", and not the menu name "&C/C++" under which the
// parser is registered.
VindleCodeEdit::DocumentProperties* group(const char* name)
{
    return VindleCodeEdit::languageSettings(QString::fromLatin1(name));
}

} // namespace

TEST(EditorLanguages, TheFileNamePicksTheParserAndTheSettingsGroup)
{
    Parsers& p = parsers();
    // The values 6 and 5 differ from the 8 expected for the other groups, so the tab size alone
    // tells which group an editor really took its options from.
    group("Assembly Language")->tabSize->setValue(6);
    group("Default")->tabSize->setValue(5);
    struct Case {
        const char* path;
        CodeEditParser* parser;
        const char* group;
        int tabSize;
    };
    // Parser and group follow different rules. "main.C" finds the C parser whatever the case of
    // its extension but falls into Default, and "x.hpp" has the C parser with the Default group
    // too. "page.html" gets no parser because "htm" is registered and "html" is not.
    const Case cases[] = {
        { "/work/src/main.C", &p.c, "Default", 5 },
        { "/work/src/main.c", &p.c, "C/C++", 8 },
        { "/work/web/page.htm", &p.xml, "Default", 5 },
        { "/work/web/page.html", nullptr, "Default", 5 },
        { "/work/archive.tar.gz", nullptr, "Default", 5 },
        { "/work/src/x.s43", &p.assembly, "Assembly Language", 6 },
        { "/work/src/x.hpp", &p.c, "Default", 5 },
        { "/work/src/Main.java", &p.java, "Java", 8 },
    };
    VindleCodeEdit editor;
    for (const Case& c : cases) {
        // One editor serves every row, so setPath also has to drop an earlier parser: "page.html"
        // comes right after "page.htm" and must end with none.
        editor.setPath(Path(QString::fromLatin1(c.path)), false);
        EXPECT_EQ(editor.parser(), c.parser) << c.path;
        EXPECT_EQ(VindleCodeEdit::languageGroup(editor.path().toString()), c.group) << c.path;
        EXPECT_EQ(editor.editingOptions().tabSize, c.tabSize) << c.path;
    }
    group("Assembly Language")->tabSize->remove();
    group("Default")->tabSize->remove();
}

TEST(EditorLanguages, TheSyntaxMenuIndexesTheSortedLanguages)
{
    parsers();
    // The names are sorted with their ampersands. As '&' comes before the letters, "&Assembly
    // Language" is at index 0 and "JavaScri&pt", the one name that does not start with '&', is
    // last at index 7.
    EXPECT_EQ(VindleCodeEdit::languages().first(), "&Assembly Language");
    EXPECT_EQ(VindleCodeEdit::languages().size(), 8);
    VindleCodeEdit editor;
    editor.setSyntaxHighlight(0);
    EXPECT_EQ(editor.parser(), VindleCodeEdit::parserForLanguage("&Assembly Language"));
    editor.setSyntaxHighlight(7);
    EXPECT_EQ(editor.parser(), &parsers().javaScript);
    EXPECT_EQ(VindleCodeEdit::languages().at(7), "JavaScri&pt");
    // An index beyond the eight languages selects no parser, which turns highlighting off instead
    // of keeping the previous choice.
    editor.setSyntaxHighlight(0x9999);
    EXPECT_EQ(editor.parser(), nullptr);
    EXPECT_EQ(VindleCodeEdit::parserForFile("CPP"), &parsers().c);
    EXPECT_EQ(VindleCodeEdit::parserForLanguage("C/C++"), nullptr) << "names match exactly";
}

TEST(EditorLanguages, SettingsOfTheGroupReachTheEditorAndItsParser)
{
    parsers();
    VindleCodeEdit::DocumentProperties* c = group("C/C++");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->tabSize->propertyClass()->name(), "Text Editor/Indent/C/C++/Tab Size");
    EXPECT_EQ(c->tabSize->propertyClass()->group(), "C/C++ Language Settings");
    EXPECT_EQ(c->keywords->propertyClass()->group(), "C/C++ Additional Keywords");
    EXPECT_EQ(c->indentMode->value(), "Indent");

    // Comma, semicolon and colon all separate guides. An empty field is skipped, so "8,,16" gives
    // 8 and 16, but a field that is not a number counts as 0, so "8,x" gives 8 and 0.
    const std::pair<const char*, QList<int>> guides[] = {
        { "8,16;24:32", { 8, 16, 24, 32 } },
        { "8,,16", { 8, 16 } },
        { "8,x", { 8, 0 } },
        { "", {} },
    };
    VindleCodeEdit editor;
    editor.setPath(Path(QStringLiteral("/work/src/main.c")), false);
    // The editor was given its path before the loop, so each new value has to reach an editor that
    // is already open.
    for (const auto& [text, expected] : guides) {
        c->columnGuides->setValue(QString::fromLatin1(text));
        EXPECT_EQ(editor.editingOptions().columnGuides, expected) << text;
    }
    c->columnGuides->remove();

    c->useTabs->setValue(true);
    c->indentMode->setValue(QStringLiteral("Smart"));
    c->keywords->setValue(QStringList({ "uint8_t", "bool_t" }));
    EXPECT_TRUE(editor.editingOptions().useTabs);
    EXPECT_EQ(editor.editingOptions().indentMode, 2);
    // Extra keywords end up in the registered parser and not in the editor, so they hold for
    // whatever document uses that parser.
    EXPECT_EQ(parsers().c.extraKeywords(), QStringList({ "uint8_t", "bool_t" }));
    for (EnvironmentPropertyValue* value : { c->useTabs, c->indentMode, c->keywords })
        value->remove();
}

TEST(EditorLanguages, ACppTabSizeReachesOpenCEditorsOnly)
{
    parsers();
    VindleCodeEdit first;
    VindleCodeEdit second;
    VindleCodeEdit java;
    first.setPath(Path(QStringLiteral("/work/a.c")), false);
    second.setPath(Path(QStringLiteral("/work/b.cpp")), false);
    java.setPath(Path(QStringLiteral("/work/C.java")), false);
    group("C/C++")->tabSize->setValue(4);
    EXPECT_EQ(first.editingOptions().tabSize, 4);
    EXPECT_EQ(second.editingOptions().tabSize, 4);
    EXPECT_EQ(java.editingOptions().tabSize, 8);
    // A second change checks that the editors keep following the setting and do not just take the
    // first new value.
    group("C/C++")->tabSize->setValue(8);
    EXPECT_EQ(first.editingOptions().tabSize, 8);
    group("C/C++")->tabSize->remove();
}

TEST(EditorLanguages, TheEditorPropertiesListHoldsTheGeneralEditorSettings)
{
    PropertyValueList* list = VindleCodeEdit::editorSettingsList();
    ASSERT_NE(list, nullptr);
    // The count and the positions checked below are fixed, so adding, removing or moving a general
    // setting means changing these numbers as well.
    ASSERT_EQ(list->size(), 33);
    EXPECT_EQ(list->first()->propertyClass()->name(), "Text Editor/Font");
    EXPECT_EQ(list->at(3)->propertyClass()->name(), "Text Editor/Find/Match Whole Word");
    EXPECT_EQ(list->last()->propertyClass()->name(), "Text Editor/Undo Mode");
    EXPECT_FALSE(list->isTransient());
}
