/*
 * Exercises the XML reader, the writer and the node tree: parsing from memory, saving and loading
 * files, and editing children and attributes by hand. Most tests parse a short text and then
 * inspect the tree, or the error text and line that the document keeps after a failure. The
 * constructor flag of XMLDocument decides whether character data and comments are kept, so the
 * same markup can give different child lists. Nodes own the strings and children handed to them,
 * so hand-built trees use fresh heap copies and free only what has been taken out of a tree.
 */
#include "core/SmallXml.h"
#include "testsupport/Oracles.h"

#include "core/tests/FileSizeLimit.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Each use needs its own copy, because the node or doctype that receives the buffer takes it over;
// handing the same buffer to two of them would free it twice.
char* text(const char* s)
{
    return copyText(s, std::strlen(s));
}

std::string readFile(const QString& path)
{
    QFile file(path);
    // Returns a marker instead of failing, so the caller's comparison fails and shows the reason.
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll().toStdString();
}

// The element children of node, by tag name, as "a,b,c".
std::string childNames(const XMLNode* node)
{
    std::string names;
    for (const XMLNode* child = node->firstChild; child; child = child->next) {
        if (!names.empty())
            names += ',';
        // The casts tell the node kinds apart: character data is put in quotes and a comment
        // follows an exclamation mark, so `t<!-- c -->` gives "t",! c .
        if (const auto* element = dynamic_cast<const XMLElement*>(child))
            names += element->tagName();
        else if (const auto* data = dynamic_cast<const XMLData*>(child))
            names += std::string("\"") + data->text() + "\"";
        else if (const auto* comment = dynamic_cast<const XMLComment*>(child))
            names += std::string("!") + comment->text();
    }
    return names;
}

const XMLElement* rootElement(const XMLDocument& doc)
{
    // Gives null for an empty document as well as for a root that isn't an element, so callers
    // check the result before using it.
    return dynamic_cast<const XMLElement*>(doc.root);
}

TEST(SmallXmlTest, ParseErrors)
{
    struct Case {
        const char* input;
        bool ok;
        const char* error;
        // Counted from zero and compared only when the parse fails.
        int line;
    };
    // Line breaks inside a tag and inside a quoted value count too: in the case with -y three of
    // them come before the bad name, so the line is 3. Names with a hyphen or dot, single-quoted
    // values and an XML declaration are all refused as "bad tagName". Empty input, plain text and
    // an element left open are no errors.
    const Case cases[] = {
        { "", true, "", 0 },
        { "not xml at all", true, "", 0 },
        { "<?xml version=\"1.0\"?>\n<r/>", false, "bad tagName", 0 },
        { "<a-b/>", false, "bad tagName", 0 },
        { "<a.b/>", false, "bad tagName", 0 },
        { "<a x='1'/>", false, "bad tagName", 0 },
        { "<a></b>", false, "tagName mismatch", 0 },
        { "<abc></ab>", false, "tagName mismatch", 0 },
        { "</a>", false, "tagName mismatch", 0 },
        { "<a/></>", false, "tagName mismatch", 0 },
        { "<a>\n<b>\n<c></d>", false, "tagName mismatch", 2 },
        { "\n<a>\n<b>\n</c>", false, "tagName mismatch", 2 },
        { "<a\nx=\"1\n2\"\n-y/>", false, "bad tagName", 3 },
        { "<a><b></b>", true, "", 0 },
    };
    for (const Case& c : cases) {
        XMLDocument doc(true);
        EXPECT_EQ(doc.parse(c.input), c.ok) << c.input;
        if (!c.ok) {
            EXPECT_STREQ(doc.errorText, c.error) << c.input;
            EXPECT_EQ(doc.errorLine, c.line) << c.input;
            // A failed parse leaves no partial tree behind.
            EXPECT_EQ(doc.root, nullptr) << c.input;
        }
    }
    // Elements still open at the end are left out of the result.
    XMLDocument open(false);
    ASSERT_TRUE(open.parse("<a><b></b>"));
    // A successful parse can thus leave a null root, so callers have to check both.
    EXPECT_EQ(open.root, nullptr);
}

TEST(SmallXmlTest, TreeShape)
{
    XMLDocument doc(false);
    ASSERT_TRUE(doc.parse("<!DOCTYPE Board>\n<first/>\n<r a=\"1\" flag b = \"2\" a=\"3\">"
                          "<x/> text <!-- note --><y></y></r>"));
    EXPECT_STREQ(doc.doctype.get(), "Board");
    const XMLElement* root = rootElement(doc);
    ASSERT_NE(root, nullptr);
    // Of two top-level elements the second is the root.
    EXPECT_STREQ(root->tagName(), "r");
    // A repeated attribute replaces the value but keeps its first position, and "flag" without a
    // value is dropped. That leaves two entries, a and b, with a still in front.
    EXPECT_STREQ(root->attribute("a"), "3");
    EXPECT_STREQ(root->attribute("b"), "2");
    EXPECT_FALSE(root->hasAttribute("flag"));
    ASSERT_EQ(root->attributes().size(), 2u);
    EXPECT_STREQ(root->attributes()[0].first.get(), "a");
    EXPECT_EQ(childNames(root), "x,y");

    XMLDocument withText(true);
    ASSERT_TRUE(withText.parse("<r>\r\n <x/><y/>t<!-- c -->\n</r>"));
    // The carriage return is dropped from the leading text, and the two adjacent elements have an
    // empty text node between them. Code that walks the children has to expect such nodes.
    EXPECT_EQ(childNames(withText.root), "\"\n \",x,\"\",y,\"t\",! c ,\"\n\"");
}

TEST(SmallXmlTest, References)
{
    XMLDocument doc(true);
    // Decimal 65 and hexadecimal 42 give A and B, and 233 becomes the two UTF-8 bytes C3 A9.
    // Unknown names, malformed numbers, zero and the surrogate D800 stay as written.
    ASSERT_TRUE(doc.parse("<r v=\"a &lt; b &amp; &quot;c&quot; &apos;&gt; &#65;&#x42; &#233; "
                          "&unknown; &#0; &#xD800; &#; &#12a; & x\">&lt;&#x20AC;&amp;amp;</r>"));
    const XMLElement* root = rootElement(doc);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->attribute("v"),
        "a < b & \"c\" '> AB \xC3\xA9 &unknown; &#0; &#xD800; &#; &#12a; & x");
    // References are decoded once only, so &amp;amp; becomes &amp; and not a bare ampersand.
    EXPECT_EQ(childNames(root), "\"<\xE2\x82\xAC&amp;\"");
}

class SmallXmlFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
    QTemporaryDir dir;
};

TEST_F(SmallXmlFileTest, SaveThatCannotReachTheDiskKeepsTheOldFile)
{
    XMLDocument doc(false);
    ASSERT_TRUE(doc.parse("<r/>"));
    ASSERT_TRUE(doc.save(path("kept.xml").c_str(), 2));
    // Declared outside the block so that the checks run after the limiter has been destroyed.
    bool saved = true;
    {
        FileSizeLimit full(0);
        saved = doc.save(path("kept.xml").c_str(), 0);
    }
    EXPECT_FALSE(saved);
    // The final newline identifies the first save: an indent of 0 would have written the element
    // without one.
    EXPECT_EQ(readFile(dir.filePath("kept.xml")), "<r/>\n");
}

TEST_F(SmallXmlFileTest, SaveLayout)
{
    XMLDocument doc(false);
    ASSERT_TRUE(doc.parse("<!DOCTYPE Map><r a=\"1\"><s><t/></s><u b=\"x\"/></r>"));
    ASSERT_TRUE(doc.save(path("two.xml").c_str(), 2));
    EXPECT_EQ(readFile(dir.filePath("two.xml")),
        "<!DOCTYPE Map>\n<r a=\"1\">\n  <s>\n    <t/>\n  </s>\n  <u b=\"x\"/>\n</r>\n");
    // Without indentation the only line break is the one after the doctype, and the text ends
    // without a newline.
    ASSERT_TRUE(doc.save(path("zero.xml").c_str(), 0));
    EXPECT_EQ(readFile(dir.filePath("zero.xml")),
        "<!DOCTYPE Map>\n<r a=\"1\"><s><t/></s><u b=\"x\"/></r>");
}

TEST_F(SmallXmlFileTest, ValuesSurviveSaveAndLoad)
{
    // A carriage return too: the reader drops raw ones from character data.
    const char* const value = "say \"hi\" <b> & a &amp; \xC3\xA9\r\nnext";
    XMLDocument doc(true);
    doc.doctype.reset(text("Map"));
    auto* root = doc.createElement(text("r"));
    doc.root = root;
    root->setAttribute(text("v"), text(value));
    auto* child = doc.createElement(text("c"));
    root->appendChild(child);
    child->appendChild(new XMLData(text(value)));
    root->appendChild(new XMLComment(text(" kept ")));

    // The attribute has to survive with either layout, the character data only without
    // indentation.
    for (const unsigned indent : { 0u, 2u }) {
        const std::string file = path("round.xml");
        ASSERT_TRUE(doc.save(file.c_str(), indent));
        // Must keep character data, or the text compared below would be missing from the tree.
        XMLDocument back(true);
        ASSERT_TRUE(back.load(file.c_str())) << back.errorText;
        const XMLElement* r = rootElement(back);
        ASSERT_NE(r, nullptr);
        EXPECT_STREQ(r->attribute("v"), value);
        const XMLNode* first = r->firstChild;
        // With indentation the first child is white space, so the search moves on to the first
        // element.
        while (first && !dynamic_cast<const XMLElement*>(first))
            first = first->next;
        ASSERT_NE(first, nullptr);
        ASSERT_NE(first->firstChild, nullptr);
        if (indent != 0) // indentation goes into character data
            continue;
        const auto* data = dynamic_cast<const XMLData*>(first->firstChild);
        ASSERT_NE(data, nullptr);
        EXPECT_STREQ(data->text(), value);
    }
    for (const unsigned indent : { 0u, 2u }) {
        const std::string file = path("round.xml");
        ASSERT_TRUE(doc.save(file.c_str(), indent));
        const QString xmllint = QStandardPaths::findExecutable("xmllint");
        ORV_REQUIRE_ORACLE(!xmllint.isEmpty(), "xmllint");
        QProcess check;
        check.start(xmllint, { "--noout", QString::fromStdString(file) });
        ASSERT_TRUE(check.waitForFinished());
        // The external parser exits with 0 only if it accepts the saved file, so this check
        // doesn't rely on the reader tested here.
        EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
    }
}

TEST_F(SmallXmlFileTest, FileErrors)
{
    XMLDocument doc(false);
    const std::string missing = path("missing.xml");
    // An arbitrary mark: a file that can't be read leaves errorLine alone, so the line means
    // something only after a parse error.
    doc.errorLine = 42;
    EXPECT_FALSE(doc.load(missing.c_str()));
    EXPECT_EQ(std::string(doc.errorText), "couldn't read " + missing);
    EXPECT_EQ(doc.errorLine, 42);
    // A directory is refused with the same message as a missing file.
    EXPECT_FALSE(doc.load(dir.path().toStdString().c_str()));
    EXPECT_EQ(std::string(doc.errorText), "couldn't read " + dir.path().toStdString());

    ASSERT_TRUE(doc.parse("<r/>"));
    // The parent directories don't exist. Saving doesn't create them and adds the system's reason
    // to the message.
    const std::string unwritable = path("no/such/dir/out.xml");
    EXPECT_FALSE(doc.save(unwritable.c_str(), 2));
    EXPECT_EQ(
        std::string(doc.errorText), "couldn't write " + unwritable + ": No such file or directory");

    // A long path is cut to fit the message buffer.
    const std::string longPath = "/nonexistent/" + std::string(3000, 'x');
    EXPECT_FALSE(doc.load(longPath.c_str()));
    // errorText is an array, so sizeof gives its capacity; the cut message fills it except for the
    // terminating zero.
    EXPECT_EQ(std::strlen(doc.errorText), sizeof doc.errorText - 1);
}

TEST(SmallXmlTest, NodeOperations)
{
    XMLElement parent(text("p"));
    auto* a = new XMLElement(text("a"));
    auto* b = new XMLElement(text("b"));
    auto* c = new XMLElement(text("c"));
    parent.appendChild(b);
    parent.prependChild(a);
    parent.appendChild(c);
    EXPECT_EQ(childNames(&parent), "a,b,c");
    EXPECT_EQ(b->parent, &parent);

    // Removing a child doesn't delete it: b is put back into the tree further down.
    parent.removeChild(b);
    EXPECT_EQ(childNames(&parent), "a,c");
    EXPECT_EQ(b->next, c); // a removed node keeps its links

    // A chain x -> y goes in after a, y taking a's former next.
    auto* x = new XMLElement(text("x"));
    auto* y = new XMLElement(text("y"));
    x->next = y;
    parent.insertAfter(a, x);
    EXPECT_EQ(childNames(&parent), "a,x,y,c");
    EXPECT_EQ(y->parent, &parent);

    // The link that b still has to c must be overwritten here, or y would drop out of the list.
    parent.replaceChild(x, b);
    EXPECT_EQ(childNames(&parent), "a,b,y,c");
    // A replaced node belongs to the caller again. Its own link still leads to y, which stays in
    // the tree, so deleting a node must not follow that link.
    delete x;

    // References that are not children change nothing.
    XMLElement stranger(text("s"));
    // Still owned by the test after the two refused calls, until the empty element below takes it.
    auto* z = new XMLElement(text("z"));
    parent.insertAfter(&stranger, z);
    parent.replaceChild(&stranger, z);
    EXPECT_EQ(childNames(&parent), "a,b,y,c");

    XMLElement empty(text("e"));
    // A null reference in an element without children makes the new node its first child.
    empty.insertAfter(nullptr, z);
    EXPECT_EQ(childNames(&empty), "z");

    a->setAttribute(text("k"), text("1"));
    a->setAttribute(text("k"), text("2"));
    a->setAttribute(text("m"), text("3"));
    EXPECT_STREQ(a->attribute("k"), "2");
    a->removeAttribute("k");
    // Removing an attribute that isn't there does nothing.
    a->removeAttribute("absent");
    EXPECT_FALSE(a->hasAttribute("k"));
    EXPECT_STREQ(a->attributes().front().first.get(), "m");
}

TEST(SmallXmlTest, DeepTrees)
{
    std::string deep;
    // The tags are never closed, which alone is no error, so the parse can fail only because of
    // the depth limit.
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    XMLDocument doc(true);
    EXPECT_FALSE(doc.parse(deep.c_str()));
    EXPECT_STREQ(doc.errorText, "elements nested too deeply");

    // A deep tree built by hand is destroyed without exhausting the stack.
    auto* top = new XMLElement(text("t"));
    XMLElement* leaf = top;
    for (int i = 0; i < 300000; ++i) {
        auto* child = new XMLElement(text("a"));
        leaf->appendChild(child);
        // The text gives each level a second child, so destruction has to cope with siblings as
        // well as depth.
        leaf->appendChild(new XMLData(text("x")));
        leaf = child;
    }
    delete top;
}

class CountingDocument : public XMLDocument {
public:
    using XMLDocument::XMLDocument;
    XMLElement* createElement(char* name) override
    {
        // Counts and then delegates, so the tree is built just as it is without the override.
        ++made;
        return XMLDocument::createElement(name);
    }
    int made = 0;
};

TEST(SmallXmlTest, ParserMakesElementsThroughTheDocument)
{
    CountingDocument doc(false);
    ASSERT_TRUE(doc.parse("<a><b/><c><d/></c></a>"));
    // One call for each element, including the empty ones: a, b, c and d.
    EXPECT_EQ(doc.made, 4);
}

TEST(SmallXmlTest, LongChildListsParse)
{
    std::string wide = "<r>";
    for (int i = 0; i < 200000; ++i)
        wide += "<c/>";
    wide += "</r>";
    XMLDocument doc(true);
    ASSERT_TRUE(doc.parse(wide.c_str()));
    int count = 0;
    for (const XMLNode* child = doc.root->firstChild; child; child = child->next)
        ++count;
    // There are 200000 elements and a text node, here empty, before, between and after them:
    // 200000 + 200001. Appending must not walk the whole list each time, or a list of this length
    // would take very long.
    EXPECT_EQ(count, 400001);
}

} // namespace
