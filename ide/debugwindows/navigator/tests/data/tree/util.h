/* Declares two functions that util.c defines and an extern variable that it does not. */
#define CLAMP_LIMIT 100

int clamp(int v, int lo, int hi);
void reset_all(void);
extern int shared;
