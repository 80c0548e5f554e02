/* The macro the DAP client test debugs (line numbers are used by test.js). */
#include <q9macro.h>

struct pt { int x; int y; };

int total;

struct pt mk(int a, int b)
{
    struct pt p;
    p.x = a;
    p.y = b;
    return p;
}

int fact(int n)
{
    if (n <= 1)
        return 1;
    return n * fact(n - 1);
}

int main()
{
    struct pt pts[3];
    int i;
    char c;
    for (i = 0; i < 3; i++)
        pts[i] = mk(i, i * 10);
    c = 'Q';
    total = fact(5) + pts[2].y;
    printf("total %d\n", total);
    return 0;
}
