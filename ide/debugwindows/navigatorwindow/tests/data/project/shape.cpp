/*
 * Defines Shape's two methods; the tests check where move stands.
 */
#include "shape.h"

void Shape::move(int dx)
{
}

int Shape::area() const { return 0; }
