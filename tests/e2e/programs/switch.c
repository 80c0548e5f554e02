/*
 * Exercises switch with returns, fall-through, nesting, a char selector and no matching case.
 */
#include <q9macro.h>

char *name(int n)
{
    switch (n) {
    case 1:
        return "one";
    case 2:
        return "two";
    case 10:
        return "ten";
    default:
        return "many";
    }
    return "none";
}

int main()
{
    int i;
    int total;
    char c;
    for (i = 0; i < 4; i++)
        printf("%s ", name(i));
    printf("%s\n", name(10));
    total = 0;
    for (i = 0; i < 6; i++) {
        switch (i % 3) {
        case 0:
            /* There is no break, so case 0 goes on into case 1 and adds 11. Over six rounds the
               total is 2 * (11 + 10 + 100) = 242. */
            total = total + 1;
        case 1:
            total = total + 10;
            break;
        default:
            total = total + 100;
        }
    }
    printf("%d\n", total);
    c = 'b';
    switch (c) {
    case 'a':
        printf("a\n");
        break;
    case 'b':
        /* i is 6 after the loop. The inner break leaves only this switch, so the outer case needs
           its own. */
        switch (i) {
        case 6:
            printf("b6\n");
            break;
        }
        break;
    }
    switch (i) {
    case 1:
        printf("no\n");
    }
    return 0;
}
