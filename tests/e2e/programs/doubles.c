/*
 * Prints double arithmetic, math functions and truncating casts.
 */
#include <q9macro.h>

int main()
{
    double x;
    double y;
    int i;
    x = 1.5;
    y = x * 2;
    printf("%f %g %e\n", y, x / 3, x - 10);
    /* Both operands are int, so 7 / 2 is 3 before it becomes a double; 7 / 2.0 below is 3.5. */
    x = 7 / 2;
    printf("%g\n", x);
    x = 7 / 2.0;
    printf("%g\n", x);
    i = (int)3.99;
    printf("%d\n", i);
    i = (int)-3.99;
    printf("%d\n", i);
    printf("%.3f %.3f %.3f\n", sqrt(2.0), pow(2.0, 10.0), fabs(-2.5));
    printf("%.4f %.4f %.4f\n", sin(1.0), cos(0.5), atan2(1.0, 1.0));
    printf("%g %g %g\n", floor(-2.5), ceil(-2.5), fmod(7.5, 2.0));
    printf("%d %d\n", x > 3, x < 3.4);
    x = 0.1;
    y = 0;
    for (i = 0; i < 10; i++)
        y = y + x;
    /* Seventeen digits make the rounding error of adding 0.1 ten times visible. */
    printf("%.17g\n", y);
    return 0;
}
