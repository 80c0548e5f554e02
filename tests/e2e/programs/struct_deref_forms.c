/* Copies structures through pointer dereferences in arguments, assignments and returns, printing a
   number that tells which was copied: f gives 304 for g, 708 for h[0] and 901 for h[1]. */
extern int printf(char *fmt, ...);
struct In { int x; char c; };
struct S { int a; int b; struct In in; struct S *nx; };
struct S g;
struct S h[2];
struct S *gp;
int f(struct S x) { return x.a * 100 + x.b; }
int fin(struct In i) { return i.x * 10 + i.c; }
int fp(struct S *p) { return f(*p); }
struct S ret(struct S *p) { return *p; }
struct S retnx(struct S *p) { return *p->nx; }
int two(struct S x, struct S y) { return f(x) * 1000 + f(y); }
int main()
{
    struct S *q;
    struct S t;
    struct S *r;
    g.a = 3; g.b = 4; g.in.x = 5; g.in.c = 6;
    h[0].a = 7; h[0].b = 8; h[0].in.x = 1; h[0].in.c = 2;
    h[1].a = 9; h[1].b = 1;
    g.nx = &h[0];
    h[0].nx = &h[1];
    q = &g; gp = &g; r = &h[0];
    printf("arg local %d global %d param %d\n", f(*q), f(*gp), fp(q));
    printf("arg member %d %d %d\n", f(*q->nx), f(*g.nx), f(*h[0].nx));
    /* fin gives 56 for g.in twice, then 12 for h[0].in. */
    printf("arg nested %d %d %d\n", fin((*q).in), fin(q->in), fin(q->nx->in));
    /* 304 * 1000 + 708 = 304708, so swapped arguments would show. */
    printf("arg two %d\n", two(*q, *r));
    t = *q;
    printf("assign %d\n", f(t));
    t = *q->nx;
    printf("assign member %d\n", f(t));
    t = ret(q);
    printf("return %d\n", f(t));
    /* r is &h[0], so this copies h[1] and prints 901. */
    t = retnx(r);
    printf("return member %d\n", f(t));
    return 0;
}
