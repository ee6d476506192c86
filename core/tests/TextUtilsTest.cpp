/*
 * Pins the exact results of the text helpers: HTML escaping, number and size texts, path
 * shortening, searching, capture expansion, and a test of QObject ancestry. The tests share no
 * state, and most compare a return value with a literal. The search tests go through two steps,
 * makeFindRegExp() to build the expression and findRegExp() to run it.
 */
#include "core/TextUtils.h"

#include <QObject>

#include <gtest/gtest.h>

TEST(TextUtils, HtmlEscapeAndUnescape)
{
    EXPECT_EQ(htmlEscape("a&b<c"), "a&amp;b&lt;c");
    EXPECT_EQ(htmlUnescape("a&amp;b&lt;c"), "a&b<c");
    EXPECT_EQ(htmlEscape(QString("x>\"'") + QChar(0xB7)), "x&gt;&quot;&apos;&middot;");
    EXPECT_EQ(htmlUnescape("&amp;amp;"), "&amp;");
    // Unescaping makes a single pass: the ampersand it produces must not combine with the
    // following lt; into a less-than sign.
    EXPECT_EQ(htmlUnescape("&amp;lt;"), "&lt;");
    // A non-breaking space entity becomes an ordinary space. Entity names are case-sensitive, and
    // those not known to the function stay as they are.
    EXPECT_EQ(htmlUnescape("&nbsp;&middot;&LT;&copy;"), QString(" ") + QChar(0xB7) + "&LT;&copy;");
    const QString all = QString("<a href=\"x\">'&'</a>") + QChar(0xB7);
    EXPECT_EQ(htmlUnescape(htmlEscape(all)), all);
}

TEST(TextUtils, NumberAndSizeTexts)
{
    struct NumberCase {
        std::uint32_t n;
        const char* expected;
    };
    // 1005 and 1000000 check that later groups keep their leading zeros, and the last value is the
    // largest 32-bit number.
    for (const auto& c :
        { NumberCase { 0, "0" }, NumberCase { 999, "999" }, NumberCase { 1000, "1,000" },
            NumberCase { 1005, "1,005" }, NumberCase { 1234567, "1,234,567" },
            NumberCase { 1000000, "1,000,000" }, NumberCase { 4294967295u, "4,294,967,295" } })
        EXPECT_EQ(formatNumber(c.n), c.expected) << c.n;

    struct SizeCase {
        std::uint32_t bytes;
        // From 1024 bytes on, one decimal is shown, cut off and not rounded, and a zero decimal is
        // dropped. 1075 / 1024 is 1.0498, giving 1 KB, and the largest value, just under 4,194,304
        // KB, ends in .9.
        const char* size;
        // Rounds up to whole kilobytes, so 1025 bytes give 2 KB and just zero gives 0 KB. The
        // largest value must round up without overflowing 32 bits.
        const char* sizeKB;
    };
    const SizeCase cases[] = {
        { 0, "0 bytes", "0 KB" },
        { 1, "1 bytes", "1 KB" },
        { 1023, "1023 bytes", "1 KB" },
        { 1024, "1 KB", "1 KB" },
        { 1025, "1 KB", "2 KB" },
        { 1075, "1 KB", "2 KB" },
        { 1536, "1.5 KB", "2 KB" },
        { 12800, "12.5 KB", "13 KB" },
        { 1048576, "1,024 KB", "1,024 KB" },
        { 4294967295u, "4,194,303.9 KB", "4,194,304 KB" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatSize(c.bytes), c.size) << c.bytes;
        EXPECT_EQ(formatSizeKB(c.bytes), c.sizeKB) << c.bytes;
    }
}

TEST(TextUtils, AbbreviatePathKeepsRootAndTrailingSegments)
{
    const QString path = "/aa/bb/c/file.txt"; // 17 characters
    struct Case {
        unsigned max;
        const char* expected;
    };
    // The form with c has 15 characters and the one with the bare file name 13, which sets the
    // limits where the result changes. Below 13 the file name stands alone, even if its 8
    // characters exceed the limit.
    const Case cases[] = {
        { 17, "/aa/bb/c/file.txt" },
        { 40, "/aa/bb/c/file.txt" },
        { 16, "/.../c/file.txt" },
        { 15, "/.../c/file.txt" },
        { 14, "/.../file.txt" },
        { 13, "/.../file.txt" },
        { 12, "file.txt" },
        { 3, "file.txt" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(abbreviatePath(path, c.max), c.expected) << c.max;
    // A relative path gets no leading slash. The result has 12 characters; keeping module as well
    // would take 19.
    EXPECT_EQ(abbreviatePath("src/module/deep/x.c", 14), ".../deep/x.c");
}

TEST(TextUtils, TypographicCharacters)
{
    EXPECT_EQ(emDash(), QString(QChar(0x2014)));
    EXPECT_EQ(leftDoubleQuote(), QString(QChar(0x201C)));
    EXPECT_EQ(rightDoubleQuote(), QString(QChar(0x201D)));
}

TEST(TextUtils, PrefixEach)
{
    QStringList list { "-v" };
    // Appends to the list and skips the empty part between the two semicolons, so an empty text
    // adds nothing.
    prefixEach(list, "-I", "a;;b");
    EXPECT_EQ(list, QStringList({ "-v", "-Ia", "-Ib" }));
    prefixEach(list, "-D", "");
    EXPECT_EQ(list.size(), 3);
}

TEST(TextUtils, FindLiteralAndRegularExpressions)
{
    EXPECT_EQ(regExpEscape("a.b*c"), "a\\.b\\*c");
    // The hyphen and the slash are the two characters here that stay unescaped.
    EXPECT_EQ(
        regExpEscape("\\{}[]():?^$.+*,|-/"), "\\\\\\{\\}\\[\\]\\(\\)\\:\\?\\^\\$\\.\\+\\*\\,\\|-/");

    QString matched;
    // The second argument makes the text a regular expression, and the third makes the search
    // case-sensitive.
    const QRegularExpression literal = makeFindRegExp("a.b*c", false, true);
    // As a regular expression the text would match axbbc at 0; taken literally it is found at 6.
    EXPECT_EQ(findRegExp(literal, "axbbc a.b*c", 0, true, false, matched), 6);
    EXPECT_EQ(matched, "a.b*c");
    EXPECT_EQ(findRegExp(literal, "aXbbbc", 0, true, false, matched), -1);

    const QRegularExpression regular = makeFindRegExp("a.b*c", true, true);
    EXPECT_EQ(findRegExp(regular, "zzaxbbc", 0, true, false, matched), 2);
    EXPECT_EQ(matched, "axbbc");

    const QRegularExpression caseless = makeFindRegExp("CAT", false, false);
    EXPECT_EQ(findRegExp(caseless, "a cat", 0, true, false, matched), 2);
    EXPECT_EQ(findRegExp(makeFindRegExp("CAT", false, true), "a cat", 0, true, false, matched), -1);
}

TEST(TextUtils, FindWholeWordsForwardAndBackward)
{
    // The word cat stands alone at 16 and 36. The others are part of concatenate at 3, cat_x at 25
    // and cats at 31, since the underscore counts as a word character.
    const QString text = "concatenate the cat sat; cat_x cats cat";
    const QRegularExpression rx = makeFindRegExp("cat", false, true);
    QString matched;
    EXPECT_EQ(findRegExp(rx, text, 0, true, true, matched), 16);
    EXPECT_EQ(findRegExp(rx, text, 17, true, true, matched), 36);
    EXPECT_EQ(findRegExp(rx, text, 0, true, false, matched), 3);
    // With the fourth argument false the search runs backward from the given position: from the
    // end it finds 36, from 35 it finds 16, and from 15 just the part of concatenate is left,
    // which is no whole word.
    EXPECT_EQ(findRegExp(rx, text, text.size(), false, true, matched), 36);
    EXPECT_EQ(findRegExp(rx, text, 35, false, true, matched), 16);
    EXPECT_EQ(findRegExp(rx, text, 15, false, true, matched), -1);
    EXPECT_EQ(findRegExp(rx, text, -1, true, true, matched), -1);
    // Empty matches never count.
    EXPECT_EQ(findRegExp(makeFindRegExp("x*", true, true), "abx", 0, true, false, matched), 2);
    EXPECT_EQ(matched, "x");
    // A character beyond Latin-1 is not a word character.
    EXPECT_EQ(findRegExp(rx, QString(QChar(0x4E00)) + "cat", 0, true, true, matched), 1);
    // An invalid pattern finds nothing rather than failing.
    EXPECT_EQ(findRegExp(makeFindRegExp("(", true, true), "(", 0, true, false, matched), -1);
}

TEST(TextUtils, ExpandCaptures)
{
    const QRegularExpression rx("(a)(b)");
    QString matched;
    QRegularExpressionMatch match;
    // The optional last argument receives the match, whose captures expandCaptures() needs.
    ASSERT_EQ(findRegExp(rx, "xxab", 0, true, false, matched, &match), 2);
    QString replacement = "[\\1]";
    expandCaptures(match, replacement);
    EXPECT_EQ(replacement, "[a]");
    // Group 2 gives b, group 0 the whole match ab, and group 9, which does not exist, nothing:
    // together bab.
    replacement = "\\2\\0\\9";
    expandCaptures(match, replacement);
    EXPECT_EQ(replacement, "bab");
}

TEST(TextUtils, IsDescendantOf)
{
    QObject root;
    auto* child = new QObject(&root);
    auto* grandChild = new QObject(child);
    QObject other;
    // An object counts as its own descendant, while a null object is a descendant of nothing.
    EXPECT_TRUE(isDescendantOf(&root, &root));
    EXPECT_TRUE(isDescendantOf(grandChild, &root));
    EXPECT_FALSE(isDescendantOf(&root, child));
    EXPECT_FALSE(isDescendantOf(&other, &root));
    EXPECT_FALSE(isDescendantOf(nullptr, &root));
}
