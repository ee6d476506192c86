#include "BinaryEditTestSupport.h"

#include "ide/editors/binary/BinaryEditDialogs.h"
#include "ide/widgets/DialogHooks.h"
#include "testsupport/Oracles.h"

#include <QClipboard>
#include <QComboBox>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// Edits a copy of a file of zero bytes and compares the saved result with xxd and cmp.
class BinaryEditEditingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BinaryEdit::setInsertMode(false);
        name = dir.filePath(QStringLiteral("zeros.bin"));
        writeBytes(name, QByteArray(32, '\0'));
    }
    void TearDown() override
    {
        setModalDialogRunner({});
        FileBinaryEdit::setWritableCheck({});
        BinaryEdit::setInsertMode(false);
    }
    // The saved file as xxd shows it.
    QString saved(BinaryEdit& editor)
    {
        if (!editor.save())
            return QStringLiteral("<not saved>");
        return xxdPlain(name);
    }
    QString zerosWith(int at, const QString& hex, int total = 32)
    {
        QString text = QString(total * 2, QLatin1Char('0'));
        text.replace(at * 2, hex.size(), hex);
        return text.left(total * 2);
    }
    QTemporaryDir dir;
    QString name;
};

TEST_F(BinaryEditEditingTest, OverwriteDigitsMakeOneByteAndUndoTakesTwoSteps)
{
    ORV_REQUIRE_PROGRAM("xxd");
    ORV_REQUIRE_PROGRAM("cmp");
    const QString original = dir.filePath(QStringLiteral("original.bin"));
    writeBytes(original, QByteArray(32, '\0'));
    auto editor = openEditor(name);
    editor->findAddress(3);
    QTest::keyClicks(editor.get(), QStringLiteral("41"));
    EXPECT_EQ(editor->caretAddress(), 4u);
    EXPECT_TRUE(editor->highNibble());
    EXPECT_EQ(editor->undoIndex(), 1);
    editor->undo();
    editor->undo();
    ASSERT_TRUE(editor->save());
    EXPECT_TRUE(cmpEqual(name, original));
    editor->findAddress(3);
    QTest::keyClicks(editor.get(), QStringLiteral("41"));
    EXPECT_EQ(saved(*editor), zerosWith(3, QStringLiteral("41")));
}

TEST_F(BinaryEditEditingTest, InsertModeDigitsInsertOneByte)
{
    ORV_REQUIRE_PROGRAM("xxd");
    auto editor = openEditor(name);
    editor->findAddress(2);
    QTest::keyClick(editor.get(), Qt::Key_Insert);
    ASSERT_TRUE(BinaryEdit::insertMode());
    QTest::keyClicks(editor.get(), QStringLiteral("aB"));
    EXPECT_EQ(saved(*editor), zerosWith(2, QStringLiteral("ab"), 33));
    // Fixed size: insert mode overwrites.
    editor->toggleExtendFile();
    editor->findAddress(0);
    QTest::keyClicks(editor.get(), QStringLiteral("7F"));
    EXPECT_EQ(saved(*editor), QStringLiteral("7f00ab") + QString(60, QLatin1Char('0')));
}

TEST_F(BinaryEditEditingTest, CharacterColumnTypesBytesAndGrowsPastTheEnd)
{
    ORV_REQUIRE_PROGRAM("xxd");
    auto editor = openEditor(name);
    editor->toggleTextHex();
    editor->documentEnd();
    QTest::keyClicks(editor.get(), QStringLiteral("A"));
    EXPECT_EQ(editor->caretAddress(), 32u);
    EXPECT_EQ(saved(*editor), zerosWith(31, QStringLiteral("4100"), 33));
    QTest::keyClick(editor.get(), Qt::Key_G);
    EXPECT_EQ(saved(*editor), zerosWith(31, QStringLiteral("416700"), 34));
}

TEST_F(BinaryEditEditingTest, DeletingInFixedAndExtendMode)
{
    ORV_REQUIRE_PROGRAM("xxd");
    writeBytes(name, QByteArray("\x00\x01\x02\x03\x04\x05\x06\x07", 8));
    auto editor = openEditor(name);
    editor->toggleExtendFile();
    editor->findAddress(5);
    editor->del();
    EXPECT_EQ(editor->caretAddress(), 6u);
    EXPECT_EQ(saved(*editor), QStringLiteral("0001020304000607"));
    editor->toggleExtendFile();
    editor->findAddress(5);
    editor->del();
    EXPECT_EQ(editor->caretAddress(), 5u);
    EXPECT_EQ(saved(*editor), QStringLiteral("00010203040607"));
    editor->findAddress(0);
    QSignalSpy finished(editor.get(), &BinaryEdit::finished);
    editor->deleteBack();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(editor->undoIndex(), -1);
    editor->findAddress(2);
    editor->deleteBack();
    EXPECT_EQ(editor->caretAddress(), 1u);
    editor->undo();
    EXPECT_EQ(saved(*editor), QStringLiteral("00010203040607"));
}

TEST_F(BinaryEditEditingTest, UndoOfDeletingTheOnlyByteRestoresExactlyThatByte)
{
    ORV_REQUIRE_PROGRAM("xxd");
    writeBytes(name, QByteArray("\x5A"));
    auto editor = openEditor(name);
    ASSERT_FALSE(editor->data()->isFixedSize());
    editor->del();
    EXPECT_EQ(editor->data()->size(), 0u);
    editor->undo();
    EXPECT_EQ(editor->data()->size(), 1u);
    EXPECT_EQ(saved(*editor), QStringLiteral("5a"));
}

TEST_F(BinaryEditEditingTest, PastedBytesInTheChosenFormatTakeOneUndoEach)
{
    ORV_REQUIRE_PROGRAM("xxd");
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("text/plain"), "ignored");
    mime->setData(QStringLiteral("application/x-bytes"), QByteArray("\xC0\x01\xFE", 3));
    QApplication::clipboard()->setMimeData(mime);
    QStringList offered;
    setModalDialogRunner([&](QDialog* dialog) {
        auto* paste = qobject_cast<BinaryEditPasteDialog*>(dialog);
        if (!paste)
            return int(QDialog::Rejected);
        for (int i = 0; i < paste->comboBox()->count(); ++i)
            offered << paste->comboBox()->itemText(i);
        paste->comboBox()->setCurrentText(QStringLiteral("application/x-bytes"));
        dialog->findChild<QPushButton*>(QStringLiteral("OK"))->click();
        return dialog->result();
    });
    auto editor = openEditor(name);
    editor->findAddress(4);
    QTest::keyClick(editor.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(offered.contains(QStringLiteral("application/x-bytes")));
    EXPECT_EQ(editor->caretAddress(), 7u);
    EXPECT_EQ(editor->undoIndex(), 2);
    EXPECT_EQ(saved(*editor), zerosWith(4, QStringLiteral("c001fe"), 35));
    QTest::keyClick(editor.get(), Qt::Key_Insert, Qt::ShiftModifier);
    editor->undo();
    editor->undo();
    editor->undo();
    EXPECT_EQ(saved(*editor), zerosWith(4, QStringLiteral("c001fe"), 35));
    // A dialog closed without a choice pastes nothing.
    setModalDialogRunner([](QDialog*) { return int(QDialog::Rejected); });
    editor->paste();
    EXPECT_EQ(editor->data()->size(), 35u);
}

TEST_F(BinaryEditEditingTest, SelectAllGrowsByOneByteInExtendMode)
{
    auto editor = openEditor(name);
    editor->selectAll();
    EXPECT_EQ(editor->data()->size(), 33u);
    EXPECT_EQ(editor->anchorAddress(), 0u);
    EXPECT_EQ(editor->caretAddress(), 32u);
    editor->toggleExtendFile();
    editor->selectAll();
    EXPECT_EQ(editor->data()->size(), 33u);
    EXPECT_EQ(editor->caretAddress(), 32u);
}

TEST_F(BinaryEditEditingTest, FileThatMayNotBeWrittenOpensReadOnlyAndTypingChangesNothing)
{
    FileBinaryEdit::setWritableCheck([](const Path&) { return false; });
    auto editor = openEditor(name);
    EXPECT_TRUE(editor->isReadOnly());
    EXPECT_TRUE(editor->data()->isFixedSize());
    QTest::keyClicks(editor.get(), QStringLiteral("4f"));
    editor->del();
    editor->documentEnd();
    editor->wordRight();
    editor->toggleExtendFile();
    EXPECT_TRUE(editor->data()->isFixedSize());
    EXPECT_EQ(editor->data()->size(), 32u);
    EXPECT_FALSE(editor->isModified());
    EXPECT_EQ(readBytes(name), QByteArray(32, '\0'));
}

TEST_F(BinaryEditEditingTest, BookmarksWrapAndNeverGrowTheData)
{
    auto editor = openEditor(name);
    editor->bookmarkNext();
    EXPECT_EQ(editor->caretAddress(), 0u);
    for (const std::uint32_t at : { 20u, 4u, 12u }) {
        editor->findAddress(at);
        editor->bookmarkToggle();
    }
    editor->bookmarkNext();
    EXPECT_EQ(editor->caretAddress(), 20u);
    editor->bookmarkFirst();
    EXPECT_EQ(editor->caretAddress(), 4u);
    editor->bookmarkLast();
    EXPECT_EQ(editor->caretAddress(), 20u);
    editor->bookmarkPrev();
    EXPECT_EQ(editor->caretAddress(), 12u);
    editor->findAddress(20);
    editor->bookmarkNext();
    EXPECT_EQ(editor->caretAddress(), 4u);
    editor->bookmarkToggle();
    EXPECT_EQ(editor->bookmarks().size(), 2u);
    EXPECT_EQ(editor->data()->size(), 32u);
}

} // namespace
