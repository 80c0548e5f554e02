#include <q9macro.h>

/* Each function's records are given back when it ends: what the next one
   uses again (pointer types, constants, variables) is built afresh, and what
   a body declares for later (a function) stays. */

struct pair {
    int a;
    int b;
};

int table[4];

int first(int n)
{
    int later(int x);
    int *p;
    struct pair q;
    p = &table[1];
    *p = n + 7;
    q.a = *p;
    q.b = later(q.a);
    return q.a + q.b;
}

int second(int n)
{
    int *p;
    struct pair q;
    struct local { char tag; int value; } l;
    p = &table[2];
    *p = n + 7;
    q.a = *p;
    l.tag = 'x';
    l.value = later(q.a);
    q.b = l.value;
    return q.a + q.b + l.tag;
}

int later(int x)
{
    return x * 3;
}

int third(int n)
{
    double d;
    int *p;
    d = n * 0.5;
    p = &table[3];
    *p = later(n) + 7;
    return *p + (int)d;
}

int main()
{
    printf("%d %d %d\n", first(1), second(2), third(4));
    printf("%d %d %d %d\n", table[0], table[1], table[2], table[3]);
    return 0;
}
