/*
 * Drives a contents pane that is really shown with mouse and key events, and checks the signals it
 * emits, the entry that becomes current and the menu it offers. The fixture builds a fresh pane
 * for each test, partly from XML and partly by hand, so that ordinary pages, a web page, a book
 * without a page and an imported document stand in one tree. Tests look entries up by title, so
 * the titles in that tree must stay unique. Signal spies count from their creation, so where a spy
 * is created decides which actions its count covers.
 */
#include "ide/toolwindows/help/HelpLists.h"
#include "ide/toolwindows/help/HelpWindows.h"

#include <QDomDocument>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Takes over the menu and deletes it, so the texts are copied out first and the caller must not
// use the menu again. The menu must not be null.
QStringList menuTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    delete menu;
    return texts;
}

// A pane over a small contents: a book with a page, a web page and a plain book, then an
// imported document with one inner entry.
class ContentsPaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The first book becomes the root and the later elements its children: Guide holds Start,
        // Web and Plain, and Last sits under Plain.
        QDomDocument document;
        ASSERT_TRUE(document.setContent(QByteArray(R"(<contents>
            <book title="Guide" url="guide.htm"><page title="Start" url="start.htm"/></book>
            <page title="Web" url="http://h/p.htm"/>
            <book title="Plain"><page title="Last" url="last.htm"/></book>
            </contents>)")));
        // Relative addresses are expected under this folder: start.htm is reported as
        // /inst/html/start.htm.
        list()->setHtmlDirectory(QStringLiteral("/inst/html"));
        list()->loadContents(document.documentElement());
        // Given the list as parent, the entry becomes a second top-level one after Guide; the
        // inner entry is given this one as parent. Both name the same file in column 3 and neither
        // names a page. The tree owns them, so the fixture never deletes them.
        pdf = new HelpContentsListItem(list(), QStringLiteral("Board"), QString());
        pdf->kind = 1;
        pdf->setText(3, QStringLiteral("/docs/Board.pdf"));
        inner = new HelpContentsListItem(pdf, QStringLiteral("Setup"), QString());
        inner->kind = 1;
        inner->setText(3, QStringLiteral("/docs/Board.pdf"));
        pane.resize(260, 300);
        pane.show();
    }

    HelpContentsList* list() const { return pane.contentsList(); }
    // Gives the first entry with exactly this title at any depth, or null. The cast holds because
    // the entries of this tree are all HelpContentsListItem.
    HelpContentsListItem* find(const char* title) const
    {
        const QList<QTreeWidgetItem*> found
            = list()->findItems(QString::fromLatin1(title), Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : static_cast<HelpContentsListItem*>(found.first());
    }
    // Scrolls first, because a row outside the visible part has a rectangle that no click can
    // reach. The point is in viewport coordinates, so clicks must go to the viewport and not to
    // the list.
    QPoint centre(QTreeWidgetItem* item) const
    {
        list()->scrollToItem(item);
        return list()->visualItemRect(item).center();
    }

    HelpContentsWidget pane;
    HelpContentsListItem* pdf = nullptr;
    HelpContentsListItem* inner = nullptr;
};

} // namespace

TEST_F(ContentsPaneTest, ClicksEnterAndDoubleClicksAskForWhatFits)
{
    QSignalSpy pages(&pane, &HelpContentsWidget::pageSelected);
    QSignalSpy browser(&pane, &HelpContentsWidget::externalBrowserRequested);
    HelpContentsListItem* web = find("Web");
    // The click shows nothing but makes the entry current, which the Return key below depends on.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, centre(web));
    EXPECT_EQ(pages.count(), 0) << "a web page is not shown on a click";
    QTest::keyClick(list(), Qt::Key_Return);
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(pages.at(0).at(0).toString(), "http://h/p.htm");
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, centre(web));
    ASSERT_EQ(browser.count(), 1);
    EXPECT_EQ(browser.at(0).at(0).toString(), "http://h/p.htm");

    // An ordinary page is shown on a single click. The count going from 1 to 2 also proves that
    // the double click on the web page added no page request.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, centre(find("Start")));
    ASSERT_EQ(pages.count(), 2);
    EXPECT_EQ(pages.at(1).at(0).toString(), "/inst/html/start.htm");
    for (HelpContentsListItem* noPage : { find("Plain"), pdf })
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, centre(noPage));
    EXPECT_EQ(browser.count(), 1) << "no browser for an entry without a page";

    // Created only now, so that anything the double click on the imported document emitted is not
    // counted.
    QSignalSpy pdfPages(&pane, &HelpContentsWidget::pdfPageSelected);
    pane.selectContentsItem(inner);
    EXPECT_EQ(pdfPages.count(), 0) << "an inner entry without a page asks for nothing";
    pane.selectContentsItem(pdf);
    ASSERT_EQ(pdfPages.count(), 1);
    // The document's entry names no page itself, so the request carries 1 as its second argument.
    EXPECT_EQ(pdfPages.at(0).at(1).toInt(), 1);
    // A picture for a person to look at, when ORV_HELP_SHOTS names a folder.
    if (const QString shots = qEnvironmentVariable("ORV_HELP_SHOTS"); !shots.isEmpty())
        pane.grab().save(shots + "/help-contents-pane.png");
}

// In tree order the entries are Guide, Start, Web, Plain, Last, Board and Setup. Stepping skips
// Plain, which has no address, and does not go on into the imported document, so Last is the final
// stop.
TEST_F(ContentsPaneTest, TopicsStepInTreeOrderAndStopAtTheEnds)
{
    QSignalSpy pages(&pane, &HelpContentsWidget::pageSelected);
    list()->setCurrentItem(list()->firstChild());
    QStringList visited;
    for (int i = 0; i < 6; ++i) {
        pane.nextTopic();
        visited << list()->currentItem()->text(0);
    }
    EXPECT_EQ(visited, (QStringList { "Start", "Web", "Last", "Last", "Last", "Last" }));
    EXPECT_FALSE(pane.hasNextTopic());
    // The two signals are for Start and Last; neither the web page nor the three further steps at
    // the end add one.
    EXPECT_EQ(pages.count(), 2) << "the web page is passed without being shown";
    visited.clear();
    for (int i = 0; i < 4; ++i) {
        pane.previousTopic();
        visited << list()->currentItem()->text(0);
    }
    // Going back from Last skips Plain again, and a step back from Guide stays there.
    EXPECT_EQ(visited, (QStringList { "Web", "Start", "Guide", "Guide" }));
    EXPECT_FALSE(pane.hasPreviousTopic());
    EXPECT_EQ(pane.firstTopicUrl(), "/inst/html/guide.htm");
    // The path runs from the outermost book to the entry as title and address in turn.
    EXPECT_EQ(HelpContentsWidget::topicPath(find("Start")),
        (QStringList { "Guide", "/inst/html/guide.htm", "Start", "/inst/html/start.htm" }));
}

TEST_F(ContentsPaneTest, PrintTopicShowsTheEntrysPage)
{
    QSignalSpy pages(&pane, &HelpContentsWidget::pageSelected);
    // The spy exists before the entry is made current, so a count of 1 shows that printing alone
    // asks for the page.
    list()->setCurrentItem(find("Start"));
    list()->print();
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(pages.at(0).at(0).toString(), "/inst/html/start.htm");
}

TEST_F(ContentsPaneTest, SyncMarksThePageWithoutAskingForIt)
{
    QSignalSpy pages(&pane, &HelpContentsWidget::pageSelected);
    // The written address is normalised before the search: d/.. cancels out and last.htm is found.
    // An address that matches nothing gives null and leaves the current entry as it was.
    EXPECT_EQ(pane.syncContents("d/../last.htm"), find("Last"));
    EXPECT_EQ(list()->currentItem(), find("Last"));
    EXPECT_EQ(pane.syncContents("none.htm"), nullptr);
    EXPECT_EQ(list()->currentItem(), find("Last"));
    EXPECT_EQ(pages.count(), 0);
}

TEST_F(ContentsPaneTest, TheContextMenuOffersWhatTheEntryAllows)
{
    // The texts keep their & shortcut marks, so the expected texts must contain them too.
    const auto has = [](const QStringList& texts, const char* text) {
        return texts.contains(QString::fromLatin1(text));
    };
    const QStringList page = menuTexts(list()->contextMenu(find("Start")));
    EXPECT_TRUE(has(page, "&Open With External Browser"));
    EXPECT_TRUE(has(page, "&Print Topic"));
    EXPECT_FALSE(has(page, "&Remove"));
    const QStringList plain = menuTexts(list()->contextMenu(find("Plain")));
    EXPECT_FALSE(has(plain, "&Open With External Browser"));
    // Only the imported document's top entry can be removed, not an entry inside it.
    EXPECT_TRUE(has(menuTexts(list()->contextMenu(pdf)), "&Remove"));
    EXPECT_FALSE(has(menuTexts(list()->contextMenu(inner)), "&Remove"));
    // Null stands for no entry. Comparing the whole list also proves that no separator or other
    // action is there.
    EXPECT_EQ(menuTexts(list()->contextMenu(nullptr)), QStringList { "&Import PDFs" });
}
