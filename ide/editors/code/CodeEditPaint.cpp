// How the code editor draws itself: the margin, the coloured rows, the selection, the
// guides and the caret. Everything is painted into a back buffer; the caret is drawn over
// it with exclusive-or, so a blink or a caret move paints the caret cells from the back
// buffer again and never colours text anew.

#include "ide/editors/code/CodeEdit.h"
#include "ide/editors/code/CodeEditShared.h"
#include "ide/editors/languages/CodeEditParser.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollBar>
#include <QStyleHints>

#include <algorithm>
#include <vector>

namespace {

// Gives a pixmap that starts fully transparent, so the row's colour shows through wherever a
// marker leaves it unpainted.
QPixmap transparentPixmap(int width, int height)
{
    QPixmap pixmap(width, height);
    // A new QPixmap holds undefined pixels; without this fill they would show around the drawn
    // shape.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Draws one of three looks: a disc, a ring, or a disc with a white question mark. `question` gives
// a disc whatever `filled` says, since the white sign needs the dark ground.
QPixmap circleMarker(bool filled, bool question)
{
    QPixmap pixmap = transparentPixmap(13, 13);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor darkRed(0x8B, 0, 0);
    if (filled || question) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(darkRed);
        painter.drawEllipse(QRectF(0.5, 0.5, 12, 12));
    } else {
        painter.setPen(QPen(darkRed, 2));
        painter.setBrush(Qt::NoBrush);
        // The 2 pixel pen straddles this outline, so the ring reaches from 0.5 to 12.5 and has the
        // same outer size as the disc.
        painter.drawEllipse(QRectF(1.5, 1.5, 10, 10));
    }
    if (question) {
        QFont font = painter.font();
        font.setPixelSize(10);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 0, 13, 13), Qt::AlignCenter, QStringLiteral("?"));
    }
    return pixmap;
}

// The expanded text of a row: tabs as blanks up to the next stop, and in the whitespace
// view the tab's first cell as U+00BB and (on screen) every blank as U+00B7.
QString expandLine(const QString& text, int tabSize, bool whitespaceView, bool markBlanks)
{
    // With no tab to widen and no marks to put in, the text is returned as it is; QString shares
    // its data, so plain rows cost no copy.
    if (!whitespaceView && !text.contains(QLatin1Char('\t')))
        return text;
    // A tab size of zero or less would break the modulo below, so it counts as one.
    const int tab = std::max(tabSize, 1);
    QString expanded;
    expanded.reserve(text.size() + 8);
    for (QChar ch : text) {
        if (ch == QLatin1Char('\t')) {
            // The stop is reckoned from the cells already written, not from the index in the
            // source text. With a tab size of 4, "ab" followed by a tab gives 4 - 2 = 2 cells; a
            // tab that already stands on a stop takes the full 4.
            const int width = tab - static_cast<int>(expanded.size()) % tab;
            expanded += whitespaceView ? QChar(0xBB) : QLatin1Char(' ');
            expanded += QString(width - 1, QLatin1Char(' '));
        } else if (ch == QLatin1Char(' ') && whitespaceView && markBlanks) {
            expanded += QChar(0xB7);
        } else {
            expanded += ch;
        }
    }
    return expanded;
}

} // namespace

// Fills the line colours and margin pictures that paintRow reads. The first call does the work and
// later calls return at once. It draws into pixmaps, so the GUI application object must exist by
// then.
void CodeEditShared::makeMarkers()
{
    if (markersMade)
        return;
    markersMade = true;
    bookmarkLineColour = QColor(0x00, 0xFF, 0xFF);
    executionLineColour = QColor(0xFF, 0xFF, 0x00);
    breakpointLineColour = QColor(0xFF, 0xC0, 0xC0);

    bookmarkMarker = transparentPixmap(20, 20);
    {
        // The braces around each painter end it before the pixmap is used for anything else.
        QPainter painter(&bookmarkMarker);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QColor(0x00, 0x80, 0x80));
        painter.setBrush(QColor(0x00, 0xFF, 0xFF));
        painter.drawRoundedRect(QRectF(0.5, 0.5, 19, 19), 4, 4);
    }
    kindMarkers[0] = transparentPixmap(7, 5);
    {
        QPainter painter(&kindMarkers[0]);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x00, 0x00, 0x80));
        const QPointF points[] = { { 0, 0 }, { 7, 2.5 }, { 0, 5 } };
        painter.drawPolygon(points, 3);
    }
    // The index is the kind that paintRow gets from lineMarkerKind. Slot 1 gets no picture here,
    // and paintRow passes over a null pixmap.
    kindMarkers[2] = circleMarker(true, false);
    kindMarkers[3] = circleMarker(false, false);
    kindMarkers[4] = circleMarker(false, true);

    errorMarker = transparentPixmap(16, 16);
    {
        QPainter painter(&errorMarker);
        painter.setPen(QColor(0x40, 0x40, 0x40));
        painter.drawLine(3, 1, 3, 15);
        painter.fillRect(QRect(4, 1, 10, 7), Qt::red);
        painter.fillRect(QRect(7, 3, 4, 3), Qt::white);
    }
    executionMarker = transparentPixmap(10, 11);
    {
        QPainter painter(&executionMarker);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath arrow;
        arrow.moveTo(0.5, 3);
        arrow.lineTo(5, 3);
        arrow.lineTo(5, 0.5);
        arrow.lineTo(9.5, 5.5);
        arrow.lineTo(5, 10.5);
        arrow.lineTo(5, 8);
        arrow.lineTo(0.5, 8);
        arrow.closeSubpath();
        painter.setPen(QColor(0x80, 0x80, 0x00));
        painter.setBrush(QColor(0xFF, 0xFF, 0x00));
        painter.drawPath(arrow);
    }
}

// Width in pixels of everything left of the text; mouse, caret and row positions all depend on it
// staying the same between layout and paint. Without a gutter there is no margin at all, whatever
// the numbering mode. In mode 1 with a 20 pixel gutter and 7 pixel digits it is 3 * 7 + 20 + 5 =
// 46.
int CodeEdit::marginWidth() const
{
    if (gutterWidth_ <= 0)
        return 0;
    switch (lineNumbering_) {
    case 0:
        return gutterWidth_;
    case 4:
        return lineNumberDigits() * marginCharWidth_ + gutterWidth_ + 5;
    default:
        return 3 * marginCharWidth_ + gutterWidth_ + 5;
    }
}

// Only asks for the work: paintEvent does it later. The flag is needed as well as update(), which
// alone would copy the old back buffer to the screen again.
void CodeEdit::repaintAll()
{
    fullRepaint_ = true;
    update();
}

// Widens the one pending range to take in these lines; -1 in changedFirst_ means that nothing is
// pending. Noting 5 to 6 and then 20 to 20 leaves 5 to 20, so the lines between are redrawn too.
// No paint is asked for until repaintChangedLines runs.
void CodeEdit::noteChangedLines(int first, int last)
{
    if (changedFirst_ < 0) {
        changedFirst_ = first;
        changedLast_ = last;
        return;
    }
    changedFirst_ = std::min(changedFirst_, first);
    changedLast_ = std::max(changedLast_, last);
}

// Turns the noted range into an update of the rows it covers. The range itself stays pending,
// because drawChangedRows needs it when the paint event comes.
void CodeEdit::repaintChangedLines()
{
    if (changedFirst_ < 0)
        return;
    // The colouring of an edited line may carry on into the lines after it (an opened
    // comment); the start states tell how far.
    buffer_.updateParseStates();
    changedLast_ = std::max(changedLast_, buffer_.takeRecolouredEnd());
    if (fullRepaint_)
        return;
    // The back buffer still shows the old scroll position or margin. Redrawing just some rows in
    // it would mix two layouts, so everything is drawn again.
    if (!backBuffer_ || topLine_ != paintedTopLine_ || leftColumn_ != paintedLeftColumn_
        || marginWidth() != paintedMargin_) {
        repaintAll();
        return;
    }
    const int firstRow = std::max(changedFirst_ - topLine_, 0);
    const int lastRow = int(std::min<qint64>(qint64(changedLast_) - topLine_, visibleLines_));
    if (firstRow > lastRow) {
        // Nothing of it is in view.
        changedFirst_ = changedLast_ = -1;
        return;
    }
    const QRect contents = contentsRect();
    update(QRect(contents.left(), contents.top() + firstRow * lineHeight_, contents.width(),
        (lastRow - firstRow + 1) * lineHeight_));
}

// Derives the cell grid from textFont_. Height and baseline are the largest of all style variants,
// so that bold or italic text fits the same rows; the cell width is that of a blank in the plain
// font. Height and width are kept at 1 or more because other methods divide by them.
void CodeEdit::updateFontMetrics()
{
    textFontVariants_ = codeEditFontVariants(textFont_);
    lineHeight_ = 1;
    baseline_ = 0;
    for (const QFont& font : textFontVariants_) {
        const QFontMetrics metrics(font);
        lineHeight_ = std::max(lineHeight_, metrics.lineSpacing());
        baseline_ = std::max(baseline_, metrics.ascent());
    }
    charWidth_ = std::max(1, QFontMetrics(textFont_).horizontalAdvance(QLatin1Char(' ')));
    QString ascii;
    for (char16_t c = 0x20; c < 0x7F; ++c)
        ascii += QChar(c);
    for (std::size_t v = 0; v < textFontVariants_.size(); ++v) {
        const QFontMetrics metrics(textFontVariants_[v]);
        // Measuring the whole string catches fractional advances that rounding hides in a single
        // character. For the 95 characters and an 8 pixel cell it must be 760; an advance of 8.4
        // rounds to 8 for one character but adds up to about 798. paintRow may then draw such text
        // in one call without measuring it.
        bool fills = metrics.horizontalAdvance(ascii) == int(ascii.size()) * charWidth_;
        for (QChar c : ascii)
            fills = fills && metrics.horizontalAdvance(c) == charWidth_;
        asciiFillsCells_[v] = fills;
    }
}

// The order matters: the metrics are read from textFont_, the visible counts divide by the
// metrics, and the scroll bar range is built from the visible counts.
void CodeEdit::setFont(const QFont& font)
{
    textFont_ = font;
    QFrame::setFont(font);
    updateFontMetrics();
    updateVisibleCounts();
    layoutScrollBars();
    repaintAll();
}

// Grows the text by one point until it reaches 36. At the limit the same font is simply set again.
void CodeEdit::increaseTextSize()
{
    QFont font = textFont_;
    if (font.pointSize() < 36)
        font.setPointSize(font.pointSize() + 1);
    setFont(font);
}

void CodeEdit::decreaseTextSize()
{
    QFont font = textFont_;
    if (font.pointSize() > 6)
        font.setPointSize(font.pointSize() - 1);
    setFont(font);
}

// A repaint is enough, because expandLine gives a tab the same number of cells in both views and
// no column moves.
void CodeEdit::viewWhitespace()
{
    whitespaceView_ = !whitespaceView_;
    repaintAll();
}

// Sixteen pixels are held back in each direction for a scroll bar, whether or not it is shown. A
// height of 416 with 16 pixel rows gives (416 - 16) / 16 = 25 lines. At least one line and one
// column are counted, however small the window.
void CodeEdit::updateVisibleCounts()
{
    const QRect contents = contentsRect();
    visibleLines_ = std::max((contents.height() - 16) / lineHeight_, 1);
    visibleColumns_ = std::max((contents.width() - marginWidth() - 16) / charWidth_, 1);
}

// Places the bars and sets the vertical range, so visibleLines_ must be up to date before the
// call.
void CodeEdit::layoutScrollBars()
{
    const QRect contents = contentsRect();
    const bool horizontal = options_.showHScrollBar;
    const bool vertical = options_.showVScrollBar;
    if (horizontal) {
        hScrollBar_->setGeometry(
            contents.left(), contents.bottom() - 15, width() - (vertical ? 18 : 0), 16);
        hScrollBar_->show();
    } else {
        hScrollBar_->hide();
    }
    if (vertical) {
        vScrollBar_->setGeometry(
            contents.right() - 15, contents.top(), 16, contents.height() - (horizontal ? 16 : 0));
        // Setting the range can clamp the value and emit valueChanged; blocking it keeps layout
        // from being taken for a scroll by the user.
        const QSignalBlocker blocker(vScrollBar_);
        // The last value puts the final line at the bottom of the view: 100 lines with 25 visible
        // give a maximum of 75. A document that fits gives 0.
        vScrollBar_->setRange(0, std::max(buffer_.lineCount() - visibleLines_, 0));
        vScrollBar_->setPageStep(visibleLines_);
        vScrollBar_->show();
    } else {
        vScrollBar_->hide();
    }
    if (horizontal && vertical) {
        cornerBox_->move(width() - 17, contents.height() - 15);
        cornerBox_->show();
    } else {
        cornerBox_->hide();
    }
}

// Works out the first column to show so that the caret is in view. With 80 visible columns, a
// caret in column 100 gives 100 - 80 + 10 = 30 and stands in column 70 of the window. With 6
// visible columns, a caret in column 20 gives the smaller of 24 and 20.
int CodeEdit::leftColumnForCaret() const
{
    const int column = visualColumn(caret_).column;
    if (column < visibleColumns_)
        return 0;
    // Ten columns of room beyond the caret, but in a window narrower than that the caret
    // still shows, in the first column.
    return std::min(column - visibleColumns_ + 10, column);
}

void CodeEdit::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Taken before updateVisibleCounts overwrites it; the comparison below tells a change of width
    // from a change of height alone.
    const int columnsBefore = visibleColumns_;
    updateVisibleCounts();
    layoutScrollBars();
    // A caret placed while the view was narrower (a document opened at a place before its
    // window was laid out) is shown from as far left as its line allows at the new width.
    if (leftFollowsCaret_ && visibleColumns_ != columnsBefore) {
        const int left = leftColumnForCaret();
        if (left != leftColumn_) {
            leftColumn_ = left;
            // leftColumn_ is already set, so the bar is only brought into line and its signal is
            // held back.
            const QSignalBlocker blocker(hScrollBar_);
            hScrollBar_->setValue(leftColumn_);
        }
    }
    backBuffer_.reset();
    fullRepaint_ = true;
}

// Brings the back buffer up to date if needed, copies it to the screen, and then adds what the
// buffer never holds: the delimiter marks and the caret.
void CodeEdit::paintEvent(QPaintEvent* event)
{
    const QRect contents = contentsRect();
    const qreal ratio = devicePixelRatioF();
    // The buffer is sized in device pixels and told its ratio, so the drawing code can work in
    // logical ones: 800 by 600 at a ratio of 1.5 makes 1200 by 900. A new pixmap has undefined
    // content, hence the full repaint.
    if (!backBuffer_ || backBuffer_->size() != contents.size() * ratio) {
        backBuffer_ = std::make_unique<QPixmap>(contents.size() * ratio);
        backBuffer_->setDevicePixelRatio(ratio);
        fullRepaint_ = true;
    }
    if (fullRepaint_ || changedFirst_ >= 0) {
        QPainter painter(backBuffer_.get());
        painter.setFont(textFont_);
        // drawChangedRows may find that it has to draw everything and set fullRepaint_ itself, so
        // the flag is tested again further down and cleared only there.
        if (fullRepaint_)
            drawContents(&painter);
        else
            drawChangedRows(&painter);
    }
    QPainter painter(this);
    // Copy and caret must cover the same area. The exclusive-or then meets fresh pixels; outside
    // the region a caret already on the screen would be inverted a second time and vanish.
    painter.setClipRegion(event->region());
    painter.drawPixmap(contents.topLeft(), *backBuffer_);
    paintDelimiterHighlight(painter);
    if (fullRepaint_) {
        // The back buffer holds no caret: draw it again where it now stands.
        fullRepaint_ = false;
        caretDrawnAt_ = dragOver_ ? dropPosition_ : caret_;
        caretDrawnAsDrop_ = dragOver_;
        caretShown_ = caretActive_ || dragOver_;
    }
    if (caretShown_)
        drawCaret(caretDrawnAsDrop_, painter);
}

// Redraws the whole back buffer, in its own coordinates with 0,0 at the top left of the contents.
// The order is margin, rows, the rest below them, and the guides last, since the rows would paint
// over them.
void CodeEdit::drawContents(QPainter* painter)
{
    const QRect contents = contentsRect();
    const int margin = marginWidth();
    const QPalette& colours = palette();
    if (topLine_ + visibleLines_ > buffer_.lineCount())
        needMoreLines();

    // Remembers the layout the buffer now shows; repaintChangedLines compares against it to decide
    // whether single rows can be replaced.
    paintedTopLine_ = topLine_;
    paintedLeftColumn_ = leftColumn_;
    paintedMargin_ = margin;
    changedFirst_ = changedLast_ = -1;

    paintMarginStrip(*painter, 0, contents.height());

    QCodeLine* record = topLine_ < buffer_.lineCount() ? buffer_.line(topLine_) : nullptr;
    // One row more than visibleLines_ is painted, for the part of a row that shows at the bottom.
    // The records are fetched in sequence, so nextLine must follow each painted record; once it
    // gives null, the remaining rows are painted empty.
    for (int row = 0; row <= visibleLines_; ++row) {
        paintRow(*painter, topLine_ + row, record);
        if (record)
            record = buffer_.nextLine();
    }
    // The view now shows every start state: none is news to the next edit.
    (void)buffer_.takeRecolouredEnd();

    const QColor background = currentColorScheme.defaultBackground.isValid()
        ? currentColorScheme.defaultBackground
        : colours.color(QPalette::Base);
    // With 25 visible lines of 16 pixels the rows end at 26 * 16 = 416; in a height of 420 the
    // last 4 pixels are filled here.
    const int below = lineHeight_ * (visibleLines_ + 1);
    if (below < contents.height())
        painter->fillRect(
            QRect(std::max(gutterWidth_, 0), below, contents.width() - std::max(gutterWidth_, 0),
                contents.height() - below),
            background);

    paintColumnGuides(*painter, 0, contents.height());
}

// Redraws just the noted rows, with their piece of the margin and of the guides, both of which
// repainting would otherwise damage.
void CodeEdit::drawChangedRows(QPainter* painter)
{
    const int lineCount = buffer_.lineCount();
    if (topLine_ + visibleLines_ > lineCount) {
        needMoreLines();
        // Lines added below the end change rows that no edit noted.
        if (buffer_.lineCount() != lineCount) {
            // The paint event under way may be clipped to the changed rows, so update() asks for
            // another that brings the rest of the redrawn buffer to the screen.
            fullRepaint_ = true;
            drawContents(painter);
            update();
            return;
        }
    }
    const int first = std::max(changedFirst_, topLine_);
    const int last = int(std::min<qint64>(changedLast_, qint64(topLine_) + visibleLines_));
    changedFirst_ = changedLast_ = -1;
    if (first > last)
        return;
    const int top = (first - topLine_) * lineHeight_;
    const int height = (last - first + 1) * lineHeight_;
    paintMarginStrip(*painter, top, height);
    // The walk starts at the first changed line and then steps with nextLine, as in drawContents.
    QCodeLine* record = first < buffer_.lineCount() ? buffer_.line(first) : nullptr;
    for (int line = first; line <= last; ++line) {
        paintRow(*painter, line, record);
        if (record)
            record = buffer_.nextLine();
    }
    (void)buffer_.takeRecolouredEnd();
    paintColumnGuides(*painter, top, height);
}

// Lays the ground for the markers and numbers that paintRow draws, so it must run before the rows.
// With a margin of 46, the grey fill covers 0 to 43, the white line is at 42, the dark one at 43,
// and the text background takes 44 and 45.
void CodeEdit::paintMarginStrip(QPainter& painter, int top, int height)
{
    const int margin = marginWidth();
    if (margin <= 0 || height <= 0)
        return;
    const QPalette& colours = palette();
    // drawLine includes both end points, so the last row of pixels is one less than top plus
    // height.
    const int bottom = top + height - 1;
    painter.fillRect(
        QRect(0, top, std::max(margin - 2, 0), height), colours.color(QPalette::Midlight));
    painter.fillRect(QRect(margin - 2, top, 2, height), colours.color(QPalette::Base));
    painter.setPen(Qt::white);
    painter.drawLine(margin - 4, top, margin - 4, bottom);
    painter.setPen(Qt::darkGray);
    painter.drawLine(margin - 3, top, margin - 3, bottom);
}

void CodeEdit::paintColumnGuides(QPainter& painter, int top, int height)
{
    if (options_.columnGuides.isEmpty() || height <= 0)
        return;
    const int margin = marginWidth();
    painter.setPen(palette().color(QPalette::Midlight));
    for (int column : options_.columnGuides) {
        // With a margin of 46, 8 pixel cells and leftColumn_ 10, a guide at column 80 lands at 46
        // + 70 * 8 = 606. A guide scrolled off to the left would fall into the margin and is
        // skipped.
        const int x = margin + (column - leftColumn_) * charWidth_;
        if (x >= margin)
            painter.drawLine(x, top, x, top + height - 1);
    }
}

// Paints one row in layers, each over the last: background, line colour, margin markers, selection
// fill, text, marks and underline, and at the end the inverting selection. A null record stands
// for a row below the last line and gets only the background. The margin strip must be there
// already.
void CodeEdit::paintRow(QPainter& painter, int line, QCodeLine* record)
{
    CodeEditShared& shared = codeEditShared();
    const QRect contents = contentsRect();
    const int margin = marginWidth();
    const int top = (line - topLine_) * lineHeight_;
    const int rowWidth = contents.width() - margin;
    const QPalette& colours = palette();

    // record->startState is read further down and has to be current for the colours to be right.
    buffer_.updateParseStates();
    const QColor background = currentColorScheme.defaultBackground.isValid()
        ? currentColorScheme.defaultBackground
        : colours.color(QPalette::Base);
    painter.fillRect(QRect(margin, top, rowWidth, lineHeight_), background);
    if (!record)
        return;

    const int kind = lineMarkerKind(line, record);
    // Without a gutter there is no room for markers, so the line colours stand in for them even
    // when highlighting is off. Each fill covers the one before: the execution point wins over a
    // breakpoint, and that over a bookmark.
    if (highlightLines_ || gutterWidth_ <= 0) {
        const QRect row(margin, top, rowWidth, lineHeight_);
        if (record->flags & QCodeLine::Bookmark)
            painter.fillRect(row, shared.bookmarkLineColour);
        if (kind == 2)
            painter.fillRect(row, shared.breakpointLineColour);
        if (line == executionPointLine_)
            painter.fillRect(row, shared.executionLineColour);
    }
    if (gutterWidth_ > 0) {
        // Centres a picture in the gutter: a 13 pixel marker in a 20 pixel gutter starts at 3.
        // Markers on the same line are stacked in the order of the calls.
        auto drawMarker = [&](const QPixmap& marker) {
            painter.drawPixmap((gutterWidth_ - marker.width()) / 2,
                top + (lineHeight_ - marker.height()) / 2, marker);
        };
        if (record->flags & QCodeLine::Bookmark)
            drawMarker(shared.bookmarkMarker);
        if ((kind == 0 && lineNumbering_ != 4) || kind >= 2)
            if (kind >= 0 && kind < 5 && !shared.kindMarkers[kind].isNull())
                drawMarker(shared.kindMarkers[kind]);
        if ((record->flags & QCodeLine::Diagnostic) && (errorMarkers_ & 2))
            drawMarker(shared.errorMarker);
        if (line == executionPointLine_)
            drawMarker(shared.executionMarker);
    }

    // The selected part of the row, in pixels from the margin.
    bool selected = false;
    int x1 = 0;
    int x2 = 0;
    if (hasSelection()) {
        const auto [begin, end] = orderedSelection();
        if (holdsFocus() && line >= begin.line && line <= end.line) {
            selected = true;
            // A start scrolled off to the left is held at the margin: with 8 pixel cells, column
            // 12 gives 16 when leftColumn_ is 10, and 0 instead of -64 when it is 20.
            x1 = line == begin.line
                ? std::max((visualColumn(begin).column - leftColumn_) * charWidth_, 0)
                : 0;
            x2 = line == end.line
                ? std::max((visualColumn(end).column - leftColumn_) * charWidth_, 0)
                : rowWidth - (vScrollBar_->isVisible() ? vScrollBar_->width() : 0);
        }
    }
    // There are two ways to show the selection: a scheme colour is filled in under the text here,
    // and without one the finished row is inverted at the end.
    const bool selectionColour = currentColorScheme.selectionColor.isValid();
    if (selected && selectionColour)
        painter.fillRect(
            QRect(margin + x1, top, x2 - x1, lineHeight_), currentColorScheme.selectionColor);

    QString expanded = expandLine(record->text, options_.tabSize, whitespaceView_, true);
    // The colouring and painting below read the line up to its first NUL; a NUL of the
    // file is shown as a mark of its own, and the text after it stays in view. The buffer
    // keeps the byte, so a save writes it back. The mark is drawn here rather than taken
    // from a font: many fixed-pitch fonts have no glyph for a NUL sign and show a blank.
    std::vector<int> nulColumns;
    // The positions are taken after tabs are expanded, so they are screen columns and can be
    // turned into pixels directly.
    for (qsizetype i = expanded.indexOf(QChar(0)); i >= 0; i = expanded.indexOf(QChar(0), i + 1))
        nulColumns.push_back(static_cast<int>(i));
    expanded.replace(QChar(0), QLatin1Char(' '));
    // The parser's output mixes class markers into the text and so can be longer than its input.
    // The scratch buffer is shared and only grows here; the pointer is taken after the resize,
    // which may move the data.
    const std::size_t capacity = CodeEditParser::outputCapacity(expanded.size());
    if (shared.paintScratch.size() < capacity)
        shared.paintScratch.resize(capacity);
    QChar* marked = shared.paintScratch.data();
    if (parser_) {
        // Starting from the stored state lets one row be coloured without parsing the lines above
        // it. A negative state is taken as 0.
        parser_->setState(std::max(record->startState, 0));
        parser_->parseLine(expanded.constData(), marked);
    } else {
        // Without a parser the same form is built by hand: the text, no markers, and a closing NUL
        // that ends the loop below. All of it is then drawn in class 0.
        std::copy(expanded.constBegin(), expanded.constEnd(), marked);
        marked[expanded.size()] = QChar(0);
    }

    if (lineNumbering_ >= 1 && lineNumbering_ <= 3) {
        static constexpr int every[] = { 1, 1, 5, 10 };
        if ((line + 1) % every[lineNumbering_] == 0) {
            painter.setFont(marginFont_);
            painter.setPen(colours.color(QPalette::Dark));
            painter.drawText(margin - 5 * marginCharWidth_, top + baseline_,
                QStringLiteral("%1").arg(line + 1, 4));
        }
    } else if (lineNumbering_ == 4) {
        int address = record->address;
        // -1 means that no address is known. A found address is kept in the record and not looked
        // up again while it stays there; a line without one is asked for again at each paint.
        if (address == -1) {
            address = addressOfLine(line);
            record->address = address;
        }
        if (address != -1) {
            const int digits = lineNumberDigits();
            painter.setFont(marginFont_);
            painter.setPen(colours.color(QPalette::Dark));
            // Upper-case hexadecimal, padded with zeros: with 4 digits, 255 is shown as 00FF. The
            // text ends one character before the margin does.
            painter.drawText(margin - (digits + 1) * marginCharWidth_, top + baseline_,
                QStringLiteral("%1").arg(address, digits, 16, QLatin1Char('0')).toUpper());
        }
    }

    painter.save();
    // From here on, text scrolled to the left cannot run into the margin. The numbers had to be
    // drawn before, since this clip would cut them off.
    painter.setClipRect(QRect(margin, top, rowWidth, lineHeight_));
    // This is where column 0 would stand, which may be left of the margin: with a margin of 46, 8
    // pixel cells and leftColumn_ 10 it is -34.
    int x = margin - leftColumn_ * charWidth_;
    int colourClass = 0;
    const QChar* run = marked;
    for (;;) {
        const QChar* stop = run;
        while (stop->unicode() != 0 && stop->unicode() != CodeEditParser::classMarker)
            ++stop;
        const int fullLength = static_cast<int>(stop - run);
        // Only the part of a run inside the row is drawn: measuring and drawing text that
        // lies out of view would make a long line cost its whole length at every paint.
        const int hiddenLeft
            = x < margin && charWidth_ > 0 ? std::min(fullLength, (margin - x) / charWidth_) : 0;
        // Rounds up so that a cell cut by the right edge is still drawn. With x at -34, a margin
        // of 46, a row 800 wide and 8 pixel cells, hiddenLeft is 10 and this is 887 / 8 = 110, so
        // a run of 5000 characters draws 100. A run beyond the right edge yields no length.
        const int shownEnd = charWidth_ > 0 ? int(std::min<qint64>(fullLength,
                                 (qint64(margin) + rowWidth - x + charWidth_ - 1) / charWidth_))
                                            : fullLength;
        const int length = std::max(0, shownEnd - hiddenLeft);
        if (length > 0) {
            x += hiddenLeft * charWidth_;
            // A class outside the scheme's table falls back to element 0 instead of reading past
            // the array.
            const int index = colourClass < CodeEditColorScheme::elementCount ? colourClass : 0;
            const ColorSchemeElement& element = currentColorScheme.elements[index];
            if (element.background.isValid())
                painter.fillRect(
                    QRect(x, top, length * charWidth_, lineHeight_), element.background);
            painter.setFont(textFontVariants_[element.style & 7]);
            painter.setPen(
                element.foreground.isValid() ? element.foreground : colours.color(QPalette::Text));
            const QString text(run + hiddenLeft, length);
            const QFont& font = textFontVariants_[element.style & 7];
            // Spares the measuring of plain ASCII in a font already known to fill its cells
            // exactly.
            const bool ascii = asciiFillsCells_[element.style & 7]
                && std::all_of(text.cbegin(), text.cend(),
                    [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
            // Each character keeps its own cell, also where a glyph comes from a fallback
            // font of another width.
            if (ascii || QFontMetrics(font).horizontalAdvance(text) == length * charWidth_) {
                painter.drawText(x, top + baseline_, text);
            } else {
                for (int k = 0; k < length; ++k)
                    painter.drawText(x + k * charWidth_, top + baseline_, QString(text[k]));
            }
            // Together with the step over the hidden part, this moves x by the full run, so the
            // next run starts in the right cell however little was drawn.
            x += (fullLength - hiddenLeft) * charWidth_;
        } else {
            x += fullLength * charWidth_;
        }
        if (stop->unicode() == 0)
            break;
        // The class after a marker may be 0 itself: only a 0 in place of a character ends
        // the line.
        colourClass = stop[1].unicode();
        run = stop + 2;
    }

    for (const int column : nulColumns) {
        const int left = margin + (column - leftColumn_) * charWidth_;
        // Cells wholly out of view are skipped; one that is partly visible is drawn and cut by the
        // clip.
        if (left + charWidth_ <= margin || left >= margin + rowWidth)
            continue;
        // A block a little smaller than the cell, in the colour of the line numbers.
        painter.fillRect(
            QRect(left + 1, top + 2, std::max(1, charWidth_ - 2), std::max(1, lineHeight_ - 4)),
            colours.color(QPalette::Dark));
    }

    // Bit 1 of errorMarkers_ asks for this underline and bit 2 for the marker in the gutter;
    // either can be on alone. The line starts below the first character that is not white space.
    if ((record->flags & QCodeLine::Diagnostic) && !expanded.isEmpty() && (errorMarkers_ & 1)) {
        int first = 0;
        while (first < expanded.size() && expanded[first].isSpace())
            ++first;
        QPen pen(Qt::red, 2, Qt::DotLine);
        painter.setPen(pen);
        const int y = top + baseline_ + 2;
        painter.drawLine(margin + (first - leftColumn_) * charWidth_, y,
            margin + (static_cast<int>(expanded.size()) - leftColumn_) * charWidth_, y);
    }

    if (selected && !selectionColour) {
        // Exclusive-or with white inverts each pixel, so it has to come after everything else in
        // the row. restore() below puts back both the normal mode and the clip.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.fillRect(QRect(margin + x1, top, x2 - x1, lineHeight_), Qt::white);
    }
    painter.restore();
}

// Walks up from the focused widget through its parents. parentWidget() also leads from a dialog to
// its owner, which is how a window of its own still counts.
bool CodeEdit::holdsFocus() const
{
    // The find dialog is a window of its own that this editor owns: while the user works in
    // it, the match it selected stays drawn, so that Replace acts on what the user sees.
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
        if (widget == this)
            return true;
    return false;
}

// The result is relative to the contents rectangle, so callers move it by contentsRect().topLeft()
// before using it on the widget. The low two bits of the style choose an underline, a block or an
// upright bar; the drop caret is a bar in any style.
QRect CodeEdit::caretRect(QCodeBufferPosition position, bool dropCaret) const
{
    const int margin = marginWidth();
    const int x = margin + (visualColumn(position).column - leftColumn_) * charWidth_;
    const int y = (position.line - topLine_) * lineHeight_;
    if (dropCaret)
        return QRect(x, y, 2, lineHeight_);
    const int style = overwriteMode() ? options_.overwriteCaretStyle : options_.insertCaretStyle;
    switch (style & 3) {
    case 0:
        return QRect(x, y + baseline_ + 2, charWidth_, 2);
    case 1:
        return QRect(x, y, charWidth_, lineHeight_);
    default:
        return QRect(x, y, 2, lineHeight_);
    }
}

// Inverts the caret cells over the freshly copied back buffer. It uses caretDrawnAt_, not caret_,
// so it paints where updateCaretRegion asked for a repaint.
void CodeEdit::drawCaret(bool dropCaret, QPainter& painter)
{
    const QRect contents = contentsRect();
    QRect area = caretRect(caretDrawnAt_, dropCaret).translated(contents.topLeft());
    area = area.intersected(QRect(
        contents.left() + marginWidth(), contents.top(), contents.width(), contents.height()));
    if (area.isEmpty())
        return;
    painter.save();
    // Intersecting keeps the region set by paintEvent in force, so no pixel outside the refreshed
    // area is inverted.
    painter.setClipRect(area, Qt::IntersectClip);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // Applied to a background pixel, this mix gives the text colour, because base ^ (text ^ base)
    // = text. The alpha bits of two opaque colours cancel out to 0, so they are set again.
    const QRgb mixed
        = (palette().color(QPalette::Text).rgb() ^ palette().color(QPalette::Base).rgb())
        | 0xFF000000u;
    if (dropCaret) {
        QPixmap checker(2, 16);
        checker.fill(Qt::black);
        {
            QPainter pattern(&checker);
            // One white pixel per row, alternating left and right. Black changes nothing under
            // exclusive-or, so the drop caret inverts every other pixel and looks different from
            // the text caret.
            for (int y = 0; y < 16; ++y)
                pattern.fillRect(QRect((y % 2), y, 1, 1), Qt::white);
        }
        painter.fillRect(area, QBrush(checker));
    } else {
        painter.fillRect(area, QColor::fromRgb(mixed));
    }
    painter.restore();
}

// Asks for a repaint of the place where the caret was last drawn. To move the caret, call it once
// before caretDrawnAt_ changes and once after.
void CodeEdit::updateCaretRegion()
{
    update(caretRect(caretDrawnAt_, caretDrawnAsDrop_).translated(contentsRect().topLeft()));
}

int CodeEdit::caretStyle() const
{
    return overwriteMode() ? options_.overwriteCaretStyle : options_.insertCaretStyle;
}

void CodeEdit::showCaret()
{
    caretActive_ = true;
    updateCaretDisplay();
}

// Takes the caret off the screen by repainting its cells without it. caretActive_ is left alone,
// so a later updateCaretDisplay can bring the caret back.
void CodeEdit::hideCaret()
{
    blinkTimer_.stop();
    if (caretShown_) {
        caretShown_ = false;
        updateCaretRegion();
    }
}

// Call this after the caret or the drop position has moved. It first asks for a repaint of the old
// place, then takes over the new one and asks for that too; in the other order the old caret would
// stay on the screen. During a drag the drop position takes the caret's place, even when the
// editor's own caret is not active.
void CodeEdit::updateCaretDisplay()
{
    blinkTimer_.stop();
    if (caretShown_)
        updateCaretRegion();
    caretShown_ = false;
    caretDrawnAt_ = dragOver_ ? dropPosition_ : caret_;
    caretDrawnAsDrop_ = dragOver_;
    if (!caretActive_ && !dragOver_)
        return;
    caretShown_ = true;
    updateCaretRegion();
    // Bit 4 of the style means blinking. The flash time covers a whole cycle of on and off, so
    // each phase lasts half: 1000 ms gives 500.
    if (caretStyle() & 4)
        blinkTimer_.start(std::max(QGuiApplication::styleHints()->cursorFlashTime() / 2, 1));
}

void CodeEdit::blinkSlot()
{
    if (!caretActive_ && !dragOver_)
        return;
    caretShown_ = !caretShown_;
    updateCaretRegion();
    blinkTimer_.start(std::max(QGuiApplication::styleHints()->cursorFlashTime() / 2, 1));
}

// Draws a bar under both matched delimiters straight onto the widget on each paint. The back
// buffer never holds it, so a new or vanished match needs only an update and no row has to be
// coloured again.
void CodeEdit::paintDelimiterHighlight(QPainter& painter)
{
    if (!matchShown_)
        return;
    const QRect contents = contentsRect();
    const int margin = marginWidth();
    for (const QCodeBufferPosition& position : matchPositions_) {
        // A match scrolled out of the view is skipped; only the line is tested here.
        const int row = position.line - topLine_;
        if (row < 0 || row > visibleLines_ + 1)
            continue;
        const int x = margin + (visualColumn(position).column - leftColumn_) * charWidth_;
        painter.fillRect(QRect(contents.left() + x,
                             contents.top() + row * lineHeight_ + baseline_ + 2, charWidth_, 2),
            Qt::darkGray);
    }
}
