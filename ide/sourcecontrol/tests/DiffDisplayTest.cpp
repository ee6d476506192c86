/*
 * Feeds pairs of string lists to DiffDisplayWidget::compare() and checks what the panes, the
 * summary and the signals then show. The rows and the summary are ready when compare() returns,
 * but the first difference is located only once the event loop runs, so tests that read the
 * selection call processEvents() first. The helpers turn panes and menus into string lists, so one
 * comparison covers text, colour, number and order. Row positions count from 0, the line numbers
 * shown in a pane from 1.
 */
#include "ide/sourcecontrol/DiffDisplayWidget.h"

#include "ide/widgets/VindlePopupMenu.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QStringList numbered(int count, const QString& prefix = QStringLiteral("line "))
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines.append(prefix + QString::number(i));
    return lines;
}

// The rows of a pane as they show, one text per row; empty rows are empty texts.
QStringList shown(const TextLogWidget* pane)
{
    QStringList rows;
    for (int i = 0; i < pane->lineCount(); ++i)
        rows.append(pane->text(i));
    return rows;
}

// Builds the text a pane stores for one line: the number right-aligned to numberWidth, then the
// text between a colour escape and the escape back to black. In these tests 30 marks an unchanged
// line, 31 a changed, 32 an inserted and 34 a deleted one. The text goes in with the last arg(),
// so a percent sign in it is not taken for a place marker.
QString row(int number, int colour, const QString& text)
{
    return QStringLiteral("%1 \x1b[1;%2;m%3\x1b[30;m")
        .arg(number, DiffTextView::numberWidth)
        .arg(colour)
        .arg(text);
}

// Fills a local menu without popping it up, so nothing blocks. Separators become "-", which makes
// their position part of the comparison.
QStringList menuTexts(DiffTextView* pane)
{
    QMenu menu;
    pane->fillContextMenu(&menu);
    QStringList texts;
    for (QAction* action : menu.actions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

} // namespace

TEST(DiffDisplay, SummaryCountsTheDifferences)
{
    const QStringList ten = numbered(10);
    QStringList one = ten;
    one[4] = QStringLiteral("x");
    QStringList three = one;
    three.removeAt(7);
    three.append(QStringLiteral("end"));
    struct Case {
        QStringList right;
        const char* summary;
        qsizetype differences;
    };
    const Case cases[] = {
        { ten, "Files are identical", 0 },
        { one, "Files have 1 difference", 1 },
        { three, "Files have 3 differences", 3 },
    };
    for (const Case& c : cases) {
        DiffDisplayWidget display;
        // The spy must exist before compare(), which raises the note itself and not through the
        // event loop.
        QSignalSpy notes(&display, &DiffDisplayWidget::note);
        display.compare(ten, c.right);
        EXPECT_EQ(display.summary()->text(), QLatin1String(c.summary));
        EXPECT_EQ(display.rows().size(), c.differences);
        EXPECT_EQ(notes.size(), c.differences == 0 ? 1 : 0) << c.summary;
    }
}

TEST(DiffDisplay, IdenticalTextsShowBlackRowsAndSelectNothing)
{
    DiffDisplayWidget display;
    QSignalSpy notes(&display, &DiffDisplayWidget::note);
    display.compare({ "a", "b" }, { "a", "b" });
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.at(0).at(0).toString(), QStringLiteral("Files are identical"));
    QApplication::processEvents();
    // Two lines give three rows, as the pane ends with an empty row after the last line.
    const QStringList expected = { row(1, 30, "a"), row(2, 30, "b"), QString() };
    EXPECT_EQ(shown(display.leftView()), expected);
    EXPECT_EQ(shown(display.rightView()), expected);
    EXPECT_FALSE(display.leftView()->hasSelection());
}

TEST(DiffDisplay, RowsFaceEachOther)
{
    const QStringList ten = numbered(10);
    QStringList inserted = ten;
    inserted.insert(3, QStringLiteral("new"));
    QStringList deleted = ten;
    deleted.remove(5, 2);

    {
        DiffDisplayWidget display;
        display.compare(ten, inserted);
        const QStringList left = shown(display.leftView());
        const QStringList right = shown(display.rightView());
        EXPECT_EQ(left.at(2), row(3, 30, "line 3"));
        EXPECT_EQ(left.at(3), QString());
        EXPECT_EQ(right.at(3), row(4, 32, "new"));
        EXPECT_EQ(left.at(4), row(4, 30, "line 4"));
        EXPECT_EQ(right.at(4), row(5, 30, "line 4"));
        EXPECT_EQ(display.rows(), (QList<QPair<int, int>> { { 3, 4 } }));
        EXPECT_EQ(display.colours(), QList<QColor> { QColor(Qt::darkGreen) });
    }
    {
        DiffDisplayWidget display;
        display.compare(inserted.mid(3), ten.mid(3));
        EXPECT_EQ(shown(display.leftView()).at(0), row(1, 34, "new"));
        EXPECT_EQ(shown(display.rightView()).at(0), QString());
    }
    {
        DiffDisplayWidget display;
        display.compare(ten, deleted);
        const QStringList left = shown(display.leftView());
        const QStringList right = shown(display.rightView());
        EXPECT_EQ(left.at(4), row(5, 30, "line 5"));
        EXPECT_EQ(right.at(4), row(5, 30, "line 5"));
        EXPECT_EQ(left.at(5), row(6, 34, "line 6"));
        EXPECT_EQ(right.at(5), QString());
        EXPECT_EQ(right.at(6), QString());
        EXPECT_EQ(right.at(7), row(6, 30, "line 8"));
        EXPECT_EQ(display.rows(), (QList<QPair<int, int>> { { 5, 7 } }));
    }
}

TEST(DiffDisplay, ChangedBlocksArePaddedToTheLongerSide)
{
    DiffDisplayWidget display;
    display.compare({ "a", "b", "c", "z" }, { "a", "1", "2", "3", "4", "5", "z" });
    const QStringList left = shown(display.leftView());
    const QStringList right = shown(display.rightView());
    EXPECT_EQ(left.mid(1, 5),
        (QStringList { row(2, 31, "b"), row(3, 31, "c"), QString(), QString(), QString() }));
    EXPECT_EQ(right.at(5), row(6, 31, "5"));
    EXPECT_EQ(left.at(6), row(4, 30, "z"));
    EXPECT_EQ(right.at(6), row(7, 30, "z"));
    EXPECT_EQ(display.rows(), (QList<QPair<int, int>> { { 1, 6 } }));
    EXPECT_EQ(display.colours(), QList<QColor> { QColor(Qt::red) });

    // The first difference is located once the event loop runs, in both panes.
    QSignalSpy messages(&display, &DiffDisplayWidget::message);
    QApplication::processEvents();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.at(0).at(0).toString(), QStringLiteral("Lines changed"));
    for (DiffTextView* pane : { display.leftView(), display.rightView() }) {
        // The selection follows the block and not the texts: it ends at the start of row 6, so the
        // left pane selects its padding rows too.
        EXPECT_EQ(pane->selectionStart(), (TextLogPosition { 1, 0 }));
        EXPECT_EQ(pane->selectionEndPosition(), (TextLogPosition { 6, 0 }));
    }
}

TEST(DiffDisplay, SteppingStopsAtBothEnds)
{
    DiffDisplayWidget display;
    QSignalSpy notes(&display, &DiffDisplayWidget::note);
    QSignalSpy messages(&display, &DiffDisplayWidget::message);
    // "b" is deleted and "e" inserted, with equal lines between them. No events run before the
    // first step, so stepping must work from index 0 without the delayed locating.
    display.compare({ "a", "b", "c", "d" }, { "a", "c", "d", "e" });
    ASSERT_EQ(display.rows().size(), 2);
    display.nextDifference();
    EXPECT_EQ(display.current(), 1u);
    EXPECT_EQ(messages.last().at(0).toString(), QStringLiteral("Lines inserted"));
    // A step past the end raises a note and leaves the index alone, so one step back reaches the
    // deletion.
    display.nextDifference();
    EXPECT_EQ(notes.last().at(0).toString(), QStringLiteral("No more differences"));
    EXPECT_EQ(display.current(), 1u);
    display.prevDifference();
    EXPECT_EQ(messages.last().at(0).toString(), QStringLiteral("Lines deleted"));
    display.prevDifference();
    EXPECT_EQ(notes.last().at(0).toString(), QStringLiteral("No previous differences"));
    EXPECT_EQ(display.current(), 0u);

    DiffDisplayWidget one;
    QSignalSpy oneNotes(&one, &DiffDisplayWidget::note);
    one.compare({ "a" }, { "b" });
    one.nextDifference();
    one.prevDifference();
    EXPECT_EQ(oneNotes.size(), 2);
    EXPECT_EQ(oneNotes.at(0).at(0).toString(), QStringLiteral("No more differences"));
    EXPECT_EQ(oneNotes.at(1).at(0).toString(), QStringLiteral("No previous differences"));
}

TEST(DiffDisplay, ContextMenuStepsOnlyWhenThereIsSomewhereToGo)
{
    DiffDisplayWidget display;
    const QStringList standard = menuTexts(display.leftView());
    display.compare({ "a" }, { "a" });
    EXPECT_EQ(menuTexts(display.leftView()), standard);
    display.compare({ "a" }, { "b" });
    const QStringList locateOnly = { "-", "&Locate Difference" };
    EXPECT_EQ(menuTexts(display.leftView()), standard + locateOnly);
    // The equal "b" separates two changes. Both steps are offered, even though the first
    // difference is still the current one.
    display.compare({ "a", "b", "c" }, { "x", "b", "y" });
    const QStringList stepping
        = { "-", "&Next Difference", "P&revious Difference", "&Locate Difference" };
    EXPECT_EQ(menuTexts(display.rightView()), standard + stepping);
}

TEST(DiffDisplay, RightClickRunsTheMenuWithoutAccelerators)
{
    DiffDisplayWidget display;
    display.resize(300, 200);
    display.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&display));
    display.compare({ "a", "b", "c" }, { "x", "b", "y" });
    QApplication::processEvents();
    // Makes index 0 the start, so that only a step made through the menu can bring it to 1.
    display.prevDifference();
    ASSERT_EQ(display.current(), 0u);

    QStringList texts;
    bool cleared = false;
    // The menu runs inside sendEvent() below, so the timer must be set first to fire while the
    // menu is open. If no such menu is up, cleared stays false and the test fails on it.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<VindlePopupMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        cleared = menu->accelsCleared();
        for (QAction* action : menu->actions()) {
            texts.append(action->text());
            if (action->text() == QLatin1String("&Next Difference"))
                menu->setActiveAction(action);
        }
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent event(
        QContextMenuEvent::Mouse, QPoint(20, 20), display.leftView()->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(display.leftView(), &event);
    EXPECT_TRUE(cleared);
    EXPECT_TRUE(texts.contains(QStringLiteral("&Locate Difference")));
    EXPECT_EQ(display.current(), 1u);
}

TEST(DiffDisplay, CopyGivesNumbersAndTextsWithoutEscapes)
{
    DiffDisplayWidget display;
    display.compare({ "same", "old" }, { "same", "new" });
    DiffTextView* pane = display.leftView();
    // The end is column 0 of the empty last row, so both line breaks are copied. The numbers stay,
    // padded to four columns.
    pane->setSelection(TextLogPosition { 0, 0 }, TextLogPosition { 2, 0 });
    pane->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("   1 same\n   2 old\n"));
}

TEST(DiffDisplay, PanesScrollTogetherAndKeepOneSelection)
{
    DiffDisplayWidget display;
    display.resize(500, 200);
    display.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&display));
    QStringList left;
    QStringList right;
    for (int i = 0; i < 200; ++i) {
        left.append(QStringLiteral("left %1 ").arg(i) + QString(100, QLatin1Char('l')));
        right.append(QStringLiteral("right %1 ").arg(i) + QString(100, QLatin1Char('r')));
    }
    display.compare(left, right);
    // Locating the first difference may move the panes, so it has to happen before the positions
    // are set by hand.
    QApplication::processEvents();

    display.leftView()->setContentsPos(7, 40);
    EXPECT_EQ(display.rightView()->topLine(), 40);
    EXPECT_EQ(display.rightView()->leftColumn(), 7);
    display.rightView()->setContentsPos(2, 90);
    EXPECT_EQ(display.leftView()->topLine(), 90);
    EXPECT_EQ(display.leftView()->leftColumn(), 2);

    // The selection comes from the located difference; without it the check after the click would
    // prove nothing.
    ASSERT_TRUE(display.leftView()->hasSelection());
    QTest::mouseClick(display.rightView(), Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_FALSE(display.leftView()->hasSelection());
}

TEST(DiffDisplay, LayoutsSwitchAndKeepThePanes)
{
    DiffDisplayWidget display;
    display.resize(400, 400);
    display.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&display));
    EXPECT_TRUE(display.sideBySide());
    // Events run after each switch so that the layout has placed the panes before their geometry
    // is read.
    display.viewAboveAndBelow();
    QApplication::processEvents();
    EXPECT_FALSE(display.sideBySide());
    EXPECT_LT(display.leftView()->geometry().bottom(), display.rightView()->geometry().top());
    display.viewSideBySide();
    QApplication::processEvents();
    EXPECT_LT(display.leftView()->geometry().right(), display.rightView()->geometry().left());
    EXPECT_EQ(display.leftView()->parentWidget(), &display);
}
