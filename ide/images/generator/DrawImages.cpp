// Draws the IDE's embedded images from the short descriptions in images.txt and writes one
// PNG file per image, the list of image names the library compiles into accessors, and
// contact sheets to look at the whole set. The PNG files are checked in: a normal build
// never runs this program; run scripts/draw-images.sh after changing a description.
//
// A description line is  NAME WxH [extra] [ref] : OP ; OP ; ...
// An OP is a primitive name followed by its arguments: colours (#rrggbb, #rrggbbaa or a
// palette name such as #blue), a box (@x,y,w,h in the image's pixels, or @tl @tr @bl @br @c
// for a corner badge), quoted texts and plain words or numbers. Primitives draw a 16-unit
// design scaled into their box (the whole image by default).

#include <QColor>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextStream>
#include <QtMath>

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace {

// One step of an image line, its tokens sorted by kind. Each kind keeps its own order and count,
// so a primitive asks for the first colour or the second word wherever they stood in the line:
// chevron up #red 1.5 gives the words up and 1.5 and the colour red, exactly as chevron #red up
// 1.5 does.
struct Op {
    QString name;
    std::vector<QColor> colours;
    std::optional<QRectF> box;
    QString boxWord;
    std::vector<QString> texts;
    std::vector<QString> words;

    // Lets a line leave colours out: the caller names the default for that position. Just the
    // upper end is checked, so i must not be negative.
    QColor colour(int i, const QColor& fallback) const
    {
        return i < int(colours.size()) ? colours[i] : fallback;
    }
    QString word(int i, const QString& fallback = {}) const
    {
        return i < int(words.size()) ? words[i] : fallback;
    }
    // i counts words, not numbers. A missing or non-numeric word gives the fallback: text 9 plain
    // has 9 at position 0, but text plain 9 has no number there and falls back.
    double number(int i, double fallback) const
    {
        bool ok = false;
        const double value = word(i).toDouble(&ok);
        return ok ? value : fallback;
    }
    // Finds a flag at whatever position it stands, unlike word() and number().
    bool has(const QString& flag) const
    {
        return std::find(words.begin(), words.end(), flag) != words.end();
    }
};

// One described image: its size in pixels and its steps in painting order. The name becomes the
// PNG's file name and, unless the image is extra, the accessor's, so it has to be unique and
// usable as a C++ identifier.
struct Image {
    QString name;
    int width = 16;
    int height = 16;
    // Drawn and saved like the rest, but left out of the accessor list.
    bool extra = false;
    // Selects the macro whose accessor returns a reference instead of a pointer.
    bool ref = false;
    std::vector<Op> ops;
    int line = 0;
};

// Names a description can use after the # sign, also used by the primitives through named(). The
// none entry has alpha 0, which shape() and box() take as a sign to leave that part out. Renaming
// an entry affects both the descriptions and the code that names it.
const std::map<QString, QColor>& palette()
{
    static const std::map<QString, QColor> colours = {
        { "blue", QColor(0x2F, 0x6F, 0xD0) },
        { "darkblue", QColor(0x1C, 0x3F, 0x94) },
        { "lightblue", QColor(0xB4, 0xD2, 0xF5) },
        { "green", QColor(0x2E, 0xA0, 0x3C) },
        { "darkgreen", QColor(0x1D, 0x6B, 0x27) },
        { "lightgreen", QColor(0xA8, 0xDC, 0xA8) },
        { "red", QColor(0xD8, 0x30, 0x30) },
        { "darkred", QColor(0x8A, 0x1C, 0x1C) },
        { "orange", QColor(0xF0, 0x8A, 0x20) },
        { "yellow", QColor(0xF8, 0xD8, 0x40) },
        { "gold", QColor(0xC8, 0x96, 0x10) },
        { "grey", QColor(0x8C, 0x8C, 0x8C) },
        { "darkgrey", QColor(0x4D, 0x4D, 0x4D) },
        { "lightgrey", QColor(0xD8, 0xD8, 0xD8) },
        { "white", QColor(0xFF, 0xFF, 0xFF) },
        { "black", QColor(0x20, 0x20, 0x20) },
        { "purple", QColor(0x80, 0x40, 0xC0) },
        { "teal", QColor(0x1A, 0x9A, 0x9A) },
        { "brown", QColor(0x9A, 0x6A, 0x30) },
        { "outline", QColor(0x6A, 0x6A, 0x6A) },
        { "folder", QColor(0xF2, 0xC9, 0x4C) },
        { "folderdark", QColor(0xB8, 0x91, 0x2A) },
        { "pink", QColor(0xF0, 0x90, 0xB0) },
        { "none", QColor(0, 0, 0, 0) },
    };
    return colours;
}

// The outline colour that goes with a fill: QColor divides the brightness by 1.6, so outlines
// follow whatever fill a line picks.
QColor darker(const QColor& colour)
{
    return colour.darker(160);
}

// Maps the 16-unit design space of a primitive onto its box.
struct Box {
    QRectF r;
    // Pixels per design unit. For a 32x16 image sx is 2, sy is 1 and s is 1.
    double sx() const { return r.width() / 16.0; }
    double sy() const { return r.height() / 16.0; }
    // The smaller scale serves pen widths and text heights, so that these do not grow with the
    // longer side of a stretched box.
    double s() const { return std::min(sx(), sy()); }
    QPointF p(double u, double v) const { return { r.x() + u * sx(), r.y() + v * sy() }; }
    // Maps both corners rather than the size, so that rectangles sharing a design edge share the
    // pixel edge too.
    QRectF rect(double u, double v, double w, double h) const
    {
        return QRectF(p(u, v), p(u + w, v + h));
    }
    // A rectangle whose one-pixel outline lies inside the pixels it covers.
    QRectF stroked(double u, double v, double w, double h) const
    {
        // At scale 1, stroked(2, 2, 12, 12) runs from 2.5 to 13.5, and a one-pixel pen centred on
        // it fills pixels 2 to 13. The half pixel is an image pixel, whatever the scale.
        return rect(u, v, w, h).adjusted(0.5, 0.5, -0.5, -0.5);
    }
    QPolygonF poly(std::initializer_list<QPointF> points) const
    {
        QPolygonF polygon;
        for (const QPointF& point : points)
            polygon << p(point.x(), point.y());
        return polygon;
    }
    // A design space nested in this one: sub(3, 0, 13, 13) of a 16x16 image is a 13x13 box at 3,0,
    // where a primitive comes out at 13/16 of its size.
    Box sub(double u, double v, double w, double h) const { return Box { rect(u, v, w, h) }; }
};

// A 3x5 pixel font: small labels stay crisp where an outline font would blur.
const QHash<QChar, const char*>& pixelFont()
{
    // Each glyph is 15 characters, five rows of three from the top, where 1 marks a painted pixel.
    // drawPixelText reads all 15 without a length check, so a new glyph needs the full count.
    // Characters that are not listed are shown as the question mark, so that entry has to stay.
    static const QHash<QChar, const char*> glyphs = {
        { '0', "111101101101111" },
        { '1', "010110010010111" },
        { '2', "111001111100111" },
        { '3', "111001111001111" },
        { '4', "101101111001001" },
        { '5', "111100111001111" },
        { '6', "111100111101111" },
        { '7', "111001010010010" },
        { '8', "111101111101111" },
        { '9', "111101111001111" },
        { 'A', "010101111101101" },
        { 'B', "110101110101110" },
        { 'C', "011100100100011" },
        { 'D', "110101101101110" },
        { 'E', "111100110100111" },
        { 'F', "111100110100100" },
        { 'G', "011100101101011" },
        { 'H', "101101111101101" },
        { 'I', "111010010010111" },
        { 'J', "001001001101010" },
        { 'K', "101101110101101" },
        { 'L', "100100100100111" },
        { 'M', "101111111101101" },
        { 'N', "110101101101101" },
        { 'O', "010101101101010" },
        { 'P', "110101110100100" },
        { 'Q', "010101101110011" },
        { 'R', "110101110101101" },
        { 'S', "011100010001110" },
        { 'T', "111010010010010" },
        { 'U', "101101101101111" },
        { 'V', "101101101101010" },
        { 'W', "101101111111101" },
        { 'X', "101101010101101" },
        { 'Y', "101101010010010" },
        { 'Z', "111001010100111" },
        { 'a', "000011101101011" },
        { 'b', "100110101101110" },
        { 'c', "000011100100011" },
        { 'x', "000101010101000" },
        { 'z', "000111010100111" },
        { '+', "000010111010000" },
        { '-', "000000111000000" },
        { '*', "000101010101000" },
        { '.', "000000000000010" },
        { '/', "001001010100100" },
        { '<', "001010100010001" },
        { '>', "100010001010100" },
        { '&', "010101010101011" },
        { '"', "101101000000000" },
        { '?', "111001011000010" },
        { '{', "011010110010011" },
        { '}', "110010011010110" },
        { '#', "101111101111101" },
        { '=', "000111000111000" },
        { ' ', "000000000000000" },
        { '[', "110100100100110" },
        { ']', "011001001001011" },
        { '(', "010100100100010" },
        { ')', "010001001001010" },
        { '$', "011110010011110" },
        { '\'', "010010000000000" },
        { 'o', "000010101101010" },
        { 'p', "000110101110100" },
        { 'h', "100110101101101" },
        { 'i', "010000010010010" },
        { 's', "000011110011110" },
        { 'n', "000110101101101" },
        { 'f', "011010111010010" },
        { '!', "010010010000010" },
        { '~', "000011110000000" },
        { '_', "000000000000111" },
    };
    return glyphs;
}

// Paints the glyph dots as filled squares of scale by scale pixels, with the first glyph's top
// left corner at the given point, rounded to whole pixels. Smoothing is switched off just until
// the final restore.
void drawPixelText(QPainter& painter, const QString& text, QPointF at, int scale, const QColor& c)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int x0 = int(std::lround(at.x()));
    const int y0 = int(std::lround(at.y()));
    int x = x0;
    for (QChar ch : text) {
        const char* bits = pixelFont().value(ch, pixelFont().value('?'));
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (bits[row * 3 + col] == '1')
                    painter.fillRect(x + col * scale, y0 + row * scale, scale, scale, c);
        x += 4 * scale;
    }
    painter.restore();
}

// Each character takes three columns and a gap, but the last has no gap after it: two characters
// are 7 pixels wide at scale 1 and 14 at scale 2. Empty text is 0, not -1.
int pixelTextWidth(const QString& text, int scale)
{
    return text.isEmpty() ? 0 : (4 * int(text.size()) - 1) * scale;
}

// Round ends and joins keep the corners of small polygons from sticking out as spikes.
QPen pen(const QColor& colour, double width = 1.0)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Alpha 0 in either colour switches that part off, which is how none and the transparent defaults
// work. Brush and pen stay set on the painter afterwards, so a primitive that goes on with plain
// draw calls has to set its own.
void shape(QPainter& painter, const QPolygonF& polygon, const QColor& fill, const QColor& stroke)
{
    painter.setBrush(fill.alpha() ? QBrush(fill) : Qt::NoBrush);
    painter.setPen(stroke.alpha() ? pen(stroke) : Qt::NoPen);
    painter.drawPolygon(polygon);
}

// Like shape() for a rectangle, but with the pen's default joins instead of round ones. For a
// crisp outline pass a rectangle from stroked(), which moves the edges onto pixel centres when the
// design edges fall on whole pixels.
void box(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& stroke)
{
    painter.setBrush(fill.alpha() ? QBrush(fill) : Qt::NoBrush);
    painter.setPen(stroke.alpha() ? QPen(stroke, 1.0) : Qt::NoPen);
    painter.drawRect(rect);
}

// For names written in this program: at() throws for one that is missing, whereas names from a
// description go through parseColour, which reports them.
QColor named(const char* name)
{
    return palette().at(name);
}

using Primitive = std::function<void(QPainter&, const Box&, const Op&)>;

// The top right corner is cut from 10,0.5 to 13.5,4, and the second shape lays the folded flap
// against that cut in the same outline colour.
void drawPage(QPainter& p, const Box& b, const QColor& fill, const QColor& stroke)
{
    shape(p, b.poly({ { 2.5, 0.5 }, { 10, 0.5 }, { 13.5, 4 }, { 13.5, 15.5 }, { 2.5, 15.5 } }),
        fill, stroke);
    shape(p, b.poly({ { 10, 0.5 }, { 10, 4 }, { 13.5, 4 } }), named("lightgrey"), stroke);
}

// Draws a line every 2.5 units; where the whole part of v divides by 3 it ends 2 units early, for
// a ragged margin. With the values textpage passes, the lines at 6.5 and 9 end at 9.5 and the one
// at 11.5 reaches 11.5; 14 is past the bottom.
void drawTextLines(QPainter& p, const Box& b, double left, double right, double top, double bottom,
    const QColor& colour)
{
    // At least one pixel wide, so the lines do not fade out in a box smaller than 16 pixels.
    p.setPen(QPen(colour, std::max(1.0, b.s())));
    for (double v = top; v <= bottom; v += 2.5)
        p.drawLine(b.p(left, v), b.p(right - ((int(v) % 3 == 0) ? 2 : 0), v));
}

void drawFolder(QPainter& p, const Box& b, bool open, const QColor& fill)
{
    const QColor stroke = darker(fill);
    shape(p,
        b.poly(
            { { 0.5, 2.5 }, { 5.5, 2.5 }, { 7, 4 }, { 14.5, 4 }, { 14.5, 13.5 }, { 0.5, 13.5 } }),
        fill, stroke);
    // Open adds a lighter, slanted front flap over the back; closed adds just a highlight line
    // under the tab.
    if (open)
        shape(p, b.poly({ { 3, 6.5 }, { 15.5, 6.5 }, { 13, 13.5 }, { 0.5, 13.5 } }),
            fill.lighter(125), stroke);
    else
        p.setPen(QPen(fill.lighter(130), 1.0)), p.drawLine(b.p(1.5, 5.5), b.p(13.5, 5.5));
}

// The arrow is defined around 0,0 and placed by the painter's transform. An unknown direction word
// falls back to angle 0, so it points right.
void drawArrow(QPainter& p, const Box& b, const QString& direction, const QColor& fill)
{
    // Drawn pointing right, then turned.
    static const QHash<QString, double> angles
        = { { "right", 0 }, { "down", 90 }, { "left", 180 }, { "up", 270 }, { "downright", 45 },
              { "downleft", 135 }, { "upleft", 225 }, { "upright", 315 } };
    p.save();
    p.translate(b.p(8, 8));
    // Painter y grows downwards, so positive angles turn clockwise and 90 points down. The calls
    // apply to the points in reverse: scaled along the arrow's own axes, then turned, then moved
    // to the box centre.
    p.rotate(angles.value(direction, 0));
    p.scale(b.sx(), b.sy());
    QPolygonF arrow;
    arrow << QPointF(-6.5, -2) << QPointF(0.5, -2) << QPointF(0.5, -6.5) << QPointF(7, 0)
          << QPointF(0.5, 6.5) << QPointF(0.5, 2) << QPointF(-6.5, 2);
    p.setBrush(fill);
    // The pen is scaled along with the shape; dividing by s() brings the outline back to about one
    // pixel in a square box.
    p.setPen(QPen(darker(fill), 1.0 / b.s(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolygon(arrow);
    p.restore();
}

// Works like drawArrow but knows just the four straight directions; a diagonal word such as
// upright is not in this table and draws the right-pointing triangle.
void drawTriangle(QPainter& p, const Box& b, const QString& direction, const QColor& fill)
{
    static const QHash<QString, double> angles
        = { { "right", 0 }, { "down", 90 }, { "left", 180 }, { "up", 270 } };
    p.save();
    p.translate(b.p(8, 8));
    p.rotate(angles.value(direction, 0));
    p.scale(b.sx(), b.sy());
    QPolygonF triangle;
    triangle << QPointF(-4.5, -6.5) << QPointF(5.5, 0) << QPointF(-4.5, 6.5);
    p.setBrush(fill);
    p.setPen(QPen(darker(fill), 1.0 / b.s(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolygon(triangle);
    p.restore();
}

// A curved arrow over the top, its head at the left (undo) or at the right (redo).
void drawCurvedArrow(QPainter& p, const Box& b, bool toLeft, const QColor& colour)
{
    p.save();
    p.translate(b.p(8, 8));
    // Drawn once with the head at the left; a negative x scale mirrors arc and head together for
    // redo.
    p.scale(toLeft ? b.sx() : -b.sx(), b.sy());
    QPainterPath arc;
    arc.moveTo(5.5, 5);
    arc.cubicTo(6.5, -3.5, -2.5, -5.5, -4.5, -0.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, 2.4 / 1.0, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(arc);
    QPolygonF head;
    head << QPointF(-7.5, -2.5) << QPointF(-1.5, -1.0) << QPointF(-5.5, 3.5);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(head);
    p.restore();
}

// Two arcs on one circle with an arrowhead each, forming a cycle. Shapes and pen widths are in
// design units around the centre, under the painter's scale.
void drawCircularArrows(QPainter& p, const Box& b, const QColor& colour)
{
    p.save();
    p.translate(b.p(8, 8));
    p.scale(b.sx(), b.sy());
    p.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    const QRectF circle(-5, -5, 10, 10);
    // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. The arcs cover
    // 20 to 160 and 200 to 340 degrees, which leaves a 40 degree gap at each side.
    p.drawArc(circle, 20 * 16, 140 * 16);
    p.drawArc(circle, 200 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The second head is the first one turned by half a circle; the inner save and restore keep
    // the turns from adding up.
    for (int turn = 0; turn < 2; ++turn) {
        p.save();
        p.rotate(turn * 180);
        QPolygonF head;
        head << QPointF(2.5, -7.5) << QPointF(7.5, -3) << QPointF(1.5, -1.5);
        p.drawPolygon(head);
        p.restore();
    }
    p.restore();
}

void drawStar(QPainter& p, const Box& b, const QColor& fill)
{
    QPolygonF star;
    // Ten points, 36 degrees apart and starting straight up, alternate between radius 7.3 for the
    // tips and 3 for the notches.
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 ? 3.0 : 7.3;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        // The centre sits at 8.7, not 8, because a five-pointed star reaches less far down than
        // up: the top tip is at 8.7 - 7.3 = 1.4 and the lower tips at about 14.6, which leaves
        // equal margins.
        star << b.p(8 + radius * std::cos(angle), 8.7 + radius * std::sin(angle));
    }
    shape(p, star, fill, darker(fill));
}

void drawGear(QPainter& p, const Box& b, const QColor& fill)
{
    QPainterPath gear;
    QPolygonF outline;
    const int teeth = 8;
    // Four points per tooth, 32 in all, 11.25 degrees apart: the first two of each four lie on the
    // outer radius 7.2, the next two on 5.2, which gives a tooth and a gap.
    for (int i = 0; i < teeth * 4; ++i) {
        const double angle = i * 2 * M_PI / (teeth * 4);
        const double radius = (i % 4 < 2) ? 7.2 : 5.2;
        outline << b.p(
            8 + radius * std::cos(angle + M_PI / 32), 8 + radius * std::sin(angle + M_PI / 32));
    }
    gear.addPolygon(outline);
    gear.closeSubpath();
    // With odd-even filling the circle inside the outline becomes a hole, through which whatever
    // lies below shows.
    gear.addEllipse(b.rect(5.8, 5.8, 4.4, 4.4));
    gear.setFillRule(Qt::OddEvenFill);
    p.setBrush(fill);
    p.setPen(pen(darker(fill)));
    p.drawPath(gear);
}

// The first word is the text height in design units if it is a number, else 11 is used; flags go
// after it. Just the first quoted text is drawn, and without one nothing appears.
void drawText(QPainter& p, const Box& b, const Op& op)
{
    QFont font("DejaVu Sans");
    // Held at 4 pixels or more, since setPixelSize needs a positive size. text 9 is 18 pixels high
    // in a 32x32 image and 5 in a 9-pixel corner badge.
    font.setPixelSize(std::max(4, int(std::lround(op.number(0, 11) * b.s()))));
    font.setBold(!op.has("plain"));
    font.setItalic(op.has("italic"));
    font.setUnderline(op.has("underline"));
    font.setStyleStrategy(QFont::PreferAntialias);
    p.setFont(font);
    p.setPen(op.colour(0, named("black")));
    int flags = Qt::AlignCenter;
    if (op.has("left"))
        flags = Qt::AlignVCenter | Qt::AlignLeft;
    // Keeps the horizontal part and replaces the vertical one, so left top gives the top left
    // corner, and top alone stays centred horizontally.
    if (op.has("top"))
        flags = (flags & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
    p.drawText(b.r, flags, op.texts.empty() ? QString() : op.texts.front());
}

// The pixel font's text, centred in the box unless its box gives the top left corner.
void drawPixelLabel(QPainter& p, const Box& b, const Op& op)
{
    const QString text = op.texts.empty() ? QString() : op.texts.front();
    // A whole factor, as the glyphs are made of whole pixels: ptext 2 doubles them. The box
    // positions the text but does not scale it.
    const int scale = int(op.number(0, 1));
    // Rounded down so that the text starts on a whole pixel: two characters in 16 pixels leave (16
    // - 7) / 2 = 4.5, which becomes 4. A text wider than the box gets a negative offset and sticks
    // out at both sides.
    const double x = b.r.x() + std::floor((b.r.width() - pixelTextWidth(text, scale)) / 2);
    const double y = b.r.y() + std::floor((b.r.height() - 5 * scale) / 2);
    drawPixelText(p, text, QPointF(x, y), scale, op.colour(0, named("black")));
}

// Snapped to whole pixels: the pins of a small chip blur into grey otherwise.
QRectF snapped(const QRectF& r)
{
    // The minimum of one pixel keeps a thin part visible: a width of 0.4 would round to 0 and
    // vanish.
    return QRectF(std::round(r.left()), std::round(r.top()), std::max(1.0, std::round(r.width())),
        std::max(1.0, std::round(r.height())));
}

void drawChip(QPainter& p, const Box& b, const QColor& body)
{
    // Not switched back on here: draw() undoes it after the op, but whatever the same op draws
    // next is unsmoothed too, as in board.
    p.setRenderHint(QPainter::Antialiasing, false);
    // Three pins per side at the same offsets. They run from 1 to 4 and from 12 to 15 and so reach
    // under the body, which spans 3.5 to 12.5 and is painted later.
    for (double t : { 4.5, 7.5, 10.5 }) {
        p.fillRect(snapped(b.rect(t, 1, 1, 3)), named("grey"));
        p.fillRect(snapped(b.rect(t, 12, 1, 3)), named("grey"));
        p.fillRect(snapped(b.rect(1, t, 3, 1)), named("grey"));
        p.fillRect(snapped(b.rect(12, t, 3, 1)), named("grey"));
    }
    const QRectF chip = snapped(b.rect(3.5, 3.5, 9, 9));
    p.fillRect(chip, darker(body));
    p.fillRect(chip.adjusted(1, 1, -1, -1), body);
    p.fillRect(snapped(b.rect(5, 5, 2, 2)), body.lighter(170));
}

// The product's chip, as the splash shows it: its pins reach 14 pixels beyond the body at
// the splash's size. The program's icon is this chip alone, scaled.
void drawProductChip(QPainter& p, const QRectF& chip)
{
    // Lengths are stated for a body 112 pixels wide and multiplied by k, so k is 1 on the splash.
    const double k = chip.width() / 112.0;
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(0x9C, 0xB8, 0xD8), 5 * k, Qt::SolidLine, Qt::FlatCap));
    for (int i = 0; i < 6; ++i) {
        // Six pins at 14, 30.8, 47.6 and so on to 98, which leaves 14 units free at both ends of
        // the 112.
        const double t = chip.left() + (14 + i * 16.8) * k;
        p.drawLine(QPointF(t, chip.top() - 14 * k), QPointF(t, chip.top()));
        p.drawLine(QPointF(t, chip.bottom()), QPointF(t, chip.bottom() + 14 * k));
        const double u = chip.top() + (14 + i * 16.8) * k;
        p.drawLine(QPointF(chip.left() - 14 * k, u), QPointF(chip.left(), u));
        p.drawLine(QPointF(chip.right(), u), QPointF(chip.right() + 14 * k, u));
    }
    QLinearGradient body(chip.topLeft(), chip.bottomRight());
    body.setColorAt(0, QColor(0x3A, 0x3F, 0x48));
    body.setColorAt(1, QColor(0x15, 0x18, 0x1E));
    p.setBrush(body);
    p.setPen(QPen(QColor(0x70, 0x80, 0x90), qMax(1.0, 2 * k)));
    p.drawRoundedRect(chip, 6 * k, 6 * k);
    QFont chipFont("DejaVu Sans");
    chipFont.setPixelSize(qMax(4, int(26 * k + 0.5)));
    chipFont.setBold(true);
    p.setFont(chipFont);
    p.setPen(QColor(0xF0, 0xA0, 0x30));
    p.drawText(chip, Qt::AlignCenter, "430");
}

// The program's icon: the splash's chip filling the square with its pins.
void drawProductIcon(QPainter& p, const Box& b)
{
    const double side = qMin(b.r.width(), b.r.height());
    // 140 is the body's 112 plus a 14 unit pin at either side, so the pins end at the square's
    // edge. At 64 pixels the body is 51.2 wide and each pin 6.4 long.
    const double body = side * 112.0 / 140.0;
    drawProductChip(
        p, QRectF(b.r.center().x() - body / 2, b.r.center().y() - body / 2, body, body));
}

// Paints the background with its traces for both pictures; the banner ends there, while the splash
// adds chip, title and subtitle at fixed pixel positions. Those do not scale with the box, so a
// different splash size needs new numbers.
void drawSplash(QPainter& p, const Box& b, bool banner)
{
    const QRectF r = b.r;
    QLinearGradient sky(r.topLeft(), r.bottomRight());
    sky.setColorAt(0, QColor(0x0E, 0x2A, 0x5C));
    sky.setColorAt(1, QColor(0x05, 0x10, 0x28));
    p.fillRect(r, sky);
    // Circuit traces: seeded, so a second run draws the same picture.
    QRandomGenerator random(banner ? 97 : 590);
    p.setRenderHint(QPainter::Antialiasing, true);
    const int traces = banner ? 26 : 60;
    for (int i = 0; i < traces; ++i) {
        // Starts in the right 65 percent of the width, which leaves the left part mostly free. The
        // generator is called in a fixed order, so a call added, removed or moved changes the
        // traces that follow.
        double x = r.width() * (0.35 + 0.65 * random.generateDouble());
        double y = r.height() * random.generateDouble();
        QPainterPath trace;
        trace.moveTo(x, y);
        // Two to four bends; even ones run sideways by 20 to 79 pixels, odd ones up or down by 0.6
        // of such a length.
        const int turns = 2 + random.bounded(3);
        for (int t = 0; t < turns; ++t) {
            const double length = 20 + random.bounded(60);
            if (t % 2 == 0)
                x += (random.bounded(2) ? 1 : -1) * length;
            else
                y += (random.bounded(2) ? 1 : -1) * length * 0.6;
            trace.lineTo(x, y);
        }
        const QColor colour(0x3A, 0x8E, 0xE6, 40 + random.bounded(70));
        p.setPen(QPen(colour, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(trace);
        p.setBrush(colour);
        p.drawEllipse(QPointF(x, y), 2.5, 2.5);
    }
    if (banner)
        return;
    // A chip at the left, the program's name beside it.
    drawProductChip(p, QRectF(48, 78, 112, 112));

    QFont title("DejaVu Sans");
    title.setPixelSize(64);
    title.setBold(true);
    p.setFont(title);
    // The dark copy is drawn first and 3 pixels further right and down, so it shows as a shadow
    // behind the white one.
    p.setPen(QColor(0x00, 0x00, 0x20));
    p.drawText(QRectF(203, 83, 380, 80), Qt::AlignLeft | Qt::AlignVCenter, "Orvane");
    p.setPen(Qt::white);
    p.drawText(QRectF(200, 80, 380, 80), Qt::AlignLeft | Qt::AlignVCenter, "Orvane");
    QFont subtitle("DejaVu Sans");
    subtitle.setPixelSize(19);
    p.setFont(subtitle);
    p.setPen(QColor(0xB4, 0xD2, 0xF5));
    p.drawText(QRectF(204, 158, 380, 30), Qt::AlignLeft | Qt::AlignVCenter,
        "MSP430 development environment");
    p.setPen(QPen(QColor(0xF0, 0xA0, 0x30), 3));
    p.drawLine(QPointF(204, 198), QPointF(520, 198));
}

void drawHelpProgress(QPainter& p, const Box& b)
{
    const QRectF r = b.r;
    QLinearGradient back(r.topLeft(), r.bottomLeft());
    back.setColorAt(0, QColor(0x2F, 0x6F, 0xD0));
    back.setColorAt(1, QColor(0x1C, 0x3F, 0x94));
    p.fillRect(r, back);
    // An open book with a magnifier over it.
    const Box book { QRectF(8, 30, 85, 70) };
    p.setPen(QPen(named("darkblue"), 2));
    p.setBrush(Qt::white);
    p.drawPolygon(book.poly({ { 0.5, 2 }, { 8, 3.5 }, { 8, 15 }, { 0.5, 13.5 } }));
    p.drawPolygon(book.poly({ { 8, 3.5 }, { 15.5, 2 }, { 15.5, 13.5 }, { 8, 15 } }));
    p.setPen(QPen(named("grey"), 2));
    for (int i = 0; i < 5; ++i) {
        p.drawLine(book.p(2, 5 + i * 1.8), book.p(6.5, 5.6 + i * 1.8));
        p.drawLine(book.p(9.5, 5.6 + i * 1.8), book.p(14, 5 + i * 1.8));
    }
    // The handle goes first, so that the lens and its ring cover its upper end; the lens colour
    // has alpha 200, which lets the book show through.
    p.setPen(QPen(QColor(0x60, 0x40, 0x20), 9, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(66, 68), QPointF(88, 92));
    p.setPen(QPen(named("darkgrey"), 5));
    p.setBrush(QColor(0xD0, 0xE8, 0xFF, 200));
    p.drawEllipse(QPointF(52, 52), 20, 20);
}

void drawTipOfTheDay(QPainter& p, const Box& b)
{
    // A light bulb.
    const QRectF r = b.r;
    QRadialGradient glow(QPointF(r.center().x() - 3, 11), 12);
    glow.setColorAt(0, QColor(0xFF, 0xFA, 0xC8));
    glow.setColorAt(1, QColor(0xF8, 0xC8, 0x20));
    p.setBrush(glow);
    p.setPen(QPen(named("gold"), 1.2));
    QPainterPath bulb;
    bulb.addEllipse(QRectF(1.5, 1.5, 20, 20));
    p.drawPath(bulb);
    p.setBrush(named("yellow").darker(105));
    p.drawRect(QRectF(7.5, 19.5, 8, 6));
    p.setPen(Qt::NoPen);
    p.setBrush(named("grey"));
    for (int i = 0; i < 4; ++i)
        p.drawRoundedRect(QRectF(7, 26 + i * 3, 9, 2.2), 1, 1);
    p.setBrush(named("darkgrey"));
    p.drawRoundedRect(QRectF(9, 37, 5, 2.5), 1, 1);
    p.setPen(QPen(named("orange"), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({ QPointF(8.5, 19.5), QPointF(10, 12), QPointF(11.5, 15),
        QPointF(13, 12), QPointF(14.5, 19.5) }));
}

// Maps the op name in a description to the code that draws it. readDescriptions checks names
// against this table, so an entry added here can be used at once and draw() can look names up
// without a test. An entry gets the painter in its initial state with smoothing on, and sets the
// pen and brush it needs.
const std::map<QString, Primitive>& primitives()
{
    static const std::map<QString, Primitive> table = {
        { "page",
            [](QPainter& p, const Box& b, const Op& op) {
                drawPage(p, b, op.colour(0, named("white")), op.colour(1, named("outline")));
            } },
        { "textpage",
            [](QPainter& p, const Box& b, const Op& op) {
                drawPage(p, b, op.colour(0, named("white")), op.colour(1, named("outline")));
                drawTextLines(p, b, 4.5, 11.5, 6.5, 13.5, op.colour(2, named("grey")));
            } },
        { "pages",
            [](QPainter& p, const Box& b, const Op& op) {
                // The rear sheet sits at the upper right and is painted first, so the front one at
                // the lower left overlaps it.
                drawPage(p, b.sub(3, 0, 13, 13), op.colour(0, named("white")), named("outline"));
                // Colour 1 is the front sheet here. If it is left out, the front takes colour 0 as
                // well, so a single colour tints both sheets.
                drawPage(p, b.sub(0, 3, 13, 13), op.colour(1, op.colour(0, named("white"))),
                    named("outline"));
            } },
        { "folder",
            [](QPainter& p, const Box& b, const Op& op) {
                drawFolder(p, b, op.has("open"), op.colour(0, named("folder")));
            } },
        { "disk",
            [](QPainter& p, const Box& b, const Op& op) {
                const QColor body = op.colour(0, named("blue"));
                shape(p,
                    b.poly(
                        { { 1.5, 1.5 }, { 13, 1.5 }, { 14.5, 3 }, { 14.5, 14.5 }, { 1.5, 14.5 } }),
                    body, darker(body));
                box(p, b.stroked(4, 2, 8, 6), Qt::white, darker(body));
                box(p, b.stroked(4.5, 10, 7, 4.5), named("lightgrey"), darker(body));
                p.fillRect(b.rect(9, 11, 1.5, 2.5), darker(body));
            } },
        { "window",
            [](QPainter& p, const Box& b, const Op& op) {
                const QColor title = op.colour(0, named("blue"));
                box(p, b.stroked(0.5, 1.5, 15, 13), op.colour(1, Qt::white), darker(title));
                p.fillRect(b.rect(1, 2, 14, 3), title);
            } },
        { "printer",
            [](QPainter& p, const Box& b, const Op&) {
                // The order gives the depth: input paper, then the body over its lower end, then
                // the printed sheet in front of the body.
                box(p, b.stroked(4, 1, 8, 6), Qt::white, named("outline"));
                shape(p, b.poly({ { 0.5, 6.5 }, { 15.5, 6.5 }, { 15.5, 12.5 }, { 0.5, 12.5 } }),
                    named("lightgrey"), named("darkgrey"));
                box(p, b.stroked(3.5, 10, 9, 6), Qt::white, named("outline"));
                p.fillRect(b.rect(12, 8, 2, 1.5), named("green"));
                p.setPen(QPen(named("grey"), 1));
                p.drawLine(b.p(5, 12.5), b.p(11, 12.5));
                p.drawLine(b.p(5, 14), b.p(10, 14));
            } },
        { "magnifier",
            [](QPainter& p, const Box& b, const Op& op) {
                // Colour 1 is the handle, drawn first so that the lens covers the place where they
                // meet. Widths are multiplied by s(), so the strokes thicken with the box.
                p.setPen(QPen(op.colour(1, QColor(0x70, 0x48, 0x20)), 3.0 * b.s(), Qt::SolidLine,
                    Qt::RoundCap));
                p.drawLine(b.p(10.5, 10.5), b.p(14.5, 14.5));
                p.setPen(QPen(named("darkgrey"), 1.6 * b.s()));
                p.setBrush(op.colour(0, named("lightblue")));
                p.drawEllipse(b.rect(1.5, 1.5, 9.5, 9.5));
            } },
        { "clipboard",
            [](QPainter& p, const Box& b, const Op&) {
                box(p, b.stroked(1.5, 2, 13, 14), named("brown"), darker(named("brown")));
                box(p, b.stroked(3.5, 4, 9, 10.5), Qt::white, named("outline"));
                box(p, b.stroked(5, 0.5, 6, 4), named("lightgrey"), named("darkgrey"));
            } },
        { "scissors",
            [](QPainter& p, const Box& b, const Op& op) {
                p.setPen(QPen(named("darkgrey"), 1.6 * b.s(), Qt::SolidLine, Qt::RoundCap));
                p.drawLine(b.p(6.5, 9.5), b.p(11, 0.5));
                p.drawLine(b.p(9.5, 9.5), b.p(5, 0.5));
                p.setPen(QPen(op.colour(0, named("red")), 1.7 * b.s()));
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(b.rect(1.8, 9.8, 4.4, 4.4));
                p.drawEllipse(b.rect(9.8, 9.8, 4.4, 4.4));
            } },
        { "book",
            [](QPainter& p, const Box& b, const Op& op) {
                const QColor cover = op.colour(0, named("blue"));
                box(p, b.stroked(2.5, 0.5, 11, 15), cover, darker(cover));
                p.fillRect(b.rect(3, 1, 2, 14), darker(cover));
                p.fillRect(b.rect(5, 13, 8, 2), Qt::white);
            } },
        { "openbook",
            [](QPainter& p, const Box& b, const Op& op) {
                const QColor cover = op.colour(0, named("blue"));
                shape(p, b.poly({ { 0.5, 2.5 }, { 8, 4 }, { 8, 14.5 }, { 0.5, 13 } }), Qt::white,
                    cover);
                shape(p, b.poly({ { 8, 4 }, { 15.5, 2.5 }, { 15.5, 13 }, { 8, 14.5 } }), Qt::white,
                    cover);
                p.setPen(QPen(named("grey"), 1.0));
                for (int i = 0; i < 3; ++i) {
                    p.drawLine(b.p(2, 6 + i * 2.5), b.p(6.5, 6.8 + i * 2.5));
                    p.drawLine(b.p(9.5, 6.8 + i * 2.5), b.p(14, 6 + i * 2.5));
                }
            } },
        { "chip",
            [](QPainter& p, const Box& b, const Op& op) {
                drawChip(p, b, op.colour(0, named("darkgrey")));
            } },
        { "gear",
            [](QPainter& p, const Box& b, const Op& op) {
                drawGear(p, b, op.colour(0, named("grey")));
            } },
        { "terminal",
            [](QPainter& p, const Box& b, const Op& op) {
                box(p, b.stroked(0.5, 1.5, 15, 13), op.colour(0, named("black")),
                    named("darkgrey"));
                p.setPen(QPen(op.colour(1, QColor(0x40, 0xE0, 0x40)), 1.3 * b.s()));
                p.drawPolyline(b.poly({ { 3, 5 }, { 5.5, 7.5 }, { 3, 10 } }));
                p.drawLine(b.p(7, 10.5), b.p(11, 10.5));
            } },
        { "globe",
            [](QPainter& p, const Box& b, const Op& op) {
                const QColor sea = op.colour(0, QColor(0x5A, 0x9C, 0xE8));
                p.setPen(QPen(darker(sea), 1.0));
                p.setBrush(sea);
                p.drawEllipse(b.rect(1, 1, 14, 14));
                p.setPen(Qt::NoPen);
                p.setBrush(named("green"));
                QPainterPath land;
                land.addPolygon(b.poly({ { 4, 3 }, { 8, 2.5 }, { 9, 5 }, { 7, 7 }, { 8, 10 },
                    { 6, 13 }, { 4.5, 10 }, { 3, 7 } }));
                land.addPolygon(b.poly({ { 10, 6 }, { 13.5, 5.5 }, { 14, 9 }, { 11.5, 11.5 } }));
                p.drawPath(land);
                // Translucent white, so meridian and equator lighten sea and land without hiding
                // them.
                p.setPen(QPen(QColor(255, 255, 255, 110), 1.0));
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(b.rect(4.5, 1, 7, 14));
                p.drawLine(b.p(1, 8), b.p(15, 8));
            } },
        { "house",
            [](QPainter& p, const Box& b, const Op& op) {
                box(p, b.stroked(3, 7, 10, 8.5), Qt::white, named("outline"));
                shape(p, b.poly({ { 8, 1 }, { 15.5, 8 }, { 0.5, 8 } }), op.colour(0, named("red")),
                    darker(op.colour(0, named("red"))));
                p.fillRect(b.rect(7, 10.5, 2.5, 4.5), named("brown"));
            } },
        { "star",
            [](QPainter& p, const Box& b, const Op& op) {
                drawStar(p, b, op.colour(0, named("yellow")));
            } },
        { "flag",
            [](QPainter& p, const Box& b, const Op& op) {
                p.setPen(QPen(named("darkgrey"), 1.5 * b.s()));
                p.drawLine(b.p(3, 1), b.p(3, 15.5));
                shape(p,
                    b.poly({ { 3.5, 1.5 }, { 14, 1.5 }, { 11, 5 }, { 14, 8.5 }, { 3.5, 8.5 } }),
                    op.colour(0, named("blue")), darker(op.colour(0, named("blue"))));
            } },
        { "ribbon",
            [](QPainter& p, const Box& b, const Op& op) {
                const QColor c = op.colour(0, named("blue"));
                shape(p,
                    b.poly({ { 3.5, 0.5 }, { 12.5, 0.5 }, { 12.5, 15.5 }, { 8, 11.5 },
                        { 3.5, 15.5 } }),
                    c, darker(c));
            } },
        { "dot",
            [](QPainter& p, const Box& b, const Op& op) {
                const QColor c = op.colour(0, named("red"));
                p.setBrush(c);
                p.setPen(QPen(op.colour(1, darker(c)), 1.0));
                p.drawEllipse(b.rect(1.5, 1.5, 13, 13));
            } },
        { "ring",
            [](QPainter& p, const Box& b, const Op& op) {
                // The inside is clear unless a second colour is given, so a ring can go round
                // something drawn earlier.
                p.setBrush(op.colour(1, QColor(0, 0, 0, 0)));
                p.setPen(QPen(op.colour(0, named("red")), 2.0 * b.s()));
                p.drawEllipse(b.rect(2, 2, 12, 12));
            } },
        { "diamond",
            [](QPainter& p, const Box& b, const Op& op) {
                const QColor c = op.colour(0, named("blue"));
                shape(p, b.poly({ { 8, 1 }, { 15, 8 }, { 8, 15 }, { 1, 8 } }), c, darker(c));
            } },
        { "square",
            [](QPainter& p, const Box& b, const Op& op) {
                const QColor c = op.colour(0, named("blue"));
                box(p, b.stroked(2, 2, 12, 12), c, op.colour(1, darker(c)));
            } },
        { "hammer",
            [](QPainter& p, const Box& b, const Op& op) {
                p.setPen(QPen(QColor(0x9A, 0x6A, 0x30), 2.4 * b.s(), Qt::SolidLine, Qt::RoundCap));
                p.drawLine(b.p(2.5, 13.5), b.p(9, 7));
                shape(p,
                    b.poly({ { 6, 3 }, { 10, -0.5 + 1.5 }, { 15, 6 }, { 12.5, 8.5 }, { 11, 7 },
                        { 9.5, 8.5 }, { 7.5, 6.5 }, { 9, 5 } }),
                    op.colour(0, named("grey")), named("darkgrey"));
            } },
        { "grid",
            [](QPainter& p, const Box& b, const Op& op) {
                box(p, b.stroked(0.5, 1.5, 15, 13), Qt::white, named("outline"));
                p.fillRect(b.rect(1, 2, 14, 3), op.colour(0, named("lightblue")));
                p.setPen(QPen(named("grey"), 1));
                for (double v : { 5.0, 8.0, 11.0 })
                    p.drawLine(b.p(1, v + 0.5), b.p(15, v + 0.5));
                for (double u : { 5.5, 10.5 })
                    p.drawLine(b.p(u, 2), b.p(u, 14));
            } },
        { "lines",
            [](QPainter& p, const Box& b, const Op& op) {
                const QString mode = op.word(0, "left");
                const QColor c = op.colour(0, named("darkgrey"));
                const double rows[] = { 2, 5, 8, 11, 14 };
                for (int i = 0; i < 5; ++i) {
                    // Odd rows are 9 units wide, the others 14, so that the alignment shows. For
                    // right the short rows start at 1 + 14 - 9 = 6, for center at 3.5; justify
                    // makes them 14 too.
                    const double full = 14, part = (i % 2) ? 9 : 14;
                    // These values stand for left and for an unknown word. indent keeps the first
                    // and last row full and starts the three between at 6. code steps the start
                    // through 1, 4, 7, 1, 4 with a shared right end at 14, except row 3, which
                    // ends at 10.
                    double left = 1, width = part;
                    if (mode == "right")
                        left = 1 + full - part;
                    else if (mode == "center")
                        left = 1 + (full - part) / 2;
                    else if (mode == "justify")
                        width = full;
                    else if (mode == "indent")
                        left = (i == 0 || i == 4) ? 1 : 6, width = (i == 0 || i == 4) ? 14 : 9;
                    else if (mode == "code")
                        left = 1 + (i % 3) * 3, width = 13 - (i % 3) * 3 - (i == 3 ? 4 : 0);
                    p.fillRect(b.rect(left, rows[i] - 0.5, width, 1.2), c);
                }
            } },
        { "bullets",
            [](QPainter& p, const Box& b, const Op& op) {
                // With the word numbers, the squares give way to the digits 1 to 3 in the pixel
                // font, which keep their 3x5 size in a larger image and do not use colour 0.
                for (int i = 0; i < 3; ++i) {
                    const double v = 2.5 + i * 5;
                    if (op.has("numbers"))
                        drawPixelText(
                            p, QString::number(i + 1), b.p(1, v - 2), 1, named("darkblue"));
                    else
                        p.fillRect(b.rect(1, v - 1, 3, 3), op.colour(0, named("blue")));
                    p.fillRect(b.rect(6, v - 0.5, 9, 1.2), named("darkgrey"));
                }
            } },
        { "tree",
            [](QPainter& p, const Box& b, const Op& op) {
                p.setPen(QPen(named("grey"), 1));
                p.drawLine(b.p(3.5, 5), b.p(3.5, 13.5));
                for (double v : { 8.5, 13.5 })
                    p.drawLine(b.p(3.5, v), b.p(7, v));
                box(p, b.stroked(1, 1, 6, 4), op.colour(0, named("folder")), named("folderdark"));
                box(p, b.stroked(7, 6.5, 8, 4), op.colour(1, named("lightblue")), named("blue"));
                box(p, b.stroked(7, 11.5, 8, 4), op.colour(1, named("lightblue")), named("blue"));
            } },
        { "eye",
            [](QPainter& p, const Box& b, const Op& op) {
                QPainterPath almond;
                // The control points lie outside the design, at -1 and 17, because a quadratic
                // curve goes just half way towards its control point: the lids peak at 3.5 and
                // 12.5.
                almond.moveTo(b.p(0.5, 8));
                almond.quadTo(b.p(8, -1), b.p(15.5, 8));
                almond.quadTo(b.p(8, 17), b.p(0.5, 8));
                p.setPen(QPen(named("darkgrey"), 1));
                p.setBrush(Qt::white);
                p.drawPath(almond);
                p.setBrush(op.colour(0, named("blue")));
                p.drawEllipse(b.rect(5, 5, 6, 6));
                p.setBrush(named("black"));
                p.setPen(Qt::NoPen);
                p.drawEllipse(b.rect(6.8, 6.8, 2.4, 2.4));
            } },
        { "glasses",
            [](QPainter& p, const Box& b, const Op& op) {
                p.setPen(QPen(named("darkgrey"), 1.5 * b.s()));
                p.setBrush(op.colour(0, named("lightblue")));
                p.drawEllipse(b.rect(0.8, 6, 6, 6));
                p.drawEllipse(b.rect(9.2, 6, 6, 6));
                p.setBrush(Qt::NoBrush);
                p.drawArc(b.rect(6.3, 6.5, 3.4, 3), 0, 180 * 16);
            } },
        { "keyboard",
            [](QPainter& p, const Box& b, const Op&) {
                box(p, b.stroked(0, 3.5, 16, 10), named("lightgrey"), named("darkgrey"));
                for (int row = 0; row < 2; ++row)
                    for (int col = 0; col < 5; ++col)
                        p.fillRect(b.rect(1.5 + col * 2.7, 5 + row * 2.7, 2, 2), Qt::white);
                p.fillRect(b.rect(4, 10.5, 8, 1.8), Qt::white);
            } },
        { "lock",
            [](QPainter& p, const Box& b, const Op& op) {
                p.setPen(QPen(named("darkgrey"), 1.6 * b.s()));
                p.setBrush(Qt::NoBrush);
                // The shackle is a full rounded rectangle; the body, drawn next from 7 down, hides
                // its lower part.
                p.drawRoundedRect(b.rect(4.5, 1.5, 7, 9), 3 * b.s(), 3 * b.s());
                box(p, b.stroked(2.5, 7, 11, 8.5), op.colour(0, named("gold")),
                    darker(named("gold")));
                p.fillRect(b.rect(7.3, 9.5, 1.5, 3), darker(named("gold")));
            } },
        { "arrow",
            [](QPainter& p, const Box& b, const Op& op) {
                drawArrow(p, b, op.word(0, "right"), op.colour(0, named("green")));
            } },
        { "triangle",
            [](QPainter& p, const Box& b, const Op& op) {
                drawTriangle(p, b, op.word(0, "right"), op.colour(0, named("green")));
            } },
        { "chevron",
            [](QPainter& p, const Box& b, const Op& op) {
                // Word 0 is the direction and word 1 the width, so a width has to follow a
                // direction, as in chevron up 1.5.
                p.setPen(QPen(op.colour(0, named("darkgrey")), op.number(1, 2.0) * b.s(),
                    Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
                p.setBrush(Qt::NoBrush);
                const QString d = op.word(0, "right");
                // Three directions are tested; down and any other word take the last branch.
                if (d == "right")
                    p.drawPolyline(b.poly({ { 5, 2 }, { 11, 8 }, { 5, 14 } }));
                else if (d == "left")
                    p.drawPolyline(b.poly({ { 11, 2 }, { 5, 8 }, { 11, 14 } }));
                else if (d == "up")
                    p.drawPolyline(b.poly({ { 2, 11 }, { 8, 5 }, { 14, 11 } }));
                else
                    p.drawPolyline(b.poly({ { 2, 5 }, { 8, 11 }, { 14, 5 } }));
            } },
        { "undo",
            [](QPainter& p, const Box& b, const Op& op) {
                drawCurvedArrow(p, b, true, op.colour(0, named("blue")));
            } },
        { "redo",
            [](QPainter& p, const Box& b, const Op& op) {
                drawCurvedArrow(p, b, false, op.colour(0, named("blue")));
            } },
        { "refresh",
            [](QPainter& p, const Box& b, const Op& op) {
                drawCircularArrows(p, b, op.colour(0, named("green")));
            } },
        { "plus",
            [](QPainter& p, const Box& b, const Op& op) {
                const QColor c = op.colour(0, named("green"));
                const QPolygonF cross = b.poly(
                    { { 6, 1.5 }, { 10, 1.5 }, { 10, 6 }, { 14.5, 6 }, { 14.5, 10 }, { 10, 10 },
                        { 10, 14.5 }, { 6, 14.5 }, { 6, 10 }, { 1.5, 10 }, { 1.5, 6 }, { 6, 6 } });
                shape(p, cross, c, darker(c));
            } },
        { "minus",
            [](QPainter& p, const Box& b, const Op& op) {
                const QColor c = op.colour(0, named("red"));
                box(p, b.rect(1.5, 6, 13, 4), c, darker(c));
            } },
        { "cross",
            [](QPainter& p, const Box& b, const Op& op) {
                const QColor c = op.colour(0, named("red"));
                // Drawn twice: the dark strokes are 4.2 wide, the coloured ones on top 2.6, which
                // leaves a rim of 0.8 on each side. Both dark strokes come first, or the second
                // would cut across the coloured one.
                p.setPen(QPen(darker(c), 4.2 * b.s(), Qt::SolidLine, Qt::RoundCap));
                p.drawLine(b.p(3.5, 3.5), b.p(12.5, 12.5));
                p.drawLine(b.p(12.5, 3.5), b.p(3.5, 12.5));
                p.setPen(QPen(c, 2.6 * b.s(), Qt::SolidLine, Qt::RoundCap));
                p.drawLine(b.p(3.5, 3.5), b.p(12.5, 12.5));
                p.drawLine(b.p(12.5, 3.5), b.p(3.5, 12.5));
            } },
        { "check",
            [](QPainter& p, const Box& b, const Op& op) {
                const QColor c = op.colour(0, named("green"));
                p.setPen(QPen(darker(c), 4.2 * b.s(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.setBrush(Qt::NoBrush);
                const QPolygonF tick = b.poly({ { 2.5, 8.5 }, { 6.5, 12.5 }, { 13.5, 3.5 } });
                p.drawPolyline(tick);
                p.setPen(QPen(c, 2.6 * b.s(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.drawPolyline(tick);
            } },
        { "play",
            [](QPainter& p, const Box& b, const Op& op) {
                const QColor c = op.colour(0, named("green"));
                shape(p, b.poly({ { 3.5, 1.5 }, { 14, 8 }, { 3.5, 14.5 } }), c, darker(c));
            } },
        { "pause",
            [](QPainter& p, const Box& b, const Op& op) {
                const QColor c = op.colour(0, named("blue"));
                box(p, b.stroked(3, 2, 4, 12), c, darker(c));
                box(p, b.stroked(9, 2, 4, 12), c, darker(c));
            } },
        { "stop",
            [](QPainter& p, const Box& b, const Op& op) {
                const QColor c = op.colour(0, named("red"));
                box(p, b.stroked(2.5, 2.5, 11, 11), c, darker(c));
            } },
        { "text", drawText },
        { "ptext", drawPixelLabel },
        { "rect",
            [](QPainter& p, const Box& b, const Op& op) {
                // Words are x, y, width and height in design units; without them the whole box is
                // meant. The outline is off unless colour 1 is given.
                box(p,
                    b.stroked(op.number(0, 0), op.number(1, 0), op.number(2, 16), op.number(3, 16)),
                    op.colour(0, named("white")), op.colour(1, QColor(0, 0, 0, 0)));
            } },
        { "fill",
            [](QPainter& p, const Box& b, const Op& op) {
                // Takes the same words as rect but covers the exact area, without the half pixel
                // inset or an outline, so that two fills can meet edge to edge.
                p.fillRect(
                    b.rect(op.number(0, 0), op.number(1, 0), op.number(2, 16), op.number(3, 16)),
                    op.colour(0, named("white")));
            } },
        { "line",
            [](QPainter& p, const Box& b, const Op& op) {
                p.setPen(QPen(op.colour(0, named("darkgrey")), op.number(4, 1.0) * b.s(),
                    Qt::SolidLine, Qt::FlatCap));
                p.drawLine(
                    b.p(op.number(0, 0), op.number(1, 0)), b.p(op.number(2, 16), op.number(3, 16)));
            } },
        { "ellipse",
            [](QPainter& p, const Box& b, const Op& op) {
                p.setBrush(op.colour(0, named("white")));
                const QColor stroke = op.colour(1, QColor(0, 0, 0, 0));
                p.setPen(stroke.alpha() ? QPen(stroke, 1.0) : Qt::NoPen);
                p.drawEllipse(b.stroked(
                    op.number(0, 0), op.number(1, 0), op.number(2, 16), op.number(3, 16)));
            } },
        { "poly",
            [](QPainter& p, const Box& b, const Op& op) {
                QPolygonF polygon;
                // Words are read in pairs; the i + 1 test drops a last word without a partner, so
                // seven words give three points. A word that is no number counts as 0.
                for (std::size_t i = 0; i + 1 < op.words.size(); i += 2)
                    polygon << b.p(op.number(int(i), 0), op.number(int(i) + 1, 0));
                shape(p, polygon, op.colour(0, named("white")), op.colour(1, QColor(0, 0, 0, 0)));
            } },
        { "monitor",
            [](QPainter& p, const Box& b, const Op& op) {
                box(p, b.stroked(0.5, 1.5, 15, 10.5), op.colour(0, named("lightblue")),
                    named("darkgrey"));
                p.fillRect(b.rect(6, 12, 4, 2), named("darkgrey"));
                p.fillRect(b.rect(3.5, 14, 9, 1.5), named("darkgrey"));
            } },
        { "plug",
            [](QPainter& p, const Box& b, const Op& op) {
                // A plug at the left and a socket at the right; "apart" leaves a gap between.
                const double gap = op.has("apart") ? 2.5 : 0;
                // With apart, the left body ends at 5.75 instead of 7 and its pins at 7.75, while
                // the socket starts at 10.25 instead of 9, so 2.5 units stay open. Without it the
                // pins end at 9, where the socket begins.
                const QColor c = op.colour(0, named("darkgrey"));
                p.setPen(QPen(c, 1.6 * b.s(), Qt::SolidLine, Qt::FlatCap));
                p.drawLine(b.p(0, 8), b.p(3, 8));
                p.drawLine(b.p(13, 8), b.p(16, 8));
                box(p, b.rect(3, 4.5, 4 - gap / 2, 7), c, QColor(0, 0, 0, 0));
                p.setPen(QPen(c, 1.2 * b.s(), Qt::SolidLine, Qt::FlatCap));
                p.drawLine(b.p(7 - gap / 2, 6.2), b.p(9 - gap / 2, 6.2));
                p.drawLine(b.p(7 - gap / 2, 9.8), b.p(9 - gap / 2, 9.8));
                box(p, b.rect(9 + gap / 2, 4, 4 - gap / 2, 8), op.colour(1, c), QColor(0, 0, 0, 0));
            } },
        { "cylinder",
            [](QPainter& p, const Box& b, const Op& op) {
                const QColor c = op.colour(0, named("teal"));
                p.setPen(QPen(darker(c), 1));
                p.setBrush(c);
                QPainterPath body;
                body.moveTo(b.p(2, 3.5));
                body.lineTo(b.p(2, 12.5));
                // Starts at the left, 180 degrees, and sweeps anticlockwise along the bottom to
                // the right side, which rounds the lower edge.
                body.arcTo(b.rect(2, 10.5, 12, 5), 180, 180);
                body.lineTo(b.p(14, 3.5));
                p.drawPath(body);
                // The lid is centred on 3.5, where the sides begin, and so covers the body's open
                // upper edge.
                p.setBrush(c.lighter(140));
                p.drawEllipse(b.rect(2, 1, 12, 5));
            } },
        { "hourglass",
            [](QPainter& p, const Box& b, const Op& op) {
                const QColor c = op.colour(0, named("gold"));
                p.fillRect(b.rect(2, 0.5, 12, 1.5), named("brown"));
                p.fillRect(b.rect(2, 14, 12, 1.5), named("brown"));
                shape(p,
                    b.poly({ { 3.5, 2 }, { 12.5, 2 }, { 8.8, 8 }, { 12.5, 14 }, { 3.5, 14 },
                        { 7.2, 8 } }),
                    Qt::white, named("outline"));
                shape(p, b.poly({ { 5, 4 }, { 11, 4 }, { 8, 7.5 } }), c, QColor(0, 0, 0, 0));
                shape(p, b.poly({ { 8, 10.5 }, { 11.5, 13.5 }, { 4.5, 13.5 } }), c,
                    QColor(0, 0, 0, 0));
            } },
        { "clock",
            [](QPainter& p, const Box& b, const Op& op) {
                p.setPen(QPen(op.colour(0, named("darkblue")), 1.3 * b.s()));
                p.setBrush(Qt::white);
                p.drawEllipse(b.rect(1.5, 1.5, 13, 13));
                p.drawLine(b.p(8, 8), b.p(8, 4));
                p.drawLine(b.p(8, 8), b.p(11, 9.5));
            } },
        { "stack",
            [](QPainter& p, const Box& b, const Op& op) {
                for (int i = 0; i < 3; ++i)
                    box(p, b.stroked(1.5, 1 + i * 5, 13, 4),
                        i == 0 ? op.colour(0, named("yellow")) : named("lightblue"),
                        named("outline"));
            } },
        { "pencil",
            [](QPainter& p, const Box& b, const Op& op) {
                shape(p,
                    b.poly({ { 11, 1.5 }, { 14.5, 5 }, { 5, 14.5 }, { 1.5, 14.5 }, { 1.5, 11 } }),
                    op.colour(0, named("yellow")), named("gold"));
                shape(p, b.poly({ { 1.5, 11 }, { 5, 14.5 }, { 1.5, 14.5 } }), named("darkgrey"),
                    named("darkgrey"));
                shape(p, b.poly({ { 11, 1.5 }, { 14.5, 5 }, { 12.8, 6.7 }, { 9.3, 3.2 } }),
                    named("pink"), QColor(0, 0, 0, 0));
            } },
        { "link",
            [](QPainter& p, const Box& b, const Op& op) {
                p.save();
                p.translate(b.p(8, 8));
                // Turned before the scale call, so the links are stretched along their own axes
                // and then slanted. The pen widths of 2 are design units here.
                p.rotate(-45);
                p.scale(b.sx(), b.sy());
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(op.colour(0, QColor(0x1C, 0x3F, 0x94)), 2.0));
                p.drawRoundedRect(QRectF(-7.0, -2.5, 8.0, 5.0), 2.5, 2.5);
                p.setPen(QPen(op.colour(1, QColor(0x3A, 0x6E, 0xD8)), 2.0));
                // Overlaps the first link between -1 and 1, which makes the two look hooked
                // together.
                p.drawRoundedRect(QRectF(-1.0, -2.5, 8.0, 5.0), 2.5, 2.5);
                p.restore();
            } },
        { "lightning",
            [](QPainter& p, const Box& b, const Op& op) {
                shape(p,
                    b.poly({ { 9, 0.5 }, { 3, 9 }, { 7.5, 9 }, { 6, 15.5 }, { 13, 6 }, { 8.5, 6 },
                        { 10.5, 0.5 } }),
                    op.colour(0, named("yellow")), named("gold"));
            } },
        { "board",
            [](QPainter& p, const Box& b, const Op&) {
                box(p, b.stroked(0.5, 2.5, 15, 11), QColor(0x2E, 0x8B, 0x4A), named("darkgreen"));
                // The chip at half size, in a nested box. It leaves smoothing off, so the parts
                // after it get hard edges.
                drawChip(p, b.sub(2, 4, 8, 8), named("black"));
                p.fillRect(b.rect(11, 5, 3, 2), named("lightgrey"));
                p.fillRect(b.rect(11, 9, 3, 3), named("gold"));
            } },
        { "bug",
            [](QPainter& p, const Box& b, const Op& op) {
                const QColor c = op.colour(0, named("red"));
                p.setPen(QPen(named("black"), 1.0 * b.s()));
                // Three crossing pairs of lines make six legs; the body is drawn afterwards and
                // hides the crossings.
                for (double v : { 6.0, 9.0, 12.0 }) {
                    p.drawLine(b.p(1.5, v - 1), b.p(14.5, v + 1));
                    p.drawLine(b.p(1.5, v + 1), b.p(14.5, v - 1));
                }
                p.setBrush(c);
                p.drawEllipse(b.rect(4, 4, 8, 11));
                p.setBrush(named("black"));
                p.drawEllipse(b.rect(5.5, 1.5, 5, 4));
            } },
        { "dockcross",
            [](QPainter& p, const Box& b, const Op& op) {
                // Two pixels wide diagonals, drawn pixel by pixel so the small cross stays crisp.
                p.setRenderHint(QPainter::Antialiasing, false);
                p.setPen(op.colour(0, named("darkgrey")));
                // Takes whole pixels from the box corner and ignores the box size: the cross comes
                // out 8 wide and 7 high.
                const int x = int(b.r.x()), y = int(b.r.y());
                for (int i = 0; i < 7; ++i) {
                    p.drawPoint(x + i, y + i);
                    p.drawPoint(x + i + 1, y + i);
                    p.drawPoint(x + 6 - i, y + i);
                    p.drawPoint(x + 7 - i, y + i);
                }
            } },
        { "chevrons",
            [](QPainter& p, const Box& b, const Op& op) {
                // Two stacked chevrons in a 7x8 image, one pixel thick rows drawn by hand.
                p.setRenderHint(QPainter::Antialiasing, false);
                p.setPen(op.colour(0, named("black")));
                // Any other word, or no word, points down.
                const bool up = op.word(0) == "up";
                for (int chevron = 0; chevron < 2; ++chevron)
                    for (int row = 0; row < 4; ++row) {
                        // Row 0 is the tip at column 3 and row 3 the open end at 0 and 6. Counting
                        // y backwards turns the chevron over, and the second one sits 4 pixels
                        // lower.
                        const int y = chevron * 4 + (up ? row : 3 - row);
                        const int left = 3 - row, right = 3 + row;
                        p.drawPoint(int(b.r.x()) + left, int(b.r.y()) + y);
                        p.drawPoint(int(b.r.x()) + right, int(b.r.y()) + y);
                        // Adds the neighbour towards the middle, so each arm is two pixels thick.
                        // At the tip this would paint columns 2 and 4 and blunt it.
                        if (row > 0) {
                            p.drawPoint(int(b.r.x()) + left + 1, int(b.r.y()) + y);
                            p.drawPoint(int(b.r.x()) + right - 1, int(b.r.y()) + y);
                        }
                    }
            } },
        { "num",
            [](QPainter& p, const Box& b, const Op& op) {
                // A numbered tab at the bottom right corner of the image.
                const QString text = op.texts.empty() ? QString() : op.texts.front();
                // Two pixels before the text and one after: the tab is 6 wide for one digit and 10
                // for two. Its 7 rows are the 5 of the font plus one above and one below.
                const int w = pixelTextWidth(text, 1) + 3;
                const QRectF r(b.r.right() - w, b.r.bottom() - 7, w, 7);
                p.setRenderHint(QPainter::Antialiasing, false);
                p.fillRect(r, op.colour(1, named("darkblue")));
                drawPixelText(p, text, r.topLeft() + QPointF(2, 1), 1, op.colour(0, Qt::white));
            } },
        { "cube",
            [](QPainter& p, const Box& b, const Op& op) {
                const QColor c = op.colour(0, named("blue"));
                const QColor edge = darker(c);
                // Three shades of one colour give light from above: a lighter top, the plain left
                // side and a darker right side.
                shape(p, b.poly({ { 8, 1 }, { 15, 4.5 }, { 8, 8 }, { 1, 4.5 } }), c.lighter(140),
                    edge);
                shape(p, b.poly({ { 1, 4.5 }, { 8, 8 }, { 8, 15.5 }, { 1, 12 } }), c, edge);
                shape(p, b.poly({ { 15, 4.5 }, { 8, 8 }, { 8, 15.5 }, { 15, 12 } }), c.darker(125),
                    edge);
            } },
        { "warning",
            [](QPainter& p, const Box& b, const Op&) {
                shape(p, b.poly({ { 8, 1 }, { 15.5, 14.5 }, { 0.5, 14.5 } }), named("yellow"),
                    named("gold"));
                p.fillRect(b.rect(7.2, 5, 1.8, 5.5), named("black"));
                p.fillRect(b.rect(7.2, 11.5, 1.8, 1.8), named("black"));
            } },
        { "error",
            [](QPainter& p, const Box& b, const Op&) {
                p.setBrush(named("red"));
                p.setPen(QPen(named("darkred"), 1));
                p.drawEllipse(b.rect(1, 1, 14, 14));
                p.setPen(QPen(Qt::white, 2.0 * b.s(), Qt::SolidLine, Qt::RoundCap));
                p.drawLine(b.p(5.2, 5.2), b.p(10.8, 10.8));
                p.drawLine(b.p(10.8, 5.2), b.p(5.2, 10.8));
            } },
        { "info",
            [](QPainter& p, const Box& b, const Op& op) {
                p.setBrush(op.colour(0, named("blue")));
                p.setPen(QPen(darker(op.colour(0, named("blue"))), 1));
                p.drawEllipse(b.rect(1, 1, 14, 14));
                p.setPen(Qt::NoPen);
                p.setBrush(Qt::white);
                p.drawEllipse(b.rect(6.8, 3.2, 2.4, 2.4));
                p.drawRect(b.rect(6.9, 6.8, 2.2, 6.2));
            } },
        { "msginfo",
            [](QPainter& painter, const Box& b, const Op&) {
                // The coordinates scale with the box; the outline and the corner radius of the
                // stem stay in pixels. In a 32x32 image the coordinates double, so the disc runs
                // from 1.5 to 30.5.
                QRadialGradient fill(b.p(6, 5), 11 * b.s());
                fill.setColorAt(0, QColor(0x8F, 0xB8, 0xF5));
                fill.setColorAt(1, QColor(0x1F, 0x4F, 0xB8));
                painter.setBrush(fill);
                painter.setPen(QPen(QColor(0x12, 0x32, 0x80), 1.0));
                painter.drawEllipse(b.rect(0.75, 0.75, 14.5, 14.5));
                painter.setPen(Qt::NoPen);
                painter.setBrush(Qt::white);
                painter.drawEllipse(b.rect(7, 3.25, 2.25, 2.25));
                painter.drawRoundedRect(b.rect(6.75, 6.5, 2.75, 6.5), 1.5, 1.5);
            } },
        { "msgwarning",
            [](QPainter& painter, const Box& b, const Op&) {
                QPainterPath triangle;
                triangle.addPolygon(b.poly({ { 8, 0.75 }, { 15.25, 14.75 }, { 0.75, 14.75 } }));
                triangle.closeSubpath();
                QLinearGradient fill(b.p(0, 0), b.p(0, 16));
                fill.setColorAt(0, QColor(0xFF, 0xE8, 0x6A));
                fill.setColorAt(1, QColor(0xF0, 0xB4, 0x00));
                painter.setBrush(fill);
                painter.setPen(QPen(
                    QColor(0x80, 0x5A, 0x00), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                painter.drawPath(triangle);
                painter.setPen(Qt::NoPen);
                painter.setBrush(Qt::black);
                painter.drawPolygon(b.poly({ { 7, 5 }, { 9, 5 }, { 8.5, 10.5 }, { 7.5, 10.5 } }));
                painter.drawEllipse(b.rect(7, 11.5, 2, 2));
            } },
        { "msgcritical",
            [](QPainter& painter, const Box& b, const Op&) {
                QRadialGradient fill(b.p(6, 5), 11 * b.s());
                fill.setColorAt(0, QColor(0xFF, 0x7A, 0x6E));
                fill.setColorAt(1, QColor(0xC0, 0x10, 0x10));
                painter.setBrush(fill);
                painter.setPen(QPen(QColor(0x70, 0x00, 0x00), 1.0));
                painter.drawEllipse(b.rect(0.75, 0.75, 14.5, 14.5));
                painter.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
                painter.drawLine(b.p(5.25, 5.25), b.p(10.75, 10.75));
                painter.drawLine(b.p(10.75, 5.25), b.p(5.25, 10.75));
            } },
        { "picture",
            [](QPainter& p, const Box& b, const Op&) {
                box(p, b.stroked(0.5, 2, 15, 12), named("lightblue"), named("darkgrey"));
                shape(p, b.poly({ { 1, 13.5 }, { 6, 7 }, { 9, 10 }, { 11, 8 }, { 15, 13.5 } }),
                    named("green"), QColor(0, 0, 0, 0));
                p.setBrush(named("yellow"));
                p.setPen(Qt::NoPen);
                p.drawEllipse(b.rect(10, 3.5, 3, 3));
            } },
        { "bulb16",
            [](QPainter& p, const Box& b, const Op&) {
                p.setBrush(named("yellow"));
                p.setPen(QPen(named("gold"), 1));
                p.drawEllipse(b.rect(3, 0.5, 10, 10));
                p.fillRect(b.rect(5.5, 10, 5, 3), named("grey"));
                p.fillRect(b.rect(6.5, 13, 3, 2), named("darkgrey"));
            } },
        { "pixels",
            [](QPainter& p, const Box& b, const Op& op) {
                // Pixel art for the tiniest marks: one quoted text per row, digit n painting
                // the nth colour, anything else left clear.
                p.setRenderHint(QPainter::Antialiasing, false);
                // One character is one image pixel counted from the box corner, with no scaling,
                // and rows may differ in length. With the colours red and blue, the text 102
                // paints red, leaves a gap and paints blue.
                for (int row = 0; row < int(op.texts.size()); ++row)
                    for (int col = 0; col < int(op.texts[row].size()); ++col) {
                        // digitValue gives -1 for a character that is no digit, so that stays
                        // clear, as 0 does. Colours count from 1, which allows nine at most; a
                        // digit without a colour is painted black.
                        const int digit = op.texts[row][col].digitValue();
                        if (digit >= 1)
                            p.fillRect(QRectF(b.r.x() + col, b.r.y() + row, 1, 1),
                                op.colour(digit - 1, named("black")));
                    }
            } },
        { "splash", [](QPainter& p, const Box& b, const Op&) { drawSplash(p, b, false); } },
        { "banner", [](QPainter& p, const Box& b, const Op&) { drawSplash(p, b, true); } },
        { "appicon", [](QPainter& p, const Box& b, const Op&) { drawProductIcon(p, b); } },
        { "helpprogress", [](QPainter& p, const Box& b, const Op&) { drawHelpProgress(p, b); } },
        { "bulb", [](QPainter& p, const Box& b, const Op&) { drawTipOfTheDay(p, b); } },
    };
    return table;
}

// Ends the run with exit code 1 at the first problem. Because it never returns, callers need no
// return value after it, as at the end of cornerBox. PNG files written before that point stay.
[[noreturn]] void fail(const QString& message)
{
    std::fprintf(stderr, "draw-images: %s\n", qPrintable(message));
    std::exit(1);
}

QColor parseColour(const QString& token, int line)
{
    const QString name = token.mid(1);
    // The palette is asked first, since names such as darkblue are eight characters long and would
    // otherwise be read as rrggbbaa.
    if (const auto it = palette().find(name); it != palette().end())
        return it->second;
    // Split by hand because QColor reads eight digits with the alpha in front: #2f6fd080 becomes
    // 2f6fd0 with alpha 0x80, that is 128.
    if (name.size() == 8) {
        const QColor colour(QLatin1Char('#') + name.left(6));
        QColor withAlpha = colour;
        withAlpha.setAlpha(name.mid(6).toInt(nullptr, 16));
        return withAlpha;
    }
    const QColor colour(token);
    if (!colour.isValid())
        fail(QString("line %1: bad colour %2").arg(line).arg(token));
    return colour;
}

// Badges are 9 pixels square whatever the image size. In a 16x16 image br is the box at 7,7 and c
// the one at 3.5,3.5; in a 32x32 image br starts at 23,23.
QRectF cornerBox(const QString& word, int width, int height, int line)
{
    const int s = 9;
    if (word == "tl")
        return QRectF(0, 0, s, s);
    if (word == "tr")
        return QRectF(width - s, 0, s, s);
    if (word == "bl")
        return QRectF(0, height - s, s, s);
    if (word == "br")
        return QRectF(width - s, height - s, s, s);
    if (word == "c")
        return QRectF((width - s) / 2.0, (height - s) / 2.0, s, s);
    fail(QString("line %1: bad box @%2").arg(line).arg(word));
}

// Splits an op into tokens, keeping quoted texts whole.
QStringList tokens(const QString& text)
{
    QStringList out;
    // A quoted run is tried first, then a run without spaces. A quote that is never closed
    // therefore falls to the second form and ends at the next space.
    static const QRegularExpression pattern(R"re("([^"]*)"|(\S+))re");
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        // Group 1 starts at -1 when it took no part, which tells an empty quoted text from a plain
        // word. The opening quote is kept as a marker for readDescriptions and the closing one
        // dropped: text "A B" 9 gives text, "A B and 9.
        out << (match.capturedStart(1) >= 0 ? QLatin1Char('"') + match.captured(1)
                                            : match.captured(2));
    }
    return out;
}

// Reads the images in file order, which later is the order of the accessor list. A mistake found
// here ends the program before a PNG is written, as main starts to draw after this has returned.
std::vector<Image> readDescriptions(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        fail("cannot read " + path);
    std::vector<Image> images;
    QTextStream in(&file);
    int lineNumber = 0;
    // Splits badge 16x16 ref : page ; star @br into name, width, height, the flags before the
    // colon and the ops after it. The flag part may be empty.
    static const QRegularExpression head(R"(^(\w+)\s+(\d+)x(\d+)((?:\s+\w+)*)\s*:\s*(.*)$)");
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Counted before lines are skipped, so messages give the line as an editor shows it.
        ++lineNumber;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const auto match = head.match(line);
        if (!match.hasMatch())
            fail(QString("line %1: expected NAME WxH [flags] : ops").arg(lineNumber));
        Image image;
        image.line = lineNumber;
        image.name = match.captured(1);
        image.width = match.captured(2).toInt();
        image.height = match.captured(3).toInt();
        // Just extra and ref have an effect; other words here pass without a message.
        const QStringList flags = match.captured(4).split(' ', Qt::SkipEmptyParts);
        image.extra = flags.contains("extra");
        image.ref = flags.contains("ref");
        // The split at semicolons comes before quotes are looked at, so a quoted text cannot
        // contain one.
        for (const QString& opText : match.captured(5).split(';', Qt::SkipEmptyParts)) {
            const QStringList parts = tokens(opText);
            if (parts.isEmpty())
                continue;
            Op op;
            op.name = parts.front();
            // Checked here, where the line number is known; draw() relies on it when it looks the
            // name up with at().
            if (!primitives().count(op.name))
                fail(QString("line %1: unknown primitive %2").arg(lineNumber).arg(op.name));
            // The first character decides the kind: # colour, quote text, @ box, anything else a
            // word. A second box token replaces the first.
            for (const QString& token : parts.mid(1)) {
                if (token.startsWith('#'))
                    op.colours.push_back(parseColour(token, lineNumber));
                else if (token.startsWith('"'))
                    op.texts.push_back(token.mid(1));
                else if (token.startsWith('@')) {
                    const QStringList numbers = token.mid(1).split(',');
                    if (numbers.size() == 4)
                        op.box = QRectF(numbers[0].toDouble(), numbers[1].toDouble(),
                            numbers[2].toDouble(), numbers[3].toDouble());
                    else
                        op.box = cornerBox(token.mid(1), image.width, image.height, lineNumber);
                } else
                    op.words.push_back(token);
            }
            image.ops.push_back(op);
        }
        // Two images of one name would write the same PNG file and define the same accessor.
        for (const Image& earlier : images)
            if (earlier.name == image.name)
                fail(QString("line %1: %2 is described twice").arg(lineNumber).arg(image.name));
        images.push_back(std::move(image));
    }
    return images;
}

QImage draw(const Image& image)
{
    QImage canvas(image.width, image.height, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so what no op covers has to be cleared first.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    for (const Op& op : image.ops) {
        // Gives every op a fresh start: pens, transforms and switched-off smoothing of one
        // primitive do not reach the next.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        const Box box { op.box.value_or(QRectF(0, 0, image.width, image.height)) };
        primitives().at(op.name)(painter, box, op);
        painter.restore();
    }
    painter.end();
    return canvas;
}

// Opaque pictures are stored without an alpha channel, which keeps the large ones small.
QImage forStorage(const QImage& image)
{
    // Stops at the first pixel that is not fully opaque and returns the image as it is.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 255)
                return image;
    return image.convertToFormat(QImage::Format_RGB888);
}

// Writes the contact sheets: numbered ones with icons and names, one with icons at their real size
// and one with the larger pictures. images and drawn run in parallel, so one index serves both.
void writeSheets(
    const std::vector<Image>& images, const std::vector<QImage>& drawn, const QString& dir)
{
    const int columns = 6, rows = 20, cellWidth = 230, cellHeight = 64;
    const int perSheet = columns * rows;
    QFont font("DejaVu Sans");
    font.setPixelSize(10);
    // Index lists, not copies; an image with a side over 32 pixels counts as a picture.
    std::vector<std::size_t> icons, pictures;
    for (std::size_t i = 0; i < images.size(); ++i)
        (std::max(images[i].width, images[i].height) > 32 ? pictures : icons).push_back(i);
    int sheetNumber = 0;
    // One sheet per 120 icons: 250 icons make sheets 1 to 3 with 120, 120 and 10. Without icons
    // the loop does not run.
    for (std::size_t first = 0; first < icons.size(); first += perSheet, ++sheetNumber) {
        QImage sheet(columns * cellWidth, rows * cellHeight, QImage::Format_RGB32);
        sheet.fill(QColor(0xF0, 0xF0, 0xF0));
        QPainter painter(&sheet);
        painter.setFont(font);
        for (std::size_t cell = 0; cell < std::min<std::size_t>(perSheet, icons.size() - first);
             ++cell) {
            const std::size_t i = icons[first + cell];
            const QImage& picture = drawn[i];
            // The largest whole factor that keeps the longer side within 48 pixels: 3 for 16, 2
            // for 20, 1 for 32. A whole factor enlarges the pixels evenly.
            const int zoom = std::max(1, 48 / std::max(picture.width(), picture.height()));
            const int x = int(cell % columns) * cellWidth, y = int(cell / columns) * cellHeight;
            // At its size on the sheet's grey and on white, then enlarged.
            painter.drawImage(x + 4, y + 4, picture);
            painter.fillRect(x + 4, y + 26, picture.width(), picture.height(), Qt::white);
            painter.drawImage(x + 4, y + 26, picture);
            painter.drawImage(
                QRect(x + 40, y + 4, picture.width() * zoom, picture.height() * zoom), picture);
            painter.setPen(Qt::black);
            // Starts 6 pixels right of the 48 kept for the enlarged copy and takes the rest of the
            // cell. Names wrap anywhere because they contain no spaces.
            painter.drawText(x + 40 + 48 + 6, y + 4, cellWidth - 94, cellHeight - 8,
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWrapAnywhere, images[i].name);
        }
        painter.end();
        sheet.save(QString("%1/sheet-%2.png").arg(dir).arg(sheetNumber + 1), "PNG");
    }
    // Every icon at its own size on white, as a tool bar shows it, and on the grey of a menu.
    const int perRow = 24, pitch = 22;
    const int iconRows = int((icons.size() + perRow - 1) / perRow);
    // Double width: white in the left half, grey in the right, with each icon drawn in both, 24 *
    // 22 = 528 pixels apart.
    QImage actual(perRow * pitch * 2, iconRows * pitch, QImage::Format_RGB32);
    actual.fill(Qt::white);
    QPainter actualPainter(&actual);
    actualPainter.fillRect(
        perRow * pitch, 0, perRow * pitch, iconRows * pitch, QColor(0xE8, 0xE8, 0xE8));
    for (std::size_t n = 0; n < icons.size(); ++n) {
        const QImage& picture = drawn[icons[n]];
        const int x = int(n % perRow) * pitch + 3, y = int(n / perRow) * pitch + 3;
        actualPainter.drawImage(x, y, picture);
        actualPainter.drawImage(x + perRow * pitch, y, picture);
    }
    actualPainter.end();
    actual.save(dir + "/sheet-actual-size.png", "PNG");

    // Reserves double size plus a 10 pixel gap for each picture. Those wider than 300 are drawn at
    // single size below, so the sheet may end with spare room but does not cut one off.
    int height = 0, width = 0;
    for (std::size_t i : pictures)
        height += drawn[i].height() * 2 + 10, width = std::max(width, drawn[i].width() * 2);
    // At least 1x1, because a QImage of size zero is null and cannot be painted on.
    QImage sheet(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    sheet.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter painter(&sheet);
    int y = 0;
    for (std::size_t i : pictures) {
        const int zoom = drawn[i].width() > 300 ? 1 : 2;
        painter.drawImage(QRect(0, y, drawn[i].width() * zoom, drawn[i].height() * zoom), drawn[i]);
        y += drawn[i].height() * zoom + 10;
    }
    painter.end();
    sheet.save(dir + "/sheet-pictures.png", "PNG");
}

} // namespace

// Reads the descriptions, writes one PNG per image, then the accessor list and, if a directory is
// given, the sheets. The result is 0 on success, 2 for missing arguments and 1 when fail() stops
// the run.
int main(int argc, char** argv)
{
    // Has to come before the application object, which picks its platform when it is built;
    // offscreen lets the program run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name counts as the first argument, so three real ones make 4.
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: orv_draw_images DESCRIPTIONS PNG-DIR LIST-FILE [SHEET-DIR]\n");
        return 2;
    }
    const std::vector<Image> images = readDescriptions(args[1]);
    std::vector<QImage> drawn;
    for (const Image& image : images) {
        drawn.push_back(draw(image));
        // Both values go into one arg() call, which fills them in together, so a percent sign in
        // the directory is not taken for a place marker.
        const QString path = QString("%1/%2.png").arg(args[2], image.name);
        // Compression level 9; no text chunks, so a second run writes the same bytes.
        if (!forStorage(drawn.back()).save(path, "PNG", 0))
            fail("cannot write " + path);
    }
    // Opened after the images are written, so a run that fails while saving one leaves the old
    // list untouched.
    QFile list(args[3]);
    if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        fail("cannot write " + args[3]);
    QTextStream out(&list);
    out << "// Written by orv_draw_images from ide/images/generator/images.txt: the images reached "
           "by\n"
           "// name, in the order of the image table. ORV_EMBEDDED_IMAGE_REF marks an accessor "
           "that\n"
           "// returns a reference. Included once per use, with the two macros defined.\n";
    // Keeps the order of the descriptions; an extra image has its PNG by now but gets no accessor.
    for (const Image& image : images)
        if (!image.extra)
            out << (image.ref ? "ORV_EMBEDDED_IMAGE_REF(" : "ORV_EMBEDDED_IMAGE(") << image.name
                << ")\n";
    if (args.size() > 4)
        writeSheets(images, drawn, args[4]);
    return 0;
}
