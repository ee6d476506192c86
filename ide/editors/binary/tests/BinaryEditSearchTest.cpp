/*
 * Drives the binary editor's searches and its go-to dialog, and the parser that turns typed text
 * into a search request. The tests open a real editor on a small file with known bytes, act
 * through editor calls or simulated typing and clicks, and read the result mostly from the caret
 * address. Warnings are caught through the modal dialog runner, a global hook that has to be set
 * before a dialog can appear and is cleared after each fixture test.
 */
#include "BinaryEditTestSupport.h"

#include "ide/editors/binary/BinaryEditDialogs.h"
#include "ide/editors/binary/BinaryEditSearchText.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/Validators.h"
#include "ide/widgets/VindleMessageBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

class BinaryEditSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 0x41 at 2 and 9; "ABC" at 20; 0x7F at 30; 0xE9 at 5.
        QByteArray bytes(40, '\x11');
        bytes[2] = 'A';
        bytes[9] = 'A';
        bytes.replace(20, 3, "ABC");
        bytes[30] = '\x7F';
        bytes[5] = char(0xE9);
        name = dir.filePath(QStringLiteral("search.bin"));
        writeBytes(name, bytes);
        editor = openEditor(name);
    }
    // The runner a test installs holds references to that test's local variables, so it must not
    // outlive the test body.
    void TearDown() override { setModalDialogRunner({}); }
    QTemporaryDir dir;
    QString name;
    std::unique_ptr<BinaryEdit> editor;
};

TEST_F(BinaryEditSearchTest, ValueSearchSkipsTheCaretsByteAndWraps)
{
    editor->findAddress(2);
    // The search begins one byte after the caret: from 2 it passes over the A at 2 and lands on 9,
    // then on the A that opens "ABC" at 20, then wraps round to 2.
    editor->findNextValue(0x41u);
    EXPECT_EQ(editor->caretAddress(), 9u);
    editor->findNextValue(0x41u);
    EXPECT_EQ(editor->caretAddress(), 20u);
    editor->findNextValue(0x41u);
    EXPECT_EQ(editor->caretAddress(), 2u);
    EXPECT_EQ(editor->lastSearch(), QStringLiteral("A"));
    // The low byte of 0x141 is 0x41, so a search that cut the value down to eight bits would move
    // to 9 here.
    editor->findNextValue(0x141u);
    EXPECT_EQ(editor->caretAddress(), 2u) << "a value above 255 never matches";
    editor->findNextValue(0x99u);
    EXPECT_EQ(editor->caretAddress(), 2u);
    EXPECT_EQ(editor->data()->size(), 40u);
}

TEST_F(BinaryEditSearchTest, SequenceFoundOnlyBeforeTheCaretWraps)
{
    editor->findAddress(25);
    editor->findNextValue(QStringLiteral("ABC"));
    EXPECT_EQ(editor->caretAddress(), 20u);
    editor->findAddress(35);
    // findNext takes no argument and repeats the last search, here the sequence "ABC".
    editor->findNext();
    EXPECT_EQ(editor->caretAddress(), 20u);
    // The A at 2, 9 and 20 matches the first character only; a partial match must leave the caret
    // alone.
    editor->findNextValue(QStringLiteral("AX"));
    EXPECT_EQ(editor->caretAddress(), 20u);
}

// One row types text into the find dialog in hexadecimal or text mode. A null warning means that
// no message box may appear; caretAfter is 0 where the input is refused, because the caret then
// stays at its start.
struct FindCase {
    const char* name;
    bool hex;
    const char* typed;
    const char* warning;
    std::uint32_t caretAfter;
};

class BinaryEditFindDialogCases : public BinaryEditSearchTest,
                                  public ::testing::WithParamInterface<FindCase> { };

TEST_P(BinaryEditFindDialogCases, SearchesOrWarns)
{
    const FindCase& c = GetParam();
    QStringList warnings;
    // Answers every modal dialog at once, so that no test waits for a user, and keeps the object
    // name and text of message boxes for the comparison at the end.
    setModalDialogRunner([&](QDialog* dialog) {
        if (auto* box = qobject_cast<VindleMessageBox*>(dialog))
            warnings << dialog->objectName() + QLatin1Char('|') + box->text();
        return int(QDialog::Accepted);
    });
    BinaryEditFindDialog dialog(editor.get(), "popup");
    dialog.show();
    // The dialog opens in hexadecimal mode, so only the text rows need a click.
    if (!c.hex)
        dialog.textButton()->click();
    EXPECT_EQ(dialog.valueLabel()->text(),
        c.hex ? QStringLiteral("&Value : 0x") : QStringLiteral("&Value :   "));
    // In the latin1Text row the UTF-8 bytes C3 A9 become the one character U+00E9. Its upper case
    // U+00C9 goes out as the key, U+00E9 as the text, and the search finds byte 0xE9 at address 5.
    for (const QChar ch : QString::fromUtf8(c.typed)) {
        // Qt Test only simulates ASCII keys by character; others go as the key and text.
        QTest::sendKeyEvent(QTest::Click, dialog.valueEdit(), Qt::Key(ch.toUpper().unicode()),
            QString(ch), Qt::NoModifier);
    }
    QTest::keyClick(dialog.valueEdit(), Qt::Key_Return);
    EXPECT_EQ(editor->caretAddress(), c.caretAfter);
    if (c.warning)
        EXPECT_EQ(warnings,
            QStringList { QStringLiteral("Input Warning|") + QString::fromUtf8(c.warning) });
    else
        EXPECT_TRUE(warnings.isEmpty());
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open after a search";
}

INSTANTIATE_TEST_SUITE_P(Table, BinaryEditFindDialogCases,
    ::testing::Values(FindCase { "threeBytes", true, "414243", nullptr, 20 },
        FindCase { "oneByte", true, "7F", nullptr, 30 },
        FindCase { "oddLength", true, "414", "Please enter an even length argument.", 0 },
        FindCase { "latin1Text", false, "\xC3\xA9", nullptr, 5 },
        FindCase { "text", false, "ABC", nullptr, 20 }),
    [](const ::testing::TestParamInfo<FindCase>& info) { return std::string(info.param.name); });

TEST_F(BinaryEditSearchTest, HexFieldRefusesWhatIsNoSigned32BitNumber)
{
    BinaryEditFindDialog dialog(editor.get(), "popup");
    dialog.show();
    // 0x80000000 is one more than the largest signed 32-bit number, so the eighth digit is refused
    // and seven remain; 0x7FFFFFFF just fits.
    QTest::keyClicks(dialog.valueEdit(), QStringLiteral("80000000"));
    EXPECT_EQ(dialog.valueEdit()->text(), QStringLiteral("8000000"));
    dialog.valueEdit()->clear();
    QTest::keyClicks(dialog.valueEdit(), QStringLiteral("7FFFFFFF"));
    EXPECT_EQ(dialog.valueEdit()->text(), QStringLiteral("7FFFFFFF"));
    dialog.valueEdit()->clear();
    QTest::keyClicks(dialog.valueEdit(), QStringLiteral("4 1"));
    EXPECT_EQ(dialog.valueEdit()->text(), QStringLiteral("41"));
    // Switching to text mode empties the field and removes the validator, since text may hold any
    // character.
    dialog.textButton()->click();
    EXPECT_TRUE(dialog.valueEdit()->text().isEmpty());
    EXPECT_EQ(dialog.valueEdit()->validator(), nullptr);
}

TEST(BinaryEditSearchText, HexAndTextInput)
{
    using K = BinaryEditSearchRequest;
    struct Case {
        const char* input;
        bool hex;
        K::Kind kind;
        unsigned value;
        QString sequence;
    };
    // Spaces are dropped before the digits are judged, so "0 7" is the byte 7 and "41 42 43" is
    // "ABC". "+1" must fail although many number parsers accept a sign, and "414" is valid
    // hexadecimal but does not split into whole bytes.
    const Case cases[] = {
        { "", true, K::Nothing, 0, {} },
        { "  ", true, K::Nothing, 0, {} },
        { "7f", true, K::Byte, 0x7F, {} },
        { "0 7", true, K::Byte, 7, {} },
        { "zz", true, K::InvalidArgument, 0, {} },
        { "+1", true, K::InvalidArgument, 0, {} },
        { "414", true, K::OddLength, 0, {} },
        { "41 42 43", true, K::Sequence, 0, QStringLiteral("ABC") },
        { "41x2", true, K::InvalidArgument, 0, {} },
        { "", false, K::Nothing, 0, {} },
        { "A", false, K::Byte, 0x41, {} },
        { "AB", false, K::Sequence, 0, QStringLiteral("AB") },
    };
    for (const Case& c : cases) {
        const K request = parseBinaryEditSearch(QString::fromLatin1(c.input), c.hex);
        EXPECT_EQ(request.kind, c.kind) << c.input;
        EXPECT_EQ(request.value, c.value) << c.input;
        EXPECT_EQ(request.sequence, c.sequence) << c.input;
    }
    // U+20AC has no Latin-1 code, so the value is 0 and not its low byte 0xAC.
    EXPECT_EQ(parseBinaryEditSearch(QStringLiteral("\u20AC"), false).value, 0u);
}

TEST_F(BinaryEditSearchTest, GoToLineShowsItAtTheTopAndAddressMovesTheCaret)
{
    writeBytes(name, QByteArray(4000, '\0'));
    ASSERT_TRUE(editor->load(Path(name)));
    editor->setTopLine(30);
    // The last two arguments are the limits of the two modes: 3999 is the last address of 4000
    // bytes, and 250 is the number of 16-byte lines.
    BinaryEditGotoDialog dialog(editor.get(), "popup", 3999, 250);
    dialog.show();
    EXPECT_EQ(dialog.objectName(), QStringLiteral("popup"));
    EXPECT_EQ(dialog.spinBox()->maximum(), 3999);
    dialog.lineButton()->click();
    EXPECT_EQ(dialog.spinBox()->value(), 1);
    EXPECT_EQ(dialog.spinBox()->maximum(), 250);
    dialog.findChild<QPushButton*>(QStringLiteral("Go"))->click();
    EXPECT_EQ(editor->topAddress(), 0u);
    EXPECT_EQ(editor->caretAddress(), 0u);
    dialog.addressButton()->click();
    dialog.spinBox()->setValue(0x123);
    dialog.findChild<QPushButton*>(QStringLiteral("Go"))->click();
    EXPECT_EQ(editor->caretAddress(), 0x123u);
    EXPECT_EQ(editor->data()->size(), 4000u);
}

TEST_F(BinaryEditSearchTest, GoToAnAddressPastTheEndStopsOnTheLastByte)
{
    // Going to an address is limited to the last byte, 39 of 40, and never lengthens the data.
    editor->findAddress(1000);
    EXPECT_EQ(editor->caretAddress(), 39u);
    EXPECT_EQ(editor->data()->size(), 40u);
}

} // namespace
