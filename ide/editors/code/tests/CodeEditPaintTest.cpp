/*
 * Renders code editors into images and checks single pixels or whole cells of them, finding each
 * spot from the editor's own margin width, character width and line height, so that the font in
 * use does not matter. Expected text, keyword and selection colours come from the static scheme
 * that the editors share. Parsers and address callbacks that count their calls show how much work
 * a repaint causes. The typed-row cases compare the pixels left by partial paints with those of a
 * full paint, and the last test prints pages into an image.
 */
#include "EditorTestSupport.h"

#include "ide/editors/languages/CodeEditCParser.h"

#include <QPainter>
#include <QScreen>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

QColor pixel(const QImage& image, QPoint point)
{
    return image.pixelColor(point);
}

TEST(CodeEditPaint, MarginWidthFollowsTheGutterAndNumbering)
{
    CodeEdit editor;
    EXPECT_EQ(editor.marginWidth(), 30);
    editor.setLineNumbering(1);
    EXPECT_EQ(editor.marginWidth(), 3 * editor.marginCharWidth() + 30 + 5);
    editor.setGutterWidth(0);
    // Numbering is still on here: a gutter of zero takes away the whole margin, the number columns
    // and the 5 pixels included.
    EXPECT_EQ(editor.marginWidth(), 0);
}

// Whether some pixel of the text cell has the colour. The font is whichever fixed-pitch font
// the machine resolves, and a thin or italic one draws no solid stem: a pixel counts when
// each channel lies within a small distance of the colour's.
bool cellHasColour(const QImage& image, const CodeEdit& editor, int line, int column, QColor colour)
{
    const auto near = [&colour](QColor pixel) {
        return std::abs(pixel.red() - colour.red()) <= 40
            && std::abs(pixel.green() - colour.green()) <= 40
            && std::abs(pixel.blue() - colour.blue()) <= 40;
    };
    const int left = editor.marginWidth() + column * editor.charWidth();
    const int top = line * editor.lineHeight();
    for (int y = top; y < top + editor.lineHeight(); ++y)
        for (int x = left; x < left + editor.charWidth(); ++x)
            if (near(image.pixelColor(x, y)))
                return true;
    return false;
}

TEST(CodeEditPaint, EveryRunOfAColouredLineIsPainted)
{
    CodeEditCParser parser;
    auto editor = makeEditor(QString());
    editor->setParser(&parser);
    // Columns of the first line: the keyword starts at 0, x stands at 4, the slashes at 7 and 8,
    // and the h of the comment at 10. The label on the next line must be back in the text colour.
    editor->setText(QStringLiteral("int x; // hi\nlabel"));
    const QImage image = grabEditor(*editor);
    const auto& elements = CodeEdit::currentColorScheme.elements;
    // A scheme may leave the plain text colour unset; the palette's text colour is then the one
    // expected.
    const QColor text = elements[0].foreground.isValid() ? elements[0].foreground
                                                         : editor->palette().color(QPalette::Text);
    const QColor keyword = elements[3].foreground;
    const QColor comment = elements[2].foreground;
    // An invalid QColor reads as black, so without these two checks dark text could pass for a
    // keyword or a comment.
    ASSERT_TRUE(keyword.isValid());
    ASSERT_TRUE(comment.isValid());
    EXPECT_TRUE(cellHasColour(image, *editor, 0, 0, keyword));
    EXPECT_TRUE(cellHasColour(image, *editor, 0, 4, text));
    EXPECT_TRUE(cellHasColour(image, *editor, 0, 10, comment));
    EXPECT_TRUE(cellHasColour(image, *editor, 1, 0, text));
    // This holds only while the scheme's keyword and text colours differ by more than 40 in some
    // channel.
    EXPECT_FALSE(cellHasColour(image, *editor, 0, 4, keyword));
}

TEST(CodeEditPaint, ANulByteIsShownAsAMarkAndTheTextAfterItStaysInView)
{
    auto editor = makeEditor(QString());
    // The explicit length of 6 is needed: without it the conversion would end at the first NUL and
    // leave only "a".
    editor->setText(QString::fromUtf16(u"a\0b\0\0c", 6));
    ASSERT_EQ(editor->buffer().lineText(0).size(), 6);
    const QImage image = grabEditor(*editor);
    // Painting once stopped at the first NUL: every cell of the line must now be inked.
    const QRgb background = image.pixel(editor->marginWidth() + 20 * editor->charWidth(), 1);
    // The scan starts one pixel inside the cell, so anything drawn on the cell's left edge alone
    // does not count as ink.
    const auto inked = [&](int column) {
        const int left = editor->marginWidth() + column * editor->charWidth();
        for (int y = 0; y < editor->lineHeight(); ++y)
            for (int x = left + 1; x < left + editor->charWidth(); ++x)
                if (image.pixel(x, y) != background)
                    return true;
        return false;
    };
    for (int column = 0; column < 6; ++column)
        EXPECT_TRUE(inked(column)) << column;
    // A cell past the end of the line must be empty, which shows that the background sample is
    // right and that the check can fail.
    EXPECT_FALSE(inked(7));

    // The mark is the editor's own, not a glyph the font may lack: a NUL's cell looks unlike
    // a blank and unlike the cell of a character that no font has (a private-use one).
    auto missing = makeEditor(QString());
    // Cells of this line: a at 0, the private-use character at 1, b at 2, a blank at 3 and the NUL
    // at 4.
    missing->setText(QString::fromUtf16(u"a\uE000b \0", 5));
    const QImage other = grabEditor(*missing);
    // Both images are cut by the first editor's measures, so the two editors must have the same
    // margin and font.
    const auto cell = [&](const QImage& from, int column) {
        return from.copy(editor->marginWidth() + column * editor->charWidth(), 0,
            editor->charWidth(), editor->lineHeight());
    };
    EXPECT_NE(cell(other, 4), cell(other, 1));
    EXPECT_NE(cell(other, 4), cell(other, 3));
    // A NUL looks the same in another column and in another document.
    EXPECT_EQ(cell(other, 4), cell(image, 1));
}

TEST(CodeEditPaint, ALongLineScrolledSidewaysShowsTheColumnsInView)
{
    // Only the part of a line in view is drawn; the columns there must be the right ones.
    auto editor = makeEditor(QString());
    // M is at column 100000 and W at 100001. With 99997 as the left column they appear in view
    // columns 3 and 4. The background sample in view column 20 is text column 100017, one of the
    // 50 trailing blanks.
    editor->setText(QString(100000, u' ') + QStringLiteral("MW") + QString(50, u' '));
    editor->setLeftColumn(100000 - 3);
    const QImage image = grabEditor(*editor);
    const QRgb background = image.pixel(editor->marginWidth() + 20 * editor->charWidth(), 1);
    const auto inked = [&](int column) {
        const int left = editor->marginWidth() + column * editor->charWidth();
        for (int y = 0; y < editor->lineHeight(); ++y)
            for (int x = left + 1; x < left + editor->charWidth(); ++x)
                if (image.pixel(x, y) != background)
                    return true;
        return false;
    };
    // The empty cells on both sides of the two letters catch a shift by a single column.
    EXPECT_FALSE(inked(2));
    EXPECT_TRUE(inked(3));
    EXPECT_TRUE(inked(4));
    EXPECT_FALSE(inked(5));
}

// Marks nothing up; counts the lines it is asked to colour.
class CountingParser : public CodeEditParser {
public:
    // Copies the text up to its NUL, adds a NUL and returns the position after it, so the output
    // needs room for one character more than the text. A null text gives just the NUL.
    QChar* parseLine(const QChar* text, QChar* out) override
    {
        // Counts the call before looking at the text, so empty and null lines count too.
        ++lines;
        while (text && text->unicode() != 0)
            *out++ = *text++;
        *out++ = QChar(0);
        return out;
    }
    int lines = 0;
};

TEST(CodeEditPaint, CaretBlinksWithoutColouringTextAgain)
{
    CountingParser parser;
    auto editor = makeEditor(QString());
    editor->setParser(&parser);
    editor->setText(QStringLiteral("abc\ndef"));
    editor->setCaretPosition({ 1, 1 });
    // Paints what the new text and caret position left pending, so that it cannot be counted
    // against the blink.
    editor->repaint();
    const QPoint caretCell = cellPoint(*editor, 1, 1);
    const QImage before = editor->grab().toImage();
    // Taken after the first grab. The blink, the repaint and the second grab, which renders the
    // whole widget, must together ask for no line again.
    const int coloured = parser.lines;
    editor->blinkSlot();
    editor->repaint();
    const QImage after = editor->grab().toImage();
    EXPECT_EQ(parser.lines, coloured);
    // Only the caret's cells changed.
    int changed = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y)) {
                ++changed;
                EXPECT_LE(std::abs(x - caretCell.x()), editor->charWidth()) << x << "," << y;
                EXPECT_LE(std::abs(y - caretCell.y()), editor->lineHeight()) << x << "," << y;
            }
    // Without this a caret that does not blink at all would pass, as the loop would find nothing
    // to compare.
    EXPECT_GT(changed, 0);
}

TEST(CodeEditPaint, BookmarkedExecutionPointLineIsYellowWithBothMarkers)
{
    auto editor = makeEditor(QStringLiteral("a\nb\nc\nd\ne"));
    editor->setHighlightLines(true);
    editor->setBookmark(2);
    editor->setBookmark(3);
    editor->setExecutionPointLine(2);
    const QImage image = grabEditor(*editor);
    const int lineHeight = editor->lineHeight();
    const int row = 2 * lineHeight;
    const int middle = row + lineHeight / 2;
    const int textX = editor->marginWidth() + 20 * editor->charWidth();

    // Where both apply, the execution point's yellow wins over the bookmark's cyan across the
    // text.
    EXPECT_EQ(pixel(image, { textX, middle }), QColor(0xFF, 0xFF, 0x00));
    EXPECT_EQ(pixel(image, { textX, middle + lineHeight }), QColor(0x00, 0xFF, 0xFF));
    EXPECT_NE(pixel(image, { textX, middle + 2 * lineHeight }), QColor(0x00, 0xFF, 0xFF));
    // The bookmark marker (20 pixels) shows beside the execution arrow (10 pixels) drawn
    // over its middle.
    EXPECT_EQ(pixel(image, { 7, middle }), QColor(0x00, 0xFF, 0xFF));
    // The arrow is centred in its row. With a line height of 17 it starts 3 pixels down, and the
    // pixel sampled 5 below that is row + 8.
    const int arrowTop = row + (lineHeight - 11) / 2;
    EXPECT_EQ(pixel(image, { 10 + 5, arrowTop + 5 }), QColor(0xFF, 0xFF, 0x00));
    // The bookmarked line alone shows no arrow.
    EXPECT_EQ(pixel(image, { 10 + 5, arrowTop + 5 + lineHeight }), QColor(0x00, 0xFF, 0xFF));
}

TEST(CodeEditPaint, SelectionHasTheSchemesColour)
{
    // The middle line is six blanks, so no glyph can cover the cell centres that are sampled.
    auto editor = makeEditor(QStringLiteral("x\n      \ny"));
    ASSERT_TRUE(CodeEdit::currentColorScheme.selectionColor.isValid());
    editor->setCaretPosition({ 1, 1 });
    // Three steps from column 1 select columns 1 to 3 and leave the caret at column 4.
    for (int n = 0; n < 3; ++n)
        QTest::keyClick(editor.get(), Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_TRUE(editor->hasSelection());
    // The colour is checked for an editor that has the focus; if the focus is missing, the test
    // stops here and not at a puzzling colour.
    ASSERT_EQ(QApplication::focusWidget(), editor.get());
    const QImage image = grabEditor(*editor);
    const int y = editor->lineHeight() + editor->lineHeight() / 2;
    const auto cellX = [&](int column) {
        return editor->marginWidth() + column * editor->charWidth() + editor->charWidth() / 2;
    };
    const QColor selection = CodeEdit::currentColorScheme.selectionColor;
    EXPECT_EQ(pixel(image, { cellX(1), y }), selection);
    EXPECT_EQ(pixel(image, { cellX(3), y }), selection);
    EXPECT_NE(pixel(image, { cellX(0), y }), selection);
    // Column 5 is sampled and not 4, where the caret now stands.
    EXPECT_NE(pixel(image, { cellX(5), y }), selection);
}

TEST(CodeEditPaint, ColumnGuideStandsAtItsColumn)
{
    auto editor = makeEditor(QStringLiteral("a"), 10, 1000);
    editor->editingOptions().columnGuides = { 80 };
    editor->setLeftColumn(10);
    const QImage image = grabEditor(*editor);
    // The guide scrolls with the text: column 80 with 10 columns scrolled away stands 70 cells
    // right of the margin.
    const int x = editor->marginWidth() + (80 - 10) * editor->charWidth();
    ASSERT_LT(x, editor->width() - 16);
    const QRgb guide = editor->palette().color(QPalette::Midlight).rgb();
    // Row 5 lies below the only line of text, so the guide must run on past the end of the
    // document.
    const int y = 5 * editor->lineHeight();
    EXPECT_EQ(image.pixel(x, y), guide);
    // The pixels on either side must differ, so the guide is exactly one pixel wide.
    EXPECT_NE(image.pixel(x - 1, y), guide);
    EXPECT_NE(image.pixel(x + 1, y), guide);
}

TEST(CodeEditPaint, WhitespaceViewMarksTabsAndBlanks)
{
    auto editor = makeEditor(QString());
    editor->editingOptions().tabSize = 4;
    editor->setText(QStringLiteral("\tx"));
    const QImage plain = grabEditor(*editor);
    editor->viewWhitespace();
    const QImage marked = grabEditor(*editor);
    // With a tab size of 4 the tab covers cells 0 to 3. Its mark belongs in the first, and the
    // other three must stay as they were.
    const QRect firstCell(editor->marginWidth(), 0, editor->charWidth(), editor->lineHeight());
    const QRect blankCells(editor->marginWidth() + editor->charWidth(), 0, 3 * editor->charWidth(),
        editor->lineHeight());
    EXPECT_NE(plain.copy(firstCell), marked.copy(firstCell));
    EXPECT_EQ(plain.copy(blankCells), marked.copy(blankCells));
}

// A disassembly view: its lines know their addresses.
class AddressEdit : public CodeEdit {
public:
    int addressOfLine(int line) const override
    {
        ++asked;
        return line == 1 ? -1 : 0xF0 + 2 * line;
    }
    mutable int asked = 0;
};

TEST(CodeEditPaint, AddressNumberingKeepsEachLinesAddress)
{
    AddressEdit editor;
    editor.setText(QStringLiteral("mov r4, r5\nnop\nret"));
    editor.setLineNumbering(4);
    EXPECT_EQ(editor.marginWidth(), 4 * editor.marginCharWidth() + 30 + 5);
    editor.resize(400, 200);
    // The grab makes the editor paint, and the addresses must be stored in the buffer's lines by
    // the time it returns.
    editor.grab();
    EXPECT_EQ(editor.buffer().line(0)->address, 0xF0);
    EXPECT_EQ(editor.buffer().line(1)->address, -1);
    EXPECT_EQ(editor.buffer().line(2)->address, 0xF4);
    // Known addresses are not asked for again; an unknown one is.
    const int asked = editor.asked;
    // Setting even the same text drops the addresses already stored, so they have to be asked for
    // again.
    editor.setText(editor.text());
    editor.grab();
    EXPECT_GT(editor.asked, asked);
    const int again = editor.asked;
    editor.viewWhitespace();
    editor.grab();
    EXPECT_EQ(editor.asked, again + 1);
}

TEST(CodeEditPaint, TextSizeStaysBetweenSixAndThirtySixPoints)
{
    CodeEdit editor;
    QFont font = editor.textFont();
    font.setPointSize(36);
    editor.setFont(font);
    editor.increaseTextSize();
    EXPECT_EQ(editor.textFont().pointSize(), 36);
    font.setPointSize(6);
    editor.setFont(font);
    editor.decreaseTextSize();
    EXPECT_EQ(editor.textFont().pointSize(), 6);
    const int small = editor.lineHeight();
    editor.increaseTextSize();
    EXPECT_EQ(editor.textFont().pointSize(), 7);
    // Neighbouring point sizes can round to the same pixel height, so an equal height is accepted.
    EXPECT_GE(editor.lineHeight(), small);
}

TEST(CodeEditPaint, ScrollBarRangeFollowsTheLineCount)
{
    auto editor = makeEditor(QStringLiteral("1\n2\n3\n4\n5"), 20);
    editor->setTopLine(3);
    EXPECT_EQ(editor->topLine(), 3);
    int vertical = 0;
    for (QScrollBar* scroll : editor->findChildren<QScrollBar*>()) {
        if (scroll->orientation() == Qt::Vertical) {
            ++vertical;
            // All five lines fit in the view, so the bar has nothing to scroll, yet the top line
            // set above stays at 3.
            EXPECT_EQ(scroll->maximum(), 0);
        }
    }
    // The loop checks nothing when it finds no vertical bar, so the count has to be checked as
    // well.
    EXPECT_EQ(vertical, 1);
}

// An editor that can be told to paint its whole view anew.
class WholePaintEdit : public CodeEdit {
public:
    void paintWhole()
    {
        repaintAll();
        // repaint paints before it returns, so a caller may read the pixels straight away.
        repaint();
    }
};

// What the window shows: the pixels its backing store kept from every paint so far, not a
// paint made for the grab.
QImage shownPixels(QWidget& widget)
{
    // Lets paints that are still queued reach the window before its pixels are read.
    QApplication::processEvents();
    return widget.screen()->grabWindow(widget.winId()).toImage();
}

std::unique_ptr<WholePaintEdit> makeWholePaintEdit(const QString& text)
{
    auto editor = std::make_unique<WholePaintEdit>();
    editor->setText(text);
    // A steady caret, so that the two pictures compared show it alike.
    editor->editingOptions().insertCaretStyle = 2;
    editor->editingOptions().columnGuides = { 12 };
    editor->setLineNumbering(1);
    // About 20 rows high, so the 30 lines used by the typing cases do not all fit and the last one
    // needs scrolling.
    editor->resize(480, 20 * editor->lineHeight() + 16);
    editor->show();
    QApplication::setActiveWindow(editor.get());
    editor->setFocus();
    QApplication::processEvents();
    return editor;
}

QString numberedLines(int count)
{
    QStringList lines;
    // One arg call fills both places of %1, as in "int v3 = 3; // c". There is no newline at the
    // end, so the document has exactly count lines and the last is count - 1.
    for (int n = 0; n < count; ++n)
        lines << QStringLiteral("int v%1 = %1; // c").arg(n);
    return lines.join(QLatin1Char('\n'));
}

struct TypingCase {
    const char* what;
    // -1 for the last line.
    int line;
    int column; // -1 for the line's end
    const char* typed; // typed text, or empty for the key
    // Read only when typed is empty; the cases with text put Key_unknown here.
    Qt::Key key;
};

// GoogleTest finds this overload by the argument's type and prints the case by its description
// instead of its raw bytes.
void PrintTo(const TypingCase& step, std::ostream* out)
{
    *out << step.what;
}

class CodeEditTypedRows : public ::testing::TestWithParam<TypingCase> { };

TEST_P(CodeEditTypedRows, ShowWhatAFullPaintShows)
{
    const TypingCase& step = GetParam();
    CodeEditCParser parser;
    auto editor = makeWholePaintEdit(numberedLines(30));
    editor->setParser(&parser);
    editor->setBookmark(9);
    // Starts from a complete picture, so that any difference found later comes from the keys.
    editor->paintWhole();
    const int line = step.line < 0 ? editor->buffer().lineCount() - 1 : step.line;
    const int column = step.column < 0 ? int(editor->buffer().lineText(line).size()) : step.column;
    if (line >= editor->visibleLines())
        editor->setTopLine(line - editor->visibleLines() + 2);
    editor->goToPosition(line, column);
    QApplication::processEvents();
    // The second round starts from rows that were themselves only partly repainted by the first.
    for (int n = 0; n < 2; ++n) {
        if (*step.typed)
            QTest::keyClicks(editor.get(), QString::fromLatin1(step.typed));
        else
            QTest::keyClick(editor.get(), step.key);
    }
    // Must be read before paintWhole, which would paint over any stale row.
    const QImage shown = shownPixels(*editor);
    editor->paintWhole();
    const QImage whole = shownPixels(*editor);
    ASSERT_EQ(shown.size(), whole.size());
    // ASSERT ends the test at the first differing pixel; EXPECT could report thousands.
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            ASSERT_EQ(shown.pixel(x, y), whole.pixel(x, y))
                << step.what << ": pixel " << x << "," << y << ", row " << y / editor->lineHeight();
}

INSTANTIATE_TEST_SUITE_P(Keys, CodeEditTypedRows,
    ::testing::Values(TypingCase { "letters inside a line", 3, 4, "abc", Qt::Key_unknown },
        TypingCase { "Enter in the middle of a line", 5, 3, "", Qt::Key_Return },
        TypingCase { "Backspace joining two lines", 7, 0, "", Qt::Key_Backspace },
        TypingCase { "Delete at a line's end", 4, -1, "", Qt::Key_Delete },
        TypingCase { "an opened comment colouring the lines below", 2, 0, "/*", Qt::Key_unknown },
        TypingCase { "a closed comment colouring them back", 2, 0, "/**/", Qt::Key_unknown },
        TypingCase { "letters on the last line", -1, -1, "xyz", Qt::Key_unknown },
        TypingCase { "Enter on the last line", -1, -1, "", Qt::Key_Return }));

TEST(CodeEditPaint, AKeyColoursOnlyTheRowItChanged)
{
    CountingParser parser;
    auto editor = makeEditor(numberedLines(100));
    editor->setParser(&parser);
    editor->goToPosition(3, 2);
    editor->repaint();
    const int before = parser.lines;
    QTest::keyClick(editor.get(), Qt::Key_X);
    editor->repaint();
    // The line's new start state and its row: the other rows keep their pixels.
    EXPECT_LE(parser.lines - before, 3);
    // Shows that the key arrived: x at column 2 turns "int" into "inxt". A lost key would colour
    // nothing and pass the count above.
    EXPECT_EQ(editor->buffer().lineText(3).left(4), QStringLiteral("inxt"));
}

TEST(CodeEditPrint, PagesHoldWholeLines)
{
    CodeEditCParser parser;
    CodeEdit editor;
    QStringList lines;
    for (int n = 0; n < 100; ++n)
        lines << QStringLiteral("x = %1;").arg(n);
    editor.setLines(lines);
    editor.setParser(&parser);

    QImage image(600, 2000, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The layout holds plain pointers to the painter, the image and the editor, so all three have
    // to outlive its use.
    PrintPageLayout layout;
    layout.painter = &painter;
    layout.metrics = &image;
    layout.view = &editor;
    editor.beginPrinting(layout);

    // An area lower than one line holds no page at all.
    layout.printablePixels = QRect(0, 0, 500, 1);
    editor.setPageLayout(layout);
    EXPECT_EQ(editor.linesPerPage(), 0);
    EXPECT_EQ(editor.pageCount(), 0);
    // Asking for a page that does not exist must simply return.
    editor.printPage(0);

    // The lowest area that holds one line gives the print line height; room for 40 lines
    // and a half then takes 100 lines in three pages.
    int printLine = 1;
    // The first height that holds a line is the height of a print line. If none below 200 does,
    // the loop ends and the checks below fail.
    while (printLine < 200) {
        layout.printablePixels = QRect(0, 0, 500, printLine);
        editor.setPageLayout(layout);
        if (editor.linesPerPage() == 1)
            break;
        ++printLine;
    }
    // With a print line of 13 pixels the area is 526 high: 40 lines and 6 pixels over, which must
    // not count as a line. The 100 lines then fall into pages of 40, 40 and 20.
    layout.printablePixels = QRect(0, 0, 500, 40 * printLine + printLine / 2);
    editor.setPageLayout(layout);
    EXPECT_EQ(editor.linesPerPage(), 40);
    EXPECT_EQ(editor.pageCount(), 3);

    // The last page holds lines 80 to 99 only.
    editor.printPage(2);
    // Painting is finished before the image's pixels are read. Pages 0 and 1 were not printed, so
    // all the ink is the last page's.
    painter.end();
    const auto inkInRows = [&](int fromRow, int toRow, int fromX) {
        for (int y = fromRow * printLine; y < toRow * printLine && y < image.height(); ++y)
            for (int x = fromX; x < 200; ++x)
                if (image.pixelColor(x, y) != QColor(Qt::white))
                    return true;
        return false;
    };
    EXPECT_TRUE(inkInRows(0, 20, 0));
    // The page has room for 40 lines but only 20 are left, so its lower half stays white.
    EXPECT_FALSE(inkInRows(20, 40, 0));
    // The number after "x = " is printed too, in a run of its own.
    QFont printFont = editor.textFont();
    printFont.setPointSize(8);
    const int numberX = QFontMetrics(printFont, &image).horizontalAdvance(QStringLiteral("x = "));
    EXPECT_TRUE(inkInRows(0, 1, numberX));
}

} // namespace
