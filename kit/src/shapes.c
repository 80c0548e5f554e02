/*
 * shapes.c - structures passed and returned by value.
 *
 * A structure argument is copied: the callee works on its own copy. A
 * function may return a structure, and structures can be assigned. An
 * argument that is a structure must be a variable or member: store a
 * returned structure first, then pass it.
 *
 * The host's drawing records are structures too: the second half builds
 * circles, arcs, ellipses, a star, a wave and a label with functions that
 * return them, and draws the two rectangles as boxes. Run without the CAD
 * host, q9run saves the drawing as a picture:
 *
 *     q9run --svg shapes.svg shapes.q9p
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

Q9ATTR pen(int no, int ltype, int width)
{
    Q9ATTR a;
    a.layer = q9GetCurrentLayer();
    a.pen = no;
    a.ltype = ltype;
    a.lwidth = width;
    return a;
}

/* A circle, or an arc from sa to ea counter-clockwise. */
Q9CRCL circle(double x, double y, double r, double sa, double ea)
{
    Q9CRCL c;
    c.center.x = x;
    c.center.y = y;
    c.r = r;
    c.sa = sa;
    c.ea = ea;
    return c;
}

Q9ELIP ellipse(double x, double y, double rx, double ry, double tilt, double sa, double ea)
{
    Q9ELIP e;
    e.center.x = x;
    e.center.y = y;
    e.rx = rx;
    e.ry = ry;
    e.tilt = tilt;
    e.sa = sa;
    e.ea = ea;
    return e;
}

/* The rectangle, ten times as large, moved to (x, y) on the paper. */
int box(struct rect r, double x, double y, Q9ATTR *attr)
{
    Q9RECT b;
    Q9OBJ sides[4];
    b.min.x = x + 10 * r.min.x;
    b.min.y = y + 10 * r.min.y;
    b.max.x = x + 10 * r.max.x;
    b.max.y = y + 10 * r.max.y;
    return q9MakeBoxObjects(&b, attr, sides);
}

int draw(struct rect r, struct rect s)
{
    Q9ATTR a;
    Q9CRCL c;
    Q9ELIP e;
    Q9POINT p[11];
    Q9TEXT t;
    int n;
    int i;
    double angle;
    n = 0;
    a = pen(2, LTYPE_SOLID, 35);
    n = n + box(r, 20, 200, &a);
    a = pen(6, LTYPE_DASHED, 35);
    n = n + box(s, 20, 200, &a);
    a = pen(3, LTYPE_SOLID, 50);
    c = circle(50, 120, 25, 0, 0);
    n = n + (q9MakeCrclObject(&c, &a) != 0);
    c = circle(120, 120, 25, 30, 300);
    n = n + (q9MakeCrclObject(&c, &a) != 0);
    a = pen(14, LTYPE_DASH_DOT, 35);
    e = ellipse(200, 120, 35, 18, 30, 0, 0);
    n = n + (q9MakeElipObject(&e, &a) != 0);
    e = ellipse(290, 120, 35, 18, 0, 0, 180);
    n = n + (q9MakeElipObject(&e, &a) != 0);
    /* a five-pointed star: every second point of ten round the centre */
    for (i = 0; i < 10; i++) {
        angle = 3.14159265358979 * (0.5 + i / 5.0);
        p[i].x = 370 + (i % 2 ? 12 : 30) * cos(angle);
        p[i].y = 120 + (i % 2 ? 12 : 30) * sin(angle);
    }
    a = pen(5, LTYPE_SOLID, 35);
    n = n + (q9MakePlgnObject(p, 10, &a) != 0);
    /* a wave of three cubic pieces */
    for (i = 0; i < 10; i++) {
        p[i].x = 30 + 40 * i;
        p[i].y = 50 + (i % 3 == 0 ? 0 : (i / 3) % 2 ? -25 : 25);
    }
    a = pen(6, LTYPE_SOLID, 50);
    n = n + (q9MakeBezrObject(p, 10, &a) != 0);
    a = pen(13, LTYPE_DOTTED, 35);
    n = n + (q9MakePllnObject(p, 10, &a) != 0);
    t.pos.x = 200;
    t.pos.y = 230;
    t.height = 10;
    t.width = 6;
    t.angle = 0;
    t.style = 0;
    t.text = "Q9 shapes";
    a = pen(2, LTYPE_SOLID, 0);
    n = n + (q9MakeTextObject(&t, &a) != 0);
    return n;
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
    printf("%d objects drawn\n", draw(r, s));
    return 0;
}
