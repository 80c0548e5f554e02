/*
 * Divides by zero between two prints, which show how far execution gets.
 */
#include <q9macro.h>

int main()
{
    int a;
    int b;
    a = 1;
    b = 0;
    printf("before\n");
    a = a / b;
    printf("after\n");
    return 0;
}
