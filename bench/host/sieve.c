/*
 * Counts the primes below 2000000 by crossing out multiples, in three full rounds that each clear
 * the flags first, and prints the last round's count.
 */
#include <q9macro.h>

#define N 2000000

char composite[N];

int main()
{
    int round;
    int i;
    int j;
    int count;
    for (round = 0; round < 3; round++) {
        for (i = 0; i < N; i++)
            composite[i] = 0;
        count = 0;
        for (i = 2; i < N; i++) {
            if (!composite[i]) {
                count = count + 1;
                for (j = i + i; j < N; j = j + i)
                    composite[j] = 1;
            }
        }
    }
    printf("%d\n", count);
    return 0;
}
