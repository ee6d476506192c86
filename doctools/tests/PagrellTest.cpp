/*
 * Runs pagrell as a separate program on a scratch copy of a documentation tree and checks its exit
 * status, its messages and the files it leaves. The fixture puts src/ and out/ side by side in a
 * temporary folder and runs the tool from within src/, so relative arguments such as "../out"
 * resolve the same way in its helpers. A test either builds the copied tree or first writes a
 * small contents file, page or template for the one case it needs. Three outcomes are told apart:
 * status 0, status 1 for a run that finished without some image, and the fatal status that stops a
 * run.
 */
#include "DoctoolsTestSupport.h"

#include "core/XmlPP.h"
#include "testsupport/SmallDisk.h"

#include <QLocale>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// The documentation tree copied to src/, built into out/ from within src/.
class PagrellTest : public ::testing::Test {
protected:
    // A fatal assertion here makes the framework skip the test body, so no test works on an
    // invalid folder. The output folder is made up front because pagrell does not make it for the
    // contents copy: the "../missing" case in DefinitionsAndFatalErrors expects a fatal error.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Tests delete, replace and re-date source files, so they work on their own copy and leave
        // the shared test data alone.
        copyTree(QStringLiteral(ORV_TEST_DATA "/tree"), source());
        QDir().mkpath(output());
    }
    QString source() const { return dir.filePath("src"); }
    QString output() const { return dir.filePath("out"); }
    // The arguments are passed unchanged. The working folder is src/, so a contents file is named
    // bare and the output is reached as "../out".
    ProgramRun pagrell(const QStringList& arguments)
    {
        return runTool("pagrell", arguments, source());
    }
    // Options go after the three positional arguments. The "." given as input folder shows up in
    // the expected messages, which name sources as ".//index.htm" and outputs as
    // "../out//index.htm".
    ProgramRun build(const QStringList& options = {})
    {
        return pagrell(QStringList { "contents.xml", "../out", "." } + options);
    }
    // Decoded as UTF-8 for searching in the text. Comparisons that must hold byte for byte use
    // readFile() directly.
    QString written(const QString& path) const
    {
        return QString::fromUtf8(readFile(output() + "/" + path));
    }
    // Maps the path relative to out/ to the modification time, so two equal maps mean that no file
    // was added, removed or written at a new time in between.
    QMap<QString, QDateTime> outputTimes() const
    {
        // The contents copy is written by every run.
        QMap<QString, QDateTime> times = fileTimes(output());
        times.remove("contents.xml");
        return times;
    }

    // The framework builds a new fixture object per test, and QTemporaryDir deletes its folder
    // when destroyed, so nothing a test leaves behind reaches the next one.
    QTemporaryDir dir;
};

// The fatal status, as the tools page gives it and the shell sees it.
constexpr int fatalStatus = 99;

} // namespace

TEST_F(PagrellTest, HelpPrintsTheUsageAndUnknownOptionsAreSkipped)
{
    const ProgramRun help = pagrell({ "-help" });
    EXPECT_EQ(help.status, 0);
    // The whole text is compared, so adding or rewording an option means changing this string too.
    EXPECT_EQ(help.out,
        "Usage: pagrell [contents_file] [output_directory] [input_directory] [template_file]\n"
        "Options:\n"
        "  -t 'file'             Use a template file\n"
        "  -hc 'file'            Create an HTML contents file\n"
        "  -hct 'file'           Use template file to generate HTML contents file\n"
        "  -hctarg 'target'      Specify target attribute for anchors when generating HTML "
        "contents file\n"
        "  -ph 'file'            Process an additional html file including dependent files\n"
        "  -cp 'file'            Copy an additional file\n"
        "  -cph 'file'           Copy an additional html file including dependent files\n"
        "  -define 'var'='value' Set an XMLPP definition.\n"
        "  -nocp                 Don't process any of the files listed in the contents file.\n"
        "  -buildall             Build all files.\n"
        "\n");
    // An empty out/ shows that asking for help ends the run before anything is built, not even the
    // contents copy.
    EXPECT_TRUE(fileTimes(output()).isEmpty());

    const ProgramRun unknown = build({ "-x" });
    EXPECT_EQ(unknown.status, 0) << unknown.err.toStdString();
    // The message has to be the first thing on standard error, prefixed with the path the program
    // was started by. The index page checked below then shows that the build still went ahead.
    EXPECT_TRUE(unknown.err.startsWith(programPath("pagrell") + ": unrecognised option -x\n"))
        << unknown.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(output() + "/index.htm"));
}

TEST_F(PagrellTest, DefinitionsAndFatalErrors)
{
    // One entry depends on a name being defined, the other on a name having the value 2. Both
    // carry copy="no", so they are only listed and the test needs no such pages in src/.
    writeFile(source() + "/defs.xml",
        "<contents><ifdef name=\"draft\"><content url=\"draft.htm\" copy=\"no\"/></ifdef>"
        "<if level=\"2\"><content url=\"two.htm\" copy=\"no\"/></if></contents>");
    struct Case {
        QStringList arguments;
        int status;
        const char* error;
        QStringList listed;
    };
    // "draft" without a value is enough for ifdef, while "level=2" has to match the value in the
    // if element. "=x" has no name before the equals sign and is refused. The two "../missing"
    // rows differ only in -nocp: writing the contents copy is what fails in a folder that does not
    // exist, so without that copy the same run succeeds.
    const Case cases[] = {
        { { "defs.xml", "../out" }, 0, "", {} },
        { { "defs.xml", "../out", "-define", "draft" }, 0, "", { "draft.htm" } },
        { { "defs.xml", "../out", "-define", "level=2" }, 0, "", { "two.htm" } },
        { { "defs.xml", "../out", "-define", "=x" }, fatalStatus,
            "format for option should be \"-define VAR=VALUE\"", {} },
        { { "nope.xml", "../out" }, fatalStatus, "Cannot load contents file nope.xml. ", {} },
        { { "defs.xml", "../missing" }, fatalStatus,
            "Cannot write xml file: ../missing/contents.xml: No such file or directory\n", {} },
        { { "defs.xml", "../missing", "-nocp" }, 0, "", {} },
    };
    for (const Case& c : cases) {
        // Without this, a run that wrote no copy could pass on the one left by the previous case.
        QFile::remove(output() + "/contents.xml");
        const ProgramRun run = pagrell(c.arguments);
        const std::string what = c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.status, c.status) << what << "\n" << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.error))) << what << run.err.toStdString();
        // A failed run and a run with -nocp leave no contents copy to look into.
        if (c.status != 0 || c.arguments.contains("-nocp"))
            continue;
        const QString copy = written("contents.xml");
        // Both pages are checked in both directions. With "-define draft" the copy must contain
        // draft.htm and must not contain two.htm.
        for (const char* url : { "draft.htm", "two.htm" })
            EXPECT_EQ(copy.contains(url), c.listed.contains(url)) << what << " " << url;
    }
}

TEST_F(PagrellTest, BuildsTheTreeAndReportsOrphans)
{
    const ProgramRun run = build();
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QString& log = run.err;

    // Contents entries: processed once each, "NO" only listed, "False" still analysed,
    // "false" copied as it is, and the entry for other outputs absent everywhere.
    EXPECT_EQ(log.count("Processing html file .//index.htm\n"), 1) << log.toStdString();
    EXPECT_TRUE(log.contains("Processing html file .//analyzed.htm\n"));
    EXPECT_FALSE(QFileInfo::exists(output() + "/manual.pdf"));
    EXPECT_EQ(readFile(output() + "/verbatim.txt"), readFile(source() + "/verbatim.txt"));
    // An entry meant for other outputs must leave no trace in three places: the log, the output
    // folder and the contents copy.
    EXPECT_FALSE(log.contains("pdfonly"));
    EXPECT_FALSE(QFileInfo::exists(output() + "/pdfonly.htm"));
    EXPECT_FALSE(written("contents.xml").contains("pdfonly"));

    // Dependent files: the style sheet, the image, the script.
    for (const char* file : { "style.css", "images/logo.png", "scripts/api.js" })
        EXPECT_EQ(readFile(output() + "/" + file), readFile(source() + "/" + file)) << file;

    // Orphans: one missing, one copied anyway.
    EXPECT_TRUE(log.contains("\n\n\nORPHANED FILES REPORT\n\n\n"));
    EXPECT_TRUE(
        log.contains("warning: /missing.htm referenced by html files but not in contents.xml\n"));
    EXPECT_TRUE(log.contains(
        "/extra.htm referenced by html files but not in contents.xml (copying file anyway)\n"));
    // The copy of an orphan is compared byte for byte, unlike the processed pages, which are
    // rewritten.
    EXPECT_EQ(readFile(output() + "/extra.htm"), readFile(source() + "/extra.htm"));

    // Characters beyond ASCII are references, in the pages and in the contents copy.
    const QString index = written("index.htm");
    // The dash is U+2014, which is 8212 in decimal, and the accented letter is U+00E9, which is
    // 233.
    EXPECT_TRUE(index.contains("Overview &#8212; caf&#233;")) << index.toStdString();
    // The space between the two inline elements is text that a reader sees. A writer that indented
    // or trimmed here would join or move the words.
    EXPECT_TRUE(index.contains("<b>a</b> <i>b</i>"));
    EXPECT_TRUE(written("contents.xml").contains("title=\"Overview &amp; caf&#233;\""));
    // Reading the copy back shows that the references decode to the original title, so escaping
    // has changed the spelling in the file but not the value.
    XmlPP reader;
    ASSERT_TRUE(reader.load(output() + "/contents.xml", QString(), false));
    EXPECT_EQ(reader.document().documentElement().firstChildElement().attribute("title"),
        QString::fromUtf8("Overview & caf\u00e9"));

    // xmllint exits with a non-zero status on input that is not well-formed, which gives a check
    // independent of the project's own XML reader.
    const ProgramRun lint = xmllint({ "--noout", output() + "/index.htm",
        output() + "/guide/intro.htm", output() + "/ref/api.htm", output() + "/contents.xml" });
    EXPECT_EQ(lint.status, 0) << lint.err.toStdString();
}

// An image a page shows that cannot be copied is said, the run goes on with the rest and
// then fails.
TEST_F(PagrellTest, AnImageThatCannotBeCopiedFailsTheRun)
{
    ASSERT_TRUE(QFile::remove(source() + "/images/logo.png"));
    const ProgramRun run = build();
    // Status 1, not the fatal status: the run got to its end and only then reported the loss. The
    // style sheet and index page checked below show that the rest was still produced.
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("Can't copy .//images/logo.png: No such file or directory\n"))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("1 image(s) could not be copied\n")) << run.err.toStdString();
    EXPECT_EQ(readFile(output() + "/style.css"), readFile(source() + "/style.css"));
    EXPECT_TRUE(QFileInfo::exists(output() + "/index.htm"));
}

// Runs the same build several times and changes one thing in between, to show which time stamps
// decide that a page or a copied file is out of date.
TEST_F(PagrellTest, RerunsWriteOnlyWhatIsOutOfDate)
{
    ASSERT_EQ(build({ "-t", "template.htm" }).status, 0);
    const QString index = written("index.htm");
    const QDate today = QDate::currentDate();
    // The day has no leading zero and the month name comes from the C locale, so the expected text
    // is English wherever the test runs, for example "Built 5 March 2024".
    EXPECT_TRUE(index.contains(QStringLiteral("Built %1 %2 %3")
                                   .arg(today.day())
                                   .arg(QLocale::c().monthName(today.month()))
                                   .arg(today.year())))
        << index.toStdString();
    EXPECT_TRUE(index.contains("<title>Overview &#8212; caf&#233;</title>"));
    EXPECT_FALSE(index.contains("macro"));

    // Taken after the first build, so the comparison below covers the second run alone, which has
    // the same options and unchanged sources.
    const QMap<QString, QDateTime> before = outputTimes();
    const ProgramRun rerun = build({ "-t", "template.htm" });
    ASSERT_EQ(rerun.status, 0);
    EXPECT_TRUE(rerun.err.contains("Nothing to do for html file .//index.htm\n"));
    EXPECT_TRUE(rerun.err.contains("No need to copy .//style.css (up-to-date)\n"));
    EXPECT_TRUE(rerun.err.contains("No need to copy .//images/logo.png (up-to-date)\n"));
    EXPECT_EQ(outputTimes(), before);

    // One minute ahead makes the template newer than the pages just written, however coarse the
    // file system's clock is.
    setModified(source() + "/template.htm", QDateTime::currentDateTime().addSecs(60));
    const ProgramRun templated = build({ "-t", "template.htm" });
    ASSERT_EQ(templated.status, 0);
    // Pages depend on the template and are all rebuilt, while the style sheet does not and is
    // still skipped.
    EXPECT_FALSE(templated.err.contains("Nothing to do for html file"))
        << templated.err.toStdString();
    EXPECT_TRUE(templated.err.contains("No need to copy .//style.css (up-to-date)\n"));

    // The sources are still older than their outputs here, so it is the option that makes the run
    // ignore the times, for pages and copied files alike.
    const ProgramRun all = build({ "-buildall" });
    ASSERT_EQ(all.status, 0);
    EXPECT_FALSE(all.err.contains("Nothing to do")) << all.err.toStdString();
    EXPECT_FALSE(all.err.contains("No need to copy")) << all.err.toStdString();
    EXPECT_TRUE(all.err.contains("Copying image .//images/logo.png verbatim...\n"));
}

// Nested content elements become nested lists. With -nocp the listed pages are not processed, so
// x.htm, y.htm and z.htm need not exist.
TEST_F(PagrellTest, ContentsHtmlFile)
{
    writeFile(source() + "/nav.xml",
        "<contents><content url=\"x.htm\" title=\"A &amp; B\"><content url=\"y.htm\" title=\"Y\"/>"
        "</content><content url=\"z.htm\" title=\"Z\"/></contents>");
    const ProgramRun run = pagrell(
        { "nav.xml", "../out", ".", "-nocp", "-hc", "../out/nav.html", "-hctarg", "main" });
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("Creating contents HTML file ../out/nav.html\n"));
    // The file is compared whole, including indentation and the absence of a final line end. An
    // entry without children closes on its own line; one with children holds a further list and
    // closes after it. The target from -hctarg is on each of the three anchors.
    EXPECT_EQ(readFile(output() + "/nav.html"),
        "<html>\n"
        "  <body>\n"
        "    <ul>\n"
        "      <li><a href=\"x.htm\" target=\"main\"><div id=\"content\">A &amp; B</div></a>\n"
        "        <ul>\n"
        "          <li><a href=\"y.htm\" target=\"main\"><div id=\"content\">Y</div></a></li>\n"
        "        </ul>\n"
        "      </li>\n"
        "      <li><a href=\"z.htm\" target=\"main\"><div id=\"content\">Z</div></a></li>\n"
        "    </ul>\n"
        "  </body>\n"
        "</html>");
    // With -nocp the contents copy is left out too, not just the listed pages.
    EXPECT_FALSE(QFileInfo::exists(output() + "/contents.xml"));
    const ProgramRun lint = xmllint({ "--html", "--noout", output() + "/nav.html" });
    EXPECT_EQ(lint.status, 0) << lint.err.toStdString();
}

TEST_F(PagrellTest, ContentsHtmlTitlesAndTemplate)
{
    // Each entry gets its text in a different way. The first has a title of its own;
    // guide/intro.htm has none, so the title is read from the page; the others fall back to the
    // last part of the url, so "docs/big.pdf" shows as "big.pdf".
    writeFile(source() + "/titles.xml",
        "<contents><content title=\"Guide\"><content url=\"guide/intro.htm\"/>"
        "<content url=\"manual.pdf\" copy=\"no\"/><content url=\"docs/big.pdf\"/>"
        "<content url=\"verbatim.txt\" pagrell_analyze=\"false\"/></content></contents>");
    // The import element marks where the body of the generated contents page goes; the heading
    // beside it must survive. The style sheet link starts with "/", which stands for the
    // documentation root.
    writeFile(source() + "/navtemplate.htm",
        "<html><head><link rel=\"stylesheet\" href=\"/style.css\"/></head>"
        "<body><h1>Contents</h1><import element_type=\"body\"/></body></html>");
    const ProgramRun run = pagrell({ "titles.xml", "../out", ".", "-nocp", "-hc", "../out/nav.html",
        "-hct", "navtemplate.htm" });
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("Getting title of guide/intro.htm\n"));
    // Only the one page is opened for its title. The PDF entries and the text file marked as not
    // to be analysed must not be read for one.
    EXPECT_EQ(run.err.count("Getting title of"), 1);
    const QString nav = written("nav.html");
    // The templated file is written anew by the XML writer, one element a line.
    for (const char* item :
        { "<div id=\"content\">Guide</div>", "<a href=\"guide/intro.htm\">", ">Introduction</div>",
            ">manual.pdf</div>", ">big.pdf</div>", ">verbatim.txt</div>", "<h1>Contents</h1>" })
        EXPECT_TRUE(nav.contains(item)) << item << "\n" << nav.toStdString();
    // What the templated contents file refers to is copied, even with -nocp.
    EXPECT_EQ(readFile(output() + "/style.css"), readFile(source() + "/style.css"));
}

TEST_F(PagrellTest, ReferencesAboveTheRootTouchNothingOutside)
{
    // Output two levels down, so that "../../x" from a root page's output lands on a
    // file of the work folder, and from its source on a file above it.
    const QString work = dir.filePath("work");
    copyTree(QStringLiteral(ORV_TEST_DATA "/tree"), work + "/src");
    // The output page is work/build/html/outside.htm, so "../../x.png" climbs from there to
    // work/x.png, the sentinel. The source page is work/src/outside.htm, so the same reference
    // climbs to x.png in the temporary folder, the replacement.
    writeFile(work + "/src/outside.htm",
        "<html><body><img src=\"../../x.png\"/><link href=\"../../x.css\"/></body></html>");
    for (const char* name : { "x.png", "x.css" }) {
        writeFile(work + "/" + name, "sentinel");
        // Two hours old, so the replacement is newer. With equal times a copy could be skipped as
        // up to date and the test would pass without the reference having been refused.
        setModified(work + "/" + name, QDateTime::currentDateTime().addSecs(-7200));
        writeFile(dir.filePath(name), "replacement");
    }
    // Calls runTool() itself because the helper would run in src/ and not in work/src.
    const ProgramRun run = runTool("pagrell",
        { "contents.xml", "../build/html", ".", "-nocp", "-ph", "outside.htm" }, work + "/src");
    // A reference that climbs out by ".." costs a warning and the run succeeds. Compare
    // PathsOutsideItsFoldersAreRefused, where an image reached through a symlinked folder is
    // fatal.
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("warning: ../../x.png refers outside the documentation root\n"));
    EXPECT_TRUE(run.err.contains("warning: ../../x.css refers outside the documentation root\n"));
    for (const char* name : { "x.png", "x.css" })
        EXPECT_EQ(readFile(work + "/" + name), "sentinel") << name;
    // The reference stays in the page as it was written; just the copying is left out.
    EXPECT_TRUE(QString::fromUtf8(readFile(work + "/build/html/outside.htm"))
                    .contains("<img src=\"../../x.png\"/>"));
}

TEST_F(PagrellTest, AnyTitleGoesThroughTheContentsHtmlTemplate)
{
    // The title mixes punctuation beyond ASCII with two ideographs. In the output they become
    // decimal references: U+00B7 is 183, U+2014 is 8212, U+65E5 is 26085 and U+672C is 26412.
    writeFile(source() + "/nav.xml",
        QString::fromUtf8(
            "<contents><content url=\"index.htm\" title=\"Tools · has — “asm” 日本\"/>"
            "</contents>")
            .toUtf8());
    writeFile(source() + "/navtemplate.htm",
        "<html><head><title>Contents</title></head><body><import element_type=\"body\"/></body>"
        "</html>");
    const ProgramRun run = pagrell(
        { "nav.xml", "../out", ".", "-nocp", "-hc", "../out/nav.html", "-hct", "navtemplate.htm" });
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QString nav = written("nav.html");
    EXPECT_TRUE(nav.contains("Tools &#183; has &#8212; &#8220;asm&#8221; &#26085;&#26412;"))
        << nav.toStdString();
    // Checked as XML, without the --html switch that ContentsHtmlFile uses, because the templated
    // file goes through the XML writer and has to be well-formed.
    const ProgramRun lint = xmllint({ "--noout", output() + "/nav.html" });
    EXPECT_EQ(lint.status, 0) << lint.err.toStdString();
}

TEST_F(PagrellTest, TwoRunsWriteTheSameBytes)
{
    // Elements with many attributes make an unstable order visible. Qt seeds its hashes
    // differently from process to process, so attributes written in hash order would move between
    // runs. The table element alone has seven, which allows 5040 orders.
    writeFile(source() + "/attrs.htm",
        "<html><head><title>A</title></head><body><table border=\"1\" cellpadding=\"2\" "
        "cellspacing=\"3\" class=\"c\" id=\"t\" summary=\"s\" width=\"100%\"><tr><td "
        "align=\"left\" "
        "valign=\"top\" colspan=\"2\" rowspan=\"1\" nowrap=\"nowrap\">x</td></tr></table>"
        "<a href=\"index.htm\" class=\"k\" id=\"i\" title=\"t\" name=\"n\">i</a></body></html>");
    QByteArray first;
    // Four builds, each a process of its own. The first gives the reference bytes and the other
    // three are compared with it.
    for (int run = 0; run < 4; ++run) {
        // Emptied so that pages and copies are written anew; otherwise later runs would find them
        // up to date and compare the first run's files with themselves.
        QDir(output()).removeRecursively();
        QDir().mkpath(output());
        const ProgramRun built = build({ "-t", "template.htm", "-ph", "attrs.htm", "-hc",
            "../out/nav.html", "-hct", "template.htm" });
        ASSERT_EQ(built.status, 0) << built.err.toStdString();
        QByteArray all;
        // A QMap is walked in key order, so the joined bytes do not depend on the order of the
        // folder listing. The path goes in before the content, so a missing or renamed file shows
        // as a difference too.
        const QMap<QString, QDateTime> files = fileTimes(output());
        for (auto it = files.begin(); it != files.end(); ++it)
            all += it.key().toUtf8() + "\n" + readFile(output() + "/" + it.key()) + "\n";
        if (run == 0)
            first = all;
        else
            ASSERT_EQ(all, first) << "run " << run;
    }
}

// Built into its own folder, the run would replace the contents file with its copy.
TEST_F(PagrellTest, RefusesToWriteTheContentsCopyOverTheContentsFile)
{
    const QByteArray before = readFile(source() + "/contents.xml");
    ASSERT_TRUE(QFile::link(source() + "/contents.xml", dir.filePath("linked.xml")));
    // The times of the whole source folder are kept as well as the bytes, since rewriting the
    // contents file with identical content would pass a comparison of bytes alone.
    const QMap<QString, QDateTime> times = fileTimes(source());
    // In all three cases the output is spelled differently from the input, so comparing names as
    // text would not find the clash. The second goes out of src/ and back in, and the third reads
    // the file through a link that lies outside src/.
    const struct {
        QStringList arguments;
        const char* error;
    } cases[] = {
        { { "contents.xml", "." }, "output file ./contents.xml is the input file contents.xml" },
        { { "contents.xml", "../src", "." },
            "output file ../src/contents.xml is the input file contents.xml" },
        { { "../linked.xml", "." }, "output file ./contents.xml is the input file ../linked.xml" },
    };
    for (const auto& c : cases) {
        const ProgramRun run = pagrell(c.arguments);
        const std::string what = c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.status, fatalStatus) << what << "\n" << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.error))) << what << run.err.toStdString();
        EXPECT_EQ(readFile(source() + "/contents.xml"), before) << what;
        EXPECT_EQ(fileTimes(source()), times) << what;
    }
    // Told not to copy the contents, the run has nothing to write over it.
    EXPECT_EQ(pagrell({ "contents.xml", ".", ".", "-nocp" }).status, 0);
    EXPECT_EQ(readFile(source() + "/contents.xml"), before);
}

TEST_F(PagrellTest, PathsOutsideItsFoldersAreRefused)
{
    // The input folder is src/ and the output out/, beside the victims.
    const QByteArray sentinel = "the user's own file";
    writeFile(dir.filePath("victim.txt"), sentinel);
    // Older than plain.txt, which is written further down, so that copy cannot be skipped as up to
    // date before the output path is checked.
    setModified(dir.filePath("victim.txt"), QDateTime::currentDateTime().addSecs(-7200));
    writeFile(dir.filePath("victim.htm"), "<html><body>outside</body></html>");
    // The link src/up leads back to the temporary folder. A path such as "up/victim.txt" thus has
    // no ".." in it and still ends outside src/, so it can be caught only by resolving links.
    ASSERT_TRUE(QFile::link(dir.path(), source() + "/up"));
    struct Case {
        const char* entry;
        const char* error;
    };
    // "guide/../../victim.htm" goes down one folder and up two, so it ends beside src/ although it
    // starts inside. As src/ and out/ are neighbours, "../victim.txt" names the same file from
    // either of them. The rows for pages stop before the folder's name and so accept a refusal for
    // input or output.
    const Case cases[] = {
        { "<content url=\"../victim.txt\" pagrell_analyze=\"false\"/>",
            "/../victim.txt lies outside the input folder ." },
        { "<content url=\"../victim.htm\"/>", "/../victim.htm lies outside the" },
        { "<content url=\"guide/../../victim.htm\"/>", "/guide/../../victim.htm lies outside the" },
        { "<content url=\"up/victim.txt\" pagrell_analyze=\"false\"/>",
            "/up/victim.txt lies outside the input folder ." },
    };
    for (const Case& c : cases) {
        writeFile(source() + "/bad.xml", QByteArray("<contents>") + c.entry + "</contents>");
        const ProgramRun run = pagrell({ "bad.xml", "../out", "." });
        EXPECT_EQ(run.status, fatalStatus) << c.entry << "\n" << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.error))) << run.err.toStdString();
        EXPECT_EQ(readFile(dir.filePath("victim.txt")), sentinel) << c.entry;
    }
    // The temporary that a page is written through must not have been made beside the victim
    // either.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("victim.htm.partial")));

    // An output that is a symlink out of the output folder is not written through, nor is
    // a link of a page that climbs out through a symlinked folder.
    writeFile(source() + "/plain.txt", "new");
    ASSERT_TRUE(QFile::link(dir.filePath("victim.txt"), output() + "/plain.txt"));
    writeFile(source() + "/ok.xml",
        "<contents><content url=\"plain.txt\" pagrell_analyze=\"false\"/>"
        "</contents>");
    const ProgramRun linked = pagrell({ "ok.xml", "../out", "." });
    EXPECT_EQ(linked.status, fatalStatus) << linked.err.toStdString();
    EXPECT_TRUE(linked.err.contains("/plain.txt lies outside the output folder ../out"))
        << linked.err.toStdString();
    EXPECT_EQ(readFile(dir.filePath("victim.txt")), sentinel);

    writeFile(source() + "/climb.htm", "<html><body><img src=\"up/victim.txt\"/></body></html>");
    // The page itself is fine and is named with -ph; it is the image it shows that makes the run
    // fatal.
    const ProgramRun image
        = pagrell({ "contents.xml", "../out", ".", "-nocp", "-ph", "climb.htm" });
    EXPECT_EQ(image.status, fatalStatus) << image.err.toStdString();
    EXPECT_TRUE(image.err.contains("/up/victim.txt lies outside the input folder ."))
        << image.err.toStdString();
}

// The temporary of a page is a new file of its own: a link planted where a fixed name
// would be is never written through.
TEST_F(PagrellTest, APlantedLinkBesideAPageIsNotWrittenThrough)
{
    // The first build leaves the tree up to date. Removing index.htm then forces that page to be
    // written again, with the link already lying at the name a fixed temporary would have.
    ASSERT_EQ(build().status, 0);
    const QString victim = dir.filePath("victim.txt");
    writeFile(victim, "precious");
    QFile::remove(output() + "/index.htm");
    ASSERT_TRUE(QFile::link(victim, output() + "/index.htm.partial"));
    const ProgramRun run = build();
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(readFile(victim), "precious");
    // QFileInfo::isFile() follows links and is also true for a link to a regular file, so the page
    // has to be tested for being a link separately.
    const QFileInfo page(output() + "/index.htm");
    EXPECT_TRUE(page.isFile() && !page.isSymLink());
    EXPECT_TRUE(readFile(page.filePath()).contains("<html"));
}

TEST_F(PagrellTest, AFailedWriteKeepsTheOldOutput)
{
    ASSERT_EQ(build().status, 0);
    const QByteArray old = readFile(output() + "/index.htm");
    writeFile(source() + "/index.htm",
        "<html><head><title>Big</title></head><body>"
            + QByteArray("<p>A paragraph of the new page.</p>").repeated(2000) + "</body></html>");
    // Newer than the page just written, whatever the tick of the file system's clock.
    setModified(source() + "/index.htm", QDateTime::currentDateTime().addSecs(60));
    // The limit is 16 blocks of 1024 bytes, or 16384 bytes, while the new page has about 70000.
    // Ignoring XFSZ is inherited across exec, so the write fails with an error the program can
    // report instead of a signal that ends it. The program path is passed as $0 of the shell
    // command.
    const ProgramRun limited = runProgram("bash",
        { "-c", "trap '' XFSZ; ulimit -f 16; exec \"$0\" contents.xml ../out .",
            programPath("pagrell") },
        source());
    EXPECT_EQ(limited.status, fatalStatus) << limited.err.toStdString();
    EXPECT_TRUE(limited.err.contains("fatal: cannot write ../out//index.htm: File too large\n"))
        << limited.err.toStdString();
    // The old page must still be there in full, so the new one may take its place only once it has
    // been written completely.
    EXPECT_EQ(readFile(output() + "/index.htm"), old);
    EXPECT_FALSE(QFileInfo::exists(output() + "/index.htm.partial"));
}

namespace {

// What stands in the tree in place of a file a page needs: each is said and counted, the run
// fails, and none of them holds the run (a FIFO is never opened to wait for a writer). Each
// is older than every output, so no time can make it pass for up to date.
TEST_F(PagrellTest, WhatCannotBePlacedFailsTheRunAndNothingWaitsOnAFifo)
{
    ASSERT_EQ(build().status, 0);
    const QString imageCount = QStringLiteral("1 image(s) could not be copied\n");
    // In each row, all texts in said must appear on standard error and the text in never must not.
    // The label in what names the row in a failure.
    struct Case {
        const char* what;
        QString place; // replaced by a folder or a FIFO
        bool folder;
        int status;
        QStringList said;
        QString never;
    };
    // Missing images are counted and end in status 1. A page or style sheet that cannot be read or
    // written is fatal, whichever side of the build the obstacle is on.
    const Case cases[] = {
        { "an image's place is a folder", output() + "/images/logo.png", true, 1,
            { "Can't copy .//images/logo.png: Is a directory\n", imageCount },
            "No need to copy .//images/logo.png" },
        { "an image a page shows is a FIFO", source() + "/images/logo.png", false, 1,
            { "Can't copy .//images/logo.png: it is not a regular file\n", imageCount },
            "Copying image .//images/logo.png verbatim...\nNo" },
        { "an output page is a FIFO", output() + "/index.htm", false, fatalStatus,
            { "fatal: cannot open ../out//index.htm: it is a device, FIFO or socket, not a "
              "regular file\n" },
            "Nothing to do for html file .//index.htm" },
        { "a page the contents file lists is a FIFO", source() + "/guide/intro.htm", false,
            fatalStatus,
            { "fatal: cannot open xml file .//guide/intro.htm: it is not a regular file\n" },
            "Nothing to do for html file .//guide/intro.htm" },
        { "a style sheet a page links is a FIFO", source() + "/style.css", false, fatalStatus,
            { "fatal: can't open .//style.css for reading: it is not a regular file\n" },
            "No need to copy .//style.css" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Kept so that the file can be put back after the case; the rows share one tree.
        const QByteArray kept = readFile(c.place);
        ASSERT_TRUE(QFile::remove(c.place));
        if (c.folder)
            ASSERT_TRUE(QDir().mkdir(c.place));
        else
            ASSERT_EQ(::mkfifo(QFile::encodeName(c.place).constData(), 0644), 0);
        setModified(c.place, QDateTime::currentDateTime().addSecs(-7200));

        const ProgramRun run = build();
        EXPECT_EQ(run.status, c.status) << run.err.toStdString();
        for (const QString& said : c.said)
            EXPECT_TRUE(run.err.contains(said)) << said.toStdString() << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(c.never)) << run.err.toStdString();

        // rmdir() removes empty folders only, so its success also shows that nothing was copied
        // into the folder.
        if (c.folder)
            ASSERT_TRUE(QDir().rmdir(c.place));
        else
            ASSERT_TRUE(QFile::remove(c.place));
        writeFile(c.place, kept);
        // Brings the tree back to a complete state whatever the file times are, so the next row
        // meets one obstacle and not the remains of the last.
        ASSERT_EQ(build({ "-buildall" }).status, 0);
    }
}

} // namespace

// An image whose own copy fails (its folder is missing in the output, which an image copy
// does not make) and that a -cp copy then places is not counted against the run.
TEST_F(PagrellTest, OnlyTheImagesFinallyNotCopiedFailTheRun)
{
    // One image is named relative to the page and one from the documentation root. Both lie in
    // images/sub, a folder the emptied output does not have.
    writeFile(source() + "/deep.htm",
        "<html><body><img src=\"images/sub/deep.png\"/><img src=\"/images/sub/other.png\"/>"
        "</body></html>");
    // The content includes the image's own name, so a copy that landed under the other name would
    // be noticed.
    for (const char* image : { "images/sub/deep.png", "images/sub/other.png" })
        writeFile(source() + "/" + image, QByteArray("picture ") + image);
    // Each -cp copy lowers the count by one: two images missing, then one, then none. With none
    // left the run succeeds and says nothing about a count, although the images' own copies failed
    // first.
    const struct {
        QStringList copied;
        int status;
        const char* said; // nothing: no count is said
    } cases[] = {
        { {}, 1, "2 image(s) could not be copied\n" },
        { { "images/sub/deep.png" }, 1, "1 image(s) could not be copied\n" },
        { { "images/sub/deep.png", "images/sub/other.png" }, 0, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.copied.join(' ').toStdString());
        // A -cp copy of the previous case has made images/sub, and with that folder in place the
        // image copies would no longer fail.
        ASSERT_TRUE(QDir(output()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(output()));
        QStringList arguments { "-nocp", "-ph", "deep.htm" };
        for (const QString& image : c.copied)
            arguments << "-cp" << image;
        const ProgramRun run = build(arguments);
        EXPECT_EQ(run.status, c.status) << run.err.toStdString();
        if (c.said)
            EXPECT_TRUE(run.err.contains(c.said)) << run.err.toStdString();
        else
            EXPECT_FALSE(run.err.contains("could not be copied")) << run.err.toStdString();
        for (const QString& image : c.copied)
            EXPECT_EQ(readFile(output() + "/" + image), readFile(source() + "/" + image));
    }
}

// On a full disk every write that fails keeps its message and says the system's cause.
TEST_F(PagrellTest, AFullDiskIsSaidWithItsCause)
{
    testsupport::SmallDisk disk(256 * 1024);
    ORV_REQUIRE_SMALL_DISK(disk);
    const QString full = QString::fromStdString(disk.path()) + "/html";
    ASSERT_TRUE(QDir().mkpath(full));
    // The index page and what it needs are built while there is room; then the image goes,
    // so that only its copy is left to do on the full disk.
    ASSERT_EQ(pagrell({ "contents.xml", full, ".", "-nocp", "-ph", "index.htm" }).status, 0);
    ASSERT_TRUE(QFile::remove(full + "/images/logo.png"));
    {
        QFile filler(QString::fromStdString(disk.path()) + "/filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        // Fills the disk in steps of 4 KiB until one fails. QFile buffers what it is given, so
        // write() alone could report success for data that never reached the disk; flush() brings
        // the failure out. The filler is closed at the end of the block but stays on the disk.
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) { }
    }
    const QString noSpace = QStringLiteral(": No space left on device\n");
    // The rows reach different writers: the contents copy, a page, a file copied with -cp, the
    // contents HTML file and an image. Each has its own wording before the system's cause, and
    // only the image leaves the run unfatal.
    const struct {
        QStringList options;
        int status;
        QString said;
    } cases[] = {
        { {}, fatalStatus, "Cannot write xml file: " + full + "/contents.xml" + noSpace },
        { { "-nocp", "-ph", "guide/intro.htm" }, fatalStatus,
            "fatal: cannot write " + full + "/guide/intro.htm" + noSpace },
        { { "-nocp", "-cp", "verbatim.txt" }, fatalStatus,
            "fatal: can't open " + full + "/verbatim.txt for writing" + noSpace },
        { { "-nocp", "-hc", full + "/nav.html" }, fatalStatus,
            "fatal: Cannot open " + full + "/nav.html for writing" + noSpace },
        { { "-nocp", "-ph", "index.htm" }, 1, "Can't copy .//images/logo.png" + noSpace },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const ProgramRun run = pagrell(QStringList { "contents.xml", full, "." } + c.options);
        EXPECT_EQ(run.status, c.status) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.said)) << c.said.toStdString() << run.err.toStdString();
    }
}
