/*
 * Checks how a help index drops unwanted keywords, and which icon a search result carries. Stop
 * patterns come from an XML element whose children hold regular expressions; the index reads them
 * first and then removes the words they match.
 */
#include "ide/toolwindows/help/HelpLists.h"

#include "ide/images/EmbeddedImages.h"

#include <QDomDocument>

#include <gtest/gtest.h>

namespace {

QStringList keywordsLeft(const char* patterns, const QStringList& words)
{
    QDomDocument document;
    EXPECT_TRUE(document.setContent(QByteArray(patterns)));
    HelpContentsList contents;
    // The entry belongs to the contents list, which must outlive the index that points to it.
    auto* entry = new HelpContentsListItem(&contents, QStringLiteral("P"), QStringLiteral("p.htm"));
    HelpIndexList index;
    index.setContentsList(&contents);
    for (const QString& word : words)
        index.addWord(word, entry);
    // Reading the patterns removes nothing by itself, so removeStopWords has to follow, and the
    // words must already be in the index by then.
    index.readStopPatterns(document.documentElement());
    index.removeStopWords();
    QStringList left;
    for (int i = 0; i < index.topLevelItemCount(); ++i)
        left << index.keyword(i)->text(0);
    return left;
}

} // namespace

TEST(KeywordIndex, StopPatternsDeleteTheKeywordsTheyMatchAnywhere)
{
    const QStringList words { "123", "a123", "cab", "abc", "ba", "zz" };
    // The words go in unsorted and come back sorted. The pattern "ab" deletes "cab" and "abc" but
    // leaves "ba" and "a123", while "AB" deletes nothing because case counts. With two patterns, a
    // match of either one is enough.
    const std::pair<const char*, QStringList> cases[] = {
        { R"(<index><x regex="^[0-9]+$"/></index>)", { "a123", "abc", "ba", "cab", "zz" } },
        { R"(<index><x regex="ab"/></index>)", { "123", "a123", "ba", "zz" } },
        { R"(<index><x regex="ab"/><x regex="^z"/></index>)", { "123", "a123", "ba" } },
        // A child without a pattern excludes nothing (an empty one would match every word).
        { R"(<index><x/><!-- c --></index>)", { "123", "a123", "abc", "ba", "cab", "zz" } },
        { R"(<index><x regex="AB"/></index>)", { "123", "a123", "abc", "ba", "cab", "zz" } },
    };
    for (const auto& [patterns, left] : cases)
        EXPECT_EQ(keywordsLeft(patterns, words), left) << patterns;
}

TEST(KeywordIndex, FoundTopicsShowTheTopicIcon)
{
    HelpSearchList topics;
    topics.addTopic(QStringLiteral("T"), QStringLiteral("/t"), 1);
    topics.showResults();
    auto* item = static_cast<HelpSearchListItem*>(topics.topLevelItem(0));
    EXPECT_EQ(item->pixmap(0).toImage(), helpTopicIcon()->toImage());
}
