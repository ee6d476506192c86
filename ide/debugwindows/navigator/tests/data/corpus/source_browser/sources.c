/* Packs together a continued directive, a union inside a typedef, a linkage block and escaped
   quotes. */
#define TWICE(x) \
    ((x) * 2)
typedef struct { int a; union { int b; float c; } u; int d; } S;
extern "C" { int g(); }
int a, *b, c[4];
void A::f(int b) {}
void isr(void) __interrupt[2] { }
const char* s = "one" "two\" still";
char q = '\'';
namespace { int hidden; }
