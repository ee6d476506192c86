#pragma once

#include <QProxyStyle>

// The width of the menu-bar entry last drawn open, 0 when none: the style writes it, and
// the popup menu's frame reads it and resets it, so the open entry and its menu look
// joined.
extern int openMenuBarItemWidth;

// The IDE's flat, light look over the toolkit's Windows style: tool buttons and menu
// entries light up in pale blue with a dark blue outline, menus have a grey icon column
// and a white text area, tool-bar combo boxes are flat, tree branches are small boxed
// plus and minus signs with dotted connectors. Everything else is the Windows style's.
class VindleStyle : public QProxyStyle {
    Q_OBJECT

public:
    static constexpr const char* hoverBlue = "#b6bdd2";
    static constexpr const char* onGrey = "#d4d5d8";
    static constexpr const char* pressedBlue = "#8592B5";
    static constexpr const char* outlineBlue = "#0a246a";
    // Passed by the style to its own tool-button panel: draw the outline only.
    static constexpr QStyle::StateFlag Style_NoFill = QStyle::StateFlag(0x40000000);

    VindleStyle();
    ~VindleStyle() override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
        QPainter* painter, const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
        SubControl subControl, const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
        const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
        const QWidget* widget = nullptr) const override;
    QPixmap standardPixmap(StandardPixmap pixmap, const QStyleOption* option = nullptr,
        const QWidget* widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
        const QWidget* widget = nullptr) const override;
    // The disabled form of every icon comes from the icon factory.
    QPixmap generatedIconPixmap(
        QIcon::Mode mode, const QPixmap& pixmap, const QStyleOption* option) const override;

private:
    void drawToolButtonPanel(const QStyleOption* option, QPainter* painter, bool dropDown) const;
    void drawMenuItem(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void drawBranch(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void drawToolButton(
        const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const;
    void drawFlatComboBox(
        const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const;
    void drawScrollBarPart(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget) const;
};
