/*
 * Defines C globals, a function pointer, a structure and three functions, one static and one with
 * a comment above it.
 */
#include "util.h"

int counter = 0;
char buffer[64];
int (*handler)(int);
unsigned long ticks, *tick_ptr;

struct point {
    int px;
    int py;
};

/* Keeps v within lo and hi. */
int clamp(int v, int lo, int hi)
{
    if (v < lo)
        return lo;
    return v > hi ? hi : v;
}

static void helper(struct point *p)
{
    p->px = 0;
}

void reset_all(void)
{
    counter = 0;
}
