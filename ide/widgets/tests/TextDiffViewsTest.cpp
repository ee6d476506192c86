/*
 * Feeds pairs of line lists to SimpleTextDiffWidget::append() and checks what the left and right
 * views then show, which line numbers differentLines() reports and which line is current. The
 * views return their raw text, so expected strings contain the colour sequences the widget inserts
 * around differing characters. Stepping, selection and scrolling are checked on both views,
 * because the two must stay on the same line. Where the widget moves to its first difference by
 * itself, the tests run processEvents() before they look or scroll.
 */
#include "ide/widgets/TextDiffViews.h"

#include "ide/widgets/tests/WidgetTestSupport.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString red = "\x1b[31m";
const QString black = "\x1b[30m";

// The selected line of the view, -1 when nothing is selected.
int selectedLine(const TextView* view)
{
    if (!view->hasSelection())
        return -1;
    return view->selectionStart().line;
}

QStringList numbered(int count, const QList<int>& changed)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QString("%1 %2").arg(changed.contains(i) ? "changed" : "line").arg(i);
    return lines;
}

} // namespace

TEST(SimpleTextDiffWidget, MarksTheDifferingCharactersInRed)
{
    struct Case {
        QString left, right;
        QString shownLeft, shownRight;
    };
    // Characters are compared position by position, with no realignment after an insertion: in
    // "abc" against "abXc" the final c is red on both sides. A side that has run out of characters
    // still gets the red and black pair, with nothing between them.
    const Case cases[] = {
        { "abc", "abXc", "ab" + red + "c" + black, "ab" + red + "Xc" + black },
        { "abc", "abcd", "abc" + red + black, "abc" + red + "d" + black },
        { "aXcYe", "abcde", "a" + red + "X" + black + "c" + red + "Y" + black + "e",
            "a" + red + "b" + black + "c" + red + "d" + black + "e" },
        { "same", "same", "same", "same" },
    };
    for (const Case& c : cases) {
        SimpleTextDiffWidget diff("Left", "Right");
        diff.append({ c.left }, { c.right });
        EXPECT_EQ(diff.leftView()->text(0), c.shownLeft) << c.left.toStdString();
        EXPECT_EQ(diff.rightView()->text(0), c.shownRight) << c.right.toStdString();
        EXPECT_EQ(diff.differentLines().size(), c.left == c.right ? 0 : 1);
    }
}

TEST(SimpleTextDiffWidget, AShorterListIsPaddedWithEmptyLines)
{
    SimpleTextDiffWidget diff("Left", "Right");
    diff.append({ "a", "b" }, { "a" });
    EXPECT_EQ(diff.leftView()->lineCount(), 2);
    EXPECT_EQ(diff.rightView()->lineCount(), 2);
    EXPECT_EQ(diff.rightView()->text(1), red + black);
    EXPECT_EQ(diff.differentLines(), QList<int> { 1 });
    diff.append({ "c" }, { "d" });
    EXPECT_EQ(diff.differentLines(), (QList<int> { 1, 2 }));
}

TEST(SimpleTextDiffWidget, StepsThroughTheDifferencesAndNone)
{
    SimpleTextDiffWidget diff("Load file", "Target");
    diff.append(numbered(12, {}), numbered(12, { 3, 7 }));
    EXPECT_EQ(diff.differentLines(), (QList<int> { 3, 7 }));
    QApplication::processEvents();
    // The first difference shows by itself once the widget is filled.
    EXPECT_EQ(diff.currentDifferentLine(), 3);
    EXPECT_EQ(selectedLine(diff.leftView()), 3);
    EXPECT_EQ(selectedLine(diff.rightView()), 3);
    struct Step {
        bool next;
        int line;
    };
    // The -1 is a stop of its own between the last and the first difference, in both directions:
    // 3, 7, none, 3 going forward, then none, 7, 3 going back. At that stop neither view has a
    // selection.
    const Step steps[]
        = { { true, 7 }, { true, -1 }, { true, 3 }, { false, -1 }, { false, 7 }, { false, 3 } };
    for (const Step& step : steps) {
        if (step.next)
            diff.locateNextDifferentLine();
        else
            diff.locatePreviousDifferentLine();
        EXPECT_EQ(diff.currentDifferentLine(), step.line);
        EXPECT_EQ(selectedLine(diff.leftView()), step.line);
        EXPECT_EQ(selectedLine(diff.rightView()), step.line);
    }
}

TEST(SimpleTextDiffWidget, IdenticalTextsSelectNothing)
{
    SimpleTextDiffWidget diff("Left", "Right");
    diff.append(numbered(5, {}), numbered(5, {}));
    QApplication::processEvents();
    EXPECT_TRUE(diff.differentLines().isEmpty());
    diff.locateNextDifferentLine();
    EXPECT_EQ(diff.currentDifferentLine(), -1);
    EXPECT_FALSE(diff.leftView()->hasSelection());
}

TEST(SimpleTextDiffWidget, ScrollingOneViewMovesTheOther)
{
    SimpleTextDiffWidget diff("Left", "Right");
    diff.append(numbered(200, {}), numbered(200, { 150 }));
    diff.resize(500, 200);
    showAndActivate(&diff);
    QApplication::processEvents();
    diff.leftView()->setTopLine(40);
    EXPECT_EQ(diff.leftView()->topLine(), 40);
    EXPECT_EQ(diff.rightView()->topLine(), 40);
    diff.rightView()->verticalScrollBar()->setValue(90);
    EXPECT_EQ(diff.rightView()->topLine(), 90);
    EXPECT_EQ(diff.leftView()->topLine(), 90);
}

TEST(SimpleTextDiffWidget, ViewsAreNamedAndShowNoCursor)
{
    SimpleTextDiffWidget diff("Left", "Right");
    EXPECT_EQ(diff.leftView()->objectName(), "simple-text-diff-widget-left-view");
    EXPECT_EQ(diff.rightView()->objectName(), "simple-text-diff-widget-right-view");
    EXPECT_EQ(diff.leftView()->cursorShape(), TextLogWidget::NoCursor);
    EXPECT_TRUE(diff.leftView()->font().bold());
    diff.append({ QString(60, 'x') }, { "short" });
    EXPECT_GT(diff.leftView()->sizeHint().width(), diff.rightView()->sizeHint().width());
}
