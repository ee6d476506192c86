/*
 * Defines the functions of Shape and geo::Circle, some through qualified names and some inside a
 * reopened namespace block.
 */
#include "shapes.h"

int geo::created = 0;
static const char *label = "shapes";

void Shape::move(int dx, int dy)
{
    x += dx;
    y += dy;
}

int Shape::area() const { return 0; }

int geo::Circle::area() const
{
    return 3 * r * r;
}

namespace geo {

int Circle::radius() const { return r; }

int perimeter(const Circle &c) { return 6 * c.radius(); }

} // namespace geo
