// Printing: the document's lines in the print font, coloured as on screen, page by page.

#include "ide/editors/code/CodeEdit.h"
#include "ide/editors/code/CodeEditShared.h"
#include "ide/editors/languages/CodeEditParser.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

// Tabs as blanks to the next stop; in the whitespace view a tab's first cell is U+00BB.
// Blanks stay blanks on paper.
QString expandForPrint(const QString& text, int tabSize, bool whitespaceView)
{
    if (!text.contains(QLatin1Char('\t')))
        return text;
    const int tab = std::max(tabSize, 1);
    QString expanded;
    for (QChar ch : text) {
        if (ch == QLatin1Char('\t')) {
            // A tab fills up to the next stop and covers at least one cell. With a tab size of 4,
            // "ab" plus a tab gives 4 - 2 % 4 = 2 cells, and a tab already on a stop gives 4.
            const int width = tab - static_cast<int>(expanded.size()) % tab;
            expanded += whitespaceView ? QChar(0xBB) : QLatin1Char(' ');
            expanded += QString(width - 1, QLatin1Char(' '));
        } else {
            expanded += ch;
        }
    }
    return expanded;
}

// Measures the font at the resolution of the given device; without a device the figures are those
// of the screen.
QFontMetrics metricsOn(const QFont& font, QPaintDevice* device)
{
    return device ? QFontMetrics(font, device) : QFontMetrics(font);
}

} // namespace

// Must run before setPageLayout and pageCount, which divide by the line height found here. The
// height and ascent are the largest of all style variants, so a line that mixes bold and plain
// runs still fits its row and shares one baseline.
void CodeEdit::beginPrinting(const PrintPageLayout& layout)
{
    printFontVariants_ = codeEditFontVariants(printFont_);
    if (layout.painter)
        layout.painter->setFont(printFont_);
    QPaintDevice* device = layout.metrics;
    if (!device && layout.painter)
        device = layout.painter->device();
    const QFontMetrics base = metricsOn(printFont_, device);
    printLineHeight_ = base.lineSpacing();
    printAscent_ = base.ascent();
    for (const QFont& font : printFontVariants_) {
        const QFontMetrics metrics = metricsOn(font, device);
        printLineHeight_ = std::max(printLineHeight_, metrics.lineSpacing());
        printAscent_ = std::max(printAscent_, metrics.ascent());
    }
}

void CodeEdit::setPageLayout(const PrintPageLayout& layout)
{
    printContext_ = layout;
    // A printable area lower than one line holds no line at all.
    linesPerPage_
        = printLineHeight_ > 0 ? printContext_.printablePixels.height() / printLineHeight_ : 0;
}

// Rounds up, so a partly filled last page counts: 101 lines at 50 a page give (101 + 49) / 50 = 3
// pages.
int CodeEdit::pageCount() const
{
    const int perPage
        = printLineHeight_ > 0 ? printContext_.printablePixels.height() / printLineHeight_ : 0;
    if (perPage <= 0)
        return 0;
    return (buffer_.lineCount() + perPage - 1) / perPage;
}

void CodeEdit::printPage(int page)
{
    QPainter* painter = printContext_.painter;
    if (!painter || linesPerPage_ <= 0 || page < 0)
        return;
    CodeEditShared& shared = codeEditShared();
    QPaintDevice* device = printContext_.metrics ? printContext_.metrics : painter->device();
    // Each line is parsed from its stored start state, so the states must be current before the
    // first line is read.
    buffer_.updateParseStates();
    for (int i = 0; i < linesPerPage_; ++i) {
        const int line = page * linesPerPage_ + i;
        QCodeLine* record = buffer_.line(line);
        if (!record)
            break;
        const QString expanded = expandForPrint(record->text, options_.tabSize, whitespaceView_);
        const std::size_t capacity = CodeEditParser::outputCapacity(expanded.size());
        if (shared.paintScratch.size() < capacity)
            shared.paintScratch.resize(capacity);
        QChar* marked = shared.paintScratch.data();
        if (parser_) {
            parser_->setState(std::max(record->startState, 0));
            parser_->parseLine(expanded.constData(), marked);
        } else {
            // Without a parser the line is copied with a closing zero, which the loop below reads
            // as one run of class 0.
            std::copy(expanded.constBegin(), expanded.constEnd(), marked);
            marked[expanded.size()] = QChar(0);
        }
        const int y = printAscent_ + i * printLineHeight_;
        int x = 0;
        int colourClass = 0;
        const QChar* run = marked;
        // The marked text is runs split by a marker and a class character. "ab", marker, 3, "cd",
        // zero draws "ab" in class 0 and "cd" in class 3.
        for (;;) {
            const QChar* stop = run;
            while (stop->unicode() != 0 && stop->unicode() != CodeEditParser::classMarker)
                ++stop;
            const int length = static_cast<int>(stop - run);
            if (length > 0) {
                // A class beyond the scheme's elements is drawn as element 0 and so cannot index
                // past the table.
                const int index = colourClass < CodeEditColorScheme::elementCount ? colourClass : 0;
                const ColorSchemeElement& element = currentColorScheme.elements[index];
                // The low three bits of the style pick one of the eight font variants.
                const QFont& font = printFontVariants_[element.style & 7];
                const QString text(run, length);
                painter->setFont(font);
                painter->setPen(
                    element.foreground.isValid() ? element.foreground : QColor(Qt::black));
                painter->drawText(x, y, text);
                x += metricsOn(font, device).horizontalAdvance(text);
            }
            if (stop->unicode() == 0)
                break;
            colourClass = stop[1].unicode();
            run = stop + 2;
        }
    }
}
