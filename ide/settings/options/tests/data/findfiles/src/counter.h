/*
 * Declares one shared counter and the function that resets it.
 */
#ifndef COUNTER_H
#define COUNTER_H
void Count_reset(void);
extern int count;
#endif
