/*
 * Checks an editor that holds one path per line and has buttons to move or delete the line the
 * cursor is in. The tests fill the list, place the cursor, run a button's slot and compare either
 * the raw text or paths(). Moves go through the clipboard, so running these tests overwrites its
 * contents.
 */
#include "ide/widgets/QPathListEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

void placeCursor(QPathListEdit& list, int paragraph)
{
    QTextEdit* edit = list.editor();
    edit->setTextCursor(QTextCursor(edit->document()->findBlockByNumber(paragraph)));
}

QString text(const QPathListEdit& list)
{
    return list.editor()->toPlainText();
}

} // namespace

TEST(PathListEditTest, ButtonsMoveAndDeleteTheCursorsLine)
{
    using Slot = void (QPathListEdit::*)();
    struct Case {
        const char* name;
        Slot slot;
        int paragraph;
        const char* after;
    };
    // The text has no line break after the last path at first, but a move can add one. Moving up
    // from the first line keeps the order yet leaves an empty last line, while moving to the top
    // from there leaves the text as it was.
    const Case cases[] = {
        { "down", &QPathListEdit::moveDownClicked, 1, "a\nc\nb\n" },
        { "down from the last path", &QPathListEdit::moveDownClicked, 2, "a\nb\nc\n" },
        { "up", &QPathListEdit::moveUpClicked, 1, "b\na\nc\n" },
        { "up from the first", &QPathListEdit::moveUpClicked, 0, "a\nb\nc\n" },
        { "top from the last path", &QPathListEdit::moveTopClicked, 2, "c\na\nb\n" },
        { "top from the first", &QPathListEdit::moveTopClicked, 0, "a\nb\nc" },
        { "bottom", &QPathListEdit::moveBottomClicked, 0, "b\nc\na\n" },
        { "bottom from the last path", &QPathListEdit::moveBottomClicked, 2, "a\nb\nc" },
        { "delete", &QPathListEdit::deleteClicked, 1, "a\nc" },
        { "delete the last path", &QPathListEdit::deleteClicked, 2, "a\nb\n" },
    };
    for (const Case& c : cases) {
        QPathListEdit list;
        list.setPaths({ "a", "b", "c" });
        placeCursor(list, c.paragraph);
        (list.*c.slot)();
        // The raw text is compared because paths() skips empty lines and would hide that
        // difference.
        EXPECT_EQ(text(list), c.after) << c.name;
    }
}

TEST(PathListEditTest, AMovedLineIsSelectedAndOnTheClipboard)
{
    QPathListEdit list;
    list.setPaths({ "/usr/include", "/opt/msp430/include", "../inc" });
    placeCursor(list, 2);
    list.moveUpClicked();
    EXPECT_EQ(list.paths(), QStringList({ "/usr/include", "../inc", "/opt/msp430/include" }));
    const QTextCursor cursor = list.editor()->textCursor();
    EXPECT_EQ(cursor.selectedText(), "../inc");
    EXPECT_EQ(cursor.position(), cursor.block().position());
    EXPECT_EQ(cursor.blockNumber(), 1);

    // The move went through the clipboard: pasting elsewhere inserts the moved path.
    EXPECT_EQ(QApplication::clipboard()->text(), "../inc\n");
    // The move left an empty last line; without it the pasted path would be joined to
    // /opt/msp430/include. Moving the cursor also drops the selection, which paste() would
    // otherwise replace.
    list.editor()->moveCursor(QTextCursor::End);
    list.editor()->paste();
    EXPECT_EQ(
        list.paths(), QStringList({ "/usr/include", "../inc", "/opt/msp430/include", "../inc" }));
}

TEST(PathListEditTest, PathsLeaveOutEmptyLines)
{
    QPathListEdit list;
    list.editor()->setPlainText(QStringLiteral("\n/a\n\n\n/b c\n\n"));
    EXPECT_EQ(list.paths(), QStringList({ "/a", "/b c" }));
    list.setPaths({});
    EXPECT_TRUE(list.paths().isEmpty());
    // On an empty list these buttons must not produce a path; blank lines would not show in this
    // check.
    list.moveDownClicked();
    list.moveBottomClicked();
    list.deleteClicked();
    EXPECT_TRUE(list.paths().isEmpty());
}

TEST(PathListEditTest, TheButtonsAndTheLabel)
{
    QPathListEdit list;
    list.setLabel(QStringLiteral("&Include paths"));
    const QLabel* label = list.findChild<QLabel*>();
    EXPECT_EQ(label->buddy(), list.editor());
    QStringList tips;
    for (const QToolButton* button : list.findChildren<QToolButton*>()) {
        tips << button->toolTip();
        EXPECT_TRUE(button->autoRaise());
        EXPECT_FALSE(button->icon().isNull());
    }
    EXPECT_EQ(
        tips, QStringList({ "Delete", "Move to Top", "Move Up", "Move Down", "Move to Bottom" }));

    list.setPaths({ "a", "b" });
    placeCursor(list, 0);
    // Index 3 is Move Down by the tooltip order checked above, so a button added before it shifts
    // the index. The click also tests that the button is connected to its slot.
    QTest::mouseClick(list.findChildren<QToolButton*>()[3], Qt::LeftButton);
    EXPECT_EQ(list.paths(), QStringList({ "b", "a" }));
}
