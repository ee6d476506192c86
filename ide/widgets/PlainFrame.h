#pragma once

#include <QColor>
#include <QPalette>

class QFrame;
class QPainter;
class QRect;
class QWidget;

// The kit's flat frame: a plain rectangle in the Mid colour, as wide as the frame's line,
// in place of the toolkit's Box|Plain frame (which would take the text colour).
void drawPlainFrame(QPainter* painter, const QRect& rect, const QPalette& palette, int lineWidth);
bool isPlainBox(const QFrame* frame);
// Paints the kit's frame over a Box|Plain frame that the toolkit has just drawn.
void overpaintPlainFrame(QFrame* frame);

// The widget's palette with the colour group it is drawn in (disabled, active or
// inactive) as the current group.
QPalette currentPalette(const QWidget* widget);
QColor groupColor(const QWidget* widget, QPalette::ColorRole role);
