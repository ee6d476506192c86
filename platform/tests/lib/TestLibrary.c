/* A shared object for the library-loading tests. */
int orvTestAnswer(void)
{
    return 42;
}
