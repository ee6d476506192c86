/*
 * Drives the debug terminal with key events, the clipboard and its context menu, then compares two
 * sides of its state: the input still waiting to be read and the text shown in the log. All tests
 * but the first start from a fixture that shows a window and gives its terminal the focus. Reading
 * takes input out of the queue but leaves it in the log, and program output goes in front of
 * whatever is still unread.
 */
#include "ide/debugwindows/targetview/TargetIOServerWindow.h"
#include "ide/debugwindows/targetview/tests/QtPrinters.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The log's lines as one text, the way the user sees them.
QString logText(const TextLogWidget& log)
{
    QStringList lines;
    for (int i = 0; i < log.lineCount(); ++i)
        lines.append(log.text(i));
    // The join adds no line end after the last row, so a trailing '\n' in an expected text means
    // that the log ends in an empty row.
    return lines.join(QLatin1Char('\n'));
}

struct Terminal {
    Terminal()
    {
        window.resize(300, 200);
        window.show();
        terminal = window.terminal();
        terminal->setFocus();
    }
    // '\n' and '\b' in the text stand for the Return and Backspace keys, so "ab\nc" is four key
    // clicks and leaves one completed line and one open one.
    void type(const char* keys)
    {
        for (const char* k = keys; *k; ++k) {
            if (*k == '\n')
                QTest::keyClick(terminal, Qt::Key_Return);
            else if (*k == '\b')
                QTest::keyClick(terminal, Qt::Key_Backspace);
            else
                QTest::keyClick(terminal, *k);
        }
    }

    TargetIOServerWindow window;
    TargetIOServerTerminal* terminal;
};

TEST(DebugIOTerminal, WindowHoldsTheTerminal)
{
    TargetIOServerWindow window;
    EXPECT_EQ(window.objectName(), QStringLiteral("target-io-server-window"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Debug I/O Terminal"));
    EXPECT_EQ(window.focusProxy(), window.terminal());
    // Going through the base pointer also proves that the terminal widget can be used as a
    // DebugIOTerminal.
    DebugIOTerminal* seam = window.terminal();
    EXPECT_FALSE(seam->hasInput());
    EXPECT_EQ(seam->completeLineCount(), 0);
}

TEST(DebugIOTerminal, ReadsCompletedLinesOnlyOnce)
{
    Terminal t;
    t.type("ab\nc");
    EXPECT_EQ(
        t.terminal->pendingInput(), (QStringList { QStringLiteral("ab"), QStringLiteral("c") }));
    EXPECT_EQ(t.terminal->completeLineCount(), 1);
    EXPECT_EQ(t.terminal->readLine(), QStringLiteral("ab"));
    // "c" has no Return yet, so readLine gives null and leaves it queued; hasInput still counts
    // it.
    EXPECT_TRUE(t.terminal->readLine().isNull());
    EXPECT_EQ(t.terminal->pendingInput(), QStringList { QStringLiteral("c") });
    EXPECT_TRUE(t.terminal->hasInput());
    EXPECT_EQ(logText(*t.terminal), QStringLiteral("ab\nc"));
}

TEST(DebugIOTerminal, AnEmptyLineReadsAsEmptyNotNull)
{
    Terminal t;
    t.type("\n");
    EXPECT_TRUE(t.terminal->hasInput());
    const QString line = t.terminal->readLine();
    // Null is the answer for no completed line, so a lone Return has to give an empty string that
    // is not null.
    EXPECT_FALSE(line.isNull());
    EXPECT_TRUE(line.isEmpty());
    EXPECT_FALSE(t.terminal->hasInput());
}

TEST(DebugIOTerminal, ReadsCharactersWithTheLineEnd)
{
    Terminal t;
    t.type("x\n");
    QChar c;
    t.terminal->readChar(c);
    EXPECT_EQ(c, QLatin1Char('x'));
    t.terminal->readChar(c);
    // The Return comes out as a character of its own, code 10, before the queue runs dry and gives
    // a null character.
    EXPECT_EQ(c, QChar(10));
    t.terminal->readChar(c);
    EXPECT_TRUE(c.isNull());
    EXPECT_FALSE(t.terminal->hasInput());
}

TEST(DebugIOTerminal, OutputLandsAboveThePendingInput)
{
    Terminal t;
    t.type("ab\nc");
    // "out2 " has no line end, so the unread "ab" continues on the same row.
    t.terminal->writeOutput(QStringLiteral("out1\nout2 "));
    EXPECT_EQ(logText(*t.terminal), QStringLiteral("out1\nout2 ab\nc"));
    // The line already read stays above later output; the pending one moves below it.
    EXPECT_EQ(t.terminal->readLine(), QStringLiteral("ab"));
    // Only "c" is unread now, so the output goes between "ab" and "c", and its line end puts "c"
    // on a row of its own.
    t.terminal->writeOutput(QStringLiteral("more\n"));
    EXPECT_EQ(logText(*t.terminal), QStringLiteral("out1\nout2 ab\nmore\nc"));
    t.type("\bd");
    EXPECT_EQ(logText(*t.terminal), QStringLiteral("out1\nout2 ab\nmore\nd"));
    EXPECT_EQ(t.terminal->pendingInput(), QStringList { QStringLiteral("d") });
    // Rows and columns count from 0: "d" is on the fourth row and the cursor stands after it.
    EXPECT_EQ(t.terminal->cursorPosition(), (TextLogPosition { 3, 1 }));
}

TEST(DebugIOTerminal, BackspaceNeverCrossesAReturn)
{
    Terminal t;
    t.type("ab\n\b\b");
    // The empty string at the end is the open line that the Return started; both Backspaces found
    // it empty and changed nothing.
    EXPECT_EQ(t.terminal->pendingInput(), (QStringList { QStringLiteral("ab"), QString() }));
    EXPECT_EQ(logText(*t.terminal), QStringLiteral("ab\n"));
    t.type("xy\b");
    EXPECT_EQ(
        t.terminal->pendingInput(), (QStringList { QStringLiteral("ab"), QStringLiteral("x") }));
    EXPECT_EQ(logText(*t.terminal), QStringLiteral("ab\nx"));
}

TEST(DebugIOTerminal, TypesPrintableAsciiOnly)
{
    struct Case {
        Qt::Key key;
        QString text;
        bool types;
    };
    // The text decides, not the key: Key_A types "a" but not U+0141, whose low byte 0x41 would
    // pass for 'A' if the code were cut to eight bits. 0x7f lies just past '~', the last printable
    // code.
    const Case cases[] = {
        { Qt::Key_A, QStringLiteral("a"), true },
        { Qt::Key_Space, QStringLiteral(" "), true },
        { Qt::Key_AsciiTilde, QStringLiteral("~"), true },
        { Qt::Key_Tab, QStringLiteral("\t"), false },
        { Qt::Key_Delete, QStringLiteral("\x7f"), false },
        { Qt::Key_Left, QString(), false },
        { Qt::Key_Shift, QString(), false },
        { Qt::Key_E, QString(QChar(0xe9)), false },
        { Qt::Key_A, QString(QChar(0x141)), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Terminal t;
        // The event is made by hand so that key and text can be chosen separately.
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, c.text);
        QApplication::sendEvent(t.terminal, &press);
        // When nothing is typed the list still holds one entry, the empty open line.
        EXPECT_EQ(t.terminal->pendingInput(), QStringList { c.types ? c.text : QString() });
        EXPECT_EQ(logText(*t.terminal), c.types ? c.text : QString());
    }
}

TEST(DebugIOTerminal, PastedLineBreaksQueueOneLineEach)
{
    Terminal t;
    t.type("a");
    QApplication::clipboard()->setText(QStringLiteral("b\n\nc\nd"));
    t.terminal->paste();
    // The first break completes the typed "a" together with the pasted "b"; the second adds an
    // empty line, the third ends "c", and "d" stays open.
    EXPECT_EQ(t.terminal->pendingInput(),
        (QStringList {
            QStringLiteral("ab"), QString(), QStringLiteral("c"), QStringLiteral("d") }));
    EXPECT_EQ(t.terminal->completeLineCount(), 3);
    EXPECT_EQ(logText(*t.terminal), QStringLiteral("ab\n\nc\nd"));
    t.terminal->writeOutput(QStringLiteral("!"));
    EXPECT_EQ(logText(*t.terminal), QStringLiteral("!ab\n\nc\nd"));
}

TEST(DebugIOTerminal, ClearingTheLogDropsTheTypedAheadInput)
{
    Terminal t;
    t.type("ab\ncd");
    bool cleared = false;
    // The window's own menu offers "Clea&r"; choose it as the user would.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // A failure here leaves only the lambda; the test goes on and then fails on cleared as
        // well.
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            if (action->text() == QStringLiteral("Clea&r")) {
                cleared = true;
                action->trigger();
            }
        }
        menu->close();
    });
    // Sending the event does not return while the menu is open, so the timer had to be queued
    // first, and its callback has to close the menu.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
    QApplication::sendEvent(&t.window, &event);
    EXPECT_TRUE(cleared);
    EXPECT_FALSE(t.terminal->hasInput());
    // An emptied log keeps one empty row, where typing and output go on.
    EXPECT_EQ(t.terminal->lineCount(), 1);
    EXPECT_EQ(logText(*t.terminal), QString());
    t.type("z");
    t.terminal->writeOutput(QStringLiteral("out"));
    EXPECT_EQ(logText(*t.terminal), QStringLiteral("outz"));
}

} // namespace
