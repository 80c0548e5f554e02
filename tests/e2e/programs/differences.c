/*
 * Prints how often operands are evaluated, what ++ and -- yield, and the size of a structure.
 */
#include <q9macro.h>

/* Where the macro language means something else than C. */

struct s {
    char c;
    int i;
};

/* f counts its calls here, so the count shows which operands ran. In C the three counts would be
   1, 1 and 2. */
int calls;

int f(int v)
{
    calls = calls + 1;
    return v;
}

int main()
{
    int i;
    int j;
    int r;
    calls = 0;
    if (f(0) && f(1))
        printf("yes\n");
    else
        printf("no\n");
    printf("&& evaluated %d\n", calls);
    calls = 0;
    r = f(1) || f(0);
    printf("|| %d evaluated %d\n", r, calls);
    calls = 0;
    r = f(1) ? f(10) : f(20);
    printf("?: %d evaluated %d\n", r, calls);
    i = 5;
    j = i++;
    printf("i++ %d %d\n", i, j);
    j = i--;
    printf("i-- %d %d\n", i, j);
    j = ++i;
    printf("++i %d %d\n", i, j);
    printf("sizeof %d\n", sizeof(struct s));
    return 0;
}
