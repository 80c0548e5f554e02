/*
 * Prints char values that leave the 8-bit range, such as 127 + 1 and 300, whose low byte is 44.
 */
#include <q9macro.h>

char c;
char d;

int main()
{
    int i;
    c = 'A';
    c = c + 1;
    printf("%c %d\n", c, c);
    c = 127;
    c = c + 1;
    printf("%d\n", c);
    i = 300;
    d = i;
    printf("%d\n", d);
    c = -5;
    i = c;
    printf("%d %d\n", i, c * 3);
    d = 'z' - 'a';
    printf("%d %c\n", d, 'a' + d);
    return 0;
}
