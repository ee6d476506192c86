/*
 * Loads small pages from a temporary folder into the help view and checks what a reader would see:
 * text, header, pictures, marked words and page count. The fixture registers a contents tree, from
 * which a page with a links tag gets its list of sections. Pages are read through setSource,
 * made-up text comes in through setContents, and marks are read back from the extra selections of
 * the text view. Some tests put devices and pipes in place of files, to show that reading them is
 * refused instead of hanging.
 */
#include "ide/toolwindows/help/HelpView.h"

#include "core/EnvironmentSettings.h"

#include "ide/toolwindows/help/HelpHeader.h"
#include "ide/toolwindows/help/HelpLists.h"
#include "ide/toolwindows/help/HelpText.h"
#include "ide/toolwindows/help/HelpWindows.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The file is closed when the function returns, so the bytes are on disk before the view reads
// them.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Collects the marked texts in the order in which the view holds its selections, so the tests can
// check order as well as content.
QStringList highlighted(const HTMLView* view)
{
    QStringList texts;
    for (const QTextEdit::ExtraSelection& selection : view->extraSelections())
        texts << selection.cursor.selectedText();
    return texts;
}

class HelpViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        html = dir.path();
        contents.contentsList()->setHtmlDirectory(html);
        auto* root = new HelpContentsListItem(contents.contentsList(), "Guide", "guide.htm");
        root->addChild("Setup & power", "setup.htm", {});
        // An entry without an address has nothing to link to and must be missing from the list of
        // sections.
        root->addChild("No page", "", {});
        root->addChild("Wiring", "wiring.htm", {});
        setHelpWindows(&contents, nullptr, nullptr);
        // The links tag is the place where the view puts the sections of the page's entry.
        writeFile(html + "/guide.htm",
            "<html><head><title>Guide</title></head><body><p>Intro<links/></p></body></html>");
        // Holds "flash" in three spellings, a longer word that begins with it, and pairs joined by
        // a hyphen, an underscore and a slash.
        writeFile(html + "/words.htm",
            "<html><body><p>flash FLASH Flash flashy</p><p>a-b a_b C/C</p></body></html>");
        view.resize(400, 300);
    }
    void TearDown() override { setHelpWindows(nullptr, nullptr, nullptr); }

    QTemporaryDir dir;
    QString html;
    HelpContentsWidget contents;
    HelpView view;
};

} // namespace

TEST_F(HelpViewTest, APageWithLinksListsItsSectionsAndGetsItsHeader)
{
    // No title is passed in, so the header has to take the one inside the page.
    view.setSource(html + "/guide.htm", QString());
    EXPECT_EQ(view.currentPage(), html + "/guide.htm");
    const QString text = view.htmlView()->toPlainText();
    EXPECT_TRUE(text.contains("In this section")) << text.toStdString();
    EXPECT_TRUE(text.contains("Setup & power"));
    EXPECT_TRUE(text.contains("Wiring"));
    EXPECT_FALSE(text.contains("No page"));
    EXPECT_EQ(view.helpHeader()->title(), "Guide") << "the page's own title";
    EXPECT_FALSE(view.helpHeader()->isHidden());
    EXPECT_EQ(view.pageDirectory(), html);

    view.setContents("<p>made here</p>", QString(), QString());
    EXPECT_TRUE(view.currentPage().isEmpty());
    EXPECT_TRUE(view.helpHeader()->isHidden()) << "no title, no header";
}

TEST_F(HelpViewTest, LinksFollowTheUnderlineSetting)
{
    EnvironmentSettings settings;
    settings.defineProperties(QStringLiteral("/opt/orvane"));
    // This view is made after the settings, while the one of the fixture exists before them. It is
    // also destroyed before them.
    HelpView linked;
    settings.underlineWebLinks->setStringValue(QStringLiteral("false"));
    linked.setContents("<p>see <a href=\"x.htm\">this page</a></p>", "Links", QString());
    const auto linkUnderlined = [&] {
        QTextCursor cursor(linked.htmlView()->document());
        // A cursor reports the format of the character before it. The link text starts at position
        // 4, after "see ", so position 6 reads a letter inside the link.
        cursor.setPosition(6);
        return cursor.charFormat().fontUnderline();
    };
    EXPECT_FALSE(linkUnderlined());
    // The page is not set again, so the shown text itself has to follow the change.
    settings.underlineWebLinks->setStringValue(QStringLiteral("true"));
    EXPECT_TRUE(linkUnderlined());
}

TEST_F(HelpViewTest, AnUnreadablePageStaysEmptyAndIsNotRetried)
{
    // The scheme is dropped from the address, so the next call with the plain path names the same
    // page.
    view.setSource("file://" + html + "/missing.htm", "Missing");
    EXPECT_EQ(view.currentPage(), html + "/missing.htm");
    EXPECT_TRUE(view.htmlView()->toPlainText().isEmpty());
    writeFile(html + "/missing.htm", "<html><body>now here</body></html>");
    // The file exists by now, but a fragment does not make it another page, so the empty result
    // stays.
    view.setSource(html + "/missing.htm#top", "Missing");
    EXPECT_TRUE(view.htmlView()->toPlainText().isEmpty()) << "the same page is not read again";
    // Leaving for another page and coming back is what makes the view read the file again.
    view.setSource(html + "/guide.htm", QString());
    view.setSource(html + "/missing.htm", "Missing");
    EXPECT_EQ(view.htmlView()->toPlainText(), "now here");
}

// A page whose images are a device or a FIFO shows without them at once, as does a page
// that is a FIFO itself; a regular image within the limit shows.
TEST_F(HelpViewTest, ImagesAndPagesThatAreNoRegularFilesAreNotRead)
{
    QImage dot(2, 2, QImage::Format_RGB32);
    dot.fill(Qt::red);
    ASSERT_TRUE(dot.save(html + "/dot.png"));
    // This device delivers bytes without end, so reading it to the end would never finish.
    ASSERT_TRUE(QFile::link("/dev/zero", html + "/zero.png"));
    // Opening a pipe for reading waits for a writer, and none ever comes here; a plain open would
    // hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(html + "/fifo.png").constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(html + "/fifo.htm").constData(), 0600), 0);
    writeFile(html + "/pictures.htm",
        "<html><body><p>pictures <img src=\"dot.png\"/><img src=\"zero.png\"/>"
        "<img src=\"fifo.png\"/></p></body></html>");
    view.setSource(html + "/pictures.htm", QString());
    QTextDocument* document = view.htmlView()->document();
    // Laying the page out is what reads its images.
    document->setTextWidth(300);
    EXPECT_GT(document->documentLayout()->documentSize().height(), 0);
    EXPECT_EQ(view.htmlView()->toPlainText().trimmed().left(8), "pictures");
    // The layout keeps what it decoded: the picture itself, or the empty answer.
    const auto image = [&](const char* name) {
        return document->resource(QTextDocument::ImageResource, QUrl(name));
    };
    EXPECT_TRUE(image("dot.png").typeId() == QMetaType::QImage
        || image("dot.png").typeId() == QMetaType::QPixmap)
        << image("dot.png").typeName();
    EXPECT_EQ(image("zero.png").toByteArray(), QByteArray());
    EXPECT_EQ(image("fifo.png").toByteArray(), QByteArray());

    view.setSource(html + "/fifo.htm", QString());
    EXPECT_TRUE(view.htmlView()->toPlainText().isEmpty());

    QByteArray bytes;
    QString why;
    EXPECT_FALSE(readHelpFile("/dev/zero", &bytes, &why));
    EXPECT_EQ(why, "/dev/zero: it is not a regular file");
    // With a limit of 10 bytes the page is refused, though it is a regular file; the call below
    // reads it under the default limit.
    EXPECT_FALSE(readHelpFile(html + "/guide.htm", &bytes, &why, 10));
    EXPECT_EQ(why, html + "/guide.htm: it is larger than 10 bytes");
    // The refusals leave the buffer empty, with no partial content in it.
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_TRUE(readHelpFile(html + "/guide.htm", &bytes, &why));
    EXPECT_TRUE(bytes.startsWith("<html>"));
}

TEST_F(HelpViewTest, FoundWordsAreMarkedAndSteppedThroughInTurn)
{
    view.show();
    view.setSource(html + "/words.htm", "Words");
    view.findWords({ "flash" }, false);
    // A picture for a person to look at, when ORV_HELP_SHOTS names a folder.
    if (const QString shots = qEnvironmentVariable("ORV_HELP_SHOTS"); !shots.isEmpty())
        view.grab().save(shots + "/help-view.png");
    // Case is ignored but only whole words count, so "flashy" has no mark.
    EXPECT_EQ(highlighted(view.htmlView()), (QStringList { "flash", "FLASH", "Flash" }));
    // The new words replace the earlier marks. The text "a-b" gives two marks, while the letters
    // inside "a_b" get none of their own.
    view.findWords({ "a", "b", "a_b", "C/C" }, true);
    EXPECT_EQ(highlighted(view.htmlView()), (QStringList { "a", "b", "a_b", "C/C" }))
        << "a hyphen parts words, an underscore and a slash do not";
    const auto at = [&] { return view.htmlView()->textCursor().position(); };
    // Marking leaves the cursor at one of the four marks, so four steps go once round and end at
    // the same place.
    const int first = at();
    view.findNextWord();
    view.findNextWord();
    view.findNextWord();
    view.findNextWord();
    EXPECT_EQ(at(), first) << "stepping past the last mark returns to the first";
    view.findWords({ "absent" }, true);
    EXPECT_TRUE(highlighted(view.htmlView()).isEmpty());
}

TEST_F(HelpViewTest, FindTextWrapsAndMovesOn)
{
    view.setSource(html + "/words.htm", "Words");
    HTMLView* page = view.htmlView();
    QTextCursor end(page->document());
    end.movePosition(QTextCursor::End);
    // From the end of the text nothing lies ahead, so the first search can succeed only by
    // wrapping.
    page->setTextCursor(end);
    const QRegularExpression flash("flash", QRegularExpression::CaseInsensitiveOption);
    ASSERT_TRUE(page->findText(flash, false, true));
    EXPECT_EQ(page->extraSelections().first().cursor.selectionStart(), 0) << "wrapped to the top";
    ASSERT_TRUE(page->findText(flash, false, true));
    EXPECT_EQ(highlighted(page), QStringList { "FLASH" });
    // Two more searches: the first stops at "Flash", the second passes over "flashy", wraps and
    // lands on the first word again.
    ASSERT_TRUE(page->findText(flash, false, true));
    ASSERT_TRUE(page->findText(flash, false, true));
    EXPECT_EQ(highlighted(page), QStringList { "flash" }) << "whole words only: flashy is passed";
    // A search without a result also removes the mark of the one before.
    EXPECT_FALSE(page->findText(QRegularExpression("zebra"), false, false));
    EXPECT_TRUE(highlighted(page).isEmpty());
}

TEST_F(HelpViewTest, OneBodyHeightPrintsOnOnePageAndOnePixelMoreOnTwo)
{
    view.setSource(html + "/words.htm", "Words");
    // On a page this tall nothing is broken, so the measured height is that of the whole text at
    // this width.
    view.setPageLayout(QSizeF(300, 1e6));
    const int height = view.printHeight();
    ASSERT_GT(height, 10);
    // The width stays at 300, because another width would wrap the lines differently and change
    // the height just measured.
    view.setPageLayout(QSizeF(300, height));
    EXPECT_EQ(view.pageCount(), 1);
    // One pixel less no longer holds the last line, so the exact fit above is the true border.
    view.setPageLayout(QSizeF(300, height - 1));
    EXPECT_EQ(view.pageCount(), 2);
}
