/*
 * Implements the palette table, its swatch grid and the push button that drops the grid down. A
 * clicked swatch announces its colour to the grid, which closes the menu, updates the check marks
 * and passes the colour on to the push button. The push button stores it, sets the grid again and
 * announces the change. That path forms a loop between grid and button, which ends at the button's
 * test for an unchanged colour. The "Automatic" swatch reports straight to the button with an
 * invalid colour.
 */
#include "ide/widgets/ColorButtons.h"

#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QGridLayout>
#include <QHash>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QWidgetAction>

namespace {

struct NamedColour {
    const char* name;
    QRgb rgb;
};

// The order fixes the place of each swatch in the grid. The values carry no alpha; QColor::fromRgb
// makes them opaque.
const NamedColour paletteTable[40] = {
    { "Black", 0x000000 },
    { "Brown", 0x993300 },
    { "Olive Green", 0x333300 },
    { "Dark Green", 0x003300 },
    { "Dark Teal", 0x003366 },
    { "Dark Blue", 0x000080 },
    { "Indigo", 0x333399 },
    { "Gray-80%", 0x333333 },
    { "Dark Red", 0x800000 },
    { "Orange", 0xFF6600 },
    { "Dark Yellow", 0x808000 },
    { "Green", 0x008000 },
    { "Teal", 0x008080 },
    { "Blue", 0x0000FF },
    { "Blue-Gray", 0x666699 },
    { "Grey-50%", 0x808080 },
    { "Red", 0xFF0000 },
    { "Light Orange", 0xFF9900 },
    { "Lime", 0x99CC00 },
    { "Sea Green", 0x339966 },
    { "Aqua", 0x33CCCC },
    { "Light Blue", 0x3366FF },
    { "Violet", 0x800080 },
    { "Gray-40%", 0x999999 },
    { "Pink", 0xFF00FF },
    { "Gold", 0xFFCC00 },
    { "Yellow", 0xFFFF00 },
    { "Bright Green", 0x00FF00 },
    { "Turquoise", 0x00FFFF },
    { "Sky Blue", 0x00CCFF },
    { "Plum", 0x993366 },
    { "Grey-25%", 0xC0C0C0 },
    { "Rose", 0xFF99CC },
    { "Tan", 0xFFCC99 },
    { "Light Yellow", 0xFFFF99 },
    { "Light Green", 0xCCFFCC },
    { "Light Turquoise", 0xCCFFFF },
    { "Pale Blue", 0x99CCFF },
    { "Lavender", 0xCC99FF },
    { "White", 0xFFFFFF },
};

const QHash<QRgb, QString>& namesByRgb()
{
    // Built once, at the first call, and keyed by the bare RGB value without alpha.
    static const QHash<QRgb, QString> names = [] {
        QHash<QRgb, QString> made;
        for (const NamedColour& entry : paletteTable)
            made.insert(entry.rgb, QString::fromLatin1(entry.name));
        return made;
    }();
    return names;
}

// A swatch: the colour, or white under a black backward hatch for "Automatic".
void fillSwatch(QPainter& painter, const QRect& rect, const QColor& colour)
{
    if (colour.isValid()) {
        painter.fillRect(rect, colour);
    } else {
        // The hatch brush paints only its lines, so the white has to go down first.
        painter.fillRect(rect, Qt::white);
        painter.fillRect(rect, QBrush(Qt::black, Qt::BDiagPattern));
    }
}

void closeMenuAbove(QWidget* widget)
{
    // A colour can also be set from code while the menu is closed, and then there is nothing to
    // close.
    if (!widget->isVisible())
        return;
    // Looks one level up only. It works for the grid and the "Automatic" swatch, which sit
    // directly in the menu; a swatch inside the grid has the grid as parent, and the grid closes
    // the menu itself.
    if (auto* menu = qobject_cast<QMenu*>(widget->parentWidget()))
        menu->close();
}

} // namespace

QList<QColor> colorPalette()
{
    QList<QColor> colours;
    for (const NamedColour& entry : paletteTable)
        colours.append(QColor::fromRgb(entry.rgb));
    return colours;
}

QString paletteColorName(const QColor& colour)
{
    // QColor::rgb() sets the alpha byte, which the table lacks: opaque red is 0xffff0000 and has
    // to become 0xff0000 to be found.
    const auto found = namesByRgb().constFind(colour.rgb() & 0xffffff);
    // An invalid colour reads as black, so without the validity test it would be named "Black"; it
    // comes out as "RGB(0,0,0)".
    if (colour.isValid() && found != namesByRgb().constEnd())
        return *found;
    return QStringLiteral("RGB(%1,%2,%3)").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

StaticColorToolButton::StaticColorToolButton(QWidget* parent, const QColor& colour)
    : QToolButton(parent)
    , colour(colour)
{
    setAutoRaise(true);
    setCheckable(true);
    connect(this, &QToolButton::clicked, this, &StaticColorToolButton::selected);
}

QSize StaticColorToolButton::minimumSizeHint() const
{
    return QSize(18, 18);
}

void StaticColorToolButton::setColor(const QColor& newColour)
{
    colour = newColour;
}

void StaticColorToolButton::selected()
{
    emit colorChanged(colour);
    closeMenuAbove(this);
}

void StaticColorToolButton::paintEvent(QPaintEvent* event)
{
    QToolButton::paintEvent(event);
    QPainter painter(this);
    // Leaves 3 pixels on each side: an 18 by 18 button gets a swatch from 3 to 14, 12 pixels wide.
    const QRect swatch(QPoint(3, 3), QPoint(width() - 4, height() - 4));
    fillSwatch(painter, swatch, colour);
    painter.setPen(palette().color(QPalette::Dark));
    // With a one-pixel pen, drawRect reaches one pixel past the rectangle's width and height,
    // hence the reduction.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

ColorGrid::ColorGrid(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    int i = 0;
    for (const NamedColour& entry : paletteTable) {
        const QColor swatchColour = QColor::fromRgb(entry.rgb);
        auto* swatch = new StaticColorToolButton(this, swatchColour);
        swatch->setToolTip(QString::fromLatin1(entry.name));
        connect(swatch, &StaticColorToolButton::colorChanged, this, &ColorGrid::setColor);
        // Entry 17, "Light Orange", goes to row 2, column 1, both counted from 0.
        layout->addWidget(swatch, i / 8, i % 8);
        ++i;
    }
}

QList<StaticColorToolButton*> ColorGrid::swatches() const
{
    return findChildren<StaticColorToolButton*>(Qt::FindDirectChildrenOnly);
}

void ColorGrid::setColor(const QColor& colour)
{
    closeMenuAbove(this);
    // A click has already toggled the swatch, so each one is set afresh. An invalid colour, or one
    // outside the palette, leaves them all off.
    for (StaticColorToolButton* swatch : swatches())
        swatch->setChecked(colour.isValid() && swatch->color() == colour);
    emit colorChanged(colour);
}

ColorPushButton::ColorPushButton(QWidget* parent, const QColor& colour)
    : QPushButton(tr("Color"), parent)
    , colour(colour)
    , grid(new ColorGrid(nullptr))
    , automatic(new StaticColorToolButton(nullptr, QColor()))
{
    setFocusPolicy(Qt::NoFocus);
    setFixedWidth(40);
    auto* menu = new VindlePopupMenu(this);
    auto* gridItem = new QWidgetAction(menu);
    // The widget action takes ownership of the grid, which was created without a parent; the same
    // holds for the "Automatic" swatch below.
    gridItem->setDefaultWidget(grid);
    menu->addAction(gridItem);
    automatic->setToolTip(tr("Automatic"));
    connect(automatic, &StaticColorToolButton::colorChanged, this, &ColorPushButton::setColor);
    auto* automaticItem = new QWidgetAction(menu);
    automaticItem->setDefaultWidget(automatic);
    menu->addAction(automaticItem);
    setMenu(menu);
    connect(grid, &ColorGrid::colorChanged, this, &ColorPushButton::setColor);
}

QSize ColorPushButton::sizeHint() const
{
    return { width(), QPushButton::sizeHint().height() };
}

QSize ColorPushButton::minimumSizeHint() const
{
    return sizeHint();
}

void ColorPushButton::setColor(const QColor& newColour)
{
    // Ends the loop with the grid, whose setColor emits back into this slot.
    if (newColour == colour)
        return;
    // Must be stored before the grid is told. Going from red to blue, the grid emits blue, the
    // nested call finds blue already stored and returns, and colorChanged goes out once.
    colour = newColour;
    grid->setColor(colour);
    automatic->setChecked(!colour.isValid());
    update();
    emit colorChanged(colour);
}

void ColorPushButton::chooseColor()
{
    // The leading :: picks the global function instead of calling this method again.
    const QColor chosen = ::chooseColor(colour, this);
    // An invalid result changes nothing, so "Automatic" cannot be chosen this way.
    if (chosen.isValid())
        setColor(chosen);
}

void ColorPushButton::paintEvent(QPaintEvent*)
{
    // The button draws its own drop-down arrow beside the swatch, not the style's.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.features &= ~QStyleOptionButton::HasMenu;
    // The swatch stands for the text, which would only show in pieces around it.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    // At the fixed width of 40 the swatch is 20 wide and covers x 4 to 23, the divider lines fall
    // at 27 and 28, and the arrow takes 31 to 37.
    const QRect swatch = QRect(QPoint(4, 4), QSize(width() - 20, height() - 9));
    const QPen pen = painter.pen();
    fillSwatch(painter, swatch, colour);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    const int dividerX = swatch.width() + 7;
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(dividerX, swatch.top(), dividerX, swatch.bottom());
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(dividerX + 1, swatch.top(), dividerX + 1, swatch.bottom());
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = QRect(swatch.width() + 11, swatch.top() + swatch.height() / 2 - 2, 7, 7);
    // Replaces the state copied from the button, so the arrow is drawn as enabled whatever state
    // the button is in.
    arrow.state = QStyle::State_Enabled;
    painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrow);
    painter.setPen(pen);
}
