/*
 * Runs XML documents through the preprocessing loader and compares the resulting tree, written
 * back as text, with the expected one. Most cases go through process(), which writes the input to
 * top.xml in a temporary directory, loads it with a list of definitions, keeps the warnings and
 * returns the tree. Warnings arrive through an overridden virtual method and belong to the latest
 * successful process() call, so they have to be read before the next one. Include tests put their
 * second file beside top.xml, since relative names are looked up there, or load documents from the
 * test data directory.
 */
#include "core/SmallXmlPP.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace {

// ORV_TEST_DATA has to expand to a string literal, because it is joined to the next literal at
// compile time.
const std::string dataDir = ORV_TEST_DATA "/xmlpp2";

class RecordingPP : public XMLPP2 {
public:
    RecordingPP()
        : XMLPP2(false)
    {
    }
    void warning(const QString& text) override { warnings.append(text); }
    std::string tree() const
    {
        std::string out;
        // An indent of 0 writes the elements without line breaks, so expected trees can be single
        // strings. A document whose root was dropped gives an empty string.
        writeNode(out, root, 0);
        return out;
    }
    QStringList warnings;
};

class SmallXmlPPTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works with a directory
    // that doesn't exist.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    std::string write(const QString& name, const QByteArray& text)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        // Opening for writing truncates, so successive cases can reuse top.xml. The destructor
        // closes the file on return, which flushes the text before the caller loads it.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path.toStdString();
    }

    std::string process(const QByteArray& text, const char* definitions = "")
    {
        RecordingPP pp;
        // The temporary path string lives until the end of the full expression, so its pointer
        // stays valid throughout load(). On failure the text returned matches no expected tree,
        // and warnings keeps its former content.
        if (!pp.load(write(QStringLiteral("top.xml"), text).c_str(), definitions))
            return std::string("load failed: ") + pp.errorText;
        warnings = pp.warnings;
        return pp.tree();
    }

    QTemporaryDir dir;
    QStringList warnings;
};

TEST_F(SmallXmlPPTest, Directives)
{
    struct Case {
        const char* what;
        const char* input;
        // Pairs of name=value separated by semicolons; surplus separators at the end, as in
        // "a=1;b=2;;", do no harm.
        const char* definitions;
        const char* output;
    };
    // With chip=F2 the condition "F1,F2" holds because one item of the list matches, so <if> is
    // replaced by its child and <ifnot> disappears. In the switch with n=2, <case value="1,2">
    // wins over the <default> before it and over the later case that matches too. A <define> takes
    // effect even in a case that isn't chosen, and an empty variable still hides the macro of the
    // same name. An unknown $(c) stays as written, while $(c:dflt) gives "dflt".
    const Case cases[] = {
        { "no predefined variables",
            R"x(<r><if platform="MSP430"><a/></if><ifndef name="ide"><b/></ifndef></r>)x", "",
            "<r><b/></r>" },
        { "macros in conditions",
            R"x(<r><if chip="F1,F2"><a/></if><ifnot chip="F2"><b/></ifnot></r>)x", "chip=F2",
            "<r><a/></r>" },
        { "define seen by a later if",
            R"x(<r><define name="d" value="1"/><if d="1"><a/></if></r>)x", "", "<r><a/></r>" },
        { "empty variable hides a macro",
            R"x(<r><define name="m" value=""/><if m="x"><a/></if></r>)x", "m=x", "<r/>" },
        { "expand_definition is content",
            R"x(<r><expand_definition name="a"><x/></expand_definition></r>)x", "a=1",
            R"x(<r><expand_definition name="a"><x/></expand_definition></r>)x" },
        { "switch",
            R"x(<r><switch name="n"><default><d/></default><case value="1,2"><two/></case><case value="2"><late/></case></switch></r>)x",
            "n=2", "<r><two/></r>" },
        { "switch with no choice", R"x(<r><switch name="n"><case value="1"/></switch><z/></r>)x",
            "", "<r><z/></r>" },
        { "define in an unchosen case runs",
            R"x(<r><switch name="n"><case value="1"><define name="d" value="y"/></case><default/></switch><if d="y"><ran/></if></r>)x",
            "", "<r><ran/></r>" },
        { "attributes always expanded", R"x(<r a="$(a)" b="$(b)" c="$(c)" d="$(c:dflt)"/>)x",
            "a=1;b=2;;", R"x(<r a="1" b="2" c="$(c)" d="dflt"/>)x" },
        { "directive as the root keeps its first element", R"x(<if v="1"><First/><Second/></if>)x",
            "v=1", "<First/>" },
        { "dropped root", R"x(<if v="1"><First/></if>)x", "", "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(process(c.input, c.definitions), c.output) << c.what;
        // Must follow the process() call above, which fills the list for this case.
        EXPECT_TRUE(warnings.isEmpty()) << c.what << ": " << warnings.join('|').toStdString();
    }
}

TEST_F(SmallXmlPPTest, Warnings)
{
    struct Case {
        const char* input;
        const char* output;
        const char* warning;
    };
    // A bad <if> or <include> stays in the tree, but its children are still processed: the inner
    // <if a="1"/> vanishes and <x/> remains. A <define> without a value is removed all the same.
    const Case cases[] = {
        { R"x(<r><if a="1" b="2"><if a="1"/><x/></if></r>)x",
            R"x(<r><if a="1" b="2"><x/></if></r>)x",
            "XmlPP::processConditionals(): one condition required for <if[not]>" },
        { R"x(<r><include><if a="1"/></include></r>)x", "<r><include/></r>",
            "XmlPP::processConditionals(): missing filename in <include>" },
        { R"x(<r><define name="n"/></r>)x", "<r/>",
            "XmlPP::processConditionals(): missing name and/or value in <define>" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(process(c.input), c.output) << c.input;
        // Stops the test on a wrong count, since the next line would index past the end of an
        // empty list.
        ASSERT_EQ(warnings.size(), 1) << c.input;
        EXPECT_EQ(warnings[0].toStdString(), c.warning);
    }
}

TEST_F(SmallXmlPPTest, IncludedFilesAndDefinitions)
{
    RecordingPP pp;
    ASSERT_TRUE(pp.load((dataDir + "/top.xml").c_str(), "a=1;b=2")) << pp.errorText;
    EXPECT_TRUE(pp.warnings.isEmpty()) << pp.warnings.join('|').toStdString();
    EXPECT_EQ(pp.tree(),
        R"x(<Root name="1"><Part value="1"><One v="2"/><Two/></Part>)x"
        R"x(<Segment size="2" plain="no reference"/><expand_definition name="a"/>)x"
        R"x(<AfterInclude/></Root>)x");
    // The included files' own doctypes do not replace the document's.
    ASSERT_TRUE(pp.doctype);
    // The doctype must still be the one from top.xml after its includes have been read.
    EXPECT_STREQ(pp.doctype.get(), "Board");
}

TEST_F(SmallXmlPPTest, UnchangedValuesAreNotReplaced)
{
    RecordingPP pp;
    // Calls the plain parser of the base class, so $(a) is still unexpanded when
    // expandAttributeMacros() is called directly below.
    ASSERT_TRUE(pp.XMLDocument::parse(R"x(<r plain="text" ref="$(a)"/>)x"));
    auto* root = dynamic_cast<XMLElement*>(pp.root);
    ASSERT_NE(root, nullptr);
    // Keeps the pointer instead of a copy. The later EXPECT_EQ compares addresses, which shows
    // that a value without references keeps its buffer; EXPECT_STREQ compares the text of the one
    // that was replaced.
    const char* plain = root->attribute("plain");
    QMap<QString, QString> macros { { QStringLiteral("a"), QStringLiteral("1") } };
    pp.expandAttributeMacros(root, macros);
    EXPECT_EQ(root->attribute("plain"), plain);
    EXPECT_STREQ(root->attribute("ref"), "1");
}

TEST_F(SmallXmlPPTest, FailedIncludes)
{
    // Copied beside top.xml, where the relative name in the <include> is looked up.
    QFile::copy(QString::fromStdString(dataDir + "/malformed.xml"),
        dir.filePath(QStringLiteral("malformed.xml")));
    struct Case {
        const char* input;
        const char* output;
        QString warning;
    };
    const QString prefix = QStringLiteral("XmlPP::processConditionals(): error \"");
    const QString fifo = dir.filePath(QStringLiteral("fifo.xml"));
    // Opening a named pipe for reading normally waits for a writer. The loader has to check the
    // file type first, or this case would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A failed include stays in place and its children are still processed, so with v=1 the <if>
    // around <kept/> is unwrapped. With no_root the children take the place of the include even
    // though the file couldn't be read.
    const Case cases[] = {
        { R"x(<r><include filename="fifo.xml"/></r>)x",
            R"x(<r><include filename="fifo.xml"/></r>)x",
            prefix + QStringLiteral("couldn't read ") + fifo
                + QStringLiteral(": it is not a regular file\" in include file ") + fifo },
        { R"x(<r><include filename="absent.xml"><if v="1"><kept/></if></include></r>)x",
            R"x(<r><include filename="absent.xml"><kept/></include></r>)x",
            prefix + QStringLiteral("couldn't read ") + dir.path()
                + QStringLiteral("/absent.xml\" in include file ") + dir.path()
                + QStringLiteral("/absent.xml line:") },
        { R"x(<r><include filename="absent.xml" no_root=""><kept/></include></r>)x",
            "<r><kept/></r>", prefix + QStringLiteral("couldn't read ") },
        { R"x(<r><include filename="malformed.xml"/></r>)x",
            R"x(<r><include filename="malformed.xml"/></r>)x",
            prefix + QStringLiteral("tagName mismatch\" in include file ") + dir.path()
                + QStringLiteral("/malformed.xml line:2") },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(process(c.input, "v=1"), c.output) << c.input;
        ASSERT_EQ(warnings.size(), 1) << c.input;
        // Compares only the beginning, since some expected texts stop before the line number or
        // the path.
        EXPECT_TRUE(warnings[0].startsWith(c.warning)) << warnings[0].toStdString();
    }
}

TEST_F(SmallXmlPPTest, IncludeAsTheRoot)
{
    write(QStringLiteral("inner.xml"), R"x(<Inner a="$(a)"><Child/></Inner>)x");
    EXPECT_EQ(process(R"x(<include filename="inner.xml"/>)x", "a=1"),
        R"x(<Inner a="1"><Child/></Inner>)x");
    // With no_root the included file's own root is dropped and its children are used, so <Child/>
    // becomes the root here.
    EXPECT_EQ(process(R"x(<include filename="inner.xml" no_root=""/>)x", "a=1"), "<Child/>");
    // A failed include at the top keeps the document's root.
    EXPECT_EQ(
        process(R"x(<include filename="none.xml"/>)x"), R"x(<include filename="none.xml"/>)x");
    EXPECT_EQ(warnings.size(), 1);
}

TEST_F(SmallXmlPPTest, IncludeMacros)
{
    write(QStringLiteral("m.xml"), R"x(<M who="$(who)" outer="$(outer)"/>)x");
    // The macros attribute applies inside the included file only: who is "me" there and "top"
    // again for the sibling after it. Other definitions, such as outer, pass through.
    EXPECT_EQ(process(R"x(<r><include filename="m.xml" macros="who=me"/><n who="$(who)"/></r>)x",
                  "who=top;outer=out"),
        R"x(<r><M who="me" outer="out"/><n who="top"/></r>)x");
}

TEST_F(SmallXmlPPTest, RecursiveIncludesEnd)
{
    RecordingPP pp;
    // Loading succeeds although the file includes itself: the repeated <include> is left
    // unexpanded with one warning, and that ends the recursion.
    ASSERT_TRUE(pp.load((dataDir + "/self.xml").c_str(), ""));
    EXPECT_EQ(pp.tree(), R"x(<Self><include filename="self.xml"/></Self>)x");
    ASSERT_EQ(pp.warnings.size(), 1);
    EXPECT_TRUE(pp.warnings[0].startsWith(
        QStringLiteral("XmlPP::processConditionals(): recursive include of ")));
}

TEST_F(SmallXmlPPTest, LoadFailures)
{
    RecordingPP pp;
    const std::string missing = dir.filePath(QStringLiteral("missing.xml")).toStdString();
    EXPECT_FALSE(pp.load(missing.c_str(), "a=1"));
    EXPECT_EQ(std::string(pp.errorText), "couldn't read " + missing);
    RecordingPP bad;
    EXPECT_FALSE(bad.load(write(QStringLiteral("bad.xml"), "<a>\n<b-c/></a>").c_str(), nullptr));
    EXPECT_STREQ(bad.errorText, "bad tagName");
    // Lines count from zero, so the bad tag on the second line is reported as 1.
    EXPECT_EQ(bad.errorLine, 1);
}

TEST_F(SmallXmlPPTest, DeepNestingEndsWithAWarning)
{
    QByteArray text;
    // The depth has to suit two limits. The parser must accept it, as a failed load would leave
    // the warnings empty, yet it must be too deep for the conditional processing.
    for (int i = 0; i < 900; ++i)
        text += "<if v=\"1\">";
    for (int i = 0; i < 900; ++i)
        text += "</if>";
    const std::string output = process("<r>" + text + "</r>", "v=1");
    ASSERT_FALSE(warnings.isEmpty());
    EXPECT_TRUE(warnings[0].startsWith(
        QStringLiteral("XmlPP::processConditionals(): elements nested too deeply in ")));
}

} // namespace
