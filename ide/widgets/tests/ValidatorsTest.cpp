/*
 * Runs the input validators and the spin box through tables of texts. For a validator each row
 * gives the state and the rewritten text, as validate and fixup both change their argument in
 * place. The spin box is checked through its displayed text and through real key presses, which
 * pass its own validator. The last test covers the shared validator instances.
 */
#include "ide/widgets/Validators.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Lets a failed comparison print a word instead of a number. The final return is reached only by a
// value outside the three states.
const char* stateName(QValidator::State state)
{
    switch (state) {
    case QValidator::Invalid:
        return "Invalid";
    case QValidator::Intermediate:
        return "Intermediate";
    case QValidator::Acceptable:
        return "Acceptable";
    }
    return "?";
}

} // namespace

TEST(ValidatorsTest, ValidateClassifiesAndNormalisesTheText)
{
    HexValidator hex;
    // The second argument limits the number of bytes: "AA BB" fits, "AA BB CC" is refused.
    HexValidator twoBytes(nullptr, 2);
    AIDValidator aid;
    PrefixedHexValidator prefixed;
    PrefixedHexValidator prefixedOneByte(nullptr, 1);
    FileNameValidator fileName;
    BaseValidator binary(nullptr, nullptr, 2);
    BaseValidator ranged(nullptr, nullptr, 10);
    ranged.setRange(10, 99);
    const QString sixteen = QStringLiteral("00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF");

    struct Case {
        const QValidator* validator;
        QString text;
        int position;
        const char* state;
        QString after;
    };
    // The text is put into upper case even when it is refused, as "ag" becomes "AG". A number
    // outside the range 10 to 99 is Intermediate on either side, so both "5" and "500" can still
    // be edited into a valid one. A file name takes letters, digits, underscores and spaces, but
    // not spaces alone.
    const Case cases[] = {
        { &hex, "ab", 2, "Acceptable", "AB" },
        { &hex, "", 0, "Intermediate", "" },
        { &hex, "ag", 2, "Invalid", "AG" },
        { &twoBytes, "AA BB", 5, "Acceptable", "AA BB" },
        { &twoBytes, "AA BB CC", 8, "Invalid", "AA BB CC" },
        { &aid, sixteen, 0, "Acceptable", sixteen },
        { &aid, sixteen + " 01", 0, "Invalid", sixteen + " 01" },
        { &prefixed, "0x1f", 4, "Acceptable", "0x1F" },
        { &prefixed, "x12", 3, "Intermediate", "X12" },
        { &prefixed, "1x2", 3, "Intermediate", "1X2" },
        { &prefixed, "0x0x1", 5, "Invalid", "0X0X1" },
        { &prefixed, "0xg", 3, "Invalid", "0xG" },
        { &prefixed, "1f", 2, "Acceptable", "1F" },
        { &prefixed, "", 0, "Intermediate", "" },
        { &prefixedOneByte, "0x1f 20", 7, "Invalid", "0x1F 20" },
        { &prefixedOneByte, "ff", 2, "Acceptable", "FF" },
        { &fileName, "my file", 7, "Acceptable", "my file" },
        { &fileName, "my_file2", 8, "Acceptable", "my_file2" },
        { &fileName, "my-file", 7, "Invalid", "my-file" },
        { &fileName, "a.c", 3, "Invalid", "a.c" },
        { &fileName, "   ", 3, "Intermediate", "   " },
        { &binary, "101", 3, "Acceptable", "101" },
        { &binary, "102", 3, "Invalid", "102" },
        { &binary, "", 0, "Intermediate", "" },
        { &ranged, "5", 1, "Intermediate", "5" },
        { &ranged, "50", 2, "Acceptable", "50" },
        { &ranged, "500", 3, "Intermediate", "500" },
    };
    for (const Case& c : cases) {
        // validate takes both by reference and may rewrite them, so it gets copies and the table
        // keeps its input for the failure message.
        QString text = c.text;
        int position = c.position;
        EXPECT_STREQ(stateName(c.validator->validate(text, position)), c.state)
            << c.text.toStdString();
        EXPECT_EQ(text, c.after) << c.text.toStdString();
    }
}

TEST(ValidatorsTest, FixupPutsTheTextIntoShape)
{
    HexValidator hex;
    PrefixedHexValidator prefixed;
    struct Case {
        const QValidator* validator;
        const char* text;
        const char* fixed;
    };
    // Spaces are dropped before digits are paired, so "A B" becomes "AB". An odd last digit is
    // padded in front: "ABCDE" splits into AB, CD and E, which becomes "0E". With a prefix, "1x2"
    // loses its stray x and gives "0x12", while "x0" leaves the bare prefix.
    const Case cases[] = {
        { &hex, "ABCDE", "AB CD 0E" },
        { &hex, "A B", "AB" },
        { &hex, "AB CD", "AB CD" },
        { &hex, "A", "0A" },
        { &hex, "AB  CD", "AB CD" },
        { &prefixed, "1F", "0x1F" },
        { &prefixed, "0X1F", "0x1F" },
        { &prefixed, "1x2", "0x12" },
        { &prefixed, "x0", "0x" },
        { &prefixed, "", "0x" },
    };
    for (const Case& c : cases) {
        QString text = QString::fromLatin1(c.text);
        c.validator->fixup(text);
        EXPECT_EQ(text, c.fixed) << c.text;
    }
}

TEST(ValidatorsTest, ABaseOutsideTheRangeBecomesSixteen)
{
    // Valid bases end at 36, where digits run from 0 to z. The spin box applies the same rule as
    // the validator.
    for (const int base : { 1, 37, 40, -2 }) {
        EXPECT_EQ(BaseValidator(nullptr, nullptr, base).base(), 16) << base;
        EXPECT_EQ(SpinBox(0, 10, 1, nullptr, nullptr, base).base(), 16) << base;
    }
    EXPECT_EQ(BaseValidator(nullptr, nullptr, 36).base(), 36);
}

TEST(SpinBoxTest, ShowsAndReadsItsValueInItsBase)
{
    struct Case {
        int base;
        int value;
        const char* shown;
    };
    // Only base 16 has a prefix. Base 40 falls back to 16 and so gets it too.
    const Case cases[] = { { 16, 255, "0xff" }, { 10, 255, "255" }, { 2, 5, "101" },
        { 36, 35, "z" }, { 40, 255, "0xff" } };
    for (const Case& c : cases) {
        SpinBox spin(0, 1000, 1, nullptr, "spin", c.base);
        spin.setValue(c.value);
        EXPECT_EQ(spin.text(), c.shown) << c.base;
        EXPECT_EQ(spin.prefix(), c.base == 16 || c.base == 40 ? "0x" : "") << c.base;
    }

    SpinBox spin(0, 1000, 1, nullptr, "spin", 16);
    spin.setValue(1);
    // Selects the old digit so that typing replaces it; otherwise "1f" would be added to the "1".
    spin.selectAll();
    QTest::keyClicks(&spin, QStringLiteral("1f"));
    // Forces the typed text to be turned into the value now, before it is read.
    spin.interpretText();
    EXPECT_EQ(spin.value(), 0x1f);
    EXPECT_EQ(spin.text(), "0x1f");
    QTest::keyClick(&spin, Qt::Key_Up);
    EXPECT_EQ(spin.text(), "0x20");
    // A digit outside the base is refused as it is typed.
    QTest::keyClicks(&spin, QStringLiteral("g"));
    EXPECT_EQ(spin.text(), "0x20");
    // The value stays 32 and is shown anew: "0x20" becomes "100000" without a prefix, and the
    // validator changes base along with it.
    spin.setBase(2);
    EXPECT_EQ(spin.text(), "100000");
    EXPECT_EQ(spin.validator()->base(), 2);
}

TEST(ValidatorsTest, TheSharedInstancesLive)
{
    ASSERT_NE(aidValidator(), nullptr);
    EXPECT_EQ(aidValidator(), aidValidator());
    // Seventeen bytes, one more than the AID validator takes, while the shared hex validator
    // accepts them.
    QString seventeen = QString(QStringLiteral("00 ")).repeated(17).trimmed();
    int position = 0;
    EXPECT_EQ(aidValidator()->validate(seventeen, position), QValidator::Invalid);
    EXPECT_EQ(hexValidator()->validate(seventeen, position), QValidator::Acceptable);
    QString prefixedText = QStringLiteral("0x") + QString(QStringLiteral("ab")).repeated(40);
    EXPECT_EQ(prefixedHexValidator()->validate(prefixedText, position), QValidator::Acceptable);
}
