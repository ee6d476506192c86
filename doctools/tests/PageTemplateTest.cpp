/*
 * Checks how a page and a template are loaded, merged and saved, and how elements are looked up.
 * Inputs are written to a temporary folder, and results are compared either as the document in
 * memory or as the bytes saved. A merge needs both files loaded before apply, and it moves nodes
 * out of the page, so the merge cases each start with a new object. Failures arrive as HException,
 * whose message text is part of what is checked.
 */
#include "DoctoolsTestSupport.h"

#include "core/HException.h"
#include "doctools/PageTemplate.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The page on one line, without the indentation the writer adds between elements.
QString compact(const QDomDocument& doc)
{
    // This also drops whitespace that belongs to the page, such as the space in "<b>a</b>
    // <i>b</i>", so it suits only cases that do not depend on space between elements.
    QString text = doc.toString(-1);
    text.remove(QLatin1Char('\n'));
    static const QRegularExpression between(QStringLiteral(">\\s+<"));
    return text.replace(between, QStringLiteral("><")).trimmed();
}

class PageTemplateTest : public ::testing::Test {
protected:
    QString file(const QString& name, const QByteArray& text)
    {
        const QString path = dir.filePath(name);
        writeFile(path, text);
        return path;
    }
    // Turns an expected HException into its message, so that one comparison covers both the throw
    // and the text. Other exception types pass through and fail the test.
    std::string failure(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const HException& e) {
            return e.message;
        }
        return "no failure";
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(PageTemplateTest, PagesKeepWhitespaceCommentsAndUnresolvedEntities)
{
    PageTemplate page;
    page.loadPage(file("p.htm",
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"x.dtd\">\n"
        "<html><!-- note --><p><b>a</b> <i>b</i>&nbsp;<![CDATA[x<y]]></p></html>"));
    const QDomNode p = page.document().documentElement().lastChild();
    // The five are the b element, the space, the i element, the entity reference and the CDATA
    // section. The assertion ends the test before the indexes below could miss.
    ASSERT_EQ(p.childNodes().count(), 5);
    EXPECT_EQ(p.childNodes().at(1).nodeValue(), " ");
    EXPECT_TRUE(p.childNodes().at(3).isEntityReference());
    EXPECT_TRUE(p.childNodes().at(4).isCDATASection());

    page.savePage(dir.filePath("out.htm"));
    const QByteArray saved = readFile(dir.filePath("out.htm"));
    EXPECT_TRUE(saved.contains("<!DOCTYPE html PUBLIC"));
    EXPECT_TRUE(saved.contains("<!-- note -->"));
    // Indentation between the inline elements would change the text shown, so they must come out
    // exactly as they went in.
    EXPECT_TRUE(saved.contains("<b>a</b> <i>b</i>")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("&nbsp;<![CDATA[x<y]]>")) << saved.toStdString();
}

TEST_F(PageTemplateTest, TemplatePullsInPartsOfThePage)
{
    struct Case {
        const char* what;
        const char* templateBody;
        const char* page;
        const char* result;
    };
    // An import takes the children of the element it finds, and import_root brings the element
    // itself too. The page is searched first, then the template: with no em in the page, "default"
    // is taken from the template's own em, which disappears. Found nodes leave the page, so two
    // imports of p yield "1|2". An import that finds nothing vanishes, as does an unknown macro,
    // and the body that holds an import is not used to fill it.
    const Case cases[] = {
        { "title text", "<h1><import element_type=\"title\"/></h1>",
            "<html><head><title>Page <b>one</b></title></head></html>",
            "<h1>Page <b>one</b></h1>" },
        { "whole element", "<import element_type=\"div\" import_root=\"yes\"/>",
            "<html><div class=\"k\">x</div></html>", "<div class=\"k\">x</div>" },
        { "template fallback", "<import element_type=\"em\"/><em>default</em><i/>",
            "<html><p>none</p></html>", "default<i/>" },
        { "found nowhere", "<import element_type=\"em\"/><i/>", "<html/>", "<i/>" },
        { "attribute value",
            "<import element_type=\"p\" attribute_name=\"id\" attribute_value=\"b\"/>",
            "<html><p id=\"a\">A</p><p>N</p><p id=\"b\">B</p></html>", "B" },
        { "each import moves", "<import element_type=\"p\"/>|<import element_type=\"p\"/>",
            "<html><p>1</p><p>2</p></html>", "1|2" },
        { "macros",
            "<macro name=\"Day\"/> <macro name=\"Month\"/> <macro name=\"Year\"/>"
            "<macro name=\"Nope\"/>.",
            "<html/>", "29 February 2024." },
        { "imported content is not searched", "<import element_type=\"p\"/>",
            "<html><p><macro name=\"Year\"/></p></html>", "<macro name=\"Year\"/>" },
        { "an element around the import stays",
            "<import element_type=\"body\" import_root=\"1\"/>x", "<html/>", "x" },
    };
    for (const Case& c : cases) {
        // The fixed date makes the macro case repeatable: day, month and year give "29 February
        // 2024".
        PageTemplate page(QDate(2024, 2, 29));
        page.loadTemplate(
            file("t.htm", QByteArray("<html><body>") + c.templateBody + "</body></html>"));
        page.loadPage(file("p.htm", c.page));
        page.apply();
        EXPECT_EQ(compact(page.document()),
            QStringLiteral("<html><body>") + QString::fromUtf8(c.result) + "</body></html>")
            << c.what;
    }
}

TEST_F(PageTemplateTest, SavedPagesAreAsciiWithCharacterReferences)
{
    PageTemplate page;
    // Declared Latin-1: the é is one byte, and the declaration is copied to the output.
    page.loadPage(file("p.htm",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<html><p t=\"caf\xe9\">caf\xe9</p>"
        "<p>\xc2\x95</p></html>"));
    const QString output = dir.filePath("latin1.htm");
    page.savePage(output);
    const QByteArray latin1 = readFile(output);
    EXPECT_TRUE(latin1.contains("caf&#233;</p>"));
    EXPECT_TRUE(latin1.contains("t=\"caf&#233;\""));

    // The emoji takes two UTF-16 units in a QString but must come out as the single reference
    // 128512. U+00A0 is written by name, and the control character U+0095 by its number, 149.
    page.loadPage(file("q.htm",
        QString::fromUtf8("<html><p>a\u2014b\u2019c\u00a0d\u20ac\U0001F600\u0095</p></html>")
            .toUtf8()));
    page.savePage(dir.filePath("utf8.htm"));
    const QByteArray refs = readFile(dir.filePath("utf8.htm"));
    EXPECT_TRUE(refs.contains("a&#8212;b&#8217;c&nbsp;d&#8364;&#128512;&#149;"))
        << refs.toStdString();
    for (const QByteArray& bytes : { latin1, refs })
        for (const char c : bytes)
            ASSERT_LT(static_cast<unsigned char>(c), 0x80);

    // An independent reader agrees on the text, whatever the declaration says.
    const ProgramRun lint
        = xmllint({ QStringLiteral("--xpath"), QStringLiteral("string(//p/@t)"), output });
    EXPECT_EQ(lint.status, 0) << lint.err.toStdString();
    // The expression yields the attribute of the first p, and trimming removes the line end that
    // xmllint prints after it.
    EXPECT_EQ(lint.out.trimmed(), QString::fromUtf8("caf\u00e9"));
}

TEST_F(PageTemplateTest, FailuresNameTheFile)
{
    PageTemplate page;
    page.loadPage(file("good.htm", "<html><title>Kept</title></html>"));
    const QString missing = dir.filePath("missing.htm");
    EXPECT_EQ(
        failure([&] { page.loadPage(missing); }), "cannot open xml file " + missing.toStdString());
    const QString broken = file("broken.htm", "<html>\n<p></html>");
    const std::string message = failure([&] { page.loadPage(broken); });
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // The parser's own wording after it is left open, apart from the line number.
    EXPECT_EQ(message.rfind("Cannot load xml file: " + broken.toStdString() + " - ", 0), 0u);
    EXPECT_NE(message.find(", line 2, col "), std::string::npos) << message;
    // Two loads have failed by now, and the page loaded before them is still in place.
    EXPECT_EQ(page.title(), "Kept");
    EXPECT_EQ(failure([&] { page.apply(); }), "no template file loaded");
    const QString unwritable = dir.filePath("no/such/dir/out.htm");
    EXPECT_EQ(failure([&] { page.savePage(unwritable); }),
        "cannot open " + unwritable.toStdString() + ": No such file or directory");

    // A failed write leaves nothing behind, not even its partial file.
    QDir().mkpath(dir.filePath("taken.htm"));
    // A folder already has the output's name, so the failure comes when writing and not when
    // opening, as the different message shows.
    EXPECT_EQ(failure([&] { page.savePage(dir.filePath("taken.htm")); }),
        "cannot write " + dir.filePath("taken.htm").toStdString() + ": Is a directory");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("taken.htm.partial")));

    page.loadPage(file("untitled.htm", "<html><p/></html>"));
    // A page without a title gives a null string, which is stricter than an empty one.
    EXPECT_TRUE(page.title().isNull());
}

TEST(FindElement, SearchesDepthFirstAndMatchesTheAttribute)
{
    QDomDocument doc;
    doc.setContent(
        QStringLiteral("<r><a><p n=\"1\"/></a><p n=\"2\" k=\"x\"/><p n=\"3\" k=\"y\"/></r>"));
    auto n = [](const QDomNode& node) { return node.toElement().attribute(QStringLiteral("n")); };
    // The nested p comes first in document order, ahead of its parent's siblings. Asking for k="y"
    // passes over n="1", which has no k, and n="2", where it is "x". With a null value the
    // attribute name plays no part.
    EXPECT_EQ(n(findElement(doc, "p", QString(), QString())), "1");
    EXPECT_EQ(n(findElement(doc, "p", "k", "y")), "3");
    EXPECT_EQ(n(findElement(doc, "p", "ignored", QString())), "1");
    EXPECT_TRUE(findElement(doc, "p", "k", "z").isNull());
}
