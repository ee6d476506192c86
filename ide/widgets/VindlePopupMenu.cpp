/*
 * Gives a menu its palette, its shortcut texts and its frame, and draws a matching separator
 * widget. The constructor darkens Base, which the entries and the frame are then painted with.
 * When the menu paints, the toolkit draws the entries first and the frame goes over them. The
 * width of the open menu-bar entry comes through a global that the style sets while painting the
 * menu bar, and each paint here resets it.
 */
#include "ide/widgets/VindlePopupMenu.h"

#include "ide/widgets/VindleAction.h"

#include "ide/widgets/PlainFrame.h"
#include "ide/widgets/VindleStyle.h"

#include <QMenuBar>
#include <QPainter>
#include <QStyleOptionMenuItem>
#include <qdrawutil.h>

VindlePopupMenu::VindlePopupMenu(QWidget* parent, const char* name)
    : QMenu(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Base is scaled by 248/256 in the three colour groups, so the text area keeps its shade when
    // the window is inactive or the menu disabled. A channel of 255 becomes 255 * 248 / 256 = 247
    // in integer arithmetic.
    QPalette colours = palette();
    for (const QPalette::ColorGroup group :
        { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        const QColor base = colours.color(group, QPalette::Base);
        colours.setColor(group, QPalette::Base,
            QColor(base.red() * 248 / 256, base.green() * 248 / 256, base.blue() * 248 / 256));
    }
    setPalette(colours);
}

VindlePopupMenu::~VindlePopupMenu() = default;

QAction* VindlePopupMenu::insertSeparator()
{
    return addSeparator();
}

void VindlePopupMenu::clearAccels()
{
    // On an empty menu the call has no effect, so it must come after the entries are added. Once
    // set, the flag is not reset here.
    if (actions().isEmpty())
        return;
    accelsCleared_ = true;
    update();
}

bool VindlePopupMenu::openedFromMenuBar() const
{
    const QList<QObject*> owners = menuAction()->associatedObjects();
    for (QObject* owner : owners) {
        if (qobject_cast<QMenuBar*>(owner))
            return true;
    }
    return false;
}

void VindlePopupMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const
{
    QMenu::initStyleOption(option, action);
    // The keyboard's own keys (Favorites, Search, the media keys) work, but a menu entry
    // does not spell them out.
    const bool specialKey = action && isKeyboardOwnKey(action->shortcut());
    // The toolkit puts the shortcut after a tab in the entry's text. Cutting at the tab changes
    // just this paint option, not the action or its key.
    if (accelsCleared_ || specialKey) {
        const qsizetype tab = option->text.indexOf(QLatin1Char('\t'));
        if (tab >= 0)
            option->text.truncate(tab);
    }
}

void VindlePopupMenu::paintEvent(QPaintEvent* event)
{
    QMenu::paintEvent(event);
    QPainter painter(this);
    const QPalette colours = currentPalette(this);
    const QRect frame = rect();
    // The two-pixel Base ring goes first and the Dark outline covers its outer pixel, which leaves
    // one Base pixel inside the outline.
    qDrawPlainRect(&painter, frame, colours.color(QPalette::Base), 2);
    qDrawPlainRect(&painter, frame, colours.color(QPalette::Dark), 1);
    // The entries' grey icon column reaches the outline.
    painter.setPen(colours.color(QPalette::Button));
    painter.drawLine(1, 2, 1, frame.height() - 3);
    // Only the first paint after the menu bar opened the menu joins the open entry.
    if (openMenuBarItemWidth != 0 && openedFromMenuBar()) {
        painter.setPen(colours.color(QPalette::Midlight));
        // With an entry 60 pixels wide the line covers x 1 to 58, so the outline's corner at x 0
        // stays dark.
        painter.drawLine(1, 0, openMenuBarItemWidth - 2, 0);
    }
    openMenuBarItemWidth = 0;
}

VindleMenuSeparator::VindleMenuSeparator(QWidget* parent, Qt::Orientation orientation)
    : QWidget(parent)
    , orientation_(orientation)
{
    if (orientation == Qt::Horizontal)
        setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize VindleMenuSeparator::sizeHint() const
{
    // The 0 is the free direction, which the size policy lets a layout stretch; the thickness
    // stays at 3.
    return orientation_ == Qt::Horizontal ? QSize(0, 3) : QSize(3, 0);
}

void VindleMenuSeparator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette colours = currentPalette(this);
    const int w = width();
    const int h = height();
    if (orientation_ == Qt::Horizontal) {
        painter.fillRect(0, 0, 24, h, colours.brush(QPalette::Button));
        painter.fillRect(24, 0, w - 24, h, colours.brush(QPalette::Base));
        painter.setPen(colours.color(QPalette::Button));
        painter.drawLine(29, h / 2, w + 1, h / 2);
    } else {
        painter.fillRect(0, 0, w, h, colours.brush(QPalette::Base));
        painter.setPen(colours.color(QPalette::Button));
        painter.drawLine(1, 1, 1, h - 1);
    }
}
