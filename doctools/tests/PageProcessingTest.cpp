/*
 * Checks how paths are normalised, how references in a page are rewritten and recorded, what the
 * doxygen filter removes, and which copy failures stop a run. The page tests go through real
 * files: a page is written below src in a temporary folder, processed, and read back from the same
 * path below out. One run object serves a whole test, so its lists and its log carry over from one
 * processed page to the next unless the test clears them.
 */
#include "DoctoolsTestSupport.h"

#include "core/HException.h"
#include "doctools/DocumentationRun.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <sstream>

TEST(PagePaths, NormalizeFoldsDotSegments)
{
    // A ".." folds only into a segment that follows a slash. "/a/b/../../c" gives "/c", while
    // "/a/../../x" uses up its one directory and keeps the other climb as "/../x", and the
    // relative "a/../b" stays as it is. Repeated slashes collapse, and ".hidden" is an ordinary
    // name, not a "." segment.
    const std::pair<const char*, const char*> cases[] = {
        { "/a/./b", "/a/b" },
        { "/a/.", "/a" },
        { "/a/b/../c", "/a/c" },
        { "/a/b/../../c", "/c" },
        { "/a//../c", "/c" },
        { "/../x", "/../x" },
        { "///../x", "/../x" },
        { "/a/../../x", "/../x" },
        { "a/../b", "a/../b" },
        { "..//img/a.png", "../img/a.png" },
        { ".//img/a.png", "./img/a.png" },
        { "/a//b", "/a/b" },
        { "/.hidden/x", "/.hidden/x" },
        { "page.htm", "page.htm" },
    };
    for (const auto& [path, normal] : cases)
        EXPECT_EQ(normalizePath(path), normal) << path;
}

TEST(PagePaths, PrefixClimbsOneLevelPerDirectory)
{
    // Only real directories count: "a/b/c.htm" lies two deep and gives "../../", while a leading
    // "/" or "./" adds nothing. At the root the prefix is "./", not an empty string.
    const std::pair<const char*, const char*> cases[] = {
        { "index.htm", "./" },
        { "/index.htm", "./" },
        { "./index.htm", "./" },
        { "/guide/intro.htm", "../" },
        { "a/b/c.htm", "../../" },
    };
    for (const auto& [path, prefix] : cases)
        EXPECT_EQ(relativeRootPrefix(path), prefix) << path;
}

namespace {

class PageRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        run.inputDirectory = dir.filePath("src");
        run.outputDirectory = dir.filePath("out");
    }
    // Processes a page holding the element in its body and returns the element written.
    QDomElement process(const QString& path, const QString& element, PageFilter filter = nullptr)
    {
        // The path is joined without a separator, so it must begin with "/".
        writeFile(
            run.inputDirectory + path, ("<html><body>" + element + "</body></html>").toUtf8());
        run.processPageFile(path, filter);
        QDomDocument written;
        written.setContent(readFile(run.outputDirectory + path));
        // The node is reference counted and outlives the local document. If the output was not
        // written or does not parse, the element is null and its attributes read as empty strings.
        return written.documentElement().firstChildElement("body").firstChildElement();
    }

    QTemporaryDir dir;
    // Must stand before run, which is constructed from it; members are initialised in the order of
    // declaration.
    std::ostringstream log;
    DocumentationRun run { log };
};

} // namespace

TEST_F(PageRunTest, ReferencesAreRewrittenForThePagePlaceAndRecorded)
{
    // The member pointer picks the list of the run that the reference belongs in; a null recorded
    // means that this list must stay empty.
    struct Case {
        const char* page;
        const char* element;
        const char* attribute;
        const char* written;
        QStringList DocumentationRun::*list;
        const char* recorded;
    };
    using R = DocumentationRun;
    // What is written fits the page's folder, while what is recorded starts at the documentation
    // root. From "/guide/p.htm", "/img/a.png" is written as "../img/a.png" but recorded unchanged,
    // and "pic.png" is written unchanged but recorded as "/guide/pic.png". A fragment stays in the
    // link and is dropped from the record.
    const Case cases[] = {
        { "/index.htm", "<img src=\"/images/a.png\"/>", "src", "./images/a.png", &R::imageFiles,
            "/images/a.png" },
        { "/guide/p.htm", "<img src=\"/img/a.png\"/>", "src", "../img/a.png", &R::imageFiles,
            "/img/a.png" },
        { "/guide/p.htm", "<img src=\"pic.png\"/>", "src", "pic.png", &R::imageFiles,
            "/guide/pic.png" },
        { "/guide/p.htm", "<img src=\"../images/a.png\"/>", "src", "../images/a.png",
            &R::imageFiles, "/images/a.png" },
        { "/guide/p.htm", "<a href=\"../ref/api.htm#calls\">x</a>", "href", "../ref/api.htm#calls",
            &R::linkedPages, "/ref/api.htm" },
        { "/guide/p.htm", "<a href=\"/ref/api.htm#calls\">x</a>", "href", "../ref/api.htm#calls",
            &R::linkedPages, "/ref/api.htm" },
        { "/index.htm", "<link rel=\"stylesheet\" href=\"style.css\"/>", "href", "style.css",
            &R::extraFiles, "/style.css" },
        { "/guide/p.htm", "<script src=\"/js/x.js\"></script>", "src", "../js/x.js", &R::extraFiles,
            "/js/x.js" },
        { "/index.htm", "<a href=\"http://example.com/a.htm\">x</a>", "href",
            "http://example.com/a.htm", &R::linkedPages, nullptr },
        { "/index.htm", "<a href=\"#top\">x</a>", "href", "#top", &R::linkedPages, nullptr },
        { "/index.htm", "<a name=\"x\">x</a>", "href", "", &R::linkedPages, nullptr },
        { "/index.htm", "<img alt=\"x\"/>", "src", "", &R::imageFiles, nullptr },
    };
    // Pages are written again and again within one clock tick.
    run.buildAll = true;
    for (const Case& c : cases) {
        // Entries left by the previous case would break the comparison with a list of one entry or
        // none.
        run.imageFiles.clear();
        run.linkedPages.clear();
        run.extraFiles.clear();
        const QDomElement written = process(c.page, c.element);
        EXPECT_EQ(written.attribute(c.attribute), QString::fromUtf8(c.written)) << c.element;
        const QStringList expected
            = c.recorded ? QStringList { QString::fromUtf8(c.recorded) } : QStringList();
        // Member access binds tighter than the pointer-to-member operator, so this reads
        // run.*(c.list).
        EXPECT_EQ(run.*c.list, expected) << c.element;
    }
}

TEST_F(PageRunTest, ReferencesAboveTheRootAreLeftAndWarnedAbout)
{
    run.buildAll = true;
    // The first pair fixes the element type, and the plain braces after it convert to that.
    // "/guide/p.htm" lies one level deep, so the two climbs of "../../up.htm" end one level above
    // the root.
    for (const auto& [page, element] : { std::pair { "/index.htm", "<img src=\"../../x.png\"/>" },
             { "/guide/p.htm", "<a href=\"../../up.htm\">x</a>" },
             { "/index.htm", "<link href=\"/../x.css\"/>" } }) {
        // Emptied for each case, so that a warning from an earlier one cannot satisfy the search
        // below.
        log.str(std::string());
        const QDomElement written = process(page, element);
        EXPECT_TRUE(
            run.imageFiles.isEmpty() && run.linkedPages.isEmpty() && run.extraFiles.isEmpty())
            << element;
        EXPECT_NE(log.str().find(" refers outside the documentation root"), std::string::npos)
            << element;
        // Each element has a single attribute, so comparing item 0 with a fresh parse of the
        // source covers src and href alike.
        QDomDocument original;
        original.setContent(QString::fromUtf8(element));
        EXPECT_EQ(written.attributes().item(0).nodeValue(),
            original.documentElement().attributes().item(0).nodeValue());
    }
}

TEST_F(PageRunTest, DoxygenFilterDropsNavigationAndWrapsBodyText)
{
    // The "navtab" div takes its table cell with it, and "navtabs" survives because the class must
    // match as a whole.
    writeFile(run.inputDirectory + "/d.htm",
        "<html><body>text<div class=\"nav\">n</div><table><tr><td><div class=\"navtab\">t</div>"
        "</td><td>k</td></tr></table><div class=\"navtabs\">kept</div></body></html>");
    run.processPageFile("/d.htm", doxygenFilter);
    QString written = QString::fromUtf8(readFile(run.outputDirectory + "/d.htm"));
    // Removes the writer's indentation; no text in this page ends in whitespace before a tag, so
    // nothing of the content is lost.
    written.remove(QRegularExpression("\\s+(?=<)"));
    EXPECT_EQ(written.trimmed(),
        QStringLiteral("<html><body><p>text</p><table><tr><td>k</td></tr></table>"
                       "<div class=\"navtabs\">kept</div></body></html>"));
}

TEST_F(PageRunTest, CopyFailuresAreFatalAndImageFailuresAreNot)
{
    try {
        run.copyIfNewer("/absent.css");
        ADD_FAILURE() << "no failure";
    } catch (const HException& e) {
        // The double slash comes from joining the folder and a name that already begins with "/".
        EXPECT_EQ(e.message,
            "can't open " + run.inputDirectory.toStdString() + "//absent.css for reading");
    }
    // The absent image comes first, so the arrival of b.png shows that the loop went on after the
    // failure.
    run.imageFiles = QStringList { "/absent.png", "/images/b.png" };
    writeFile(run.inputDirectory + "/images/b.png", "png");
    QDir().mkpath(run.outputDirectory + "/images");
    run.copyImages();
    EXPECT_NE(log.str().find("Can't copy " + run.inputDirectory.toStdString() + "//absent.png"),
        std::string::npos);
    EXPECT_EQ(readFile(run.outputDirectory + "/images/b.png"), "png");
}
