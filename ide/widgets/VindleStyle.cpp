/*
 * Draws the IDE's flat look on top of the toolkit's Windows style. Each override picks out the
 * elements it handles and returns; the rest goes to the proxy base. Compound controls are split
 * into parts that are mostly drawn through proxy(), so a tool button's panel and label come back
 * through drawPrimitive and drawControl. Sizes and drawing depend on each other: the metrics,
 * sub-control rectangles and menu entry sizes given here must fit the offsets used by the drawing
 * methods. Some choices depend on a widget's object name, class or parent.
 */
#include "ide/widgets/VindleStyle.h"

#include "core/EnvironmentSettings.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/widgets/VindleIconFactory.h"
#include "ide/widgets/VindleListView.h"

#include <QComboBox>
#include <QCommonStyle>
#include <QMenu>
#include <QPainter>
#include <QPolygon>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>
#include <qdrawutil.h>

// Written when the menu bar paints an open entry; VindlePopupMenu::paintEvent reads it to open its
// top edge and sets it back to 0. Zero means that no entry is waiting to be joined.
int openMenuBarItemWidth = 0;

namespace {

QColor colour(const char* name)
{
    return QColor(QString::fromLatin1(name));
}

void outline(QPainter* painter, const QRect& rect, const QColor& c)
{
    qDrawPlainRect(painter, rect, c, 1);
}

// Looks at the direct parent only. The test is by class name and also accepts classes derived from
// QToolBar.
bool inToolBar(const QWidget* widget)
{
    return widget && widget->parentWidget() && widget->parentWidget()->inherits("QToolBar");
}

// The property grid's in-place editors are named "<prop>".
bool isPropertyEditor(const QWidget* widget)
{
    return widget && widget->objectName().startsWith(QLatin1Char('<'));
}

// A combo box without a parent counts as flat too. Drawing and subControlRect both ask this
// function, so the painted parts and the rectangles used for the mouse agree.
bool isFlatCombo(const QWidget* widget)
{
    return widget && (!widget->parentWidget() || inToolBar(widget) || isPropertyEditor(widget));
}

int comboArrowWidth(const QWidget* widget)
{
    return inToolBar(widget) ? 12 : 16;
}

bool isClipboardRing(const QWidget* widget)
{
    return widget && widget->objectName() == QLatin1String("clipboard-ring");
}

// Panes are framed unless the settings exist, hold a value, and that value is false.
bool framePanes()
{
    EnvironmentSettings* settings = EnvironmentSettings::current();
    if (!settings || !settings->statusBarFramePanes)
        return true;
    return settings->statusBarFramePanes->toBool();
}

// Dotted lines in the Dark colour, every other pixel, placed by the parity of device
// coordinates so that the dots of neighbouring rows and levels line up.
void dottedLine(QPainter* painter, int x1, int y1, int x2, int y2)
{
    // The ends may come in either order. The line must be horizontal or vertical: when x1 and x2
    // differ, the whole line is drawn in row y1. With no device offset, a vertical line from y 10
    // to 15 gets dots at 11, 13 and 15.
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    const QTransform& transform = painter->deviceTransform();
    QPolygon points;
    if (x1 == x2) {
        for (int y = y1; y <= y2; ++y) {
            if (transform.map(QPoint(x1, y)).y() & 1)
                points << QPoint(x1, y);
        }
    } else {
        for (int x = x1; x <= x2; ++x) {
            if (transform.map(QPoint(x, y1)).x() & 1)
                points << QPoint(x, y1);
        }
    }
    painter->drawPoints(points);
}

// Null if the style is not built on QCommonStyle, so callers must test the result.
const QCommonStyle* commonStyle(const QStyle* style)
{
    return dynamic_cast<const QCommonStyle*>(style);
}

} // namespace

VindleStyle::VindleStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows")))
{
}

VindleStyle::~VindleStyle() = default;

void VindleStyle::drawToolButtonPanel(
    const QStyleOption* option, QPainter* painter, bool dropDown) const
{
    // The order of the tests matters: a pressed or switched-on button under the pointer gets the
    // strong blue, a switched-on one without the pointer gets grey, and the remaining states get
    // the hover colour. The caller decides whether a panel is drawn at all.
    const State state = option->state;
    QColor fill;
    if ((state & State_MouseOver) && (state & (State_Sunken | State_On)))
        fill = colour(pressedBlue);
    else if (state & State_On)
        fill = colour(onGrey);
    else
        fill = colour(hoverBlue);
    const QRect& r = option->rect;
    if (dropDown) {
        painter->fillRect(r, fill);
        // The outline starts one pixel further left than the fill, so that where the arrow part
        // adjoins the button part the two share one border line instead of showing a double one.
        outline(
            painter, QRect(r.left() - 1, r.top(), r.width() + 1, r.height()), colour(outlineBlue));
        return;
    }
    // drawToolButton sets this extra state bit for the clipboard ring's buttons, which then get
    // the outline but no fill. The drop-down part above does not look at it.
    if (!(state & Style_NoFill))
        painter->fillRect(r, fill);
    outline(painter, r, colour(outlineBlue));
}

void VindleStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
    QPainter* painter, const QWidget* widget) const
{
    const QRect& r = option->rect;
    const QPalette& palette = option->palette;
    // A case that returns has finished the element, even if it painted nothing; a case that breaks
    // passes it on to the base style below.
    switch (element) {
    case PE_PanelButtonTool:
        // Only auto-raise buttons, the kind used in tool bars, get the flat panel. Other tool
        // buttons keep the base style's raised look.
        if (option->state & State_AutoRaise) {
            drawToolButtonPanel(option, painter, false);
            return;
        }
        break;
    case PE_IndicatorButtonDropDown:
        drawToolButtonPanel(option, painter, true);
        return;
    case PE_FrameMenu:
        outline(painter, r, palette.color(QPalette::WindowText));
        return;
    // Returning without painting leaves the menu bar without a panel frame and the dock resize
    // handles blank.
    case PE_PanelMenuBar:
    case PE_IndicatorDockWidgetResizeHandle:
        return;
    case PE_IndicatorToolBarSeparator: {
        // With the separator extent of 5 from pixelMetric, left 0 and right 4 give x 2, the middle
        // column.
        const int x = (r.left() + r.right()) / 2;
        painter->setPen(palette.color(QPalette::Mid));
        painter->drawLine(x, r.top() + 1, x, r.bottom() - 1);
        return;
    }
    case PE_FrameStatusBarItem:
        // The first pane, the message, is never framed.
        if (framePanes() && r.left() > 20)
            outline(painter, r, palette.color(QPalette::Mid));
        return;
    // Inner MDI windows keep the toolkit's frame; other framed windows get a plain two-pixel
    // border.
    case PE_FrameWindow:
        if (widget && widget->inherits("QMdiSubWindow"))
            break;
        qDrawPlainRect(painter, r, palette.color(QPalette::Dark), 2);
        return;
    case PE_IndicatorBranch:
        drawBranch(option, painter, widget);
        return;
    case PE_PanelItemViewRow:
        // The selection of a kit list covers the first column's text only.
        if (qobject_cast<const VindleListView*>(widget))
            return;
        break;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

// The tree view asks for one cell per indentation level of a row. The cell with State_Item belongs
// to the row's own item and gets the expander box or a connector. The other cells belong to its
// ancestors and get only a line passing through, if that ancestor has a further sibling below.
void VindleStyle::drawBranch(
    const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const QRect& r = option->rect;
    const QPalette& palette = option->palette;
    const auto* list = qobject_cast<const VindleListView*>(widget);
    painter->save();
    // This line runs along the bottom of the indentation cell. It is drawn before the connectors,
    // which may put dots over it.
    if (list && list->paintFlag()) {
        painter->setPen(palette.color(QPalette::Button));
        painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    }
    // Trees that are not a VindleListView always get connectors; a VindleListView gets them only
    // with paint option 1. The expander box is drawn either way.
    const bool connectors = !list || list->paintOption() == 1;
    const int cx = r.left() + 10;
    const int cy = r.top() + r.height() / 2;
    const State state = option->state;
    painter->setPen(palette.color(QPalette::Dark));
    if (state & State_Item) {
        if (state & State_Children) {
            // The box is 9 pixels square around the centre. In a cell at 0,0 that is 20 high, cx
            // and cy are 10 and the box covers 6 to 14, so the connectors stop at 5 and start
            // again at 15.
            qDrawPlainRect(painter, QRect(cx - 4, cy - 4, 9, 9), palette.color(QPalette::Dark), 1);
            painter->setPen(palette.color(QPalette::Text));
            painter->drawLine(cx - 2, cy, cx + 2, cy);
            // The horizontal stroke alone is a minus; a closed item gets the vertical stroke as
            // well, which makes it a plus.
            if (!(state & State_Open))
                painter->drawLine(cx, cy - 2, cx, cy + 2);
            // dottedLine draws with the painter's current pen, so the Dark colour must be set
            // again after the sign was drawn in the Text colour.
            painter->setPen(palette.color(QPalette::Dark));
            if (connectors) {
                dottedLine(painter, cx, r.top(), cx, cy - 5);
                dottedLine(painter, cx + 5, cy, r.right(), cy);
                if (state & State_Sibling)
                    dottedLine(painter, cx, cy + 5, cx, r.bottom());
            }
        } else if (connectors) {
            dottedLine(painter, cx + 1, cy, r.right(), cy);
            // With a sibling below, the line runs through to the bottom and meets the next row's
            // line. For the last child it stops at the middle and forms a corner.
            dottedLine(painter, cx, r.top(), cx, (state & State_Sibling) ? r.bottom() : cy);
        }
    } else if (connectors && (state & State_Sibling)) {
        dottedLine(painter, cx, r.top(), cx, r.bottom());
    }
    painter->restore();
}

void VindleStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
    const QWidget* widget) const
{
    const QRect& r = option->rect;
    const QPalette& palette = option->palette;
    switch (element) {
    case CE_MenuBarItem: {
        painter->fillRect(r, palette.brush(QPalette::Button));
        // Selected and sunken means that the entry's menu is open; selected with focus alone means
        // the entry is merely highlighted. Both are painted over the Button background filled
        // above.
        if (option->state & State_Selected) {
            if (option->state & State_Sunken) {
                // Must be stored here, as the entry is painted, for the menu to know how much of
                // its top edge to leave open.
                openMenuBarItemWidth = r.width();
                painter->fillRect(r, palette.brush(QPalette::Midlight));
                // One pixel taller: the bottom edge goes under the open menu.
                outline(painter, QRect(r.x(), r.y(), r.width(), r.height() + 1),
                    palette.color(QPalette::Dark));
            } else if (option->state & State_HasFocus) {
                painter->fillRect(r, colour(hoverBlue));
                outline(painter, r, colour(outlineBlue));
            }
        }
        // QCommonStyle's version is called by its qualified name, past the Windows style, because
        // it draws just the icon or text. The Windows style would paint its own background over
        // the one made here.
        if (const QCommonStyle* common = commonStyle(baseStyle()))
            common->QCommonStyle::drawControl(element, option, painter, widget);
        return;
    }
    case CE_MenuItem:
        drawMenuItem(option, painter, widget);
        return;
    case CE_ToolButtonLabel:
        if (const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option)) {
            const State state = button->state;
            // This is the condition under which drawToolButtonPanel fills with the strong blue, so
            // the two must change together. The label is a copy because the option is const.
            if ((state & State_MouseOver) && (state & (State_Sunken | State_On))) {
                QStyleOptionToolButton label = *button;
                label.palette.setColor(
                    QPalette::ButtonText, palette.color(QPalette::Active, QPalette::BrightText));
                QProxyStyle::drawControl(element, &label, painter, widget);
                return;
            }
        }
        break;
    case CE_HeaderSection: {
        const bool pressed = option->state & State_Sunken;
        const bool on = option->state & State_On;
        // A section that is on but not pressed gets a half-tone of Light. Pressed or on, the panel
        // is drawn sunken.
        const QBrush fill = on && !pressed
            ? QBrush(palette.color(QPalette::Light), Qt::Dense4Pattern)
            : palette.brush(QPalette::Button);
        qDrawShadePanel(painter, r, palette, pressed || on, 1, &fill);
        return;
    }
    case CE_Splitter:
        return;
    case CE_ScrollBarSlider:
    case CE_ScrollBarAddLine:
    case CE_ScrollBarSubLine:
        drawScrollBarPart(element, option, painter, widget);
        return;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void VindleStyle::drawScrollBarPart(ControlElement element, const QStyleOption* option,
    QPainter* painter, const QWidget* widget) const
{
    const QRect& r = option->rect;
    const QPalette& palette = option->palette;
    if (element == CE_ScrollBarSlider) {
        // A disabled slider has no edges: it is a half-tone of Light over Button. If the palette's
        // Light brush has a texture, that is used in place of the generated pattern.
        if (!(option->state & State_Enabled)) {
            const QBrush light = palette.brush(QPalette::Light);
            painter->fillRect(r, palette.brush(QPalette::Button));
            painter->fillRect(
                r, light.texture().isNull() ? QBrush(light.color(), Qt::Dense4Pattern) : light);
            return;
        }
        qDrawWinButton(painter, r, palette, false, nullptr);
        const QBrush fill = palette.brush(QPalette::Button);
        qDrawWinPanel(painter, r, palette, false, &fill);
        return;
    }
    const QBrush fill = palette.brush(QPalette::Button);
    if (option->state & State_Sunken)
        qDrawPlainRect(painter, r, palette.color(QPalette::Dark), 1, &fill);
    else
        qDrawWinPanel(painter, r, palette, false, &fill);
    // The add line is the button at the far end, so it points right or down, and the other one
    // left or up. In a vertical bar State_Horizontal is missing.
    const bool horizontal = option->state & State_Horizontal;
    PrimitiveElement arrow;
    if (element == CE_ScrollBarAddLine)
        arrow = horizontal ? PE_IndicatorArrowRight : PE_IndicatorArrowDown;
    else
        arrow = horizontal ? PE_IndicatorArrowLeft : PE_IndicatorArrowUp;
    QStyleOption arrowOption = *option;
    proxy()->drawPrimitive(arrow, &arrowOption, painter, widget);
}

void VindleStyle::drawMenuItem(
    const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    // Without a menu item option or a QMenu as the widget, nothing is drawn and the base style is
    // not asked.
    if (!item || !qobject_cast<const QMenu*>(widget))
        return;
    const QRect& entry = item->rect;
    const int x = entry.x();
    const int y = entry.y();
    const int w = entry.width();
    const int h = entry.height();
    // A disabled entry keeps the menu's colours; only its text and icon show it disabled.
    QPalette palette = item->palette;
    if (palette.currentColorGroup() == QPalette::Disabled)
        palette.setCurrentColorGroup(
            widget->isActiveWindow() ? QPalette::Active : QPalette::Inactive);
    // The rectangles below are laid out from left to right; this mirrors them inside the entry for
    // right-to-left menus.
    const auto visual = [&](const QRect& rect) { return visualRect(item->direction, entry, rect); };
    const bool checkable = item->menuHasCheckableItems;
    const bool checked = item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked;
    const int tab = item->reservedShortcutWidth;
    // The icon column is as wide as the widest icon, but at least 22 where the menu has checkable
    // entries, to give the check box room. In a menu without icons or checkable entries it may be
    // 0.
    int iw = item->maxIconWidth;
    if (checkable && iw <= 22)
        iw = 22;
    const bool dis = !(item->state & State_Enabled);
    const bool act = item->state & State_Selected;

    painter->save();
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        painter->fillRect(visual(QRect(x, y, 23, h)), palette.brush(QPalette::Button));
        painter->fillRect(visual(QRect(x + 23, y, w - 23, h)), palette.brush(QPalette::Base));
        painter->setPen(palette.color(QPalette::Button));
        // The line runs past the entry's right edge, to w + 2, so clipping has to be off. The
        // restore below brings the clipping back, which is why this branch restores before it
        // returns.
        painter->setClipping(false);
        painter->drawLine(29, y + h / 2, w + 2, y + h / 2);
        painter->restore();
        return;
    }

    const int vx = x;
    // A selected entry is one bar across both columns. A disabled one keeps the outline, so the
    // keyboard position stays visible, but is filled with Base instead of blue.
    if (act) {
        const QRect active = visual(QRect(vx, y, w, h));
        painter->fillRect(active, dis ? palette.color(QPalette::Base) : colour(hoverBlue));
        outline(painter, active, colour(outlineBlue));
    } else {
        // The grey column takes iw + 1 pixels. For an entry at x 2 with iw 22 it covers 2 to 24,
        // and the text area starts at 25.
        painter->fillRect(visual(QRect(vx, y, iw + 1, h)), palette.brush(QPalette::Button));
        painter->fillRect(visual(QRect(vx + iw + 1, y, w - iw, h)), palette.brush(QPalette::Base));
    }
    // The check box background is painted before the icon or mark that stands on it. Its fill
    // starts one row below the top of its outline.
    if (checkable && checked) {
        painter->fillRect(visual(QRect(vx + 1, y + 2, iw - 2, h - 3)),
            act && !dis ? colour(pressedBlue) : colour(onGrey));
        outline(painter, visual(QRect(vx + 1, y + 1, iw - 2, h - 2)), colour(outlineBlue));
    }

    // An icon takes the place of the check mark. A checked entry with an icon shows its state by
    // the box behind it and by the icon's On picture.
    if (!item->icon.isNull()) {
        const QIcon::Mode mode = dis ? QIcon::Disabled : act ? QIcon::Active : QIcon::Normal;
        const QIcon::State state = checkable && checked ? QIcon::On : QIcon::Off;
        const int extent = proxy()->pixelMetric(PM_SmallIconSize, option, widget);
        const QPixmap image = item->icon.pixmap(QSize(extent, extent), mode, state);
        // The size is taken in device-independent pixels, so that a high-resolution pixmap is
        // still centred in the column.
        QRect place(QPoint(0, 0), image.deviceIndependentSize().toSize());
        place.moveCenter(visual(QRect(vx, y, iw, h)).center());
        painter->drawPixmap(place.topLeft(), image);
    } else if (checkable && checked) {
        QStyleOptionMenuItem mark = *item;
        mark.rect = visual(QRect(x + 2, y + 2, iw - 6, h - 4));
        // The state is built anew rather than copied, so the mark sees just whether the entry is
        // enabled and, through State_On, whether it is selected.
        mark.state = dis ? State_None : State_Enabled;
        if (act)
            mark.state |= State_On;
        proxy()->drawPrimitive(PE_IndicatorMenuCheckMark, &mark, painter, widget);
    }

    painter->setPen(palette.color(dis ? QPalette::Mid : QPalette::ButtonText));
    painter->setFont(item->font);
    // Text starts 7 pixels after the icon column: with x 2 and iw 22 that is x 31. The distance
    // must fit the width that sizeFromContents adds to an entry.
    const QRect textRect(x + iw + 7, y + 2, w - iw - 7 - tab + 1, h - 4);
    int flags = Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextSingleLine;
    if (!proxy()->styleHint(SH_UnderlineShortcut, item, widget))
        flags |= Qt::TextHideMnemonic;
    QString text = item->text;
    const qsizetype tabAt = text.indexOf(QLatin1Char('\t'));
    if (tabAt >= 0) {
        // The shortcut's column ends 26 pixels before the entry's right edge. For x 2, w 150 and
        // tab 40 it covers x 86 to 125. After VindlePopupMenu has cut the text at the tab, this
        // step is skipped.
        painter->drawText(visual(QRect(x + w - tab - 26, y + 2, tab, h - 4)),
            flags | int(visualAlignment(item->direction, Qt::AlignRight)), text.mid(tabAt + 1));
        text.truncate(tabAt);
    }
    painter->drawText(
        visual(textRect), flags | int(visualAlignment(item->direction, Qt::AlignLeft)), text);

    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        // The arrow's size follows the entry's height: an entry 22 high gives d = 9, placed from y
        // + 7 and ending 8 pixels before the right edge.
        const int d = (h - 4) / 2;
        QStyleOptionMenuItem arrow = *item;
        arrow.rect = visual(QRect(x + w - 8 - d, y + h / 2 - d / 2, d, d));
        arrow.state = dis ? State_None : State_Enabled;
        if (act)
            arrow.palette.setColor(QPalette::ButtonText, palette.color(QPalette::HighlightedText));
        proxy()->drawPrimitive(
            item->direction == Qt::RightToLeft ? PE_IndicatorArrowLeft : PE_IndicatorArrowRight,
            &arrow, painter, widget);
    }
    painter->restore();
}

void VindleStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
    QPainter* painter, const QWidget* widget) const
{
    switch (control) {
    case CC_ToolButton:
        if (qstyleoption_cast<const QStyleOptionToolButton*>(option)) {
            drawToolButton(option, painter, widget);
            return;
        }
        break;
    case CC_ComboBox:
        // A null widget is not flat, so a combo box painted without one goes to the base style.
        if (isFlatCombo(widget) && qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
            drawFlatComboBox(option, painter, widget);
            if (!qobject_cast<const QComboBox*>(widget))
                QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void VindleStyle::drawToolButton(
    const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    const QRect buttonRect = proxy()->subControlRect(CC_ToolButton, button, SC_ToolButton, widget);
    const QRect menuRect
        = proxy()->subControlRect(CC_ToolButton, button, SC_ToolButtonMenu, widget);

    // An idle auto-raise button is not raised, so it shows no panel at all.
    State buttonFlags = button->state & ~State_Sunken;
    // Removing the raised bit is what hides the panel, since panels are drawn below only for parts
    // that are sunken, on or raised. A disabled button loses it even under the pointer.
    if ((buttonFlags & State_AutoRaise)
        && (!(buttonFlags & State_MouseOver) || !(buttonFlags & State_Enabled)))
        buttonFlags &= ~State_Raised;
    // Both parts start from flags without the sunken bit, and only the pressed part gets it back.
    // Pressing the arrow thus leaves the main part unpressed, and the other way round.
    State menuFlags = buttonFlags;
    if (button->state & State_Sunken) {
        if (button->activeSubControls & SC_ToolButtonMenu)
            menuFlags |= State_Sunken;
        else
            buttonFlags |= State_Sunken;
    }

    if (button->subControls & SC_ToolButton) {
        if (buttonFlags & (State_Sunken | State_On | State_Raised)) {
            QStyleOption panel = *button;
            panel.rect = buttonRect;
            panel.state = buttonFlags;
            if (isClipboardRing(widget))
                panel.state |= Style_NoFill;
            proxy()->drawPrimitive(PE_PanelButtonTool, &panel, painter, widget);
        }
    }

    if (button->subControls & SC_ToolButtonMenu) {
        if (menuFlags & (State_Sunken | State_On | State_Raised)) {
            QStyleOption panel = *button;
            panel.rect = menuRect;
            panel.state = menuFlags;
            proxy()->drawPrimitive(PE_IndicatorButtonDropDown, &panel, painter, widget);
        }
        // The arrow is three rows of 5, 3 and 1 pixels, centred one pixel left of the middle. When
        // the arrow part is pressed it moves by the style's button shift.
        QPoint centre = menuRect.center();
        if (menuFlags & State_Sunken)
            centre += QPoint(proxy()->pixelMetric(PM_ButtonShiftHorizontal, button, widget),
                proxy()->pixelMetric(PM_ButtonShiftVertical, button, widget));
        painter->save();
        painter->setPen(button->palette.color(
            (button->state & State_Enabled) ? QPalette::ButtonText : QPalette::Mid));
        painter->drawLine(centre + QPoint(-3, -1), centre + QPoint(1, -1));
        painter->drawLine(centre + QPoint(-2, 0), centre + QPoint(0, 0));
        painter->drawPoint(centre + QPoint(-1, 1));
        painter->restore();
    }

    // A widget with a focus proxy passes its focus on, so it shows no focus rectangle of its own.
    if ((button->state & State_HasFocus) && widget && !widget->focusProxy()) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(*button);
        focus.rect = buttonRect.adjusted(3, 3, -3, -3);
        proxy()->drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
    }

    // The label gets the button part's flags, not the original state, so a press on the arrow does
    // not make it look pressed. It returns to this class through CE_ToolButtonLabel.
    QStyleOptionToolButton label = *button;
    label.state = buttonFlags;
    const int frame = proxy()->pixelMetric(PM_DefaultFrameWidth, option, widget);
    label.rect = buttonRect.adjusted(frame, frame, -frame, -frame);
    proxy()->drawControl(CE_ToolButtonLabel, &label, painter, widget);

    // Buttons with a menu but no separate arrow part get a small arrow in the lower right corner.
    // With an indicator of 10, a 24 by 24 button at 0,0 has it at 18,18, 4 pixels square.
    if ((button->features & QStyleOptionToolButton::HasMenu)
        && !(button->features & QStyleOptionToolButton::MenuButtonPopup)) {
        const int indicator = proxy()->pixelMetric(PM_MenuButtonIndicator, button, widget);
        const QRect& r = button->rect;
        QStyleOptionToolButton arrow = *button;
        arrow.rect = visualRect(button->direction, buttonRect,
            QRect(r.right() + 5 - indicator, r.y() + r.height() - indicator + 4, indicator - 6,
                indicator - 6));
        proxy()->drawPrimitive(PE_IndicatorArrowDown, &arrow, painter, widget);
    }
}

void VindleStyle::drawFlatComboBox(
    const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    const QPalette& palette = combo->palette;
    const QRect& r = combo->rect;
    const bool property = isPropertyEditor(widget);
    painter->fillRect(r.adjusted(1, 1, -1, -1), palette.brush(QPalette::Base));

    if (combo->subControls & SC_ComboBoxArrow) {
        QRect arrow = proxy()->subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget);
        const QBrush button = palette.brush(QPalette::Button);
        // In the property grid the arrow is a raised button and the box has no outline, while
        // elsewhere the box is outlined and the arrow is a flat framed square. The arrow rectangle
        // is then narrowed so the glyph stays inside the frame.
        if (property) {
            qDrawWinButton(painter, arrow, palette, false, &button);
            arrow.setLeft(arrow.left() + 1);
        } else {
            outline(painter, r, palette.color(QPalette::Mid));
            qDrawPlainRect(painter, arrow, palette.color(QPalette::Dark), 1, &button);
            arrow.adjust(2, 2, -2, -2);
        }
        QStyleOption indicator = *combo;
        indicator.rect = arrow;
        // Only the enabled bit is kept from the combo's state. Sunken is added when the arrow
        // itself is held down, not when another part is.
        indicator.state = combo->state & State_Enabled;
        if ((combo->activeSubControls & SC_ComboBoxArrow) && (combo->state & State_Sunken))
            indicator.state |= State_Sunken;
        proxy()->drawPrimitive(PE_IndicatorArrowDown, &indicator, painter, widget);
    }

    if ((combo->subControls & SC_ComboBoxEditField) && qobject_cast<const QComboBox*>(widget)) {
        const QRect field
            = proxy()->subControlRect(CC_ComboBox, combo, SC_ComboBoxEditField, widget);
        // The pen and background set here are the ones the combo box draws its text with.
        if (combo->state & State_HasFocus) {
            // An editable combo box has a line edit that paints its own text, so the field is
            // filled with the highlight only when it is not editable.
            if (!combo->editable)
                painter->fillRect(field, palette.brush(QPalette::Highlight));
            painter->setPen(palette.color(QPalette::Button));
            painter->drawLine(field.left(), field.top() - 1, field.width(), field.top() - 1);
            painter->drawLine(field.left(), field.bottom() + 1, field.width(), field.bottom() + 1);
            painter->setPen(palette.color(QPalette::HighlightedText));
            painter->setBackground(palette.brush(QPalette::Highlight));
        } else {
            painter->setPen(palette.color(QPalette::Text));
            painter->setBackground(palette.brush(QPalette::Window));
        }
    }
}

QRect VindleStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
    SubControl subControl, const QWidget* widget) const
{
    if (control == CC_ComboBox && isFlatCombo(widget)) {
        // The arrow takes the right end and the field the rest, mirrored for right-to-left. A
        // combo 100 by 22 in a tool bar has its field at x 0 to 87 and its arrow at 88 to 99. As a
        // property editor it has them at 1 to 83 and 84 to 98, one pixel in from top and bottom.
        const int arrowWidth = comboArrowWidth(widget);
        const int w = option->rect.width();
        const int h = option->rect.height();
        const bool property = isPropertyEditor(widget);
        switch (subControl) {
        case SC_ComboBoxFrame:
            return option->rect;
        case SC_ComboBoxEditField: {
            QRect field(0, 0, w - arrowWidth, h);
            if (property)
                field.adjust(1, 1, 0, -1);
            return visualRect(option->direction, option->rect, field);
        }
        case SC_ComboBoxArrow: {
            QRect arrow(w - arrowWidth, 0, arrowWidth, h);
            if (property)
                arrow.adjust(0, 1, -1, -1);
            return visualRect(option->direction, option->rect, arrow);
        }
        default:
            // The list keeps the place the toolkit gives it.
            break;
        }
    }
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}

int VindleStyle::pixelMetric(
    PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_SplitterWidth:
        return 4;
    case PM_ToolBarSeparatorExtent:
        return 5;
    case PM_ToolBarHandleExtent:
        return 8;
    case PM_MenuButtonIndicator:
        // drawToolButton derives the corner arrow from this value: its side is the indicator minus
        // 6, so 4 pixels normally and 9 for the clipboard ring.
        return isClipboardRing(widget) ? 15 : 10;
    case PM_MenuPanelWidth:
        // The IDE's own menus paint a two-pixel frame of their own.
        return widget && widget->inherits("VindlePopupMenu") ? 2 : 1;
    // Without margins the entries start right at the panel frame, so the grey icon column and the
    // selection bar reach it.
    case PM_MenuHMargin:
    case PM_MenuVMargin:
        return 0;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QSize VindleStyle::sizeFromContents(
    ContentsType type, const QStyleOption* option, const QSize& size, const QWidget* widget) const
{
    if (type == CT_HeaderSection) {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        // Header sections are two pixels lower than the base style makes them.
        result.rheight() -= 2;
        return result;
    }
    if (type != CT_MenuItem)
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!item)
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    if (!widget)
        return size;
    // The height of 3 is also the thickness of VindleMenuSeparator, so both kinds of separator
    // look alike.
    if (item->menuItemType == QStyleOptionMenuItem::Separator)
        return QSize(10, 3);
    int w = size.width();
    int h = size.height();
    // The height is the largest of the given one, the font height plus 8, the icon plus 4, and 22.
    // A font 13 high gives 21 and so ends at 22; one 16 high gives 24.
    if (!item->text.isNull())
        h = std::max(h, item->fontMetrics.height() + 8);
    if (!item->icon.isNull())
        h = std::max(h, proxy()->pixelMetric(PM_SmallIconSize, option, widget) + 4);
    h = std::max(h, 22);
    const int iw = item->maxIconWidth;
    // Room for the shortcut's distance from the text, or else for the submenu arrow.
    if (item->text.contains(QLatin1Char('\t')))
        w += 20;
    else if (item->menuItemType == QStyleOptionMenuItem::SubMenu)
        w += 12;
    // The narrow icon column of a checkable menu is widened to 20, plus 2 for its edges. With
    // icons 16 wide the entry grows by 4 + 2, then by 20 and 16 below, 42 in all; without
    // checkable entries it would be 2 + 20 + 16 = 38.
    if (item->menuHasCheckableItems) {
        if (iw < 20)
            w += 20 - iw;
        w += 2;
    } else if (iw > 0) {
        w += 2;
    }
    w += 20;
    // The toolkit's menu leaves room for the icon column to the style.
    w += iw;
    return QSize(w, h);
}

QPixmap VindleStyle::standardPixmap(
    StandardPixmap pixmap, const QStyleOption* option, const QWidget* widget) const
{
    switch (pixmap) {
    case SP_MessageBoxInformation:
        return messageBoxInformationImage();
    case SP_MessageBoxWarning:
        return messageBoxWarningImage();
    case SP_MessageBoxCritical:
        return messageBoxCriticalImage();
    default:
        return QProxyStyle::standardPixmap(pixmap, option, widget);
    }
}

QIcon VindleStyle::standardIcon(
    StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    switch (icon) {
    case SP_MessageBoxInformation:
    case SP_MessageBoxWarning:
    case SP_MessageBoxCritical:
        // Going through standardPixmap gives the icon the same embedded image as the pixmap, where
        // the base style would supply its own.
        return QIcon(standardPixmap(icon, option, widget));
    default:
        return QProxyStyle::standardIcon(icon, option, widget);
    }
}

QPixmap VindleStyle::generatedIconPixmap(
    QIcon::Mode mode, const QPixmap& pixmap, const QStyleOption* option) const
{
    // The toolkit asks for this when an icon has no picture of its own for a mode such as
    // disabled. The icon factory is tried first; without a factory, or if it returns a null
    // pixmap, the base style makes the picture.
    if (VindleIconFactory* factory = VindleIconFactory::defaultFactory()) {
        const QPixmap made = factory->createPixmap(pixmap, mode, QIcon::Off);
        if (!made.isNull())
            return made;
    }
    return QProxyStyle::generatedIconPixmap(mode, pixmap, option);
}
