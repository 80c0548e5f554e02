/*
 * Fills an array of 200000 integers from a fixed seed, sorts it with the library qsort, then
 * prints both ends and a checksum of every 1000th element.
 */
#include <q9macro.h>

#define N 200000

int values[N];

int compare(int *a, int *b)
{
    /* The stored values lie in 0 to 999999, so this difference cannot overflow. */
    return *a - *b;
}

int main()
{
    int i;
    int seed;
    int check;
    seed = 12345;
    for (i = 0; i < N; i++) {
        seed = (seed * 1103515245 + 12345) & 2147483647;
        values[i] = seed % 1000000;
    }
    qsort(values, N, sizeof(int), compare);
    check = 0;
    for (i = 0; i < N; i = i + 1000)
        check = (check * 31 + values[i]) % 1000003;
    printf("%d %d %d\n", values[0], values[N - 1], check);
    return 0;
}
