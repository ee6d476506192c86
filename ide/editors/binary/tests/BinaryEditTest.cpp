/*
 * Checks the binary editor as a widget: the text it draws for each line, caret movement,
 * scrolling, mouse hits, the context menu, and loading and saving. Most tests write a file of
 * known bytes, open a shown editor on it, run a slot or send an event, and compare caret, size,
 * signals and undo actions. Moving past the end can lengthen the data unless the size is fixed, so
 * many expectations depend on that mode. Insert mode, the dialog runner and the writable check are
 * global state that the main fixture resets around each test.
 */
#include "BinaryEditTestSupport.h"

#include "ide/editors/binary/BinaryEditHooks.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleMessageBox.h"
#include "testsupport/Oracles.h"

#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>

#include <sys/stat.h>

namespace {

class BinaryEditTest : public ::testing::Test {
protected:
    // Insert mode is static, so a value left behind by one test would carry over into the next.
    void SetUp() override { BinaryEdit::setInsertMode(false); }
    void TearDown() override
    {
        setModalDialogRunner({});
        FileBinaryEdit::setWritableCheck({});
    }
    QString file(const QString& name) const { return dir.filePath(name); }
    // Writes a file where byte i holds i * 7 modulo 256, for instance 3 at address 37 because 259
    // - 256 = 3. As 7 is odd, 256 bytes in a row all differ, so a line drawn from the wrong offset
    // shows. The name depends on the size alone, so a second call with the same size overwrites
    // the same file.
    QString fixture(int bytes)
    {
        QByteArray data(bytes, 0);
        for (int i = 0; i < bytes; ++i)
            data[i] = char(i * 7);
        const QString name = file(QStringLiteral("bytes%1.bin").arg(bytes));
        writeBytes(name, data);
        return name;
    }
    QTemporaryDir dir;
};

// Uses xxd as an independent reference for the hex column, so the expected digits do not come from
// the editor's own formatting.
TEST_F(BinaryEditTest, HexColumnMatchesXxdAndCharactersShowControlsAsQuestionMarks)
{
    ORV_REQUIRE_PROGRAM("xxd");
    const QString name = QStringLiteral(ORV_TEST_DATA "/random.bin");
    auto editor = openEditor(name);
    const QStringList dump = QString::fromLatin1(
        runTool(QStringLiteral("xxd"),
            { QStringLiteral("-u"), QStringLiteral("-g1"), QStringLiteral("-c16"), name }))
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QByteArray bytes = readBytes(name);
    // The division rounds up because a partly filled last line still takes a row: 40 bytes give 55
    // / 16 = 3 lines.
    ASSERT_EQ(dump.size(), (bytes.size() + 15) / 16);
    for (int line = 0; line < dump.size(); ++line) {
        const BinaryEdit::LineTexts texts = editor->lineTexts(std::uint32_t(line * 16));
        EXPECT_EQ(
            texts.address, QStringLiteral("%1").arg(line * 16, 4, 16, QLatin1Char('0')).toUpper());
        // An xxd line starts with eight address digits, a colon and a space, so the bytes begin at
        // column 10. Sixteen pairs with single spaces between them take 16 * 3 - 1 = 47
        // characters; trimming removes the padding of a short last line.
        EXPECT_EQ(texts.hex.trimmed(), dump[line].mid(10, 47).trimmed()) << "line " << line;
        for (int c = 0; c < 16 && line * 16 + c < bytes.size(); ++c) {
            const int value = static_cast<unsigned char>(bytes[line * 16 + c]);
            // Only values below 0x20 turn into question marks; the others show the Latin-1
            // character of the same number, 0x7F to 0x9F included.
            const QChar expected = value < 0x20 ? QChar(u'?') : QChar(char16_t(value));
            EXPECT_EQ(texts.characters[c], expected) << "byte " << line * 16 + c;
        }
    }
    // Line 1 holds 0x00 to 0x0F; line 2 crosses from 0x78 into Latin-1.
    EXPECT_EQ(editor->lineTexts(16).characters, QString(16, QLatin1Char('?')));
    // The line starts at 0x78, so index 8 is 0x80, the first value beyond ASCII.
    EXPECT_EQ(editor->lineTexts(32).characters.mid(8, 2), QStringLiteral("\u0080\u0081"));
    // A line that starts at the size still shows its address; one past it shows blanks.
    const std::uint32_t size = std::uint32_t(bytes.size());
    // Rounds the size up to a line start: 40 gives 48, while 32 stays 32. Only in the second case
    // does a line begin exactly at the size.
    const std::uint32_t atEnd = (size + 15) / 16 * 16;
    if (atEnd == size) {
        EXPECT_EQ(editor->lineTexts(size).address,
            QString::number(size, 16).toUpper().rightJustified(4, u'0'));
    }
    EXPECT_EQ(editor->lineTexts(atEnd + 16).address, QStringLiteral("        "));
    EXPECT_EQ(editor->lineTexts(atEnd + 16).hex, QString(48, QLatin1Char(' ')));
    EXPECT_EQ(editor->lineTexts(atEnd + 16).characters, QString(16, QLatin1Char(' ')));
}

// Covers the boundary with a size that is surely a multiple of 16, which the reference file above
// need not have.
TEST_F(BinaryEditTest, LineStartingAtTheSizeShowsItsAddress)
{
    auto editor = openEditor(fixture(32));
    EXPECT_EQ(editor->lineTexts(32).address, QStringLiteral("0020"));
    EXPECT_EQ(editor->lineTexts(48).address, QStringLiteral("        "));
}

// One row holds a starting state, the slot to run and the state expected afterwards. The caret
// consists of an address and a nibble, where high means the first of the byte's two digits.
struct NavigationCase {
    const char* name;
    int bytes;
    bool fixed;
    std::uint32_t caret;
    bool high;
    const char* slot;
    std::uint32_t caretAfter;
    bool highAfter;
    std::uint32_t sizeAfter;
    int finishedSignals;
    int undoActions;
};

class BinaryEditNavigation : public BinaryEditTest,
                             public ::testing::WithParamInterface<NavigationCase> { };

TEST_P(BinaryEditNavigation, MovesAsTheTableSays)
{
    const NavigationCase& c = GetParam();
    auto editor = openEditor(fixture(c.bytes), 4);
    ASSERT_EQ(editor->visibleLines(), 4);
    // Toggles only when the mode differs from the row, since the command flips the mode and cannot
    // set it.
    if (c.fixed != editor->data()->isFixedSize())
        editor->toggleExtendFile();
    editor->findAddress(c.caret);
    // findAddress leaves the caret on the high nibble, and one step right reaches the low nibble
    // of the same byte.
    if (!c.high)
        editor->charRight();
    ASSERT_EQ(editor->caretAddress(), c.caret);
    ASSERT_EQ(editor->highNibble(), c.high);
    // The spy is created after the preparation, so the signals from findAddress and charRight are
    // not counted.
    QSignalSpy finished(editor.get(), &BinaryEdit::finished);
    // The slot is looked up by name at run time, so a misspelt name in the table compiles and
    // shows up only as a wrong result.
    QMetaObject::invokeMethod(editor.get(), c.slot, Qt::DirectConnection);
    EXPECT_EQ(editor->caretAddress(), c.caretAfter);
    EXPECT_EQ(editor->highNibble(), c.highAfter);
    EXPECT_EQ(editor->data()->size(), c.sizeAfter);
    EXPECT_EQ(finished.count(), c.finishedSignals);
    EXPECT_EQ(int(editor->undoActions().size()), c.undoActions);
}

// A page is the 4 visible lines, 64 bytes: pageUp goes from 100 to 36 but stays at 60. A word is 4
// bytes and a sector 256. Growth stops at the byte the caret needs, so wordRight from 38 reaches
// 42 and makes the size 43, with one undo action. A finished signal does not mean the caret moved:
// pageUp at 60 sends one, while sectorDown moves without any.
INSTANTIATE_TEST_SUITE_P(Table, BinaryEditNavigation,
    ::testing::Values(
        NavigationCase { "charLeftOnByteZero", 40, false, 0, true, "charLeft", 0, true, 40, 0, 0 },
        NavigationCase { "charLeftLowNibble", 40, false, 5, false, "charLeft", 5, true, 40, 1, 0 },
        NavigationCase { "charLeftHighNibble", 40, false, 5, true, "charLeft", 4, false, 40, 1, 0 },
        NavigationCase {
            "charRightOnLastLow", 40, false, 39, false, "charRight", 39, false, 40, 0, 0 },
        NavigationCase {
            "charRightExtendGrows", 40, false, 39, true, "charRightExtend", 40, true, 41, 1, 1 },
        NavigationCase { "pageUpTooFewBytes", 200, false, 60, true, "pageUp", 60, true, 200, 1, 0 },
        NavigationCase { "pageUp", 200, false, 100, true, "pageUp", 36, true, 200, 1, 0 },
        NavigationCase { "wordLeftTooFew", 40, false, 3, true, "wordLeft", 3, true, 40, 1, 0 },
        NavigationCase {
            "sectorUpTooFew", 400, false, 255, true, "sectorUp", 255, true, 400, 0, 0 },
        NavigationCase { "lineEndFixed", 40, true, 33, true, "lineEnd", 39, false, 40, 1, 0 },
        NavigationCase { "lineEndExtend", 40, false, 33, true, "lineEnd", 47, false, 48, 1, 1 },
        NavigationCase {
            "documentEndFixed", 200, true, 3, true, "documentEnd", 199, false, 200, 1, 0 },
        NavigationCase { "lineDownAtEnd", 40, false, 30, true, "lineDown", 30, true, 40, 1, 0 },
        NavigationCase { "lineUpAtTop", 40, false, 5, true, "lineUp", 5, true, 40, 1, 0 },
        NavigationCase {
            "sectorDownExtend", 40, false, 0, true, "sectorDown", 256, true, 257, 0, 1 },
        NavigationCase { "wordRightExtend", 40, false, 38, true, "wordRight", 42, true, 43, 1, 1 }),
    [](const ::testing::TestParamInfo<NavigationCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(BinaryEditTest, FixedSizeEndPutsTheLastLineAtTheBottom)
{
    auto editor = openEditor(fixture(200), 4);
    editor->toggleExtendFile();
    ASSERT_TRUE(editor->data()->isFixedSize());
    editor->documentEnd();
    EXPECT_EQ(editor->caretAddress(), 199u);
    // The last of 200 bytes is in the line that starts at 192; with four lines visible, the top
    // one starts three lines earlier, at 144. The scroll bar counts lines, so it stands at 9.
    EXPECT_EQ(editor->topAddress(), 192u - 3 * 16);
    EXPECT_EQ(editor->verticalScrollBar()->value(), int(editor->topAddress() / 16));
}

// The caret needs a byte to stand on, so the first move creates one. That growth is no edit by the
// user and leaves nothing to undo.
TEST_F(BinaryEditTest, EmptyDocumentGrowsOneByteWithoutUndoOnTheFirstMove)
{
    auto editor = openEditor(QString());
    ASSERT_EQ(editor->data()->size(), 0u);
    editor->lineStart();
    EXPECT_EQ(editor->data()->size(), 1u);
    EXPECT_TRUE(editor->undoActions().empty());
}

TEST_F(BinaryEditTest, WheelAndScrollKeys)
{
    auto editor = openEditor(fixture(800), 4);
    editor->setTopLine(10);
    // Builds a wheel event with an angle delta only; 120 is one notch of an ordinary wheel and
    // scrolls three lines, so the top goes from 10 to 7 and, two notches back, to 13.
    auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(100, 20), editor->mapToGlobal(QPointF(100, 20)), QPoint(),
            QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(editor.get(), &event);
    };
    wheel(120);
    EXPECT_EQ(editor->topAddress(), 7u * 16);
    wheel(-120);
    wheel(-120);
    EXPECT_EQ(editor->topAddress(), 13u * 16);
    editor->setTopLine(0);
    QTest::keyClick(editor.get(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(editor->topAddress(), 0u);
    editor->setTopLine(50);
    QTest::keyClick(editor.get(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(editor->topAddress(), 51u * 16) << "scrolling down goes past the end";
    EXPECT_EQ(editor->caretAddress(), 0u);
}

TEST_F(BinaryEditTest, KeysRunTheirSlotsAndEveryKeyReportsFinished)
{
    auto editor = openEditor(fixture(100));
    QSignalSpy finished(editor.get(), &BinaryEdit::finished);
    QTest::keyClick(editor.get(), Qt::Key_End);
    EXPECT_EQ(editor->caretAddress(), 15u);
    // Shift keeps the anchor where the caret stood, at 15, while the caret goes to the end. The
    // plain Ctrl+Home after it brings both to 0, which ends the selection.
    QTest::keyClick(editor.get(), Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor->caretAddress(), 99u);
    EXPECT_EQ(editor->anchorAddress(), 15u);
    QTest::keyClick(editor.get(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(editor->caretAddress(), 0u);
    EXPECT_EQ(editor->anchorAddress(), 0u);
    EXPECT_GE(finished.count(), 3);
    // Pins the number of key bindings, so adding or removing one has to be reflected here.
    EXPECT_EQ(editor->keyTable().size(), 35);
}

TEST_F(BinaryEditTest, ClickLandsOnTheByteDrawnThere)
{
    auto editor = openEditor(fixture(100));
    const int w = editor->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const int lh = editor->fontMetrics().height();
    const QPoint origin = editor->contentsRect().topLeft();
    // The second digit of byte 0x25 in the hex column, and byte 0x3A in the characters.
    QTest::mouseClick(editor.get(), Qt::LeftButton, Qt::NoModifier,
        origin + QPoint(editor->hexColumnX() + 3 * w * 5 + w + 1, 2 * lh + lh / 2));
    EXPECT_EQ(editor->caretAddress(), 0x25u);
    EXPECT_FALSE(editor->textColumn());
    QTest::mouseClick(editor.get(), Qt::LeftButton, Qt::ShiftModifier,
        origin + QPoint(editor->textColumnX() + w * 10 + w / 2, 3 * lh + 1));
    EXPECT_EQ(editor->caretAddress(), 0x3Au);
    EXPECT_EQ(editor->anchorAddress(), 0x25u);
    EXPECT_TRUE(editor->textColumn());
    std::uint32_t address = 0;
    // The top left corner is outside both byte columns, so no address may be reported for it.
    EXPECT_FALSE(editor->addressAt(origin + QPoint(2, 2), address));
}

TEST_F(BinaryEditTest, PositionTextAndCommands)
{
    auto editor = openEditor(fixture(40));
    editor->findAddress(0x10);
    EXPECT_EQ(editor->positionText(), QStringLiteral("At 0010"));
    EXPECT_TRUE(editor->isCommandEnabled(74));
    EXPECT_FALSE(editor->isCommandEnabled(10));
    EXPECT_EQ(editor->objectName(), QStringLiteral("$ide_binary_edit"));
    EXPECT_EQ(editor->extendFileAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
}

TEST_F(BinaryEditTest, ContextMenuOffersTheCommandsInOrder)
{
    QAction readOnly(QStringLiteral("Read Only"));
    QAction findCommand(QStringLiteral("Find"));
    // Supplies stand-alone actions by command name, so the menu can be built without a main
    // window; an unknown name gives null.
    setBinaryEditCommandLookup([&](const QString& name) -> QAction* {
        return name == QLatin1String("EditToggleReadOnly") ? &readOnly
            : name == QLatin1String("EditFind")            ? &findCommand
                                                           : nullptr;
    });
    QStringList entries;
    // Records the entries in place of showing the menu, which would wait for a click. A dash
    // stands for a separator and a star for a checked entry.
    setBinaryEditMenuRunner([&](QMenu* menu, const QPoint&) {
        for (QAction* action : menu->actions())
            entries << (action->isSeparator() ? QStringLiteral("-") : action->text())
                    + (action->isChecked() ? QStringLiteral("*") : QString());
    });
    auto editor = openEditor(fixture(40));
    QContextMenuEvent event(
        QContextMenuEvent::Mouse, QPoint(50, 10), editor->mapToGlobal(QPoint(50, 10)));
    QApplication::sendEvent(editor.get(), &event);
    // These two hooks refer to local variables and TearDown does not clear them, so they are reset
    // here, before the comparison.
    setBinaryEditCommandLookup({});
    setBinaryEditMenuRunner({});
    EXPECT_EQ(entries,
        QStringList({ "Read Only", "Toggle Extend File*", "-", "Find", "Toggle Text input mode" }));
}

// An empty file answers false like a failed load, yet it does replace the document: path, title,
// bytes, caret and undo list all change. The return value alone therefore cannot tell a caller
// whether the old content is still there.
TEST_F(BinaryEditTest, LoadOfAnEmptyFileAnswersFalseAndKeepsNoOldBytes)
{
    auto editor = openEditor(fixture(40));
    writeBytes(file("empty.bin"), QByteArray());
    editor->findAddress(20);
    EXPECT_FALSE(editor->load(Path(file("empty.bin"))));
    EXPECT_EQ(editor->path().toString(), file("empty.bin"));
    EXPECT_EQ(editor->data()->size(), 0u);
    EXPECT_EQ(editor->caretAddress(), 0u);
    EXPECT_TRUE(editor->undoActions().empty());
    EXPECT_FALSE(editor->isModified());
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("empty.bin"));
}

TEST_F(BinaryEditTest, LoadRefusesWhatIsNoRegularFileAndKeepsTheBytes)
{
    const QString name = fixture(40);
    auto editor = openEditor(name);
    const QString fifo = file("fifo");
    // Opening a FIFO for reading normally blocks until a writer appears, so the load has to turn
    // it down by its type and not try to read it.
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    EXPECT_FALSE(editor->load(Path(fifo)));
    EXPECT_FALSE(editor->load(Path(file("missing.bin"))));
    EXPECT_FALSE(editor->load(Path(dir.path())));
    EXPECT_EQ(editor->path().toString(), name);
    EXPECT_EQ(editor->data()->size(), 40u);
}

TEST_F(BinaryEditTest, SavingANewDocumentAsksForSaveAs)
{
    QStringList boxes;
    setModalDialogRunner([&](QDialog* dialog) {
        if (auto* box = qobject_cast<VindleMessageBox*>(dialog))
            boxes << dialog->objectName() + QLatin1Char('|') + box->text();
        return int(QDialog::Accepted);
    });
    auto editor = openEditor(QString());
    // Gives the document a name without creating a file, the state in which save refuses and
    // points to Save As.
    editor->setPath(Path(file("new.bin")));
    // Each digit fills one nibble, so the two keys together make the single byte 0x12.
    QTest::keyClicks(editor.get(), QStringLiteral("12"));
    EXPECT_FALSE(editor->save());
    EXPECT_EQ(
        boxes, QStringList { QStringLiteral("Save Warning|Can not save file!\nTry Save As.") });
    EXPECT_FALSE(QFile::exists(file("new.bin")));
    QSignalSpy saved(editor.get(), &BinaryEdit::saved);
    QSignalSpy renamed(editor.get(), &BinaryEdit::renamed);
    ASSERT_TRUE(editor->saveAs(Path(file("new.bin"))));
    EXPECT_EQ(readBytes(file("new.bin")), QByteArray("\x12"));
    EXPECT_EQ(saved.count(), 1);
    EXPECT_EQ(renamed.count(), 1);
    EXPECT_TRUE(editor->undoActions().empty());
    // Once saveAs has written the file, plain save works for the same document.
    EXPECT_TRUE(editor->save());
}

} // namespace

namespace {

// The editor keeps the caller's array and not a copy, so a byte changed from outside appears the
// next time a line is read. Such a change does not pass through the editor and so does not mark it
// modified.
TEST(BinaryEditMemory, FilledFromMemoryItSharesTheArray)
{
    auto editor = openEditor(QString());
    auto block = std::make_shared<QByteArray>(QByteArray("\x10\x20\x30", 3));
    QSignalSpy finished(editor.get(), &BinaryEdit::finished);
    editor->setData(block);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(editor->caretAddress(), 0u);
    EXPECT_EQ(editor->lineTexts(0).hex.left(9), QStringLiteral("10 20 30 "));
    (*block)[1] = char(0xAA);
    EXPECT_EQ(editor->lineTexts(0).hex.left(9), QStringLiteral("10 AA 30 "));
    EXPECT_FALSE(editor->isModified());
}

TEST(BinaryEditMemory, EditorCommandsAnswerTheirKeys)
{
    auto editor = openEditor(QString());
    editor->setData(std::make_shared<QByteArray>(64, '\0'));
    QTest::keyClick(editor.get(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(editor->textColumn());
    QTest::keyClick(editor.get(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(editor->data()->isFixedSize());
    // A sector down from 0 would reach 256; with the size fixed by the Ctrl+E before, the caret
    // stops at 63 and the data does not grow.
    QTest::keyClick(editor.get(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(editor->caretAddress(), 63u) << "a sector down in fixed size stops on the last byte";
}

} // namespace
