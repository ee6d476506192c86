/*
 * Checks splitting and joining of semicolon lists in both directions. A table of literal texts
 * pins the splitter, exact strings pin the joiner, and random lists go through both. The splitter
 * drops empty items, so the round trip is claimed for non-empty ones only.
 */
#include "core/EscapedList.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct SplitCase {
    const char* text;
    QStringList items;
};

class Split : public ::testing::TestWithParam<SplitCase> { };

TEST_P(Split, GivesItems)
{
    EXPECT_EQ(splitEscapedList(QString::fromUtf8(GetParam().text)), GetParam().items)
        << GetParam().text;
}

// The first text reads ;a;;b\;c once C++ has unescaped it: empty items vanish and \; is a plain
// semicolon. A final backslash has nothing to escape and is kept.
INSTANTIATE_TEST_SUITE_P(Cases, Split,
    ::testing::Values(SplitCase { ";a;;b\\;c", { "a", "b;c" } }, SplitCase { "", {} },
        SplitCase { ";;;", {} }, SplitCase { "a\\\\b", { "a\\b" } },
        SplitCase { "a;b\\", { "a", "b\\" } }, SplitCase { "\\", { "\\" } },
        SplitCase { "\\x\\;", { "x;" } }, SplitCase { " a ; b ", { " a ", " b " } }));

TEST(Join, EscapesSeparatorsAndBackslashes)
{
    const QString joined = joinEscapedList({ "a;b", "c\\d" });
    EXPECT_EQ(joined, QString("a\\;b;c\\\\d"));
    EXPECT_EQ(splitEscapedList(joined), QStringList({ "a;b", "c\\d" }));
}

TEST(Join, EmptyItems)
{
    // Only leading empty items go without a separator; the one before b leaves two semicolons
    // together.
    EXPECT_EQ(joinEscapedList({ "", "", "a", "", "b" }), QString("a;;b"));
    EXPECT_EQ(joinEscapedList({}), QString(""));
    EXPECT_EQ(escapeListItem(""), QString(""));
}

// Any list of non-empty items survives join then split, whatever ';' and '\' it holds.
TEST(Join, RoundTripsRandomItems)
{
    // The fixed seed makes a failing round repeatable.
    std::mt19937 random(430);
    const QString alphabet = "ab;\\ ";
    for (int round = 0; round < 500; ++round) {
        QStringList items;
        const int count = int(random() % 5);
        for (int i = 0; i < count; ++i) {
            QString item;
            const int length = 1 + int(random() % 6);
            for (int k = 0; k < length; ++k)
                item += alphabet.at(int(random() % alphabet.size()));
            items.append(item);
        }
        ASSERT_EQ(splitEscapedList(joinEscapedList(items)), items)
            << joinEscapedList(items).toStdString();
    }
}

} // namespace
