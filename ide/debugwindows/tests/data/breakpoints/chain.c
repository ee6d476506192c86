/* Main calls outer forever; each pass adds one to total. */
int total;
void inner(void)
{   total += 1;
}
void outer(void)
{   inner();
}
int main(void)
{
again:
    outer();
    goto again;
}
