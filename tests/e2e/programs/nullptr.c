/*
 * Writes through a null pointer after printing a line that marks the point reached.
 */
#include <q9macro.h>

int main()
{
    int *p;
    p = NULL;
    printf("before\n");
    *p = 1;
    return 0;
}
