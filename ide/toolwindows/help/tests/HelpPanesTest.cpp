/*
 * Drives the index and search panes as a user would, with typed keys and mouse clicks, over a
 * small index built in memory. The fixture fills the contents tree first, credits words to its
 * entries, and then registers the three panes together. A search travels as a signal from the
 * search pane to the contents widget, and the topics found are read back from the search pane. The
 * tests compare the selected keyword, the topic lists, the result lines and the emitted page
 * addresses.
 */
#include "ide/toolwindows/help/HelpLists.h"
#include "ide/toolwindows/help/HelpWindows.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Pictures of the panes for a person to look at, when ORV_HELP_SHOTS names a folder.
void saveShot(QWidget* pane, const char* name)
{
    const QString folder = qEnvironmentVariable("ORV_HELP_SHOTS");
    if (!folder.isEmpty())
        pane->grab().save(folder + QLatin1Char('/') + QLatin1String(name));
}

// The three panes over a small index: "flash" on two pages, "flag" and "alpha" on one each.
class HelpPanesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        contents.contentsList()->setHtmlDirectory(QStringLiteral("/inst/html"));
        auto* root = new HelpContentsListItem(contents.contentsList(), "Root", "root.htm");
        one = root->addChild("One", "one.htm", {});
        two = root->addChild("Two", "two.htm", {});
        HelpIndexList* keywords = index.indexList();
        keywords->setContentsList(contents.contentsList());
        // Gives "flash" one hit on One and three on Two, so that hits alone can put Two first
        // although One was added first.
        for (HelpContentsListItem* entry : { one, two, two, two })
            keywords->addWord("flash", entry);
        keywords->addWord("flag", one);
        keywords->addWord("alpha", two);
        keywords->removeStopWords();
        setHelpWindows(&contents, &index, &search);
        // The panes are joined by hand here, because no help system stands over them in this
        // fixture.
        QObject::connect(
            &search, &HelpSearchWindow::search, &contents, &HelpContentsWidget::onSearch);
        for (QWidget* pane : { static_cast<QWidget*>(&index), static_cast<QWidget*>(&search) }) {
            pane->resize(220, 320);
            pane->show();
        }
    }
    // The registered panes are members of the fixture and die with it, so the pointers are cleared
    // before that happens.
    void TearDown() override { setHelpWindows(nullptr, nullptr, nullptr); }

    QLineEdit* edit(QWidget* pane) const { return pane->findChild<QLineEdit*>(); }

    // Declared before the index and search panes and so destroyed after them: the keyword list
    // refers to entries of this tree.
    HelpContentsWidget contents;
    HelpIndexWindow index;
    HelpSearchWindow search;
    HelpContentsListItem* one = nullptr;
    HelpContentsListItem* two = nullptr;
};

} // namespace

TEST_F(HelpPanesTest, TypingSelectsTheFirstKeywordThatBeginsWithTheText)
{
    // The sorted keywords are alpha, flag, flash. Case is ignored, "fla" stops at flag as the
    // first match, "flas" passes on to flash, and text that matches nothing ends on the first
    // keyword.
    const std::pair<const char*, const char*> cases[] = { { "FL", "flag" }, { "fla", "flag" },
        { "flas", "flash" }, { "zz", "alpha" }, { "", "alpha" } };
    for (const auto& [typed, selected] : cases) {
        // Key clicks add to the text already there, so each case has to start from an empty field.
        edit(&index)->clear();
        QTest::keyClicks(edit(&index), typed);
        EXPECT_EQ(index.selectedKeyword(), selected) << typed;
    }
    EXPECT_EQ(index.topicList()->topLevelItemCount(), 0) << "typing shows no topics";
}

TEST_F(HelpPanesTest, AClickedKeywordShowsItsTopicsAndTheFirstOne)
{
    QSignalSpy chosen(&index, &HelpIndexWindow::topicSelected);
    HelpIndexList* keywords = index.indexList();
    QTreeWidgetItem* flash = index.findKeyword("FLASH");
    ASSERT_NE(flash, nullptr);
    // The click goes to a point in the viewport, so the row must be scrolled into view before its
    // rectangle is taken.
    keywords->scrollToItem(flash);
    QTest::mouseClick(
        keywords->viewport(), Qt::LeftButton, {}, keywords->visualItemRect(flash).center());
    EXPECT_EQ(edit(&index)->text(), "flash");
    EXPECT_EQ(index.resultText(), "3. Choose a topic (2 found)");
    ASSERT_EQ(index.topicList()->topLevelItemCount(), 2);
    EXPECT_EQ(index.topicList()->topLevelItem(0)->text(0), "Two") << "more hits first";
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), "/inst/html/two.htm");
    EXPECT_EQ(chosen.at(0).at(1).toStringList(), QStringList { "flash" });
    // Return on the keyword already shown changes nothing.
    QTest::keyClick(edit(&index), Qt::Key_Return);
    EXPECT_EQ(chosen.count(), 1);
    saveShot(&index, "help-index-pane.png");
}

TEST_F(HelpPanesTest, SearchCountsEveryWordAndIgnoresWhatIsNoKeyword)
{
    QSignalSpy chosen(&search, &HelpSearchWindow::topicSelected);
    // A lone hyphen holds no word at all, and "nothing" is a word without a keyword, which must
    // neither add a topic nor spoil the one that "flag" finds.
    const struct {
        const char* text;
        QStringList titles;
        const char* result;
    } cases[] = {
        { " - ", {}, "2. Choose a topic (0 found)" },
        { "flag nothing", { "One" }, "2. Choose a topic (1 found)" },
        // A repeated word counts each time: One is reached three times, Two twice.
        { "Flash flash flag", { "One", "Two" }, "2. Choose a topic (2 found)" },
    };
    for (const auto& c : cases) {
        edit(&search)->setText(QString::fromLatin1(c.text));
        search.findChild<QPushButton*>()->click();
        QStringList titles;
        for (int i = 0; i < search.topicList()->topLevelItemCount(); ++i)
            titles << search.topicList()->topLevelItem(i)->text(0);
        EXPECT_EQ(titles, c.titles) << c.text;
        EXPECT_EQ(search.resultText(), c.result) << c.text;
    }
    // The list still shows the last case. One gets 1 + 1 + 1 hits from three words, Two gets 3 + 3
    // hits from the two times "flash".
    EXPECT_EQ(search.topicList()->topLevelItem(0)->text(2), QString::number((3 << 20) + 3, 16));
    EXPECT_EQ(search.topicList()->topLevelItem(1)->text(2), QString::number((2 << 20) + 6, 16));
    ASSERT_GE(chosen.count(), 1);
    // The words go out as typed, with their case and the repetition kept. Only the last emission
    // is looked at, since earlier searches may have chosen a topic too.
    EXPECT_EQ(chosen.last().at(1).toStringList(), (QStringList { "Flash", "flash", "flag" }));
    saveShot(&search, "help-search-pane.png");
}
