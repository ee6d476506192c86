/*
 * Runs the XML checker over small texts, requiring a fixed message for good ones and, for bad
 * ones, some other message with the expected line.
 */
#include "ide/editors/languages/CodeSyntaxXMLChecker.h"

#include <gtest/gtest.h>

namespace {

struct CheckCase {
    const char* text;
    bool wellFormed;
    // Not compared when the text is well formed.
    int line;
};

// GoogleTest finds this by argument-dependent lookup and names a failing case by its text.
void PrintTo(const CheckCase& c, std::ostream* out)
{
    *out << c.text;
}

class XMLSyntaxCheck : public ::testing::TestWithParam<CheckCase> { };

// The line is where the editor puts the caret; the column lies on it.
TEST_P(XMLSyntaxCheck, FindsTheFirstErrorAndItsPlace)
{
    const CheckCase& c = GetParam();
    CodeSyntaxXMLChecker checker;
    QString message;
    int line = 0;
    int column = 0;
    EXPECT_EQ(checker.check(QString::fromUtf8(c.text), message, line, column, 0), c.wellFormed);
    if (c.wellFormed) {
        EXPECT_EQ(message, QStringLiteral("Valid Syntax"));
    } else {
        EXPECT_FALSE(message.isEmpty());
        EXPECT_NE(message, QStringLiteral("Valid Syntax"));
        EXPECT_EQ(line, c.line);
        EXPECT_GE(column, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, XMLSyntaxCheck,
    ::testing::Values(CheckCase { "<Root>\n  <a/>\n</Root>\n", true, 0 },
        CheckCase { "<Root>\n  <a>\n</Root>\n", false, 3 },
        CheckCase { "<Root>\n<a b=\"1\" b=\"2\"/>\n</Root>", false, 2 },
        CheckCase { "", false, 1 }));

} // namespace
