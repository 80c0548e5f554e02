/*
 * Passes, returns and assigns structures by value, with structures nested inside them, and changes
 * one through a pointer.
 */
#include <q9macro.h>

struct point {
    int x;
    int y;
};

struct box {
    struct point lo;
    struct point hi;
    char tag;
    double weight;
};

struct point make_point(int x, int y)
{
    struct point p;
    p.x = x;
    p.y = y;
    return p;
}

int area(struct box b)
{
    /* b is the function's own copy, so the caller's tag stays 'a'. */
    b.tag = 'z';
    return (b.hi.x - b.lo.x) * (b.hi.y - b.lo.y);
}

struct box grow(struct box b, int by)
{
    b.hi.x = b.hi.x + by;
    b.hi.y = b.hi.y + by;
    b.weight = b.weight * 2;
    return b;
}

struct point pts[3];

int main()
{
    struct box b;
    struct box c;
    struct point *pp;
    int i;
    b.lo = make_point(1, 2);
    b.hi = make_point(4, 6);
    b.tag = 'a';
    b.weight = 1.25;
    printf("%d %c\n", area(b), b.tag);
    c = grow(b, 2);
    /* hi grows from (4, 6) to (6, 8) and weight doubles to 2.5, so the area is 5 * 6 = 30. */
    printf("%d %d %g %d\n", c.hi.x, c.hi.y, c.weight, area(c));
    /* grow changed only its copy, so b still gives 4 and 12. */
    printf("%d %d\n", b.hi.x, area(b));
    for (i = 0; i < 3; i++)
        pts[i] = make_point(i, i * i);
    pp = &pts[2];
    printf("%d %d\n", pp->x, pp->y);
    pp->y = 40;
    printf("%d\n", pts[2].y);
    return 0;
}
