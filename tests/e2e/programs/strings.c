/*
 * Runs the string, character and conversion functions on small buffers and prints the results.
 */
#include <q9macro.h>

char buf[64];
char word[16];

int main()
{
    char *p;
    int i;
    double d;
    strcpy(buf, "Hello");
    strcat(buf, ", world");
    printf("%s %d\n", buf, strlen(buf));
    /* Only the sign of strcmp's result is defined, so unequal strings are compared with zero. */
    printf("%d %d %d\n", strcmp("abc", "abd") < 0, strcmp("b", "a") > 0, strcmp("x", "x"));
    p = strchr(buf, 'w');
    printf("%s %d\n", p, p - buf);
    p = strstr(buf, "lo");
    printf("%s\n", p);
    for (i = 0; buf[i]; i++)
        buf[i] = toupper(buf[i]);
    printf("%s\n", buf);
    sprintf(word, "%d-%s", 42, "x");
    printf("%s %d\n", word, atoi("123abc") + 1);
    d = atof("2.5e1");
    printf("%g\n", d);
    sscanf("7 8.5 zz", "%d %lf %s", &i, &d, word);
    printf("%d %g %s\n", i, d, word);
    strncpy(word, "abcdef", 3);
    /* strncpy adds no terminator when the source is longer than the count, so it is written here. */
    word[3] = 0;
    printf("%s %d\n", word, strncmp("abcx", "abcy", 3));
    /* The prefix "aabb" gives 4, and "he" before the first l gives 2. */
    printf("%d %d\n", strspn("aabbc", "ab"), strcspn("hello", "l"));
    p = strbrk("find: this", ":;");
    printf("%s\n", p);
    memset(word, 'q', 4);
    word[4] = 0;
    printf("%s\n", word);
    return 0;
}
