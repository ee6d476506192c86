/*
 * Tests the text log from its escape-reading functions up to the behaviour of a TextLogWidget on
 * screen. Text goes in through appendText() and is checked as stored lines, positions, clipboard
 * contents or the colour of single pixels in a grabbed image. Blinking and drag selection are
 * driven by calling blinkCursor() and mouseTick() directly, so no test has to wait for time to
 * pass. processEvents() comes before checks that depend on pending painting or focus changes. The
 * selection colours and the find dialog factory are set for the whole process, so the tests that
 * change them set them again before they end.
 */
#include "ide/widgets/PlainFrame.h"
#include "ide/widgets/TextLogWidget.h"
#include "ide/widgets/tests/WidgetTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <vector>

namespace {

const QString esc = QStringLiteral("\x1b");

// The full block fills its cell, so the cell's middle pixel is the text colour.
const QString block = QString(QChar(0x2588));

// Takes line and column in the log's own coordinates and subtracts the scroll position, so the
// cell must be in view. The column is a display column, in which escape sequences take no room. A
// cell without a glyph yields its background colour.
QColor cellColour(TextLogWidget& log, int line, int column)
{
    const QImage image = grabImage(&log);
    const QPoint origin = log.textOrigin();
    return pixelColour(image,
        origin.x() + (column - log.leftColumn()) * log.characterWidth() + log.characterWidth() / 2,
        origin.y() + (line - log.topLine()) * log.lineSpacing() + log.lineSpacing() / 2);
}

// Returns the stored text, escape sequences included. A log without text gives a list of one empty
// string, not an empty list, because a line for the cursor remains.
QStringList linesOf(const TextLogWidget& log)
{
    QStringList lines;
    for (int i = 0; i < log.lineCount(); ++i)
        lines << log.text(i);
    return lines;
}

QPoint cellCentre(const TextLogWidget& log, int line, int column)
{
    return log.textOrigin()
        + QPoint((column - log.leftColumn()) * log.characterWidth() + 1,
            (line - log.topLine()) * log.lineSpacing() + log.lineSpacing() / 2);
}

} // namespace

TEST(TextLogEscapes, ReadsColourSequencesAndColumns)
{
    struct Case {
        QString text;
        // The attribute in force before the text, as it would be carried over from the line
        // before; end is the one left for the text that follows.
        quint8 start;
        quint8 end;
        QStringList shown; // the runs' texts
    };
    // The low three bits of an attribute hold the text colour, the next three the background, 0x40
    // is bold and 0x80 underline. So 0x38 is colour 0 on background 7, and "[44;33;4m" turns it
    // into 0x80 + (4 << 3) + 3 = 0xa3. An empty parameter list acts as a reset, and a number too
    // large to read does not stop the 31 after it from applying.
    const std::vector<Case> cases = {
        { QStringLiteral("plain"), 0x38, 0x38, { QStringLiteral("plain") } },
        { esc + "[31mred", 0x38, 0x39, { QStringLiteral("red") } },
        { esc + "[1;31mbright", 0x38, 0x79, { QStringLiteral("bright") } },
        // Reset drops bold and underline but keeps both colours.
        { "a" + esc + "[0mb", 0xf9, 0x39, { QStringLiteral("a"), QStringLiteral("b") } },
        { esc + "[44;33;4m", 0x38, 0xa3, {} },
        { esc + "[mx", 0x79, 0x39, { QStringLiteral("x") } },
        { esc + "[22;24;37m", 0xc0, 0x07, {} },
        // Sequences with another final character hide but change nothing.
        { esc + "[2Jtext", 0x38, 0x38, { QStringLiteral("text") } },
        // A sequence still arriving hides; an ESC without '[' is an ordinary character.
        { "ab" + esc + "[3", 0x38, 0x38, { QStringLiteral("ab") } },
        { esc + "x", 0x38, 0x38, { esc + "x" } },
        { esc + "[99999999999999999999;31m!", 0x38, 0x39, { QStringLiteral("!") } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The runs index into the original text, so mid() with their start and length must give
        // just the visible pieces. Text that holds only sequences gives no runs, yet still changes
        // the end attribute.
        const TextLogEscapeReading reading = readTextLogEscapes(c.text, c.start);
        EXPECT_EQ(reading.endAttribute, c.end);
        QStringList shown;
        for (const TextLogRun& run : reading.runs)
            shown << c.text.mid(run.start, run.length);
        EXPECT_EQ(shown, c.shown);
    }

    struct ColumnCase {
        QString text;
        int index;
        int column;
    };
    // Tab stops are eight columns apart and escape sequences have no width. In the last two rows
    // the sequence fills indexes 0 to 4, so the tab at index 7 is at column 2 and the c after it
    // at column 8.
    const std::vector<ColumnCase> columns = {
        { QStringLiteral("abc\td"), 3, 3 },
        { QStringLiteral("abc\td"), 4, 8 }, // the tab at column 3 reaches column 8
        { QStringLiteral("\t\tx"), 2, 16 },
        { esc + "[31mab\tc", 7, 2 },
        { esc + "[31mab\tc", 8, 8 },
    };
    for (const ColumnCase& c : columns) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(textLogDisplayColumn(c.text, c.index), c.column);
        // Compares columns rather than indexes after the round trip, because several indexes can
        // share a column: every character of a leading sequence is at column 0.
        EXPECT_EQ(textLogDisplayColumn(c.text, textLogCharacterIndex(c.text, c.column)), c.column);
    }
    // Column 6 falls inside the space that the tab covers, columns 3 to 7, and so maps back to the
    // tab at index 3.
    EXPECT_EQ(textLogCharacterIndex(QStringLiteral("abc\td"), 6), 3);
    // The tab reaches column 8 and two letters follow, which makes 10.
    EXPECT_EQ(textLogDisplayWidth(esc + "[1m\tab"), 10);
    EXPECT_EQ(stripTextLogEscapes("a" + esc + "[31mb" + esc + "[0m"), QStringLiteral("ab"));
}

TEST(TextLog, AppendsSplitLinesAndKeepTheLimit)
{
    struct Case {
        const char* name;
        int maximumLines;
        QStringList appends;
        QStringList lines;
    };
    QStringList many;
    QStringList lastHundred;
    for (int i = 0; i < 150; ++i)
        many << QStringLiteral("line %1\n").arg(i);
    for (int i = 51; i < 150; ++i)
        lastHundred << QStringLiteral("line %1").arg(i);
    lastHundred << QString();
    const std::vector<Case> cases = {
        { "new", 0, {}, { QString() } },
        { "continues the partial line", 0, { "abc", "def\nghi" }, { "abcdef", "ghi" } },
        { "keeps empty pieces", 0, { "a\n\nb\n" }, { "a", "", "b", "" } },
        { "limit of 3", 3, { "1\n2\n3\n4\n5" }, { "3", "4", "5" } },
        { "limit of 100 after 150 lines", 100, many, lastHundred },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextLogWidget log;
        log.setMaximumLines(c.maximumLines);
        for (const QString& text : c.appends)
            log.appendText(text);
        EXPECT_EQ(linesOf(log), c.lines);
        // With nothing selected, the cursor is at the end of the text after appending, also when
        // the limit has removed lines at the top.
        EXPECT_EQ(log.cursorPosition().line, log.lineCount() - 1);
        EXPECT_EQ(log.cursorPosition().column, log.text(log.lineCount() - 1).size());
    }

    // A selection on a line that the limit removes collapses to the start.
    TextLogWidget log;
    log.setMaximumLines(4);
    log.appendText(QStringLiteral("a\nbb\nccc"));
    log.setSelection({ 0, 0 }, { 1, 1 });
    log.appendText(QStringLiteral("\nd\ne"));
    EXPECT_EQ(linesOf(log), QStringList({ "bb", "ccc", "d", "e" }));
    EXPECT_EQ(log.selectionStart(), TextLogPosition({ 0, 0 }));
    EXPECT_EQ(log.selectionEndPosition(), TextLogPosition({ 0, 1 }));
    log.appendText(QStringLiteral("\nf"));
    EXPECT_FALSE(log.hasSelection());

    // A line shorter than the widest is removed without losing the width; the widest is.
    log.clear();
    EXPECT_EQ(linesOf(log), QStringList { QString() });
    log.appendText(QStringLiteral("wide line\nx\ny\nz"));
    // The width is one column more than the longest line: "wide line" has 9 characters. The limit
    // of 4 set above outlives clear(), so appending one more line removes the wide one and leaves
    // 1 + 1 = 2.
    EXPECT_EQ(log.maximumLineWidth(), 10);
    log.appendText(QStringLiteral("\nw"));
    EXPECT_EQ(log.maximumLineWidth(), 2);
}

TEST(TextLog, RemovesLinesAndCharactersFromTheEnd)
{
    struct Case {
        const char* name;
        // A value of -1 selects removeTrailingCharacters() with the two members below instead.
        int lines; // removeLastLines when >= 0
        int characters;
        bool countLineBreaks;
        QStringList result;
    };
    // Removing lines leaves an empty line where the text was cut, and the first line survives
    // whatever the count. Removing 4 characters takes "ccc" and then either one b, or the line
    // break before "ccc" if breaks count. The whole text is 8 characters with its breaks, so
    // asking for 10 leaves a single empty line.
    const std::vector<Case> cases = {
        { "last line", 1, 0, false, { "a", "bb", "" } },
        { "stops at the first line", 5, 0, false, { "a", "" } },
        { "nothing", 0, 0, false, { "a", "bb", "ccc" } },
        { "characters of the last line", -1, 2, false, { "a", "bb", "c" } },
        { "into the line before", -1, 4, false, { "a", "b" } },
        { "counting the line break", -1, 4, true, { "a", "bb" } },
        { "more than there is", -1, 10, true, { "" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextLogWidget log;
        log.appendText(QStringLiteral("a\nbb\nccc"));
        if (c.lines >= 0)
            log.removeLastLines(c.lines);
        else
            log.removeTrailingCharacters(c.characters, c.countLineBreaks);
        EXPECT_EQ(linesOf(log), c.result);
        // Both ways of removing must leave the cursor at the end of what remains, since that is
        // where the next append continues.
        EXPECT_EQ(log.cursorPosition(),
            TextLogPosition({ log.lineCount() - 1, int(c.result.last().size()) }));
    }
}

TEST(TextLog, ColoursCarryAcrossLinesAndBoldTakesTheBrightColour)
{
    TextLogWidget log;
    log.resize(400, 200);
    log.show();
    (void)QTest::qWaitForWindowExposed(&log);
    // The second line opens without a sequence of its own and takes red from the first. Its three
    // blocks are at columns 0, 1 and 2, as the sequences between them have no width. The last
    // block is dim red again, because a reset drops bold but keeps the colour.
    log.appendText(
        esc + "[31m" + block + "\n" + block + esc + "[1;31m" + block + esc + "[0m" + block);
    QApplication::processEvents();
    EXPECT_EQ(log.lineAttribute(1), 0x39);
    const QColor dimRed(205, 0, 0);
    EXPECT_EQ(colourName(cellColour(log, 0, 0)), colourName(dimRed));
    EXPECT_EQ(colourName(cellColour(log, 1, 0)), colourName(dimRed));
    EXPECT_EQ(colourName(cellColour(log, 1, 1)), colourName(QColor(Qt::red)));
    EXPECT_EQ(colourName(cellColour(log, 1, 2)), colourName(dimRed));
    // The rest of the line and the margins are the white background.
    EXPECT_EQ(colourName(cellColour(log, 1, 10)), colourName(QColor(Qt::white)));

    // The text margins take the background of the text beside them.
    log.clear();
    // Blanks show only their background, so the cells and the margin pixels left of and above the
    // text origin can be compared with the same blue.
    log.appendText(esc + "[44m  " + esc + "[0m");
    QApplication::processEvents();
    const QImage image = grabImage(&log);
    const QPoint origin = log.textOrigin();
    const QColor blue(0, 0, 205);
    EXPECT_EQ(colourName(pixelColour(image, origin.x() - 1, origin.y() + 3)), colourName(blue));
    EXPECT_EQ(colourName(pixelColour(image, origin.x() + 3, origin.y() - 1)), colourName(blue));
    EXPECT_EQ(colourName(cellColour(log, 0, 1)), colourName(blue));

    // Replaces the normal, not bold, shade of colour 4, which sequence 44 selects as background.
    // Text already in the log must show the new colour, so colours are looked up when painting and
    // not when appending.
    log.setColor(4, false, Qt::green);
    EXPECT_EQ(colourName(cellColour(log, 0, 1)), colourName(QColor(Qt::green)));
}

TEST(TextLog, SelectionIsDrawnInTheSelectionColoursWhileFocused)
{
    TestHost host;
    TextLogWidget log;
    log.resize(300, 150);
    showAndActivate(&log);
    log.setFocus();
    // The cursor is drawn by XOR over its cell and could change the pixels compared here, so it is
    // turned off.
    log.setCursorShape(TextLogWidget::NoCursor);
    log.appendText(block + block);
    log.setSelection({ 0, 1 }, { 0, 2 });
    QApplication::processEvents();
    // The block fills its cell, so these checks see the text colour: black where unselected, white
    // where selected.
    EXPECT_EQ(colourName(cellColour(log, 0, 0)), colourName(QColor(Qt::black)));
    EXPECT_EQ(colourName(cellColour(log, 0, 1)), colourName(QColor(Qt::white)));
    // Away from the focus the selection is kept but not shown.
    log.clearFocus();
    QApplication::processEvents();
    EXPECT_EQ(colourName(cellColour(log, 0, 1)), colourName(QColor(Qt::black)));
    EXPECT_TRUE(log.hasSelection());
    log.setFocus();
    QApplication::processEvents();

    // Without a valid selection background both colours are inverted.
    TextLogWidget::setSelectionColors(QColor(), QColor());
    log.appendText(QStringLiteral(" "));
    log.setSelection({ 0, 2 }, { 0, 3 });
    EXPECT_EQ(colourName(cellColour(log, 0, 2)), colourName(QColor(Qt::black)));
    // Sets a valid pair again for tests that run later in the same process. A failed EXPECT does
    // not leave the test, so this is reached even then.
    TextLogWidget::setSelectionColors(Qt::white, Qt::darkBlue);
}

TEST(TextLog, CursorBlinksInXorOverItsCell)
{
    TestHost host;
    TextLogWidget log;
    log.resize(300, 150);
    showAndActivate(&log);
    log.setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(log.hasFocus());
    log.setCursorShape(TextLogWidget::BlockCursor);
    // Each blinkCursor() call flips the state, so the checks below hold only if the cursor starts
    // out shown.
    ASSERT_TRUE(log.cursorShown());
    const QPalette palette = currentPalette(&log);
    // The log is empty, so the cursor covers plain white, and the cell shows white XOR Button XOR
    // Text. The mask removes the alpha byte and leaves the three colour bytes. Drawing the same
    // XOR again restores the white, which is what the blink checks rely on.
    const QColor xored(QRgb((QColor(Qt::white).rgb() ^ palette.color(QPalette::Button).rgb()
                                ^ palette.color(QPalette::Text).rgb())
        & 0xffffff));
    EXPECT_EQ(colourName(cellColour(log, 0, 0)), colourName(xored));
    log.blinkCursor();
    EXPECT_FALSE(log.cursorShown());
    EXPECT_EQ(colourName(cellColour(log, 0, 0)), colourName(QColor(Qt::white)));
    log.blinkCursor();
    EXPECT_EQ(colourName(cellColour(log, 0, 0)), colourName(xored));

    // The cursor shows only while focused.
    log.clearFocus();
    QApplication::processEvents();
    EXPECT_FALSE(log.cursorShown());
    EXPECT_EQ(colourName(cellColour(log, 0, 0)), colourName(QColor(Qt::white)));
}

TEST(TextLog, ManyAppendsInOneBatchPaintOnceAndFollowTheEnd)
{
    // Counts paint events and passes each one on, so the log still draws as usual.
    class CountingLog : public TextLogWidget {
    public:
        int paints = 0;

    protected:
        void paintEvent(QPaintEvent* event) override
        {
            ++paints;
            TextLogWidget::paintEvent(event);
        }
    };
    CountingLog log;
    log.setCursorShape(TextLogWidget::NoCursor);
    log.resize(300, 200);
    log.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&log));
    QApplication::processEvents();
    // Discards the paints caused by showing the window, so that only the batch is counted.
    log.paints = 0;
    log.beginUpdate();
    for (int i = 0; i < 10000; ++i)
        log.appendText(QStringLiteral("output line %1\n").arg(i));
    log.endUpdate(0);
    QApplication::processEvents();
    EXPECT_EQ(log.paints, 1);
    // Each of the 10000 appends ends in a line break, which leaves an empty last line, hence
    // 10001. At the bottom the top line is the line count less the visible lines, and the scroll
    // bar's maximum is that same number.
    EXPECT_EQ(log.lineCount(), 10001);
    EXPECT_TRUE(log.atBottom());
    EXPECT_EQ(log.topLine(), log.lineCount() - log.visibleLines());
    EXPECT_TRUE(log.verticalScrollBar()->isVisible());
    EXPECT_EQ(log.verticalScrollBar()->value(), log.topLine());
    EXPECT_EQ(log.verticalScrollBar()->maximum(), log.topLine());

    // Scrolled up, the view stays where the user put it while output goes on.
    log.setTopLine(10);
    EXPECT_FALSE(log.atBottom());
    log.appendText(QStringLiteral("more\n"));
    EXPECT_EQ(log.topLine(), 10);

    // A wheel notch up moves four lines.
    QWheelEvent wheel(QPointF(50, 50), log.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&log, &wheel);
    EXPECT_EQ(log.topLine(), 6);
    QTest::keyClick(&log, Qt::Key_PageDown);
    EXPECT_EQ(log.topLine(), 6 + log.visibleLines());
}

TEST(TextLog, DragSelectsAndBelowTheLastLineSelectsToTheEnd)
{
    TestHost host;
    TextLogWidget log;
    log.resize(400, 300);
    showAndActivate(&log);
    log.setFocus();
    log.appendText(QStringLiteral("first line\nsecond line\nthird"));
    QApplication::processEvents();
    QSignalSpy changes(&log, &TextLogWidget::selectionChanged);
    QTest::mousePress(&log, Qt::LeftButton, Qt::NoModifier, cellCentre(log, 0, 6));
    // The press alone already reports a change of selection, and the cursor stays hidden until the
    // button is released.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(log.cursorShown());
    QTest::mouseMove(&log, cellCentre(log, 1, 3));
    log.mouseTick();
    EXPECT_EQ(log.selectedText(), QStringLiteral("line\nsec"));
    // This point is below the last of the three lines. Its x is near the left edge, yet the
    // selection must run to the end of "third", column 5.
    QTest::mouseMove(&log, QPoint(20, log.height() - 20));
    const qsizetype before = changes.count();
    log.mouseTick();
    EXPECT_EQ(changes.count(), before + 1);
    EXPECT_EQ(log.selectionEndPosition(), TextLogPosition({ 2, 5 }));
    EXPECT_EQ(log.selectedText(), QStringLiteral("line\nsecond line\nthird"));
    QTest::mouseRelease(&log, Qt::LeftButton, Qt::NoModifier, QPoint(20, log.height() - 20));
    EXPECT_TRUE(log.cursorShown());

    // Copy joins the lines; without escapes on request.
    log.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("line\nsecond line\nthird"));
    log.clear();
    log.appendText(esc + "[31mred" + esc + "[0m\nplain");
    log.selectAll();
    log.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), esc + "[31mred" + esc + "[0m\nplain");
    // Affects later copies only and leaves the selection alone, so the second copy() takes the
    // same text without its sequences.
    log.setCopyKeepsEscapes(false);
    log.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("red\nplain"));
}

TEST(TextLog, DragPastTheTopKeepsScrollingEveryTick)
{
    TestHost host;
    TextLogWidget log;
    log.resize(300, 200);
    showAndActivate(&log);
    for (int i = 0; i < 100; ++i)
        log.appendText(QStringLiteral("line %1\n").arg(i));
    log.setTopLine(50);
    QSignalSpy moves(&log, &TextLogWidget::contentsMoving);
    QTest::mousePress(&log, Qt::LeftButton, Qt::NoModifier, cellCentre(log, 52, 2));
    // The pointer stays three lines above the widget, so its line lies above the view again after
    // each scroll, and every tick moves further without another mouse event.
    QTest::mouseMove(&log, QPoint(10, -3 * log.lineSpacing()));
    log.mouseTick();
    const int firstTop = log.topLine();
    EXPECT_LT(firstTop, 50);
    log.mouseTick();
    EXPECT_LT(log.topLine(), firstTop);
    // Each tick selects to the pointer's line, then scrolls it into view.
    EXPECT_EQ(log.selectionStart().line, log.topLine());
    EXPECT_EQ(log.selectionEndPosition(), TextLogPosition({ 52, 2 }));
    ASSERT_GE(moves.count(), 2);
    // The second argument of contentsMoving is the new top line.
    EXPECT_EQ(moves.last().at(1).toInt(), log.topLine());
    QTest::mouseRelease(&log, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    log.mouseTick();
    EXPECT_EQ(log.topLine(), moves.last().at(1).toInt());
}

TEST(TextLog, FindSearchesFromTheCursorAndWraps)
{
    struct Case {
        const char* name;
        TextLogPosition selectionFrom; // empty: the cursor at the end
        TextLogPosition selectionTo;
        const char* pattern;
        bool backwards;
        bool wholeWords;
        bool found;
        TextLogPosition matchStart;
        int matchLength;
    };
    const std::vector<Case> cases = {
        { "wraps to the top", {}, {}, "beta", false, false, true, { 1, 0 }, 4 },
        { "next after the selection", { 1, 0 }, { 1, 4 }, "beta", false, false, true, { 3, 2 }, 4 },
        { "backwards", {}, {}, "ga.ma", true, false, true, { 2, 0 }, 5 },
        { "backwards wraps", { 0, 0 }, { 0, 1 }, "beta", true, false, true, { 3, 2 }, 4 },
        { "whole words", {}, {}, "be", false, true, true, { 3, 7 }, 2 },
        { "absent", { 1, 1 }, { 1, 2 }, "delta", false, false, false, { 1, 1 }, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextLogWidget log;
        log.appendText(QStringLiteral("alpha\nbeta\ngamma\n  beta be\n"));
        // Equal positions mean that the row gives no selection, and the cursor stays at the end of
        // the appended text.
        if (!(c.selectionFrom == c.selectionTo))
            log.setSelection(c.selectionFrom, c.selectionTo);
        EXPECT_EQ(log.findText(QRegularExpression(QString::fromLatin1(c.pattern)), c.backwards,
                      c.wholeWords),
            c.found);
        EXPECT_EQ(log.selectionStart(), c.matchStart);
        EXPECT_EQ(log.selectionEndPosition(),
            TextLogPosition({ c.matchStart.line, c.matchStart.column + c.matchLength }));
    }

    // find() runs the installed dialog on the log and deletes it.
    class AnsweringDialog : public QDialog {
    public:
        AnsweringDialog(FindInterface* view, QWidget* parent)
            : QDialog(parent)
            , view(view)
        {
        }
        // Searches at once instead of opening a modal loop, which would wait for a user.
        int exec() override
        {
            return view->findText(QRegularExpression(QStringLiteral("gamma")), false, false);
        }
        FindInterface* view;
    };
    // A QPointer becomes null when its object is destroyed, so isNull() below shows that find()
    // deleted the dialog.
    QPointer<QDialog> made;
    setFindDialogFactory([&made](FindInterface* view, QWidget* parent) {
        made = new AnsweringDialog(view, parent);
        return made.data();
    });
    TextLogWidget log;
    log.appendText(QStringLiteral("alpha\nbeta\ngamma\n"));
    log.find();
    // The factory holds a reference to the local pointer above, so it must not stay installed
    // after this test returns.
    setFindDialogFactory(nullptr);
    EXPECT_EQ(log.selectedText(), QStringLiteral("gamma"));
    EXPECT_TRUE(made.isNull());
    log.find(); // nothing installed: nothing happens
}

TEST(TextLog, ContextMenuTakesTheHostsCommandsThatExist)
{
    // A host whose three commands start out null, which stands for a command the host does not
    // have. The menu must leave such entries out.
    class CommandHost : public TestHost {
    public:
        QAction* editCopyCommand() const override { return copy; }
        QAction* editPasteCommand() const override { return paste; }
        QAction* editSelectAllCommand() const override { return selectAll; }
        QAction* copy = nullptr;
        QAction* paste = nullptr;
        QAction* selectAll = nullptr;
    };
    // Writes a separator as "-", so that one list comparison covers the entries, their order and
    // the grouping.
    auto texts = [](const QMenu& menu) {
        QStringList result;
        for (const QAction* action : menu.actions())
            result << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return result;
    };
    CommandHost host;
    TextLogWidget log;
    {
        QMenu menu;
        log.addContextMenuItems(&menu);
        EXPECT_EQ(texts(menu), QStringList({ "Clea&r", "-" }));
    }
    QAction copy(QStringLiteral("&Copy"));
    QAction paste(QStringLiteral("&Paste"));
    QAction selectAll(QStringLiteral("Select &All"));
    host.copy = &copy;
    host.paste = &paste;
    host.selectAll = &selectAll;
    QMenu menu;
    log.addContextMenuItems(&menu);
    EXPECT_EQ(texts(menu), QStringList({ "&Copy", "&Paste", "Clea&r", "-", "Select &All" }));
    log.appendText(QStringLiteral("text"));
    // Index 2 is the Clear entry, after Copy and Paste. Triggering it must empty this log down to
    // its single empty line.
    menu.actions().at(2)->trigger();
    EXPECT_EQ(linesOf(log), QStringList { QString() });
}
