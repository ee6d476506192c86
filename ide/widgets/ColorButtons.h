#pragma once

#include <QColor>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QToolButton>
#include <QWidget>

class VindlePopupMenu;

// The 40 named colours that the colour buttons offer, in grid order, 8 to a row. An
// invalid colour stands for "Automatic" throughout.
QList<QColor> colorPalette();
// The palette name of the colour, else "RGB(r,g,b)" in decimal.
QString paletteColorName(const QColor& colour);

// One swatch; an invalid colour shows white with a black backward hatch.
class StaticColorToolButton : public QToolButton {
    Q_OBJECT

public:
    StaticColorToolButton(QWidget* parent, const QColor& colour);

    QColor color() const { return colour; }
    QSize minimumSizeHint() const override;

signals:
    void colorChanged(const QColor& colour);

public slots:
    // Only stores the colour.
    void setColor(const QColor& colour);
    // Announces the colour and closes the menu the swatch is shown in.
    void selected();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour;
};

// The palette as a grid of swatches; the chosen colour's swatch is on.
class ColorGrid : public QWidget {
    Q_OBJECT

public:
    explicit ColorGrid(QWidget* parent = nullptr);

    QList<StaticColorToolButton*> swatches() const;

signals:
    void colorChanged(const QColor& colour);

public slots:
    void setColor(const QColor& colour);
};

// A small push button that shows its colour and drops the palette down, with
// "Automatic" below it.
class ColorPushButton : public QPushButton {
    Q_OBJECT

public:
    ColorPushButton(QWidget* parent, const QColor& colour);

    QColor color() const { return colour; }
    ColorGrid* colorGrid() const { return grid; }
    StaticColorToolButton* automaticButton() const { return automatic; }
    // Its fixed width: the button shows only its swatch and arrow.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void colorChanged(const QColor& colour);

public slots:
    void setColor(const QColor& colour);
    // The standard colour chooser, starting at the current colour.
    void chooseColor();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour;
    ColorGrid* grid;
    StaticColorToolButton* automatic;
};
