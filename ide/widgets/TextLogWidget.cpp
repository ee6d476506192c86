/*
 * Shows a growing log of coloured text in a scrollable frame, with mouse selection, searching and
 * a blinking cursor. Work is grouped between beginUpdate and endUpdate: nested batches collect
 * flags, and the outermost end trims, lays out and scrolls once. A line stores its text, display
 * width and the attribute in force at its start, so it can be drawn without reading the lines
 * above it. Painting copies a cached pixmap, rendered again when pixmapStale_ is set, and puts the
 * cursor on top. After construction lines_ keeps at least one entry, which the uses of
 * lines_.back() depend on.
 */
#include "ide/widgets/TextLogWidget.h"

#include "core/TextUtils.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/PlainFrame.h"
#include "ide/widgets/VindleHost.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <memory>

namespace {

constexpr int barSize = 16;
constexpr int textMargin = 2;
// Milliseconds between two runs of mouseTick while the left button is held.
constexpr int dragScrollInterval = 50;

// The selection colours are shared by all logs; an invalid background makes drawLine invert the
// text's own colours instead.
QColor selectionText(Qt::white);
QColor selectionBackground(Qt::darkBlue);
// Invalid: each log's own black and white.
QColor sharedText;
QColor sharedBackground;

QColor inverted(const QColor& colour)
{
    // The mask drops the alpha bits, which the complement would otherwise disturb: (205, 0, 0)
    // becomes (50, 255, 255).
    return QColor(QRgb(~colour.rgb() & 0xffffff));
}

int floorDivide(int a, int b)
{
    // Rounds towards minus infinity, for b above zero. Plain division would turn -1 / 16 into 0
    // and place a pointer just above the text on its first row; here it gives -1.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The display font: "Courier New" where it exists, otherwise the system's monospace face.
QFont logFont()
{
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return font;
}

} // namespace

TextLogWidget::TextLogWidget(QWidget* parent, const char* name)
    : QFrame(parent)
    , blinkTimer_(new QTimer(this))
    , mouseTimer_(new QTimer(this))
    , horizontalBar_(new QScrollBar(Qt::Horizontal, this))
    , verticalBar_(new QScrollBar(Qt::Vertical, this))
    , corner_(new QWidget(this))
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    // The pixmap covers every pixel of the contents, so the system never erases them.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setFont(logFont());
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);

    verticalBar_->setFixedWidth(barSize);
    horizontalBar_->setFixedHeight(barSize);
    for (QScrollBar* bar : { horizontalBar_, verticalBar_ }) {
        // Placeholder values, set before the signals are connected so they reach no slot;
        // layoutContents computes the real ranges and decides which bars show.
        bar->setRange(0, 1000);
        bar->setPageStep(50);
        bar->setCursor(Qt::ArrowCursor);
        bar->hide();
    }
    corner_->setFixedSize(barSize, barSize);
    corner_->setAutoFillBackground(true);
    corner_->setBackgroundRole(QPalette::Button);
    corner_->hide();
    connect(verticalBar_, &QScrollBar::valueChanged, this, &TextLogWidget::vScrollBarValueChanged);
    connect(
        horizontalBar_, &QScrollBar::valueChanged, this, &TextLogWidget::hScrollBarValueChanged);
    connect(blinkTimer_, &QTimer::timeout, this, &TextLogWidget::blinkCursor);
    connect(mouseTimer_, &QTimer::timeout, this, &TextLogWidget::mouseTick);

    // Entries 0-7 are the normal colours and 8-15 the ones drawLine picks for bold text.
    // Backgrounds come from the first eight.
    colours_[0] = Qt::black;
    colours_[1] = QColor(205, 0, 0);
    colours_[2] = QColor(0, 205, 0);
    colours_[3] = QColor(205, 205, 0);
    colours_[4] = QColor(0, 0, 205);
    colours_[5] = Qt::darkMagenta;
    colours_[6] = Qt::darkCyan;
    colours_[7] = Qt::white;
    colours_[8] = Qt::black;
    colours_[9] = Qt::red;
    colours_[10] = Qt::green;
    colours_[11] = Qt::yellow;
    colours_[12] = Qt::blue;
    colours_[13] = Qt::magenta;
    colours_[14] = Qt::cyan;
    colours_[15] = Qt::white;

    // The metrics come before clear(), whose layout divides by the line spacing and the character
    // width.
    takeFontMetrics();
    clear();
}

TextLogWidget::~TextLogWidget() = default;

// ---- batches

void TextLogWidget::beginUpdate()
{
    // Only the outermost batch starts with empty flags; a nested one must keep what has been
    // collected so far.
    if (updateDepth_++ == 0)
        pendingFlags_ = 0;
}

void TextLogWidget::endUpdate(int flags)
{
    // An inner batch merely leaves its flags for the outermost one, so appending a hundred lines
    // costs one layout. The order of the steps below matters: trimming moves line numbers and may
    // add flags, a cleared selection collapses onto the final cursor, the layout needs the final
    // width, and scrolling needs the visible counts the layout produces.
    pendingFlags_ |= flags;
    if (--updateDepth_ > 0)
        return;
    updateDepth_ = 0;
    // The steps below may nest batches of their own; they must not act again.
    ++updateDepth_;
    // A local copy, because trimLines adds to it while batches nested in the steps write to
    // pendingFlags_, which is discarded at the end.
    int pending = pendingFlags_;
    if (pending & Trim)
        trimLines(pending);
    if (pending & CursorToEnd)
        cursor_ = { lineCount() - 1, int(lines_.back().text.size()) };
    if (pending & ClearSelection) {
        anchor_ = selectionEnd_ = cursor_;
        if (selecting_) {
            // A drag in progress ends too. selecting_ must be false before setCursorShape runs,
            // since that shows no cursor during a selection.
            mouseTimer_->stop();
            selecting_ = false;
            setCursorShape(cursorShape_);
        }
    }
    if (pending & RecomputeWidth) {
        maximumLineWidth_ = 0;
        // One column more than the widest line, which leaves room for a cursor standing after the
        // last character.
        for (const TextLogLine& line : std::as_const(lines_))
            maximumLineWidth_ = qMax(maximumLineWidth_, line.width + 1);
    }
    if (pending & Layout)
        layoutContents();
    if (pending & ShowCursor)
        scrollIntoView(cursor_.line, textLogDisplayColumn(text(cursor_.line), cursor_.column));
    --updateDepth_;
    pendingFlags_ = 0;
    pixmapStale_ = true;
    // repaint() paints before returning; update() lets Qt merge the request with others.
    if (pending & RepaintNow)
        repaint(contentsRect());
    else
        update(contentsRect());
}

void TextLogWidget::trimLines(int& flags)
{
    // Drops the oldest lines beyond the maximum; a maximum of zero or less means no limit. It runs
    // from endUpdate and reports follow-up work through flags.
    const int count = lineCount();
    if (maximumLines_ <= 0 || count <= maximumLines_)
        return;
    const int excess = count - maximumLines_;
    for (TextLogPosition* point : { &anchor_, &selectionEnd_ }) {
        // Selection points move up with their text. One whose line is dropped falls back to the
        // default position.
        point->line -= excess;
        if (point->line < 0)
            *point = {};
    }
    // With 105 lines, a maximum of 100 and 20 visible, a top line of 80 is already the bottom
    // position after trimming and stays, so the newest lines come into view. A top line of 40
    // becomes 35 and keeps showing the same text.
    if (topLine_ != count - visibleLines_ - excess) {
        topLine_ = qMax(0, topLine_ - excess);
        flags |= Layout;
    }
    for (int i = 0; i < excess; ++i) {
        // The maximum can shrink only if a line that reached it goes, so the scan over all
        // remaining lines is requested just then.
        if (lines_[i].width + 1 == maximumLineWidth_)
            flags |= RecomputeWidth;
    }
    lines_.erase(lines_.begin(), lines_.begin() + excess);
    flags |= CursorToEnd;
}

// ---- text

void TextLogWidget::appendText(const QString& text)
{
    // The piece before the first line break continues the last line and the others start new ones:
    // "ab\ncd" adds "ab" to the last line and opens "cd", while a trailing break opens an empty
    // line.
    appendLines(text.split(QLatin1Char('\n')));
}

void TextLogWidget::appendLines(const QStringList& pieces)
{
    if (pieces.isEmpty())
        return;
    // Read before anything is added: the new lines make the layout compute atBottom_ afresh. A
    // user who has scrolled up is thus not pulled down to the end.
    const bool follow = autoScroll_ && atBottom_;
    beginUpdate();
    // The last line keeps its start attribute; only its text and width change.
    lines_.back().text += pieces.first();
    lines_.back().width = textLogDisplayWidth(lines_.back().text);
    widenTo(lineCount() - 1);
    for (qsizetype i = 1; i < pieces.size(); ++i)
        appendLine(pieces[i]);
    endUpdate(follow ? CursorToEnd | ShowCursor : CursorToEnd);
}

void TextLogWidget::appendLine(const QString& text)
{
    beginUpdate();
    quint8 attribute = TextLogAttribute::initial;
    // Colours carry over line breaks. The attribute at the end of the previous line is found by
    // reading its escapes from its own start attribute, so a line left in red makes the next one
    // start in red. The list is empty only when clear() calls.
    if (!lines_.empty())
        attribute = readTextLogEscapes(lines_.back().text, lines_.back().attribute).endAttribute;
    // The width is cached because the maximum is compared on each append and may be recomputed
    // over all lines.
    lines_.push_back(TextLogLine { text, attribute, textLogDisplayWidth(text) });
    widenTo(lineCount() - 1);
    endUpdate(Layout | Trim);
}

bool TextLogWidget::widenTo(int line)
{
    if (line < 0 || line >= lineCount())
        return false;
    // Only ever raises the maximum; lowering it is the work of RecomputeWidth. Returns whether it
    // changed.
    const int width = lines_[line].width + 1;
    if (width <= maximumLineWidth_)
        return false;
    maximumLineWidth_ = width;
    return true;
}

void TextLogWidget::removeLastLines(int count)
{
    if (count <= 0)
        return;
    beginUpdate();
    // The first line is never removed, and an empty line is then opened after those left: "a",
    // "b", "c" with a count of 2 becomes "a" and an empty line.
    while (count-- > 0 && lines_.size() > 1)
        lines_.pop_back();
    appendLine(QString());
    endUpdate(CursorToEnd);
}

void TextLogWidget::removeTrailingCharacters(int count, bool countLineBreaks)
{
    if (count <= 0)
        return;
    beginUpdate();
    // Takes whole lines while the count exceeds the last one. From "abc", "de" a count of 4
    // removes "de" and its line break, leaving 1, so "ab" remains; without counting breaks 2 are
    // left and "a" remains. Characters of escape sequences count like any others.
    while (count > lines_.back().text.size() && lines_.size() > 1) {
        count -= int(lines_.back().text.size()) + (countLineBreaks ? 1 : 0);
        lines_.pop_back();
    }
    QString& last = lines_.back().text;
    // The bound covers a count larger than the only remaining line, and one that fell below zero.
    last.chop(qBound(0, count, int(last.size())));
    lines_.back().width = textLogDisplayWidth(last);
    endUpdate(CursorToEnd);
}

void TextLogWidget::replaceLastLine(const QString& text)
{
    // Only marks the pixmap stale: no repaint is requested and no layout is done, so the text
    // appears with the next paint.
    lines_.back().text = text;
    lines_.back().width = textLogDisplayWidth(text);
    pixmapStale_ = true;
}

QString TextLogWidget::text(int line) const
{
    // Out-of-range lines give an empty string, which cursorRect and endUpdate make use of because
    // setCursorPosition stores its arguments unchecked.
    if (line < 0 || line >= lineCount())
        return QString();
    return lines_[line].text;
}

quint8 TextLogWidget::lineAttribute(int line) const
{
    // renderPixmap asks about rows below the last line, which are painted in the initial
    // attribute.
    if (line < 0 || line >= lineCount())
        return TextLogAttribute::initial;
    return lines_[line].attribute;
}

QString TextLogWidget::selectedText() const
{
    if (!hasSelection())
        return QString();
    // The end position is exclusive, and both columns are indexes into the stored text, so escape
    // sequences inside the selection are part of the result; copy() strips them if required.
    const TextLogPosition from = selectionStart();
    const TextLogPosition to = selectionEndPosition();
    if (from.line == to.line)
        return lines_[from.line].text.mid(from.column, to.column - from.column);
    QStringList parts;
    parts << lines_[from.line].text.mid(from.column);
    for (int line = from.line + 1; line < to.line; ++line)
        parts << lines_[line].text;
    parts << lines_[to.line].text.left(to.column);
    return parts.join(QLatin1Char('\n'));
}

TextLogPosition TextLogWidget::clamped(TextLogPosition position) const
{
    // Lines before the text give the default position and lines after it the end of the last line;
    // otherwise only the column is bounded, where the text length itself is allowed as the place
    // after the last character.
    if (position.line < 0)
        return {};
    if (position.line >= lineCount())
        return { lineCount() - 1, int(lines_.back().text.size()) };
    position.column = qBound(0, position.column, int(lines_[position.line].text.size()));
    return position;
}

void TextLogWidget::setSelection(TextLogPosition from, TextLogPosition to)
{
    beginUpdate();
    anchor_ = clamped(from);
    selectionEnd_ = clamped(to);
    endUpdate(0);
}

void TextLogWidget::clearSelection()
{
    // An empty batch whose flag does the work: endUpdate collapses the selection onto the cursor
    // and ends a running drag.
    beginUpdate();
    endUpdate(ClearSelection);
}

void TextLogWidget::setCursorPosition(int line, int column)
{
    // Avoids a full rendering when nothing moves, since even a batch without flags marks the
    // pixmap stale.
    if (cursor_ == TextLogPosition { line, column })
        return;
    beginUpdate();
    cursor_ = { line, column };
    endUpdate(0);
}

// ---- colours and settings

void TextLogWidget::setColor(int index, bool bright, const QColor& colour)
{
    if (index < 0 || index > 7)
        return;
    beginUpdate();
    // Index 1 sets entry 1, or entry 9 when bright.
    colours_[index + (bright ? 8 : 0)] = colour;
    endUpdate(0);
}

void TextLogWidget::setSelectionColors(const QColor& text, const QColor& background)
{
    // Changes the colours for all logs but repaints none of them; they show once a log renders its
    // pixmap again.
    selectionText = text;
    selectionBackground = background;
}

void TextLogWidget::setDefaultColors(const QColor& text, const QColor& background)
{
    sharedText = text;
    sharedBackground = background;
    // The colours are baked into the cached pixmaps, so each log must be marked stale before its
    // update has any effect.
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* log = qobject_cast<TextLogWidget*>(widget)) {
            log->pixmapStale_ = true;
            log->update();
        }
}

QColor TextLogWidget::defaultTextColor()
{
    return sharedText;
}

QColor TextLogWidget::defaultBackgroundColor()
{
    return sharedBackground;
}

// Entry 0 is the text colour and index 7 the background of the initial attribute: there
// the shared colours stand in for the log's own.
QColor TextLogWidget::foregroundColour(int entry) const
{
    // Bold text in colour 0 arrives as entry 8 and keeps the log's own colour.
    return entry == 0 && sharedText.isValid() ? sharedText : colours_[entry & 15];
}

QColor TextLogWidget::backgroundColour(int index) const
{
    return index == 7 && sharedBackground.isValid() ? sharedBackground : colours_[index & 7];
}

QColor TextLogWidget::selectionTextColor() const
{
    return selectionText;
}

QColor TextLogWidget::selectionBackgroundColor() const
{
    return selectionBackground;
}

void TextLogWidget::setMaximumLines(int count)
{
    maximumLines_ = count;
    // A lower limit takes effect at once rather than with the next appended line. For zero there
    // is nothing to trim, so no batch is run.
    if (count != 0) {
        beginUpdate();
        endUpdate(Layout | Trim);
    }
}

// ---- clipboard, find, context menu

void TextLogWidget::copy()
{
    if (!hasSelection())
        return;
    QString text = selectedText();
    if (!copyKeepsEscapes_)
        text = stripTextLogEscapes(text);
    QApplication::clipboard()->setText(text);
}

void TextLogWidget::paste()
{
    // Nothing is inserted here: the clipboard text goes to userInput, which in this class ignores
    // it.
    if (canPaste_)
        userInput(QApplication::clipboard()->text());
}

void TextLogWidget::userInput(const QString&) { }

void TextLogWidget::selectAll()
{
    setSelection({ 0, 0 }, { lineCount() - 1, int(lines_.back().text.size()) });
}

void TextLogWidget::clear()
{
    // Resets the view and then appends an empty line, which restores the rule that lines_ is never
    // empty. atBottom_ is set so that the next output is followed again.
    beginUpdate();
    lines_.clear();
    cursor_ = {};
    topLine_ = 0;
    leftColumn_ = 0;
    maximumLineWidth_ = 0;
    atBottom_ = true;
    appendLine(QString());
    endUpdate(Layout | ClearSelection);
}

void TextLogWidget::find()
{
    const FindDialogFactory& factory = findDialogFactory();
    if (!factory)
        return;
    // Owns the dialog until the modal run returns; the factory may also yield none.
    std::unique_ptr<QDialog> dialog(factory(this, this));
    if (dialog)
        runModalDialog(dialog.get());
}

bool TextLogWidget::findText(const QRegularExpression& pattern, bool backwards, bool wholeWords)
{
    // Searches line by line from the selection, or from the cursor when nothing is selected, and
    // wraps round at either end. A match selects its text and leaves the cursor alone, so a
    // repeated search continues from that selection. No match can span a line break.
    int line = cursor_.line;
    int column = cursor_.column;
    if (hasSelection()) {
        const TextLogPosition start = selectionStart();
        line = start.line;
        // Steps off the current match so it is not found again: from a selection at column 4 the
        // search starts at 5 forwards or 3 backwards.
        column = start.column + (backwards ? -1 : 1);
    }
    const int count = lineCount();
    // The start line comes round once more after the wrap, searched whole.
    for (int step = 0; step <= count; ++step) {
        const QString& text = lines_[line].text;
        QString matched;
        const int found = findRegExp(pattern, text, column, !backwards, wholeWords, matched);
        if (found >= 0) {
            beginUpdate();
            // The match is an index into the stored text, while scrolling works in display
            // columns, which differ after tabs and escape sequences.
            scrollIntoView(line, textLogDisplayColumn(text, found));
            setSelection({ line, found }, { line, found + int(matched.size()) });
            endUpdate(0);
            return true;
        }
        if (backwards) {
            line = line == 0 ? count - 1 : line - 1;
            column = int(lines_[line].text.size());
        } else {
            line = line == count - 1 ? 0 : line + 1;
            column = 0;
        }
    }
    return false;
}

void TextLogWidget::addContextMenuItems(QMenu* menu)
{
    VindleHost* host = vindleHost();
    // There may be no host, and a host may lack a command; Clear is the only entry that does not
    // depend on it.
    if (host && host->editCopyCommand())
        menu->addAction(host->editCopyCommand());
    if (host && host->editPasteCommand())
        menu->addAction(host->editPasteCommand());
    menu->addAction(tr("Clea&r"), this, &TextLogWidget::clear);
    menu->addSeparator();
    if (host && host->editSelectAllCommand())
        menu->addAction(host->editSelectAllCommand());
}

bool TextLogWidget::hasFocusWithin() const
{
    // Focus in a child widget counts too, and keeps the selection visible in drawLine.
    return hasFocus_ || hasFocus() || isDescendantOf(QApplication::focusWidget(), this);
}

// ---- sizes and layout

void TextLogWidget::takeFontMetrics()
{
    const QFontMetrics metrics(font());
    // Both sizes are divisors in the layout and in positionAt, so they are kept at 1 or more.
    lineSpacing_ = qMax(1, metrics.lineSpacing());
    characterWidth_ = qMax(1, metrics.horizontalAdvance(QLatin1Char(' ')));
    ascent_ = metrics.ascent();
    for (int bold = 0; bold < 2; ++bold) {
        QFont face = font();
        face.setWeight(bold ? QFont::Bold : QFont::Normal);
        rawFonts_[bold] = QRawFont::fromFont(face);
        // Glyph 0 means that the face has no such character. Control characters stay at 0, so
        // drawGlyphs declines text that contains them.
        asciiGlyphs_[bold].fill(0);
        if (!rawFonts_[bold].isValid())
            continue;
        for (char16_t c = 32; c < 127; ++c) {
            const QChar character(c);
            int count = 1;
            rawFonts_[bold].glyphIndexesForChars(&character, 1, &asciiGlyphs_[bold][c], &count);
        }
    }
}

// Draws the text one glyph per cell; false when the face lacks a glyph (or the text is
// not of single cells), so the caller lays the text out with font fallback instead.
bool TextLogWidget::drawGlyphs(
    QPainter& painter, QPointF baseline, const QString& text, bool bold, bool underline)
{
    // All glyphs are looked up before anything is painted, so a false result leaves the painter
    // untouched and the caller's fallback does not draw over half a run.
    const QRawFont& face = rawFonts_[bold ? 1 : 0];
    if (!face.isValid())
        return false;
    QList<quint32> glyphs(text.size());
    QList<QPointF> positions(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        quint32 glyph = 0;
        if (c.unicode() < 128) {
            // ASCII comes from the table filled by takeFontMetrics; other characters are looked up
            // on each call. A surrogate keeps glyph 0 and so ends in the fallback.
            glyph = asciiGlyphs_[bold ? 1 : 0][c.unicode()];
        } else if (!c.isSurrogate()) {
            int count = 1;
            face.glyphIndexesForChars(&c, 1, &glyph, &count);
        }
        if (glyph == 0)
            return false;
        glyphs[i] = glyph;
        // Positions come from the cell grid and not from the font's advances: with cells 8 pixels
        // wide the fourth glyph stands at 24. Columns therefore line up, in bold as well.
        positions[i] = QPointF(qreal(i * characterWidth_), 0);
    }
    QGlyphRun run;
    run.setRawFont(face);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    run.setUnderline(underline);
    painter.drawGlyphRun(baseline, run);
    return true;
}

void TextLogWidget::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The new metrics must be in place before the layout counts lines and columns with them.
        takeFontMetrics();
        beginUpdate();
        endUpdate(Layout);
    } else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange) {
        pixmapStale_ = true;
    }
}

QSize TextLogWidget::sizeHint() const
{
    const int frame = 2 * frameWidth() + 2;
    int width = 40 * characterWidth_ + frame;
    int height = 25 * lineSpacing_ + frame;
    // isHidden() looks at the bar's own state; isVisible() would also be false while the window
    // itself is not shown.
    if (!verticalBar_->isHidden())
        width += barSize;
    if (!horizontalBar_->isHidden())
        height += barSize;
    return { width, height };
}

QSize TextLogWidget::minimumSizeHint() const
{
    return { 40, 30 };
}

QSize TextLogWidget::contentsSizeHint() const
{
    // The size at which the whole text fits, unlike sizeHint, which is a fixed 40 columns by 25
    // lines.
    const int frame = 2 * frameWidth() + 2;
    int width = maximumLineWidth_ * characterWidth_ + frame;
    int height = lineCount() * lineSpacing_ + frame;
    if (!verticalBar_->isHidden())
        width += barSize;
    if (!horizontalBar_->isHidden())
        height += barSize;
    return { width, height };
}

QPoint TextLogWidget::textOrigin() const
{
    return contentsRect().topLeft() + QPoint(textMargin, textMargin);
}

QRect TextLogWidget::textArea() const
{
    QRect area = contentsRect();
    if (!verticalBar_->isHidden())
        area.setRight(area.right() - barSize);
    if (!horizontalBar_->isHidden())
        area.setBottom(area.bottom() - barSize);
    return area;
}

void TextLogWidget::layoutContents()
{
    // Decides which bars are needed, counts the whole lines and columns that fit, then brings the
    // bars and the scroll position into line with the result.
    const QRect contents = contentsRect();
    bool horizontal = alwaysShowHorizontalBar_;
    bool vertical = false;
    auto linesFit = [&] {
        return qMax(
            0, (contents.height() - textMargin - (horizontal ? barSize : 0)) / lineSpacing_);
    };
    auto columnsFit = [&] {
        return qMax(
            0, (contents.width() - textMargin - (vertical ? barSize : 0)) / characterWidth_);
    };
    visibleLines_ = linesFit();
    visibleColumns_ = columnsFit();
    // Showing one bar takes space that can make the other necessary. With 20 lines of 16 pixels in
    // a height of 322, (322 - 2) / 16 = 20 fit; a horizontal bar leaves (322 - 2 - 16) / 16 = 19,
    // so the vertical one appears as well. Bars are only switched on, so the loop ends.
    for (bool changed = true; changed;) {
        changed = false;
        if (!horizontal && visibleColumns_ < maximumLineWidth_) {
            horizontal = true;
            visibleLines_ = linesFit();
            changed = true;
        }
        if (!vertical && visibleLines_ < lineCount()) {
            vertical = true;
            visibleColumns_ = columnsFit();
            changed = true;
        }
    }

    {
        // A smaller range can change a bar's value, and its signal would scroll the log in the
        // middle of the layout.
        const QSignalBlocker blockHorizontal(horizontalBar_);
        const QSignalBlocker blockVertical(verticalBar_);
        horizontalBar_->setRange(0, qMax(0, maximumLineWidth_ - visibleColumns_));
        horizontalBar_->setPageStep(qMax(1, visibleColumns_));
        verticalBar_->setRange(0, qMax(0, lineCount() - visibleLines_));
        verticalBar_->setPageStep(qMax(1, visibleLines_));
    }
    // QRect's bottom() and right() are the last pixels inside, hence the + 1: a height of 100 from
    // 0 has bottom 99, and the bar starts at 84 and ends at 99.
    horizontalBar_->setGeometry(contents.left(), contents.bottom() - barSize + 1,
        qMax(0, contents.width() - (vertical ? barSize : 0)), barSize);
    verticalBar_->setGeometry(contents.right() - barSize + 1, contents.top(), barSize,
        qMax(0, contents.height() - (horizontal ? barSize : 0)));
    corner_->move(contents.right() - barSize + 1, contents.bottom() - barSize + 1);
    horizontalBar_->setVisible(horizontal);
    verticalBar_->setVisible(vertical);
    corner_->setVisible(horizontal && vertical);

    // Passing the current position again bounds it by the new counts and refreshes atBottom_.
    setTopLine(topLine_);
    setLeftColumn(leftColumn_);
    const QSignalBlocker blockHorizontal(horizontalBar_);
    const QSignalBlocker blockVertical(verticalBar_);
    // The setters write to a bar only when the position changes, so a bar whose value moved with
    // its range is put right here.
    verticalBar_->setValue(topLine_);
    horizontalBar_->setValue(leftColumn_);
}

void TextLogWidget::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    pixmap_ = QPixmap();
    beginUpdate();
    // scrollIntoView does nothing until the first resize has set laidOut_. Text appended earlier
    // was not scrolled to, so with autoScroll_ the cursor line is shown now.
    if (!laidOut_) {
        laidOut_ = true;
        layoutContents();
        endUpdate(autoScroll_ ? Layout | ShowCursor : Layout);
    } else {
        endUpdate(Layout);
    }
}

// ---- scrolling

void TextLogWidget::setTopLine(int line)
{
    // The last possible top line still fills the view: 100 lines with 20 visible allow 0 to 80.
    // All vertical scrolling passes through here.
    const int top = qBound(0, line, qMax(0, lineCount() - visibleLines_));
    if (top != topLine_) {
        // Emitted while the members still hold the old position, so a receiver can compare the
        // two.
        emit contentsMoving(leftColumn_, top);
        topLine_ = top;
        // Without the block the bar would call back into vScrollBarValueChanged.
        const QSignalBlocker block(verticalBar_);
        verticalBar_->setValue(top);
        pixmapStale_ = true;
        update(contentsRect());
    }
    // Also computed when the top line stays, because the number of lines or the height may have
    // changed. appendLines uses it to decide whether to follow the output.
    atBottom_ = topLine_ >= lineCount() - visibleLines_;
}

void TextLogWidget::setLeftColumn(int column)
{
    const int left = qBound(0, column, qMax(0, maximumLineWidth_ - visibleColumns_ + 1));
    if (left != leftColumn_) {
        emit contentsMoving(left, topLine_);
        leftColumn_ = left;
        const QSignalBlocker block(horizontalBar_);
        horizontalBar_->setValue(left);
        pixmapStale_ = true;
        update(contentsRect());
    }
}

void TextLogWidget::setContentsPos(int column, int line)
{
    beginUpdate();
    setLeftColumn(column);
    setTopLine(line);
    endUpdate(0);
}

void TextLogWidget::setContentsCenterLine(int line)
{
    beginUpdate();
    setTopLine(line - visibleLines_ / 2);
    endUpdate(0);
}

void TextLogWidget::vScrollBarValueChanged(int value)
{
    beginUpdate();
    setTopLine(value);
    endUpdate(0);
}

void TextLogWidget::hScrollBarValueChanged(int value)
{
    beginUpdate();
    setLeftColumn(value);
    endUpdate(0);
}

void TextLogWidget::pageUp()
{
    beginUpdate();
    setTopLine(topLine_ - visibleLines_);
    endUpdate(0);
}

void TextLogWidget::pageDown()
{
    beginUpdate();
    setTopLine(topLine_ + visibleLines_);
    endUpdate(0);
}

void TextLogWidget::scrollIntoView(int line, int column)
{
    if (!laidOut_)
        return;
    if (column < leftColumn_)
        setLeftColumn(column);
    else if (column >= leftColumn_ + visibleColumns_)
        setLeftColumn(column - visibleColumns_ + 1);
    if (line < topLine_)
        setTopLine(line);
    else if (line >= topLine_ + visibleLines_)
        setTopLine(line - visibleLines_ + 1);
}

// ---- cursor

QRect TextLogWidget::cursorRect() const
{
    // The cursor column is a text index and is converted to a display column. The cell may lie
    // outside the view, so drawContents clips to textArea().
    const int column = textLogDisplayColumn(text(cursor_.line), cursor_.column);
    const QPoint cell = textOrigin()
        + QPoint(
            (column - leftColumn_) * characterWidth_, (cursor_.line - topLine_) * lineSpacing_);
    switch (cursorShape_) {
    case BlockCursor:
        return { cell, QSize(characterWidth_, lineSpacing_) };
    case BarCursor:
        return { cell, QSize(2, lineSpacing_) };
    case UnderlineCursor:
        return { cell + QPoint(0, lineSpacing_ - 2), QSize(characterWidth_, 2) };
    default:
        return {};
    }
}

void TextLogWidget::eraseCursor()
{
    if (!cursorShown_)
        return;
    // cursorRect() depends on the current shape, so the cursor must be erased before the shape
    // changes.
    cursorShown_ = false;
    update(cursorRect());
}

void TextLogWidget::setCursorShape(int shape)
{
    // Doubles as a refresh: callers pass the current shape after a change of focus or the end of a
    // drag, to show the cursor and restart its blinking or to take it away.
    blinkTimer_->stop();
    eraseCursor();
    cursorShape_ = shape;
    if (shape != NoCursor && !selecting_ && hasFocus_) {
        cursorShown_ = true;
        update(cursorRect());
        // The flash time covers a full cycle, so 1000 ms means 500 on and 500 off. When it is zero
        // or less the cursor stays lit.
        const int period = QApplication::cursorFlashTime() / 2;
        if (period > 0)
            blinkTimer_->start(period);
    }
}

void TextLogWidget::blinkCursor()
{
    if (!hasFocus_ || selecting_ || cursorShape_ == NoCursor)
        return;
    cursorShown_ = !cursorShown_;
    update(cursorRect() & textArea());
}

// ---- painting

void TextLogWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (isPlainBox(this))
        drawPlainFrame(&painter, frameRect(), currentPalette(this), lineWidth());
    else
        drawFrame(&painter);
    // The frame is drawn first, as this clip keeps everything after it inside the contents.
    painter.setClipRegion(event->region() & contentsRect());
    drawContents(&painter);
}

void TextLogWidget::drawContents(QPainter* painter)
{
    const QRect contents = contentsRect();
    if (contents.isEmpty())
        return;
    // A new size, or the empty pixmap left by resizeEvent, needs a fresh pixmap, whose pixels are
    // undefined until rendered.
    if (pixmap_.size() != contents.size()) {
        pixmap_ = QPixmap(contents.size());
        pixmapStale_ = true;
    }
    if (pixmapStale_)
        renderPixmap();
    painter->drawPixmap(contents.topLeft(), pixmap_);
    // The cursor is not part of the pixmap, so blinking costs a copy and no new rendering.
    if (cursorShown_ && cursorShape_ != NoCursor) {
        // Drawn again with the same colour, the cursor is gone: XOR of two colours that
        // differ in every theme.
        const QPalette palette = currentPalette(this);
        // A grey of 0xC0C0C0 and black text give 0xC0C0C0, which turns a white background into
        // 0x3F3F3F.
        const QRgb xorColour
            = (palette.color(QPalette::Button).rgb() ^ palette.color(QPalette::Text).rgb())
            & 0xffffff;
        painter->save();
        painter->setClipRect(textArea(), Qt::IntersectClip);
        painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter->fillRect(cursorRect(), QColor(xorColour));
        painter->restore();
    }
}

void TextLogWidget::renderPixmap()
{
    pixmapStale_ = false;
    QPainter painter(&pixmap_);
    // Each line fills its own row to the right edge, so only what lies below the last
    // one needs a fill of its own.
    for (int i = 0; i <= visibleLines_; ++i)
        drawLine(painter, topLine_ + i, textMargin + i * lineSpacing_);
    const int below = textMargin + (visibleLines_ + 1) * lineSpacing_;
    if (below < pixmap_.height()) {
        painter.fillRect(QRect(0, below, pixmap_.width(), pixmap_.height() - below),
            backgroundColour(
                TextLogAttribute::background(lineAttribute(topLine_ + visibleLines_))));
    }
}

void TextLogWidget::drawLine(QPainter& painter, int line, int y)
{
    struct Cell {
        QChar character;
        quint8 attribute;
        bool selected;
    };
    // Works in two stages: the visible part of the line becomes a list of cells, one per display
    // column, and neighbouring cells that look alike are then painted together. The selection is
    // shown only with focus, which is why focus changes mark the pixmap stale.
    const bool showSelection = hasSelection() && hasFocusWithin();
    const TextLogPosition from = selectionStart();
    const TextLogPosition to = selectionEndPosition();
    quint8 attribute = lineAttribute(line); // the one in force at the end
    QList<Cell> cells;
    if (line < lineCount()) {
        const QString& text = lines_[line].text;
        const TextLogEscapeReading reading = readTextLogEscapes(text, attribute);
        // One column beyond the whole ones, for a character cut off by the right edge.
        const int lastColumn = leftColumn_ + visibleColumns_ + 1;
        int column = 0;
        for (const TextLogRun& run : reading.runs) {
            for (int i = run.start; i < run.start + run.length && column < lastColumn; ++i) {
                // i indexes the stored text, as the selection does, so escape sequences, which lie
                // in no run, cannot shift the highlight. The end is exclusive.
                const bool selected = showSelection && !(TextLogPosition { line, i } < from)
                    && TextLogPosition { line, i } < to;
                const QChar c = text[i];
                const int next
                    = c == u'\t' ? (column / textLogTabWidth + 1) * textLogTabWidth : column + 1;
                // A tab at column 3 yields five blank cells, up to column 8. Columns left of the
                // view are counted but not stored, so a tab cut by the left edge keeps only its
                // visible part.
                for (; column < next; ++column) {
                    if (column >= leftColumn_)
                        cells.append({ c == u'\t' ? QChar(u' ') : c, run.attribute, selected });
                }
            }
        }
        attribute = reading.endAttribute;
    }

    const QColor selectedBackground = selectionBackgroundColor();
    const QColor selectedText = selectionTextColor();
    int x = textMargin;
    bool first = true;
    for (qsizetype start = 0; start < cells.size();) {
        qsizetype end = start + 1;
        while (end < cells.size() && cells[end].attribute == cells[start].attribute
            && cells[end].selected == cells[start].selected)
            ++end;
        const quint8 runAttribute = cells[start].attribute;
        // Bold red is entry 1 + 8 = 9.
        QColor foreground = foregroundColour(TextLogAttribute::foreground(runAttribute)
            + (TextLogAttribute::bold(runAttribute) ? 8 : 0));
        QColor background = backgroundColour(TextLogAttribute::background(runAttribute));
        if (cells[start].selected) {
            if (selectedBackground.isValid()) {
                background = selectedBackground;
                if (selectedText.isValid())
                    foreground = selectedText;
            } else {
                foreground = inverted(foreground);
                background = inverted(background);
            }
        }
        const int width = int(end - start) * characterWidth_;
        QRect cellRect(x, y, width, lineSpacing_);
        // The margins have no painting of their own: the first run stretches over the left one and
        // the top row over the upper one. setLeft and setTop move one edge and leave the opposite
        // one in place.
        if (first)
            cellRect.setLeft(0);
        if (y == textMargin)
            cellRect.setTop(0);
        painter.fillRect(cellRect, background);
        painter.setPen(foreground);
        QString runText;
        runText.reserve(end - start);
        for (qsizetype i = start; i < end; ++i)
            runText += cells[i].character;
        const bool bold = TextLogAttribute::bold(runAttribute);
        const bool underline = TextLogAttribute::underline(runAttribute);
        // The fallback draws with QFont, which can borrow glyphs from other faces. Its advances
        // may differ, but x moves on by whole cells, so the next run is back on the grid.
        if (!drawGlyphs(painter, QPointF(x, y + ascent_), runText, bold, underline)) {
            QFont runFont = font();
            runFont.setWeight(bold ? QFont::Bold : QFont::Normal);
            runFont.setUnderline(underline);
            painter.setFont(runFont);
            painter.drawText(x, y + ascent_, runText);
        }
        x += width;
        first = false;
        start = end;
    }
    // The rest of the line, in the background in force at its end.
    QRect rest(x, y, pixmap_.width() - x, lineSpacing_);
    // No cell was painted, so the left margin is still to be covered.
    if (first)
        rest.setLeft(0);
    if (y == textMargin)
        rest.setTop(0);
    painter.fillRect(rest, backgroundColour(TextLogAttribute::background(attribute)));
}

// ---- mouse and keys

TextLogPosition TextLogWidget::positionAt(const QPoint& point) const
{
    const int frame = frameWidth() + textMargin;
    const int line = floorDivide(point.y() - frame, lineSpacing_) + topLine_;
    // Half a cell is added so that a position snaps to the nearest gap between characters: with
    // cells 8 pixels wide, 3 pixels into a character gives its front and 5 pixels the place after
    // it.
    const int column
        = floorDivide(point.x() + characterWidth_ / 2 - frame, characterWidth_) + leftColumn_;
    if (line < 0)
        return {};
    if (line >= lineCount())
        return { lineCount() - 1, int(lines_.back().text.size()) };
    return { line, column < 0 ? 0 : textLogCharacterIndex(lines_[line].text, column) };
}

void TextLogWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QFrame::mousePressEvent(event);
        return;
    }
    beginUpdate();
    // A press only starts an empty selection; until the pointer moves, mouseTick leaves it alone.
    mouseMoved_ = false;
    selecting_ = true;
    blinkTimer_->stop();
    eraseCursor();
    mouseTimer_->start(dragScrollInterval);
    mousePosition_ = event->position().toPoint();
    const TextLogPosition pressed = positionAt(mousePosition_);
    setSelection(pressed, pressed);
    emit selectionChanged();
    endUpdate(0);
}

void TextLogWidget::mouseMoveEvent(QMouseEvent* event)
{
    // Only recorded here; mouseTick extends the selection. The flag stays set until the next
    // press, so a pointer resting outside the text goes on scrolling.
    mousePosition_ = event->position().toPoint();
    mouseMoved_ = true;
}

void TextLogWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !selecting_) {
        QFrame::mouseReleaseEvent(event);
        return;
    }
    // Cleared first, because setCursorShape shows no cursor while a selection is being made.
    selecting_ = false;
    mouseTimer_->stop();
    setCursorShape(cursorShape_);
}

void TextLogWidget::mouseTick()
{
    if (!selecting_ || !mouseMoved_)
        return;
    beginUpdate();
    const TextLogPosition position = positionAt(mousePosition_);
    setSelection(anchor_, position);
    emit selectionChanged();
    // The pointer's own cell, not the clamped one, so a drag past an edge keeps scrolling.
    const int frame = frameWidth() + textMargin;
    scrollIntoView(floorDivide(mousePosition_.y() - frame, lineSpacing_) + topLine_,
        floorDivide(mousePosition_.x() + characterWidth_ / 2 - frame, characterWidth_)
            + leftColumn_);
    endUpdate(0);
}

void TextLogWidget::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    beginUpdate();
    if (event->buttons() == Qt::NoButton && event->modifiers() == Qt::NoModifier)
        setTopLine(topLine_ - delta / 30);
    else if (delta >= 0)
        pageUp();
    else
        pageDown();
    endUpdate(0);
    event->accept();
}

void TextLogWidget::keyPressEvent(QKeyEvent* event)
{
    // The base class comes first because it marks the event as ignored; accepting before it would
    // be undone.
    QFrame::keyPressEvent(event);
    if (event->key() == Qt::Key_PageUp) {
        pageUp();
        event->accept();
    } else if (event->key() == Qt::Key_PageDown) {
        pageDown();
        event->accept();
    }
}

void TextLogWidget::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    // Must be set before setCursorShape, which shows the cursor only with focus. The pixmap is
    // stale because the selection now becomes visible.
    hasFocus_ = true;
    pixmapStale_ = true;
    update(contentsRect());
    setCursorShape(cursorShape_);
}

void TextLogWidget::focusOutEvent(QFocusEvent* event)
{
    QFrame::focusOutEvent(event);
    hasFocus_ = false;
    pixmapStale_ = true;
    update(contentsRect());
    // With hasFocus_ false this stops the blinking and removes the cursor.
    setCursorShape(cursorShape_);
}
