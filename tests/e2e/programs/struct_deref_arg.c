/* Passes a structure by value through four dereference forms of local and global pointers; each
   prints 304. */
extern int printf(char *fmt, ...);
struct S { int a; int b; };
struct S g;
struct S *gp;
int f(struct S x) { return x.a * 100 + x.b; }
int main()
{
    struct S *q;
    g.a = 3; g.b = 4;
    q = &g; gp = &g;
    printf("%d\n", f(*q));
    printf("%d\n", f(*gp));
    printf("%d %d\n", f(q[0]), f(*(q + 0)));
    return 0;
}
