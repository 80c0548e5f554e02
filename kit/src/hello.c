/*
 * hello.c - strings and printf.
 *
 * A macro is C without initialisers and without declarations inside inner
 * blocks: every variable is declared at the top of its function, and
 * globals start at zero.
 */
#include <q9macro.h>

char greeting[32];

int count_vowels(char *s)
{
    int n;
    n = 0;
    while (*s) {
        if (strchr("aeiou", tolower(*s)) != NULL)
            n = n + 1;
        s++;
    }
    return n;
}

int main()
{
    int i;
    double ratio;
    strcpy(greeting, "Hello");
    strcat(greeting, ", macro world");
    printf("%s!\n", greeting);
    printf("%d characters, %d vowels\n", strlen(greeting), count_vowels(greeting));
    for (i = 1; i <= 3; i++) {
        ratio = i / 3.0;
        printf("%d/3 = %-8.4f|%5.1f%%|%e\n", i, ratio, ratio * 100, ratio);
    }
    printf("[%6s] [%-6s] [%.3s] [%c] [%x] [%05d]\n", "ab", "ab", "abcdef", 'q', 255, 42);
    return 0;
}
