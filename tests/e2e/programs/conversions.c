/*
 * Converts between char, int and double by assignment, cast, argument and return value.
 */
#include <q9macro.h>

double half(int n)
{
    return n / 2.0;
}

int trunc3(double d)
{
    return (int)(d * 3);
}

char low(int n)
{
    return (char)n;
}

int main()
{
    char c;
    int i;
    double d;
    c = 200;
    i = c;
    d = c;
    printf("%d %d %g\n", c, i, d);
    i = 'x';
    d = i / 4;
    printf("%g %g\n", d, i / 4.0);
    /* half(7) is 3.5, trunc3(1.9) cuts 5.7 to 5, and low(321) keeps 321 - 256 = 65. */
    printf("%g %d %d\n", half(7), trunc3(1.9), low(321));
    d = -7.5;
    i = (int)d;
    c = (char)d;
    printf("%d %d\n", i, c);
    printf("%d %g\n", (int)2.75 + 1, (double)3 / 2);
    printf("%d\n", (char)511);
    return 0;
}
