/*
 * Formats 300000 short strings into one buffer, measures each, counts its digits and prints both
 * totals.
 */
#include <q9macro.h>

char buf[64];

int main()
{
    int i;
    int k;
    int n;
    int total;
    int digits;
    total = 0;
    digits = 0;
    for (i = 0; i < 300000; i++) {
        /* The longest result, "item-299999:abc", takes 15 characters and a terminating zero. */
        sprintf(buf, "item-%d:%s", i, "abc");
        n = strlen(buf);
        total = total + n;
        for (k = 0; k < n; k++)
            if (isdigit(buf[k]))
                digits = digits + 1;
    }
    printf("%d %d\n", total, digits);
    return 0;
}
