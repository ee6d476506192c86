/*
 * Keeps a file-private count that one function zeroes and another returns.
 */
#include <msp430.h>

static int counted;

void uart_init(void)
{
    counted = 0;
}

int uart_count(void)
{
    return counted;
}
