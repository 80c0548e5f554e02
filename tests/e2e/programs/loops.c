/*
 * Runs each loop form with its exits, then goto, and prints counters that show where each stopped.
 */
#include <q9macro.h>

int main()
{
    int i;
    int j;
    int n;
    n = 0;
    for (i = 0; i < 10; i++) {
        if (i == 3)
            continue;
        if (i == 7)
            break;
        n = n + i;
    }
    /* 3 is skipped and 7 ends the loop: 0 + 1 + 2 + 4 + 5 + 6 = 18. */
    printf("for %d %d\n", n, i);
    i = 0;
    n = 0;
    while (1) {
        i = i + 1;
        if (i % 2)
            continue;
        if (i > 10)
            break;
        n = n + i;
    }
    /* Only even values are added: 2 + 4 + 6 + 8 + 10 = 30, and i leaves at 12. */
    printf("while %d %d\n", n, i);
    i = 0;
    do {
        i = i + 2;
    } while (i < 7);
    printf("do %d\n", i);
    n = 0;
    for (i = 0; i < 4; i++)
        for (j = 0; j < 4; j++) {
            if (j > i)
                break;
            n = n + 1;
        }
    /* The inner break ends only the inner loop, giving 1 + 2 + 3 + 4 = 10. */
    printf("nested %d\n", n);
    i = 0;
    for (;;) {
        i = i + 1;
        if (i == 5)
            break;
    }
    printf("forever %d\n", i);
    i = 0;
again:
    i = i + 1;
    if (i < 4)
        goto again;
    goto done;
    printf("skipped\n");
done:
    printf("goto %d\n", i);
    return 0;
}
