/* One variable, one structure and one function for the navigator tests. */
int counter;

struct point { int px; };

int clamp(int v)
{
    return v;
}
