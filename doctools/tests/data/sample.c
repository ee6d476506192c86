/* Blink the LED on P1.0.
   A block comment over
   three lines. */
#include <msp430.h>
#define DELAY 0x1F40u

static const char *banner = "LED <on> & \"off\"\
 continued";
char quote = '\'';

int main(void)
{
    WDTCTL = WDTPW | WDTHOLD; // stop the watchdog
    P1DIR |= 0x01;
    for (;;) {
        P1OUT ^= 0x01;
        __delay_cycles(DELAY * 2.5e1);
    }
    return $x @ y > 1 && 2 < 3;
}
