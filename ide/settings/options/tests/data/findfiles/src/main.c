#include "counter.h"

int count;

int main(void)
{
    count = count + count; /* three on one line */
    Count_reset();
    return 0;
}
