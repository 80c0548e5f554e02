#include <q9macro.h>

int values[9];
int table[5];
int calls;

int ascending(int *a, int *b)
{
    return *a - *b;
}

/* The largest digit of n, found by sorting its digits with a qsort of its own. */
int largest_digit(int n)
{
    int digits[4];
    int i;
    for (i = 0; i < 4; i++) {
        digits[i] = n % 10;
        n = n / 10;
    }
    qsort(digits, 4, sizeof(int), ascending);
    return digits[3];
}

/* By largest digit, then by value; a digit found in the table sorts first. */
int by_digit(int *a, int *b)
{
    int da;
    int db;
    int ka;
    int kb;
    int *found;
    calls++;
    da = largest_digit(*a);
    db = largest_digit(*b);
    ka = 1;
    found = bsearch(&da, table, 5, sizeof(int), ascending);
    if (found)
        ka = 0;
    kb = 1;
    found = bsearch(&db, table, 5, sizeof(int), ascending);
    if (found)
        kb = 0;
    if (ka != kb)
        return ka - kb;
    if (da != db)
        return da - db;
    return *a - *b;
}

int main()
{
    int i;
    for (i = 0; i < 5; i++)
        table[i] = 2 * i + 1;
    for (i = 0; i < 9; i++)
        values[i] = (i * 7919 + 13) % 10000;
    qsort(values, 9, sizeof(int), by_digit);
    for (i = 0; i < 9; i++)
        printf("%d ", values[i]);
    printf("\n%d\n", calls > 0);
    return 0;
}
