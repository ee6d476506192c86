/* € 5, naïve, 中 */
int main(void)
{
	return 0;
}
