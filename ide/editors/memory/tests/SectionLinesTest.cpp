/*
 * Checks the section dump as text, then the dialog that compares two of them. The dialog test
 * registers the formatter first, gives both sides the same section with one byte changed, and
 * follows that byte from the list of differing lines to the red text in the right view and the
 * next and previous actions.
 */
#include "ide/editors/memory/SectionLines.h"

#include "ide/widgets/TextDiffViews.h"
#include "objfmt/LoadFiles.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

const QString bold = "\x1b[1m";
const QString plain = "\x1b[0m";

// Each byte equals its own offset, wrapping after 255, so a dump shows at once which bytes it
// took.
std::vector<uint8_t> counting(int size)
{
    std::vector<uint8_t> bytes(size);
    for (int i = 0; i < size; ++i)
        bytes[i] = uint8_t(i);
    return bytes;
}

void add(LoadFileSections& sections, const char* name, uint32_t address,
    const std::vector<uint8_t>& bytes)
{
    // An empty vector is passed as a null pointer, which makes a section that prints only its
    // header.
    sections.addSection(std::make_unique<StandardLoadFileSection>(
        name, address, uint32_t(bytes.size()), bytes.empty() ? nullptr : bytes.data()));
}

} // namespace

TEST(SectionLines, AHeaderPerSectionThenItsBytesByAddress)
{
    const std::vector<uint8_t> code = counting(20);
    const std::vector<uint8_t> vectors = { 0x00, 0xF0 };
    LoadFileSections sections;
    add(sections, "CODE", 0xF000, code);
    add(sections, "BSS", 0x0200, {});
    add(sections, "INTVEC", 0xFFFE, vectors);
    const QStringList expected = {
        bold + "CODE (F000, 20 bytes)" + plain,
        "F000  00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F",
        "F010  10 11 12 13",
        bold + "BSS (0200, 0 bytes)" + plain,
        bold + "INTVEC (FFFE, 2 bytes)" + plain,
        "FFFE  00 F0",
    };
    EXPECT_EQ(formatSectionLines(sections, 16, 4), expected);
    const QStringList wide = formatSectionLines(sections, 8, 8);
    EXPECT_EQ(wide.at(1), "0000F000  00 01 02 03 04 05 06 07");
    // CODE has a header and lines of 8, 8 and 4 bytes, BSS a header, and INTVEC a header and one
    // line: 7.
    EXPECT_EQ(wide.size(), 1 + 3 + 1 + 1 + 1);
}

TEST(VerifyDiffDialog, ComparesTheTwoMemoryImagesLineByLine)
{
    installSectionLinesFormatter();
    std::vector<uint8_t> file = counting(48);
    std::vector<uint8_t> target = file;
    // Byte 37 is 0x25, so its address is F025, the sixth byte of the line F020.
    target[37] = 0xFF;
    LoadFileSections left;
    LoadFileSections right;
    add(left, "CODE", 0xF000, file);
    add(right, "CODE", 0xF000, target);
    VerifyDiffDialog dialog("blinky.hzx", left, "Simulator - sim", right, 4);
    QApplication::processEvents();
    SimpleTextDiffWidget* diff = dialog.diffWidget();
    // The header, then lines F000, F010 and F020: the third line holds byte 37.
    EXPECT_EQ(diff->differentLines(), QList<int> { 3 });
    EXPECT_EQ(diff->currentDifferentLine(), 3);
    EXPECT_TRUE(diff->rightView()->text(3).contains("\x1b[31mFF\x1b[30m"));
    QStringList titles;
    for (QLabel* label : diff->findChildren<QLabel*>())
        titles << label->text();
    EXPECT_TRUE(titles.contains("blinky.hzx"));
    EXPECT_TRUE(titles.contains("Simulator - sim"));

    QToolBar* bar = dialog.toolBar();
    EXPECT_EQ(bar->objectName(), "text-difference-toolbar");
    EXPECT_FALSE(bar->isMovable());
    auto* next = dialog.findChild<QAction*>("verify-diff-dialog-next-difference");
    auto* previous = dialog.findChild<QAction*>("verify-diff-dialog-previous-difference");
    ASSERT_NE(next, nullptr);
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(next->statusTip(), "Display the next difference.");
    // There is only one difference, so going on from it leaves no current line, and going back
    // returns to it.
    next->trigger();
    EXPECT_EQ(diff->currentDifferentLine(), -1);
    previous->trigger();
    EXPECT_EQ(diff->currentDifferentLine(), 3);
    // The registered formatter outlives the dialog, so it is cleared here for the tests that
    // follow.
    setSectionLinesFormatter({});
}
