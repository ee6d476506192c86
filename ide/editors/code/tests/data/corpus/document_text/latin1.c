/* Café naïve: résumé */
int main(void)
{
    return 0; /* © 2026 */
}
