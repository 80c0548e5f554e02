/*
 * Calls functions through a pointer held in a local variable, a parameter and a global.
 */
#include <q9macro.h>

typedef int (*BINOP)(int a, int b);

int add(int a, int b) { return a + b; }
int sub(int a, int b) { return a - b; }
int mul(int a, int b) { return a * b; }

int apply(BINOP f, int x, int y)
{
    return f(x, y);
}

BINOP chosen;

int main()
{
    BINOP op;
    op = add;
    printf("%d\n", op(2, 3));
    op = mul;
    printf("%d\n", op(4, 5));
    printf("%d %d\n", apply(sub, 10, 4), apply(add, 1, 1));
    chosen = sub;
    /* chosen is sub here, so this prints 3 - 8 = -5. */
    printf("%d\n", chosen(3, 8));
    return 0;
}
