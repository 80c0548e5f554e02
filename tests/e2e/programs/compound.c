/*
 * Applies compound assignments to one running value, so a wrong step spoils the later ones: 10,
 * 13, 12, 24, 4, 1, 16, 8, 8, 11, 14.
 */
#include <q9macro.h>

int main()
{
    int a;
    double d;
    a = 10;
    a += 3;
    printf("%d\n", a);
    a -= 1;
    printf("%d\n", a);
    a *= 2;
    printf("%d\n", a);
    a /= 5;
    printf("%d\n", a);
    a %= 3;
    printf("%d\n", a);
    a <<= 4;
    printf("%d\n", a);
    a >>= 1;
    printf("%d\n", a);
    a &= 12;
    printf("%d\n", a);
    a |= 3;
    printf("%d\n", a);
    a ^= 5;
    printf("%d\n", a);
    d = 2.5;
    d *= 4;
    d -= 0.5;
    printf("%g\n", d);
    return 0;
}
