/*
 * Prints fib(34) through plain double recursion, which makes it call-heavy.
 */
#include <q9macro.h>

int fib(int n)
{
    if (n < 2)
        return n;
    return fib(n - 1) + fib(n - 2);
}

int main()
{
    printf("%d\n", fib(34));
    return 0;
}
