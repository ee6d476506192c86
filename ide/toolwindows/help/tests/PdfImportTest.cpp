/*
 * Imports PDF files into the help contents and tests the separate converter program that does the
 * work. The fixture builds a small installation in a temporary folder, with a link to the
 * converter and a one-page contents file, and starts a HelpSystem on it. An import queues one
 * conversion per PDF; the outline is written as XML beside the contents, listed in the settings
 * and shown in the tree. Other tests start the converter directly and check its exit code, its
 * message and that no file was harmed.
 */
#include "ide/toolwindows/help/HelpLists.h"
#include "ide/toolwindows/help/HelpSystem.h"
#include "ide/toolwindows/help/HelpWindows.h"
#include "ide/toolwindows/help/JobQueue.h"
#include "ide/widgets/TextLogWidget.h"

#include "core/EnvironmentSettings.h"
#include "testsupport/Oracles.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Google Test finds PrintTo through the namespace of its argument, so the overload has to stand in
// QString's own namespace, which these macros open when Qt was built inside one. Failed
// comparisons then print readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

const QString fixturePdf = QStringLiteral(ORV_TEST_DATA "/pdf/Board.Guide.PDF");

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A fatal assertion leaves this helper but not its caller, so the test is marked as failed and
    // yet runs on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that can't be opened reads as empty, so a comparison with the earlier bytes fails if
    // the file has vanished.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The outline that pdftohtml lists for a PDF, as "depth title page" lines.
QStringList outlineByPoppler(const QString& pdf)
{
    QTemporaryDir dir;
    QProcess tool;
    tool.setWorkingDirectory(dir.path());
    tool.start(QStringLiteral("pdftohtml"), { "-xml", "-i", "-q", pdf, dir.filePath("out") });
    EXPECT_TRUE(tool.waitForFinished(30000));
    QFile file(dir.filePath("out.xml"));
    QDomDocument document;
    EXPECT_TRUE(file.open(QIODevice::ReadOnly) && document.setContent(&file));
    QStringList lines;
    // In this XML the children of an entry stand in an outline element beside its item, not inside
    // it. An item is therefore listed at the current depth, and an outline met among the siblings
    // is walked one level deeper.
    std::function<void(const QDomElement&, int)> walk = [&](const QDomElement& outline, int depth) {
        for (QDomElement e = outline.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            if (e.tagName() == "item")
                lines << QStringLiteral("%1 %2 %3").arg(depth).arg(e.text(), e.attribute("page"));
            else if (e.tagName() == "outline")
                walk(e, depth + 1);
        }
    };
    walk(document.documentElement().firstChildElement("outline"), 0);
    return lines;
}

void dumpOutline(const QTreeWidgetItem* item, int depth, QStringList& lines)
{
    for (int i = 0; i < item->childCount(); ++i) {
        const QTreeWidgetItem* child = item->child(i);
        // Column 0 holds the title and column 4 the page, which gives the same "depth title page"
        // form as outlineByPoppler, so the two lists can be compared directly.
        lines << QStringLiteral("%1 %2 %3").arg(depth).arg(child->text(0), child->text(4));
        dumpOutline(child, depth + 1, lines);
    }
}

class PdfImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings = std::make_unique<EnvironmentSettings>();
        settings->defineProperties(QStringLiteral("/opt/orvane"));
        // An empty list keeps documents from an earlier run out of the tree, so the counts in the
        // tests start from the home page alone.
        settings->helpFilesList->setStringValue(QString());
        inst = folder.path() + "/inst";
        QDir().mkpath(inst + "/bin");
        QDir().mkpath(inst + "/html");
        QDir().mkpath(folder.path() + "/docs/other");
        // The pane looks for the converter in the bin directory of its installation, so the built
        // program is linked there under the name it expects.
        ASSERT_TRUE(QFile::link(QStringLiteral(ORV_PDFTOXML), inst + "/bin/pdftoxml"));
        writeFile(inst + "/html/contents.xml",
            "<help><contents><page title=\"Home\" url=\"home.htm\"/></contents></help>");
        writeFile(inst + "/html/home.htm", "<html><body>home page</body></html>");
        // The dot inside the name and the capital extension are deliberate parts of the case:
        // "Board.Guide.PDF" has the base name "Board", the same as the second copy, Board.pdf.
        pdf = folder.path() + "/docs/Board.Guide.PDF";
        ASSERT_TRUE(QFile::copy(fixturePdf, pdf));
        ASSERT_TRUE(QFile::copy(fixturePdf, folder.path() + "/docs/other/Board.pdf"));
        mainWindow = std::make_unique<QWidget>();
        help = new HelpSystem(mainWindow.get(), inst + "/html/contents.xml",
            HelpSystem::defaultCachePath(inst + "/html/contents.xml"));
        // The installation directory is set before the help reads its contents and before an
        // import can need the converter's path.
        pane()->setInstallDirectory(inst);
        help->initialize();
    }

    HelpContentsWidget* pane() const { return help->contentsWindow(); }
    HelpContentsList* tree() const { return pane()->contentsList(); }
    QString files() const { return settings->helpFilesList->stringValue(); }

    // Imports the files and waits until every conversion has ended.
    bool import(const QStringList& paths)
    {
        QSignalSpy done(pane(), &HelpContentsWidget::conversionsDone);
        pane()->importPDFFiles(paths);
        // When there is nothing to convert, the signal can arrive inside importPDFFiles, and
        // waiting for another would time out. The count is therefore looked at first.
        return done.count() > 0 || done.wait(20000);
    }

    // Members are destroyed in reverse order, so the main window goes before the temporary folder
    // and the settings.
    std::unique_ptr<EnvironmentSettings> settings;
    QTemporaryDir folder;
    QString inst;
    QString pdf;
    std::unique_ptr<QWidget> mainWindow;
    HelpSystem* help = nullptr;
};

} // namespace

TEST_F(PdfImportTest, AnImportedPdfJoinsTheContentsWithItsOutline)
{
    QSignalSpy panes(pane(), &HelpContentsWidget::outputPaneAdded);
    // The text file is passed along to show that it is skipped: one file is listed afterwards, not
    // two.
    ASSERT_TRUE(import({ pdf, folder.path() + "/docs/notes.txt" }));
    ASSERT_EQ(panes.count(), 1);
    EXPECT_EQ(panes.at(0).at(1).toString(), "&PDF Conversion");
    EXPECT_EQ(files(), "Board.xml");
    EXPECT_TRUE(pane()->conversionLog()->text(0).startsWith("Convert Board.Guide.PDF"));

    ASSERT_EQ(tree()->topLevelItemCount(), 2) << "the help read its contents again";
    // Item 0 is the home page from contents.xml, so the imported document is item 1.
    auto* document = static_cast<HelpContentsListItem*>(tree()->topLevelItem(1));
    EXPECT_EQ(document->text(0), "Board") << "an untitled root shows the PDF's base name";
    EXPECT_EQ(document->kind, 1);
    EXPECT_EQ(tree()->pdfDocuments.value(document), inst + "/html/Board.xml");
    QStringList outline;
    dumpOutline(document, 0, outline);
    // Where pdftohtml is installed it gives an independent reading of the same outline. The fixed
    // list below is checked in either case.
    if (testsupport::programOnPath("pdftohtml"))
        EXPECT_EQ(outline, outlineByPoppler(pdf));
    else
        testsupport::noteMissingOracle("pdftohtml");
    EXPECT_EQ(
        outline, (QStringList { "0 Board Guide 1", "1 Setup 2", "1 Wiring 3", "0 Appendix 3" }));

    QSignalSpy pages(pane(), &HelpContentsWidget::pdfPageSelected);
    // The first child of "Board Guide" is "Setup" on page 2, hence the expected page 2; the root
    // item has no page of its own and opens at page 1.
    pane()->selectContentsItem(static_cast<HelpContentsListItem*>(document->child(0)->child(0)));
    pane()->selectContentsItem(document);
    ASSERT_EQ(pages.count(), 2);
    EXPECT_EQ(pages.at(0).at(0).toString(), QFileInfo(pdf).absoluteFilePath());
    EXPECT_EQ(pages.at(0).at(1).toInt(), 2);
    EXPECT_EQ(pages.at(1).at(1).toInt(), 1) << "the document itself opens at its first page";
}

TEST_F(PdfImportTest, TwoPdfsOfOneBaseNameShareAnOutlineThatOneRemoveDrops)
{
    const QString second = folder.path() + "/docs/other/Board.pdf";
    QSignalSpy done(pane(), &HelpContentsWidget::conversionsDone);
    pane()->importPDFFiles({ pdf, second });
    JobQueue* queue = pane()->conversionQueue();
    // The event loop has not run since the import, so the first job can't have been taken off yet
    // and the second is still waiting to be inspected.
    ASSERT_EQ(queue->pendingJobs(), 1) << "the first conversion runs";
    const QJob& job = queue->queuedJobs().first();
    EXPECT_EQ(job.description, "Convert Board.pdf");
    EXPECT_EQ(job.workingDirectory, folder.path() + "/docs/other");
    EXPECT_EQ(job.arguments,
        (QStringList { inst + "/bin/pdftoxml", second, "-o", inst + "/html/Board.xml" }));
    EXPECT_TRUE(job.environment.isEmpty());
    ASSERT_TRUE(done.wait(20000));
    // Both PDFs convert to the same output file, yet each import adds its name, so the list holds
    // it twice and the tree shows two documents beside the home page.
    EXPECT_EQ(files(), "Board.xml;Board.xml");
    ASSERT_EQ(tree()->topLevelItemCount(), 3);
    QSignalSpy panes(pane(), &HelpContentsWidget::outputPaneAdded);
    ASSERT_TRUE(import({ folder.path() + "/docs/readme.TXT" }));
    EXPECT_EQ(panes.count(), 0) << "the conversion pane is made once";
    EXPECT_EQ(files(), "Board.xml;Board.xml") << "no PDF, nothing listed";

    tree()->setCurrentItem(tree()->topLevelItem(1));
    tree()->remove();
    // Removing one document drops both equal names from the setting but just one item from the
    // tree. The second item goes when initialize builds the tree again from the setting.
    EXPECT_EQ(files(), "");
    EXPECT_EQ(tree()->topLevelItemCount(), 2);
    help->initialize();
    EXPECT_EQ(tree()->topLevelItemCount(), 1);
    EXPECT_TRUE(QFile::exists(inst + "/html/Board.xml")) << "the outline stays on disk";
}

// The outline written over the document it came from would lose the document, whatever
// name or link the output takes.
TEST_F(PdfImportTest, TheConverterNeverWritesTheOutlineOverItsPdf)
{
    const QByteArray before = readFile(pdf);
    const QString link = folder.filePath("outline.xml");
    ASSERT_TRUE(QFile::link(pdf, link));
    // Three ways to name the same file: its plain path, a path that goes through "..", and a
    // symbolic link. Comparing the path strings would catch the first alone.
    for (const QString& output : { pdf, folder.path() + "/docs/../docs/Board.Guide.PDF", link }) {
        QProcess converter;
        converter.start(QStringLiteral(ORV_PDFTOXML), { pdf, "-o", output });
        ASSERT_TRUE(converter.waitForFinished(20000));
        EXPECT_EQ(converter.exitCode(), 1) << output.toStdString();
        EXPECT_EQ(QString::fromLocal8Bit(converter.readAllStandardError()),
            QStringLiteral("pdftoxml: output file %1 is the input file %2; nothing written\n")
                .arg(output, pdf));
        EXPECT_EQ(readFile(pdf), before) << output.toStdString();
        // The link must still be a link, since replacing it with a regular file would also count
        // as writing output.
        EXPECT_TRUE(QFileInfo(link).isSymLink());
    }
}

TEST_F(PdfImportTest, TheConverterTakesMixedCaseNamesAndRefusesWhatIsNoPdf)
{
    QProcess converter;
    converter.start(QStringLiteral(ORV_PDFTOXML), { pdf, "-o", folder.filePath("out.xml") });
    ASSERT_TRUE(converter.waitForFinished(20000));
    EXPECT_EQ(converter.exitCode(), 0);
    QFile out(folder.filePath("out.xml"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // The root element records the PDF's path as it was given, capital extension included.
    EXPECT_TRUE(out.readAll().startsWith("<outline filename=\"" + pdf.toUtf8() + "\""));

    writeFile(folder.filePath("bad.pdf"), "not a pdf");
    converter.start(QStringLiteral(ORV_PDFTOXML),
        { folder.filePath("bad.pdf"), "-o", folder.filePath("bad.xml") });
    ASSERT_TRUE(converter.waitForFinished(20000));
    EXPECT_NE(converter.exitCode(), 0);
    // A refused input must leave no output file behind, not even an empty one.
    EXPECT_FALSE(QFile::exists(folder.filePath("bad.xml")));

    // An outline whose entries lead back to one already passed (Qt PDF would walk it until
    // its stack overflows), and one nested far deeper than outlines are: the converter
    // ends with a message and writes nothing.
    QByteArray deep = "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R /Outlines 3 0 R >>\n"
                      "endobj\n2 0 obj\n<< /Type /Pages /Kids [9 0 R] /Count 1 >>\nendobj\n"
                      "9 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>\nendobj\n"
                      "3 0 obj\n<< /Type /Outlines /First 100 0 R >>\nendobj\n";
    // Each object names the next as its first child: level 0 is object 100 with parent 3 and child
    // 101, level 1 is object 101 with parent 100 and child 102. That makes a chain 5000 levels
    // deep, against the limit of 64 in the expected message.
    for (int level = 0; level < 5000; ++level)
        deep += QByteArray::number(100 + level) + " 0 obj\n<< /Title (L) /Parent "
            + QByteArray::number(level ? 99 + level : 3) + " 0 R /First "
            + QByteArray::number(101 + level) + " 0 R /Dest [9 0 R /XYZ 0 792 0] >>\nendobj\n";
    // The file has no cross-reference table, so a reader has to find the objects by scanning for
    // them.
    deep += "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
    writeFile(folder.filePath("deep.pdf"), deep);
    struct Damaged {
        QString pdf;
        const char* fault;
    };
    const Damaged damaged[] = {
        { QStringLiteral(ORV_TEST_DATA "/pdf/damaged-outline.pdf"),
            "the outline leads back to an entry it has already passed" },
        { folder.filePath("deep.pdf"), "the outline is nested more than 64 levels deep" },
    };
    for (const Damaged& d : damaged) {
        converter.start(QStringLiteral(ORV_PDFTOXML), { d.pdf, "-o", folder.filePath("d.xml") });
        ASSERT_TRUE(converter.waitForFinished(20000));
        // A normal exit is checked apart from the code, because a crash through stack overflow
        // would also end the process.
        EXPECT_EQ(converter.exitStatus(), QProcess::NormalExit) << d.fault;
        EXPECT_EQ(converter.exitCode(), 1) << d.fault;
        EXPECT_EQ(QString::fromLocal8Bit(converter.readAllStandardError()),
            QStringLiteral("pdftoxml: %1: %2\n").arg(d.pdf, QString::fromUtf8(d.fault)));
        EXPECT_FALSE(QFile::exists(folder.filePath("d.xml")));
    }

    // Malformed or missing outlines add nothing.
    writeFile(inst + "/html/broken.xml", "<outline><item");
    pane()->addPDFDocument(inst + "/html/broken.xml");
    pane()->addPDFDocument(inst + "/html/missing.xml");
    // The home page is still the single item, so neither the cut-off XML nor the absent file left
    // a half-made entry.
    EXPECT_EQ(tree()->topLevelItemCount(), 1);
}
