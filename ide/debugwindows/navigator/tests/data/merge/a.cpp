/*
 * Defines two functions that a.h declares and two, g and h, that it does not.
 */
#include "a.h"

void A::f(int b)
{
}

int A::size() const { return 0; }

void A::g() {}
void B::h() {}
