/*
 * Exercises pointer arithmetic, indexing and walking a string.
 */
#include <q9macro.h>

int arr[5];
char text[16];

int main()
{
    int *p;
    int *q;
    char *s;
    int i;
    p = arr;
    for (i = 0; i < 5; i++)
        arr[i] = i * 10;
    *(p + 2) = 7;
    p[3] = 9;
    printf("%d %d %d\n", arr[2], p[3], *p);
    q = p + 4;
    /* The difference counts elements, not bytes, so it is 4. */
    printf("%d %d\n", *q, q - p);
    q = q - 1;
    printf("%d\n", *q);
    p++;
    printf("%d\n", *p);
    strcpy(text, "hello");
    s = text;
    i = 0;
    while (*s) {
        i = i + *s;
        s++;
    }
    /* The codes of "hello" add up to 532, and s has moved 5 characters. */
    printf("%d %d\n", i, s - text);
    p = &arr[1];
    *p = 100;
    printf("%d\n", arr[1]);
    return 0;
}
