/*
 * Draws a bar with a row of path links above a shadowed page title, over a banner picture if there
 * is one. setPath turns the flat list of titles and URLs into one rectangle per link; painting,
 * hovering and clicking all work from these, link i having its title at path_[2 * i] and its URL
 * right after. Mouse moves and presses go through hover, which tracks the link under the pointer.
 * A click is only announced by a signal; nothing here loads a page.
 */
#include "ide/toolwindows/help/HelpHeader.h"

#include "ide/images/EmbeddedImages.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

QFont headerFont(int points)
{
    // Verdana is not there on every system; the family falls back to the default sans.
    QFont font(QStringLiteral("Verdana"), points, QFont::Normal, false);
    font.setStyleHint(QFont::SansSerif);
    font.setStyleStrategy(QFont::PreferQuality);
    return font;
}

const QString separator = QStringLiteral(" > ");

} // namespace

// The metrics are built from the fonts, so the fonts must stay declared before them in the class.
HelpHeader::HelpHeader(QWidget* parent, const char* name)
    : QFrame(parent)
    , titleFont(headerFont(16))
    , pathFont(headerFont(8))
    , titleMetrics(titleFont)
    , pathMetrics(pathFont)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setLineWidth(1);
    // Without tracking, move events come only while a button is held, and links would not light up
    // on hover.
    setMouseTracking(true);
    setFixedHeight(pathMetrics.lineSpacing() + titleMetrics.lineSpacing() + 15);
    QPalette colours = palette();
    if (const QPixmap* banner = helpHeaderBanner())
        colours.setBrush(QPalette::Window, QBrush(*banner));
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);
}

void HelpHeader::setTitle(const QString& text)
{
    if (text == title_)
        return;
    title_ = text;
    update();
}

// The last pair is the current page and gets no link: A, B, C with their URLs give size / 2 = 3
// and links for A and B. A lone root pair is doubled to four strings first, so the root still
// shows as one link.
void HelpHeader::setPath(const QStringList& list)
{
    QStringList copy = list;
    while (copy.size() < 4) {
        copy.append(copy.value(0));
        copy.append(copy.value(1));
    }
    if (copy == path_)
        return;
    path_ = copy;
    linkRects.clear();
    const int top = contentsRect().top() + 5;
    int x = 10;
    for (int i = 0; i + 1 < path_.size() / 2; ++i) {
        const int width = pathMetrics.horizontalAdvance(path_[2 * i]);
        linkRects.append(QRect(x, top, width, pathMetrics.lineSpacing()));
        x += width + pathMetrics.horizontalAdvance(separator);
    }
    // The old index may point past the new rectangles.
    hoverIndex = -1;
    unsetCursor();
    update();
}

void HelpHeader::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect contents = contentsRect();
    for (int i = 0; i < linkRects.size(); ++i) {
        QFont font = pathFont;
        font.setUnderline(i == hoverIndex);
        painter.setFont(font);
        painter.setPen(Qt::white);
        const QRect& rect = linkRects[i];
        painter.drawText(rect, Qt::AlignTop | Qt::AlignLeft, path_[2 * i]);
        if (i + 1 < linkRects.size()) {
            painter.setFont(pathFont);
            // This overload takes the baseline, hence the ascent; left + width is used because
            // QRect::right() is one pixel less.
            painter.drawText(
                rect.left() + rect.width(), rect.top() + pathMetrics.ascent(), separator);
        }
    }
    // Measured in the font it is drawn in, so a long title ends in "..." inside the bar.
    const QString text = titleMetrics.elidedText(title_, Qt::ElideRight, contents.width() - 10);
    painter.setFont(titleFont);
    const int height = titleMetrics.lineSpacing() + 5;
    const int top = contents.top() + pathMetrics.lineSpacing();
    // The dark copy goes first, two pixels right and down, so the white one covers it and leaves a
    // shadow.
    painter.setPen(QColor(0, 0, 64));
    painter.drawText(QRect(QPoint(12, top + 12), QPoint(contents.width() + 1, top + 12 + height)),
        Qt::AlignTop | Qt::AlignLeft, text);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(QPoint(10, top + 10), QPoint(contents.width() - 1, top + 10 + height)),
        Qt::AlignTop | Qt::AlignLeft, text);
}

void HelpHeader::hover(const QPoint& position)
{
    int index = -1;
    for (int i = 0; i < linkRects.size(); ++i) {
        if (linkRects[i].contains(position) && !path_.value(2 * i + 1).isEmpty())
            index = i;
    }
    if (index != hoverIndex) {
        if (hoverIndex >= 0)
            update(linkRects[hoverIndex]);
        hoverIndex = index;
        if (index >= 0)
            update(linkRects[index]);
        emit linkHighlighted(index >= 0 ? path_[2 * index + 1] : QString());
    }
    if (hoverIndex >= 0)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void HelpHeader::mouseMoveEvent(QMouseEvent* event)
{
    hover(event->position().toPoint());
}

// Hovering first makes the click use the link at the press position, even if no move event came
// before.
void HelpHeader::mousePressEvent(QMouseEvent* event)
{
    hover(event->position().toPoint());
    if (event->button() == Qt::LeftButton && hoverIndex >= 0)
        emit linkClicked(path_[2 * hoverIndex + 1]);
}

void HelpHeader::leaveEvent(QEvent*)
{
    if (hoverIndex >= 0) {
        update(linkRects[hoverIndex]);
        hoverIndex = -1;
    }
    unsetCursor();
}
