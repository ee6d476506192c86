/*
 * Shows status messages, the highlighted ones as a coloured box painted over the normal bar. A
 * highlighting slot sets a shared pending kind, calls showMessage, and the resulting
 * messageChanged signal brings the text to newText, which stores text and kind for paintEvent.
 * Plain messages take the same path but must wait until the display timeout since the last
 * highlighted one is over. The tool buttons at the end are independent of this.
 */
#include "ide/widgets/VindleStatusBar.h"

#include "core/EnvironmentSettings.h"
#include "core/gui/GuiTextUtils.h"
#include "ide/widgets/PlainFrame.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <qdrawutil.h>

namespace {

// Shared by every status bar of the program (there is one): the kind of the message being
// shown by one of the highlighting slots, and when the last highlighted message came.
int pendingKind = PlainMessage;

// The stamp starts at the time of the first call, so it is a valid time even before a highlighted
// message has come.
QDateTime& lastHighlight()
{
    static QDateTime stamp = QDateTime::currentDateTime();
    return stamp;
}

// Counted in whole seconds, as newText compares it with secsTo. It is 3 when there are no settings
// or the value is not set.
int displayTimeout()
{
    EnvironmentSettings* settings = EnvironmentSettings::current();
    if (!settings || !settings->errorDisplayTimeout)
        return 3;
    return settings->errorDisplayTimeout->toInt();
}

struct KindColours {
    QColor box;
    QColor text;
    QColor frame;
};

// The default case serves errors and any kind not named here. A plain message does not get this
// far, because paintEvent returns first.
KindColours coloursOf(int kind, const QPalette& palette)
{
    switch (kind) {
    case FindMessage:
        return { QColor(0, 128, 0), Qt::white, palette.color(QPalette::Midlight) };
    case NoteMessage:
        return { palette.color(QPalette::Highlight), palette.color(QPalette::HighlightedText),
            palette.color(QPalette::Midlight) };
    case WarningMessage:
        return { QColor(240, 240, 0), QColor(128, 0, 0), palette.color(QPalette::Mid) };
    default:
        return { QColor(128, 0, 0), Qt::white, palette.color(QPalette::Midlight) };
    }
}

} // namespace

VindleStatusBar::VindleStatusBar(QWidget* parent, const char* name)
    : QStatusBar(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    connect(this, &QStatusBar::messageChanged, this, &VindleStatusBar::newText);
}

// The signal reaches newText while showMessage is still running, so the kind has to be set before
// the call and put back after it. Without the reset, later plain messages would be taken for
// highlighted ones.
void VindleStatusBar::highlighted(int value, const QString& message)
{
    pendingKind = value;
    showMessage(message);
    pendingKind = PlainMessage;
}

void VindleStatusBar::error(const QString& message)
{
    highlighted(ErrorMessage, message);
}

void VindleStatusBar::warning(const QString& message)
{
    highlighted(WarningMessage, message);
}

void VindleStatusBar::note(const QString& message)
{
    highlighted(NoteMessage, message);
}

void VindleStatusBar::find(const QString& message)
{
    highlighted(FindMessage, message);
}

void VindleStatusBar::newText(const QString& message)
{
    if (pendingKind != PlainMessage) {
        lastHighlight() = QDateTime::currentDateTime();
        kind = pendingKind;
        text = message;
        update();
        return;
    }
    // A plain message within the timeout goes to the bar, but not over the box.
    if (lastHighlight().secsTo(QDateTime::currentDateTime()) < displayTimeout())
        return;
    kind = PlainMessage;
    text = message;
    update();
}

void VindleStatusBar::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    emit contextMenuRequested(event->globalPos());
}

void VindleStatusBar::paintEvent(QPaintEvent* event)
{
    QStatusBar::paintEvent(event);
    if (kind == PlainMessage || text.isEmpty())
        return;
    // The box may reach as far as the leftmost visible child widget, or the bar's right edge if
    // there is none. Hidden children and separate windows take no room.
    int right = width() - 1;
    bool found = false;
    const QList<QWidget*> children = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (child->isVisible() && !child->isWindow()) {
            right = found ? std::min(right, child->x()) : child->x();
            found = true;
        }
    }
    const QPalette palette = currentPalette(this);
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    QPainter painter(this);
    painter.setFont(bold);
    // The text starts at x 8 and the box fill ends at right - 5, which leaves right - 13 pixels.
    // With right at 200, that is 187 pixels, x 8 to 194.
    const QString shown = elideText(text, QFontMetrics(bold), right - 13);
    const int h = height();
    // This strip separates the box from the children. It is painted before the box, whose frame
    // then covers part of it.
    painter.fillRect(right - 5, 0, 4, h, palette.brush(QPalette::Button));
    if (right < 5)
        return;
    const KindColours colours = coloursOf(kind, palette);
    painter.fillRect(2, 3, right - 6, h - 5, colours.box);
    painter.setPen(colours.text);
    painter.drawText(QRect(QPoint(8, 3), QPoint(right + 2, h - 3)),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    qDrawPlainRect(&painter, QRect(QPoint(2, 2), QPoint(right - 4, h - 2)), colours.frame, 1);
}

VindleToolButton::VindleToolButton(QWidget* parent, const char* name)
    : QToolButton(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
}

void VindleToolButton::enterEvent(QEnterEvent* event)
{
    QToolButton::enterEvent(event);
    emit entered();
}

void VindleToolButton::leaveEvent(QEvent* event)
{
    QToolButton::leaveEvent(event);
    emit left();
}

void TextToolButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The label is taken out of the option so that the style paints the button panel alone; the
    // text is then drawn over the whole button rectangle.
    const QString label = option.text;
    option.text.clear();
    option.icon = QIcon();
    option.toolButtonStyle = Qt::ToolButtonTextOnly;
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, label);
}
