/*
 * Prints the int operators on 17 and 5, negative operands included, then overflow. Main returns 3,
 * a nonzero exit status.
 */
#include <q9macro.h>

int main()
{
    int a;
    int b;
    a = 17;
    b = 5;
    printf("%d %d %d %d %d\n", a + b, a - b, a * b, a / b, a % b);
    printf("%d %d %d %d\n", -a / b, -a % b, a / -b, a % -b);
    printf("%d %d %d %d %d\n", a & b, a | b, a ^ b, ~a, !a);
    printf("%d %d %d\n", a << 3, -a >> 2, a >> 1);
    printf("%d %d %d %d %d %d\n", a < b, a > b, a <= 17, a >= 18, a == 17, a != 17);
    printf("%d %d\n", +a, -(-a));
    a = 2147483647;
    a = a + 1;
    printf("%d\n", a);
    a = 65536;
    /* 65536 * 65536 is 2^32, whose low 32 bits are zero. */
    printf("%d\n", a * a);
    return 3;
}
