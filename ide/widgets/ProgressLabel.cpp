/*
 * Paints two small label widgets. The first draws a segmented progress bar with elided text to its
 * right, and progressBlocks() decides how many segments are filled. The second shows an optional
 * pixmap and link-coloured text, and reports hovering, left presses and context menu requests as
 * signals. Setters store a value and ask for a repaint where it affects the drawing.
 */
#include "ide/widgets/ProgressLabel.h"

#include "core/gui/GuiTextUtils.h"
#include "ide/widgets/PlainFrame.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <climits>
#include <cstdint>

int progressBlocks(int progress, int total, int blocks, int barWidth)
{
    if (total == 0)
        total = 1;
    if (blocks > 0 && progress >= INT_MAX / blocks && total >= blocks) {
        progress /= blocks;
        total /= blocks;
    }
    // In 64 bits: with a total below the block count the division above does not happen,
    // and progress times blocks would overflow an int.
    std::int64_t filled = std::int64_t(progress) * blocks / total;
    // Drops the last block when it would overrun the bar: 10 full blocks need 70 pixels, so a
    // width of 65 leaves 9.
    if (7 * filled > barWidth)
        --filled;
    // Progress below 0 fills nothing and progress past the total fills the bar; max() keeps the
    // upper bound from falling below the lower one, which std::clamp does not allow.
    return int(std::clamp<std::int64_t>(filled, 0, std::max(blocks, 0)));
}

ProgressLabel::ProgressLabel(QWidget* parent, const char* name)
    : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

void ProgressLabel::setTotalSteps(int steps)
{
    if (steps == total || steps < 1)
        return;
    total = steps;
    if (current > total)
        current = total;
    update();
}

void ProgressLabel::setProgress(int progress)
{
    if (progress == current)
        return;
    current = progress;
    // Paints before returning, unlike update(), so the bar advances even while the caller keeps
    // the event loop waiting.
    repaint();
}

void ProgressLabel::setText(const QString& text)
{
    if (text == label)
        return;
    label = text;
    update();
}

void ProgressLabel::paintEvent(QPaintEvent*)
{
    const QPalette palette = currentPalette(this);
    const int bar = std::min(width() / 3, 150);
    // A block takes 7 pixels, 5 filled and 2 of gap: a 300 pixel widget has a 100 pixel bar with
    // 14 blocks, the last covering pixels 93 to 97.
    const int blocks = bar / 7;
    const int filled = progressBlocks(current, total, blocks, bar);
    QPainter painter(this);
    for (int i = 0; i < filled; ++i)
        painter.fillRect(2 + 7 * i, 2, 5, height() - 4, palette.highlight());
    painter.setPen(palette.color(QPalette::Mid));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, 0, bar - 1, height() - 1);
    painter.setPen(palette.color(QPalette::WindowText));
    const int textWidth = width() - bar - 5;
    painter.drawText(QRect(bar + 5, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
        elideText(label, fontMetrics(), textWidth));
}

PixmapLabel::PixmapLabel(QWidget* parent)
    : QWidget(parent)
{
}

void PixmapLabel::setText(const QString& text)
{
    if (text == label)
        return;
    label = text;
    update();
}

void PixmapLabel::setUrl(const QString& url)
{
    // Not drawn, so no repaint is needed; the hover and click signals carry it.
    target = url;
}

void PixmapLabel::setPixmap(const QPixmap& pixmap)
{
    image = pixmap;
    update();
}

void PixmapLabel::setSpacing(int spacing)
{
    if (spacing == space)
        return;
    space = spacing;
    update();
}

void PixmapLabel::setMargin(int margin)
{
    if (margin == border)
        return;
    border = margin;
    update();
}

QSize PixmapLabel::sizeHint() const
{
    int w = 2 * border + fontMetrics().horizontalAdvance(label);
    if (image.width() > 0)
        w += image.width() + space;
    return { w, std::max(fontMetrics().lineSpacing(), image.height()) };
}

QSize PixmapLabel::minimumSizeHint() const
{
    // A layout may squeeze the label down to one small icon; paintEvent() elides the text to fit.
    const int icon = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    return { icon, icon };
}

void PixmapLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    int x = border;
    if (image.width() > 0) {
        painter.drawPixmap(border, 0, image);
        x += image.width() + space;
    }
    QFont font = painter.font();
    font.setUnderline(hovered);
    painter.setFont(font);
    painter.setPen(currentPalette(this).color(QPalette::Link));
    // With a border of 2, a 16 pixel image and a spacing of 4, x is 22, and a 120 pixel widget
    // leaves 96 for the text.
    const QString shown = elideText(label, QFontMetrics(font), width() - border - x);
    painter.drawText(QRect(QPoint(x, 0), QPoint(width() - 1 - border, height() - 1)),
        Qt::AlignLeft | Qt::AlignVCenter, shown);
}

void PixmapLabel::enterEvent(QEnterEvent*)
{
    hovered = true;
    repaint();
    emit linkHighlighted(target);
}

void PixmapLabel::leaveEvent(QEvent*)
{
    hovered = false;
    repaint();
    // The empty string tells receivers that the mouse has left the link.
    emit linkHighlighted(QString());
}

void PixmapLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    event->accept();
    emit linkClicked(target);
}

void PixmapLabel::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    emit contextMenuRequested(event->globalPos());
}
