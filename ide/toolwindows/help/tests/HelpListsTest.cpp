/*
 * Checks the help lists and the progress dialog on their own, with entries built in memory and no
 * page on disk. Words are credited to contents entries through the keyword list, topics are
 * gathered first and then listed by showResults, and the dialog is driven through its setters. The
 * small tree built for the word counts also serves the checks on sibling order and page addresses.
 */
#include "ide/toolwindows/help/HelpLists.h"
#include "ide/toolwindows/help/HelpWindows.h"

#include <QBuffer>
#include <QDataStream>

#include <gtest/gtest.h>

TEST(HelpLists, WordsCountPerEntryInFirstContributionOrder)
{
    HelpContentsList contents;
    contents.setHtmlDirectory(QStringLiteral("/doc/html"));
    auto* root = new HelpContentsListItem(&contents, QStringLiteral("Root"), QString());
    HelpContentsListItem* a = root->addChild(QStringLiteral("A"), QStringLiteral("a.htm"), {});
    HelpContentsListItem* b = root->addChild(QStringLiteral("B"), QStringLiteral("b.htm"), {});
    HelpIndexList index;
    index.setContentsList(&contents);
    // Entry b comes between two runs of a, so the last a has to find the record made earlier: two
    // records with 4 and 1 hits, not three.
    for (HelpContentsListItem* entry : { a, a, a, b, a })
        index.addWord(QStringLiteral("word"), entry);
    const HelpIndexListItem* word = index.keyword(0);
    ASSERT_EQ(word->pages.size(), 2u);
    EXPECT_EQ(word->pages[0].entry, a);
    EXPECT_EQ(word->pages[0].hits, 4);
    EXPECT_EQ(word->pages[1].entry, b);
    EXPECT_EQ(word->pages[1].hits, 1);

    // A section placed in front of the first child keeps the order of the page.
    HelpContentsListItem* section
        = root->addChild(QStringLiteral("S"), QStringLiteral("r.htm#S"), {}, a);
    EXPECT_EQ(root->child(0), section);
    EXPECT_EQ(a->previousSibling, section);
    EXPECT_EQ(root->lastChild, b);
    EXPECT_TRUE(section->isSection());
    EXPECT_EQ(a->url(true), "/doc/html/a.htm");
    // The step up is folded away and the fragment stays. An address with its own scheme is not put
    // under the folder, and an empty one stays empty.
    EXPECT_EQ(resolveHelpUrl(QStringLiteral("x/../y.htm#z"), QStringLiteral("/doc/html")),
        "/doc/html/y.htm#z");
    EXPECT_EQ(resolveHelpUrl(QStringLiteral("http://host/p.htm"), QStringLiteral("/doc/html")),
        "http://host/p.htm");
    EXPECT_EQ(resolveHelpUrl(QString(), QStringLiteral("/doc/html")), "");
}

TEST(HelpLists, TopicsReachedByMoreWordsRankFirst)
{
    HelpSearchList topics;
    // One topic with two words and 6 hits, another with one word and 30 hits.
    topics.addTopic(QStringLiteral("Many hits"), QStringLiteral("/b"), 30);
    topics.addTopic(QStringLiteral("Two words"), QStringLiteral("/a"), 4);
    topics.addTopic(QStringLiteral("Renamed"), QStringLiteral("/a"), 2);
    topics.showResults();
    ASSERT_EQ(topics.topLevelItemCount(), 2);
    EXPECT_EQ(topics.topLevelItem(0)->text(0), "Two words") << "the first contribution names it";
    // The rank is words times 2^20 plus hits, in hexadecimal: 2 words and 4 + 2 hits give 200006,
    // 1 word and 30 hits give 10001e. One more word outweighs any hit count below 2^20.
    EXPECT_EQ(topics.topLevelItem(0)->text(2), QString::number(2 * (1 << 20) + 6, 16));
    EXPECT_EQ(topics.topLevelItem(1)->text(2), QString::number((1 << 20) + 30, 16));
}

TEST(HelpLists, ProgressNeedsAtLeastTwoSteps)
{
    HelpProgressDialog dialog(nullptr, QStringLiteral("Generating index"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.windowTitle(), "Generating index");
    // Totals below two are raised to two, so 0 and 1 both read back as 2 while 40 is kept.
    for (const auto& [steps, total] : { std::pair { 0, 2 }, { 1, 2 }, { 2, 2 }, { 40, 40 } }) {
        dialog.setTotalSteps(steps);
        EXPECT_EQ(dialog.totalSteps(), total) << steps;
    }
    dialog.setProgress(7);
    EXPECT_EQ(dialog.progress(), 7);
    int cancelled = 0;
    QObject::connect(&dialog, &HelpProgressDialog::cancel, [&] { ++cancelled; });
    dialog.reject();
    EXPECT_EQ(cancelled, 1) << "closing the dialog asks to stop";
}
