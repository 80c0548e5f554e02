/*
 * Exercises mutual, nested and double-valued recursion.
 */
#include <q9macro.h>

/* is_even calls is_odd before its definition, so it needs this declaration. */
int is_odd(int n);

int is_even(int n)
{
    if (n == 0)
        return 1;
    return is_odd(n - 1);
}

int is_odd(int n)
{
    if (n == 0)
        return 0;
    return is_even(n - 1);
}

int fact(int n)
{
    if (n <= 1)
        return 1;
    return n * fact(n - 1);
}

int ack(int m, int n)
{
    if (m == 0)
        return n + 1;
    if (n == 0)
        return ack(m - 1, 1);
    return ack(m - 1, ack(m, n - 1));
}

/* n must not be negative, or the recursion never reaches zero. */
double power(double x, int n)
{
    if (n == 0)
        return 1.0;
    return x * power(x, n - 1);
}

int main()
{
    printf("%d %d %d\n", fact(10), is_even(10), is_odd(7));
    /* ack(2, n) is 2n + 3, so this prints 9. */
    printf("%d\n", ack(2, 3));
    printf("%g\n", power(1.5, 4));
    return 0;
}
