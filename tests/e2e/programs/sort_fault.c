/*
 * Sorting six distinct values takes at least five comparisons, so the fifth, which reads through
 * null, is reached.
 */
#include <q9macro.h>

int values[6];
int calls;

int faulty(int *a, int *b)
{
    int *p;
    p = 0;
    calls++;
    if (calls == 5)
        return *p;
    return *a - *b;
}

int main()
{
    int i;
    for (i = 0; i < 6; i++)
        values[i] = 6 - i;
    qsort(values, 6, sizeof(int), faulty);
    printf("not reached\n");
    return 0;
}
