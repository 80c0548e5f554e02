/*
 * Fills and reads two-dimensional arrays of int and char, and prints their sizes.
 */
#include <q9macro.h>

int m[3][4];
char names[3][8];

int main()
{
    int i;
    int j;
    int sum;
    for (i = 0; i < 3; i++)
        for (j = 0; j < 4; j++)
            m[i][j] = i * 10 + j;
    sum = 0;
    for (i = 0; i < 3; i++)
        for (j = 0; j < 4; j++)
            sum = sum + m[i][j];
    /* The rows add up to 6, 46 and 86, so sum is 138; the elements are 23 and 10. */
    printf("%d %d %d\n", sum, m[2][3], m[1][0]);
    strcpy(names[0], "ann");
    strcpy(names[1], "bob");
    strcpy(names[2], "cy");
    for (i = 0; i < 3; i++)
        printf("%s:%d ", names[i], strlen(names[i]));
    printf("\n%d %d\n", sizeof(m), sizeof(names[1]));
    return 0;
}
