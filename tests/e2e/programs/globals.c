/*
 * Shows globals starting at zero and keeping changes between calls; main returns 3 + 4 = 7.
 */
#include <q9macro.h>

int counter;
double total;
char flag;
int table[4];

void bump(int by)
{
    counter = counter + by;
    total = total + by / 2.0;
}

int main()
{
    printf("%d %g %d %d\n", counter, total, flag, table[3]);
    bump(3);
    bump(4);
    printf("%d %g\n", counter, total);
    return counter;
}
