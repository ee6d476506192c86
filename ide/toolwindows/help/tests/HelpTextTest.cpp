/*
 * Checks the text helpers for help pages on short literal strings: conditional blocks, splitting
 * into words, entities and tags. The conditionals are changed in place, and the tests hold them to
 * keeping the length of the text. Word splitting rests on the same character test that is checked
 * beside it.
 */
#include "ide/toolwindows/help/HelpText.h"

#include <gtest/gtest.h>

namespace {

struct ConditionalCase {
    const char* text;
    const char* expected;
};

// Marker text replaced by spaces keeps every other position where it was.
QString blanked(const char* before, const char* block, const char* after)
{
    // One space stands for each character of the block, so the result has the length of the input.
    return QString::fromLatin1(before) + QString(qsizetype(qstrlen(block)), QLatin1Char(' '))
        + QString::fromLatin1(after);
}

} // namespace

TEST(HelpText, ConditionalsKeepOrBlankTheirBlocks)
{
    const char* kept = "<!-- #htmlif ide=(Orvane) -->A<!-- #endhtmlif -->";
    const char* platformKept = "#htmlif platform=(MSP430)P#endhtmlif";
    const char* notDirective = "#htmlif ide=Orvane no parentheses";
    const char* skipped = "#htmlifx (Orvane)Y#endhtmlif";
    // These texts must come back unchanged: conditions that hold, with or without a name before
    // the parentheses, a directive without parentheses, and a longer word that only begins like a
    // directive.
    const ConditionalCase cases[] = {
        { kept, kept },
        { platformKept, platformKept },
        { notDirective, notDirective },
        { skipped, skipped },
        { "#htmlif (Orvane)Z#endhtmlif", "#htmlif (Orvane)Z#endhtmlif" },
    };
    for (const ConditionalCase& c : cases) {
        QString text = QString::fromLatin1(c.text);
        processHtmlConditionals(text);
        EXPECT_EQ(text, QString::fromLatin1(c.expected)) << c.text;
    }

    struct Removed {
        const char* before;
        const char* block;
        const char* after;
    };
    // In the first row the comment marks lie outside the blanked block and survive. A list with a
    // second name does not count as naming Orvane, so its block goes. The last row shows that work
    // continues after a removal and keeps the next block.
    const Removed removed[] = {
        { "<!-- ", "#htmlifnot ide=(Orvane) -->B<!-- #endhtmlif", " -->" },
        { "", "#htmlifnot platform=(MSP430)P#endhtmlif", " tail" },
        { "", "#htmlif ide=(Other, Orvane)X#endhtmlif", "" },
        { "x", "#htmlifnot (Orvane)Q#endhtmlif", "#htmlif ide=(Orvane)k#endhtmlif" },
    };
    for (const Removed& r : removed) {
        QString text = QString::fromLatin1(r.before) + QString::fromLatin1(r.block)
            + QString::fromLatin1(r.after);
        const qsizetype length = text.size();
        processHtmlConditionals(text);
        EXPECT_EQ(text, blanked(r.before, r.block, r.after)) << r.block;
        EXPECT_EQ(text.size(), length);
    }

    // A removed block that never ends stops all processing: the later block stays.
    QString open = QStringLiteral("#htmlifnot ide=(Orvane) open #htmlifnot (Orvane)");
    const QString before = open;
    processHtmlConditionals(open);
    EXPECT_EQ(open, before);
}

TEST(HelpText, WordCharactersAndSplitting)
{
    for (char c : QByteArray("AZaz09!#$%&/@\\_"))
        EXPECT_TRUE(isHelpWordChar(c)) << c;
    for (char c : QByteArray(" -.,;:'\"<>()*+=?[]^`{|}~\t\n"))
        EXPECT_FALSE(isHelpWordChar(c)) << c;
    // Bytes above 127 may be negative as a char, so they are tried apart from the plain
    // characters; none of them may count as part of a word.
    EXPECT_FALSE(isHelpWordChar(char(0xBB)));
    EXPECT_FALSE(isHelpWordChar(char(0xE9)));
    EXPECT_FALSE(isHelpWordChar('\0'));

    EXPECT_EQ(splitHelpWords("foo-bar baz"), (QStringList { "foo", "bar", "baz" }));
    // Splitting keeps case, order and repeated words; lowering the case or dropping repeats is
    // left to the callers.
    EXPECT_EQ(splitHelpWords("  Keep CASE, keep order: b a b"),
        (QStringList { "Keep", "CASE", "keep", "order", "b", "a", "b" }));
    EXPECT_TRUE(splitHelpWords("").isEmpty());
    EXPECT_TRUE(splitHelpWords("-- ..").isEmpty());
}

TEST(HelpText, EntitiesAndTags)
{
    struct Entity {
        const char* text;
        int consumed;
        char character;
    };
    // The text begins after the & sign, and the count includes the semicolon: "amp;x" uses 4 and
    // leaves the x. An unknown name, capital letters or a missing semicolon give 0 and leave the
    // character as it was.
    const Entity entities[] = { { "amp;x", 4, '&' }, { "apos;", 5, '\'' }, { "gt;", 3, '>' },
        { "lt;", 3, '<' }, { "nbsp;", 5, ' ' }, { "quot;", 5, '"' }, { "middot;", 7, char(0xBB) },
        { "copy;", 0, '?' }, { "AMP;", 0, '?' }, { "amp", 0, '?' } };
    for (const Entity& e : entities) {
        char c = '?';
        EXPECT_EQ(decodeHelpEntity(e.text, c), e.consumed) << e.text;
        EXPECT_EQ(c, e.character) << e.text;
    }
    EXPECT_EQ(stripHtmlTags(QStringLiteral("<b>A &amp; B</b>")), "A & B");
    // Brackets that come from entities must stay as text: the decoded <b> is not taken for a tag.
    EXPECT_EQ(stripHtmlTags(QStringLiteral("<a href=\"x\">Link</a> &lt;b&gt;")), "Link <b>");
}
