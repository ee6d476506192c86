// The memory window: its cell texts by radix and width, its columns, the range check's two
// questions, edits in the window's radix, moves, access by width, change marking and its
// session, on values handed to it as the debugger does and on the simulator's memory.

#include "TargetTestSupport.h"

#include "debugger/SymbolicDebuggerInterface.h"
#include "ide/debugwindows/MemoryWindow.h"
#include "ide/debugwindows/VariableViewMenu.h"
#include "target/interfaces/TargetMemoryInterface.h"

#include <QDomDocument>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Gives the labels from left to right, with the address column at index 0, so the first value
// column is 1.
QStringList headers(const MemoryWindow& window)
{
    QStringList labels;
    QTreeWidgetItem* header = window.grid()->headerItem();
    for (int c = 0; c < window.grid()->columnCount(); ++c)
        labels << header->text(c);
    return labels;
}

QString cellText(const MemoryWindow& window, uint32_t address)
{
    const auto cell = window.cellOf(address);
    return cell.first ? cell.first->text(cell.second) : QStringLiteral("<none>");
}

// An address without a cell counts as not red, so a false answer alone does not prove that the
// address is shown.
bool cellRed(const MemoryWindow& window, uint32_t address)
{
    const auto cell = window.cellOf(address);
    return cell.first && cell.first->cellChanged(cell.second);
}

using MemoryCells = TargetWindowFixture;

TEST_F(MemoryCells, ValuesAreWrittenInTheRadixAndWidthOfTheWindow)
{
    MemoryWindow memory(nullptr, 2);
    // Radix 11 is decimal with a sign and 10 without one: the byte 0xFF is -1 in the first and 255
    // in the second. Texts start with a blank, and decimals are padded to the longest value of
    // their width and radix group, so one signed byte takes 4 places as in -128 and four bytes
    // take 11. Hex, octal and binary are filled with leading zeros.
    const struct {
        int size;
        int radix;
        uint32_t value;
        const char* text;
    } cases[] = {
        { 1, 11, 0xFF, "   -1" },
        { 1, 10, 0xFF, "  255" },
        { 1, 2, 0x05, " 00000101" },
        { 1, 8, 0x41, " 0101" },
        { 1, 16, 0x0A, " 0a" },
        { 2, 11, 0x8000, " -32768" },
        { 2, 16, 0xBEEF, " beef" },
        { 4, 16, 0x12AB, " 000012ab" },
        { 4, 11, 0xFFFFFFFE, "          -2" },
        { 4, 10, 0xFFFFFFFF, "  4294967295" },
        { 4, 2, 0x80000001, " 10000000000000000000000000000001" },
    };
    for (const auto& c : cases) {
        // Width and radix are chosen before the dump begins, because the text is made from them as
        // the value arrives in dumpValue.
        memory.sizeInBytesSelected(c.size);
        memory.radixSelected(c.radix);
        memory.beginDump(0x200, 4, c.size, 1);
        memory.dumpValue(0x200, c.value);
        EXPECT_EQ(cellText(memory, 0x200), c.text) << c.size << " bytes, radix " << c.radix;
    }
}

// Ten bytes in eight columns make two rows. Rows count from the start of the dump and not from a
// multiple of 8, so they begin at 0x1ffc and 0x2004.
TEST_F(MemoryCells, ByteRowsHaveAnAsciiColumnWithFullStopsForUnprintables)
{
    MemoryWindow memory(nullptr, 1);
    EXPECT_EQ(headers(memory),
        (QStringList { "Address", "+0", "+1", "+2", "+3", "+4", "+5", "+6", "+7", "ASCII" }));
    memory.beginDump(0x1ffc, 4, 1, 10);
    // 0x07 and 0x00 turn into full stops in the ASCII column, while the blank 0x20 stays a blank
    // and 0xFF shows as its Latin-1 letter. The first eight bytes therefore read "A.z .B", then
    // that letter, then "0".
    const uint8_t bytes[] = { 0x41, 0x07, 0x7A, 0x20, 0x00, 0x42, 0xFF, 0x30, 0x31, 0x32 };
    for (uint32_t i = 0; i < 10; ++i)
        memory.dumpValue(0x1ffc + i, bytes[i]);
    ASSERT_EQ(memory.grid()->topLevelItemCount(), 2);
    QTreeWidgetItem* first = memory.grid()->topLevelItem(0);
    EXPECT_EQ(first->text(0), "0x1ffc");
    EXPECT_EQ(first->text(9), "A.z .B\u00ff0");
    QTreeWidgetItem* last = memory.grid()->topLevelItem(1);
    EXPECT_EQ(last->text(0), "0x2004");
    EXPECT_EQ(last->text(1), " 31");
    // The dump ends inside this row. Cells past the end stay empty, and the ASCII text is only as
    // long as the two bytes that are there.
    EXPECT_EQ(last->text(3), "");
    EXPECT_EQ(last->text(9), "12");
}

// The offsets in the headers are bytes in hex, so eight columns of two bytes run from +0 to +e.
// The ASCII column exists at byte width and is gone at this one.
TEST_F(MemoryCells, WordColumnsAreHeadedByTheirByteOffsetsWithoutAscii)
{
    MemoryWindow memory(nullptr, 1);
    memory.sizeInBytesSelected(2);
    EXPECT_EQ(headers(memory),
        (QStringList { "Address", "+0", "+2", "+4", "+6", "+8", "+a", "+c", "+e" }));
    // The answer takes the place of the question for a number: it is given the present count and
    // returns the wanted one.
    memory.setColumnCountAnswer([](int offered) {
        EXPECT_EQ(offered, 8);
        return 3;
    });
    memory.setNumColumnsClicked();
    memory.setColumnCountAnswer({});
    EXPECT_EQ(headers(memory), (QStringList { "Address", "+0", "+2", "+4" }));
    // Out of the range 1 to 64 nothing changes.
    for (int asked : { 0, 65, -1 }) {
        memory.setColumnCountAnswer([asked](int) { return asked; });
        memory.setNumColumnsClicked();
        EXPECT_EQ(memory.columnCount(), 3) << asked;
    }
    memory.setColumnCountAnswer({});
}

TEST_F(MemoryCells, OnlyCellsThatChangedSinceTheyWereShownAreRed)
{
    MemoryWindow memory(nullptr, 1);
    // Dumps the same four bytes at 0x200 except for the third, so 0x202 is the one cell that can
    // differ between two calls.
    const auto show = [&memory](uint8_t third) {
        memory.beginDump(0x200, 4, 1, 4);
        const uint8_t bytes[] = { 1, 2, third, 4 };
        for (uint32_t i = 0; i < 4; ++i)
            memory.dumpValue(0x200 + i, bytes[i]);
    };
    // The first dump has nothing to be compared with, so no cell may be red.
    show(3);
    for (uint32_t a = 0x200; a < 0x204; ++a)
        EXPECT_FALSE(cellRed(memory, a));
    show(9);
    for (uint32_t a = 0x200; a < 0x204; ++a)
        EXPECT_EQ(cellRed(memory, a), a == 0x202) << a;
    // Red refers to the dump just before: 9 after 9 clears the mark, although the value still
    // differs from the first one.
    show(9);
    EXPECT_FALSE(cellRed(memory, 0x202));
    // A new width forgets the values shown, so nothing is red after it.
    show(5);
    // The width is the same as before, yet choosing it drops the remembered values. Without that
    // the step from 5 to 6 would turn the cell red.
    memory.sizeInBytesSelected(1);
    show(6);
    EXPECT_FALSE(cellRed(memory, 0x202));
}

// Saves one window's choices and loads them into another one with a different number, then loads
// values that are out of range and expects the earlier ones to stay.
TEST_F(MemoryCells, TheSessionKeepsTheStretchAndChoicesAndIgnoresWhatTheGridCannotShow)
{
    MemoryWindow memory(nullptr, 1);
    // The address is kept as the text that was typed and not as a number, so an expression such as
    // &total can be evaluated afresh after loading.
    memory.setAddressText("&total");
    memory.setSizeText("16");
    memory.sizeInBytesSelected(2);
    memory.radixSelected(11);
    memory.setAutoEvaluate(1);
    QDomDocument document;
    QDomElement element = document.createElement("Memory1");
    document.appendChild(element);
    // The window adds a child of its own beneath the element it is given. The name of the outer
    // element is the caller's affair: window 2 reads from Memory1 below without trouble.
    memory.saveSession(document, element);
    const QDomElement saved = element.firstChildElement();
    EXPECT_EQ(saved.tagName(), "MemoryWindow");
    EXPECT_EQ(saved.attribute("addressText"), "&total");
    EXPECT_EQ(saved.attribute("numColumns"), "8");

    MemoryWindow restored(nullptr, 2);
    restored.loadSession(document, element);
    EXPECT_EQ(restored.addressText(), "&total");
    EXPECT_EQ(restored.sizeText(), "16");
    EXPECT_EQ(restored.valueSize(), 2);
    EXPECT_EQ(restored.radixCode(), 11);
    EXPECT_EQ(restored.autoEvaluate(), 1);
    // The commands stand in a fixed order that these indexes rely on: the fourth radix command is
    // signed decimal, the second width command is two bytes.
    EXPECT_TRUE(restored.radixCommands().at(3)->isChecked());
    EXPECT_TRUE(restored.widthCommands().at(1)->isChecked());
    // Six places are what the longest signed value of two bytes needs, -32768.
    EXPECT_EQ(restored.cellWidth(), 6);

    QDomElement odd = document.createElement("Memory2");
    QDomElement values = document.createElement("MemoryWindow");
    // No value is 3 bytes wide, 7 is not a radix of the window and 1000 columns are beyond the
    // limit of 64. Bad values are passed over, so width 2, radix 11 and 8 columns remain.
    values.setAttribute("dataSize", "3");
    values.setAttribute("radix", "7");
    values.setAttribute("numColumns", "1000");
    odd.appendChild(values);
    restored.loadSession(document, odd);
    EXPECT_EQ(restored.valueSize(), 2);
    EXPECT_EQ(restored.radixCode(), 11);
    EXPECT_EQ(restored.columnCount(), 8);
}

// On the simulator's memory, connected but not debugging.
class MemoryOnTarget : public TargetWindowFixture {
protected:
    // The window is given a size and shown because the edits below click at real cell positions.
    // The 64 bytes from 0x200 hold their own offsets, so a cell's expected value can be read off
    // its address.
    MemoryOnTarget()
    {
        window().connectTargetInterface(&sim, true);
        memory = std::make_unique<MemoryWindow>(&window(), 3);
        memory->resize(600, 400);
        memory->show();
        ram = sim.dataMemoryInterface();
        for (uint32_t i = 0; i < 64; ++i)
            ram->writeUint8(0x200 + i, uint8_t(i));
    }
    // The memory window is destroyed while the target is still connected, and the target is
    // disconnected before sim goes with the other members.
    ~MemoryOnTarget() override
    {
        memory.reset();
        window().connectTargetInterface(nullptr, true);
    }
    CountingSimulator sim;
    std::unique_ptr<MemoryWindow> memory;
    TargetMemoryInterface* ram = nullptr;
};

// A stretch of 4096 bytes is shown without asking and 4097 is the first size that asks. A refused
// or unmapped request must leave the earlier address and size as they were.
TEST_F(MemoryOnTarget, LargeStretchesAskFirstAndUnmappedAddressesAreRefused)
{
    memory->locate("0x200", "4096");
    EXPECT_TRUE(questions.isEmpty()) << questions.join('\n').toStdString();
    EXPECT_EQ(memory->shownSize(), 4096u);
    EXPECT_EQ(cellText(*memory, 0x205), " 05");

    // Supplies the reply to the next question. After No the window still shows 0x200, so the new
    // address must not be taken over before the answer is known.
    answers = { QMessageBox::No };
    memory->locate("0x300", "4097");
    EXPECT_EQ(questions,
        QStringList { "Memory 3: Size to display is big - are you sure you want to do this?" });
    EXPECT_EQ(memory->shownAddress(), 0x200u);
    EXPECT_EQ(memory->shownSize(), 4096u);
    questions.clear();
    answers = { QMessageBox::Yes };
    memory->locate("0x300", "4097");
    EXPECT_EQ(memory->shownSize(), 4097u);

    questions.clear();
    memory->locate("0x7fffffff", "16");
    EXPECT_EQ(questions, QStringList { "Memory 3: Address not in a valid memory range" });
    EXPECT_EQ(memory->shownAddress(), 0x300u);
    // An expression with an error counts as 0.
    questions.clear();
    memory->locate("0x200 +", "8");
    EXPECT_EQ(memory->shownAddress(), 0u);
}

TEST_F(MemoryOnTarget, EditsWriteTheWindowsWidthInItsRadixAndBadTextWritesNothing)
{
    memory->sizeInBytesSelected(2);
    memory->locate("0x200", "16");
    // Edits a cell as a user would: click, double-click to open the editor, type over the old text
    // and press Return. An ASSERT that fails in here only leaves the lambda, and the test goes on
    // after the call.
    const auto edit = [this](uint32_t address, const QString& text) {
        const auto cell = memory->cellOf(address);
        ASSERT_TRUE(cell.first);
        const QRect rect = memory->grid()->visualItemRect(cell.first);
        // The row's rectangle gives the height, and the header gives the left edge of the column;
        // 4 pixels further right is inside the cell.
        const int x = memory->grid()->header()->sectionViewportPosition(cell.second) + 4;
        const QPoint at(x, rect.center().y());
        QTest::mouseClick(memory->grid()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(memory->grid()->viewport(), Qt::LeftButton, {}, at);
        auto* editor = memory->grid()->viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor commits, then the window writes the value.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    // The +2 cell of the row at 0x0200.
    edit(0x202, "beef");
    EXPECT_EQ(ram->readUint16(0x202), 0xBEEF);
    // The bytes on both sides keep their values, which shows that exactly two bytes were written.
    EXPECT_EQ(ram->readUint8(0x201), 0x01);
    EXPECT_EQ(ram->readUint8(0x204), 0x04);
    EXPECT_EQ(cellText(*memory, 0x202), " beef");
    EXPECT_TRUE(cellRed(*memory, 0x202));
    // In hex at two bytes "xyz" has no valid digit, "" has no digit at all, 10000 needs a 17th bit
    // and -1 has a sign. The cell must go back to 0504, the little-endian reading of the bytes 04
    // and 05.
    for (const char* bad : { "xyz", "", "10000", "-1" }) {
        edit(0x204, QString::fromLatin1(bad));
        EXPECT_EQ(ram->readUint16(0x204), 0x0504) << bad;
        EXPECT_EQ(cellText(*memory, 0x204), " 0504") << bad;
    }
    memory->radixSelected(11);
    edit(0x206, "-2");
    // The signed radix accepts a minus sign, and -2 is stored in two bytes as 0xFFFE.
    EXPECT_EQ(ram->readUint16(0x206), 0xFFFE);
    memory->radixSelected(2);
    edit(0x208, "101");
    EXPECT_EQ(ram->readUint16(0x208), 5);
}

// Also covers the ways other parts of the IDE send a stretch to the window, and what is left of it
// once the target is gone. The steps build on each other, so their order matters.
TEST_F(MemoryOnTarget, MovesStepTheStretchAndAccessByWidthAlignsItsStart)
{
    memory->sizeInBytesSelected(2);
    memory->locate("0x200", "64");
    // A small jump is one row, 8 columns of 2 bytes, so 0x200 becomes 0x210. A big jump is the
    // whole stretch of 64 bytes, so going up from there gives 0x210 - 0x40 = 0x1d0.
    memory->buttonSmallJumpDownPressed();
    EXPECT_EQ(memory->shownAddress(), 0x210u);
    memory->buttonBigJumpUpPressed();
    EXPECT_EQ(memory->shownAddress(), 0x1d0u);
    // Moves change what is shown but not the typed address, so evaluating the text again leads
    // back to the start.
    EXPECT_EQ(memory->addressText(), "0x200");
    for (VindleAction* move : memory->moveCommands())
        EXPECT_TRUE(move->isEnabled());

    memory->sizeInBytesSelected(4);
    memory->accessByWidthCommand()->setChecked(true);
    // With access by width the start is rounded down to a multiple of the width: 0x202 becomes
    // 0x200 at four bytes. The bytes 00 01 02 03 then read as 03020100.
    memory->locate("0x202", "8");
    EXPECT_EQ(memory->grid()->topLevelItem(0)->text(0), "0x0200");
    EXPECT_EQ(cellText(*memory, 0x200), " 03020100");
    EXPECT_EQ(cellText(*memory, 0x204), " 07060504");

    // The memory-map editor's ranges reach the current memory window.
    MemoryWindow::setCurrent(memory.get());
    // Unlike a move, this also rewrites the address and size texts: the address in hex, the size
    // in decimal.
    window().showMemory(0x220, 32);
    EXPECT_EQ(memory->addressText(), "0x220");
    EXPECT_EQ(memory->sizeText(), "32");
    EXPECT_EQ(memory->shownAddress(), 0x220u);
    EXPECT_EQ(memory->grid()->topLevelItem(0)->text(0), "0x0220");
    // So do the variable views' and the editor's.
    ASSERT_TRUE(variableMemoryLocator());
    // The locator evaluates the expression, 0x200 + 8 = 0x208, and returns the window that took
    // it. 0x208 is already a multiple of four, so rounding does not change it.
    EXPECT_EQ(variableMemoryLocator()->locateMemory("0x200 + 8", "8"), memory.get());
    EXPECT_EQ(memory->shownAddress(), 0x208u);
    EXPECT_EQ(memory->shownSize(), 8u);

    // Without a target the grid empties and the moves are off.
    memory->prepareMenu();
    for (QAction* command : memory->fileCommands())
        EXPECT_TRUE(command->isEnabled());
    window().connectTargetInterface(nullptr, true);
    memory->updateDisplay();
    EXPECT_EQ(memory->grid()->topLevelItemCount(), 0);
    for (VindleAction* move : memory->moveCommands())
        EXPECT_FALSE(move->isEnabled());
    memory->prepareMenu();
    for (QAction* command : memory->fileCommands())
        EXPECT_FALSE(command->isEnabled());
}

} // namespace
