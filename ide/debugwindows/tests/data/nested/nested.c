/* Main raises total to seven, then spins in an empty loop. */
int total;
void leaf(void)
{   total += 1;
}
void middle(void)
{   leaf();
    total += 2;
}
int main(void)
{   int i;
    middle();
    for (i = 3; i; --i) leaf();
    leaf();
    for (;;) ;
}
