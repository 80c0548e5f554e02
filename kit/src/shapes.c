/*
 * shapes.c - structures passed and returned by value.
 *
 * A structure argument is copied: the callee works on its own copy. A
 * function may return a structure, and structures can be assigned. An
 * argument that is a structure must be a variable or member: store a
 * returned structure first, then pass it.
 */
#include <q9macro.h>

struct vec {
    double x;
    double y;
};

struct rect {
    struct vec min;
    struct vec max;
};

struct vec vec(double x, double y)
{
    struct vec v;
    v.x = x;
    v.y = y;
    return v;
}

struct vec add(struct vec a, struct vec b)
{
    a.x = a.x + b.x;
    a.y = a.y + b.y;
    return a;
}

struct rect moved(struct rect r, struct vec by)
{
    r.min = add(r.min, by);
    r.max = add(r.max, by);
    return r;
}

double area(struct rect r)
{
    return (r.max.x - r.min.x) * (r.max.y - r.min.y);
}

void show(char *name, struct rect r)
{
    printf("%s: (%g, %g) - (%g, %g), area %g\n", name, r.min.x, r.min.y, r.max.x, r.max.y, area(r));
}

int main()
{
    struct rect r;
    struct rect s;
    struct vec by;
    r.min = vec(0, 0);
    r.max = vec(4, 3);
    by = vec(10, -1);
    s = moved(r, by);
    show("r", r);
    show("s", s);
    printf("sizeof(struct rect) = %d\n", sizeof(struct rect));
    return 0;
}
