/*
 * Declares a base class, a plain structure and a namespace whose Circle derives from Shape,
 * together with a function and a variable that shapes.cpp defines.
 */
#ifndef SHAPES_H
#define SHAPES_H

/* Anything drawn on the board. */
class Shape {
public:
    void move(int dx, int dy);
    virtual int area() const;
    Shape *next;

protected:
    int x, y;
};

struct Size {
    int width;
    int height;
};

namespace geo {

class Circle : public Shape {
public:
    int area() const;
    int radius() const;

private:
    int r;
};

int perimeter(const Circle &c);
extern int created;

} // namespace geo

#endif
