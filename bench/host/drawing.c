/* 100,000 drawing objects: lines, circles, arcs, polylines and texts on a
   grid of the A3 paper, in all 16 pens and 5 line types. */
#include <q9macro.h>

#define OBJECTS 100000

int main()
{
    Q9LINE line;
    Q9CRCL circle;
    Q9POINT pts[4];
    Q9TEXT text;
    Q9ATTR attr;
    Q9OBJ last;
    int i;
    double x;
    double y;
    /* Fields set before the loop hold for all the objects; the loop rewrites only what varies, so
       one set of structs serves every call. */
    attr.layer = 0;
    attr.lwidth = 0;
    text.height = 2;
    text.width = 1.2;
    text.angle = 0;
    text.style = 0;
    text.text = "Q9";
    circle.r = 1.5;
    for (i = 0; i < OBJECTS; i++) {
        x = 5 + (i % 400);
        /* 400 objects fill a row, one unit apart, so 100,000 take 250 rows and y stays within 5 to
           254, short of the wrap at 280. For i = 1203, x = 8, y = 8, pen 4, ltype 3, a polyline. */
        y = 5 + (i / 400) % 280;
        attr.pen = 1 + i % 15;
        attr.ltype = i % 5;
        if (i % 5 == 0) {
            line.p1.x = x;
            line.p1.y = y;
            line.p2.x = x + 3;
            line.p2.y = y + 2;
            last = q9MakeLineObject(&line, &attr);
        } else if (i % 5 == 1) {
            circle.center.x = x;
            circle.center.y = y;
            /* Reset each time, since the arc branch leaves 30 and 240 in the same struct. */
            circle.sa = 0;
            circle.ea = 0;
            last = q9MakeCrclObject(&circle, &attr);
        } else if (i % 5 == 2) {
            circle.center.x = x;
            circle.center.y = y;
            circle.sa = 30;
            circle.ea = 240;
            last = q9MakeCrclObject(&circle, &attr);
        } else if (i % 5 == 3) {
            pts[0].x = x;
            pts[0].y = y;
            pts[1].x = x + 1;
            pts[1].y = y + 2;
            pts[2].x = x + 2;
            pts[2].y = y;
            pts[3].x = x + 3;
            pts[3].y = y + 2;
            last = q9MakePllnObject(pts, 4, &attr);
        } else {
            text.pos.x = x;
            text.pos.y = y;
            last = q9MakeTextObject(&text, &attr);
        }
    }
    /* Shows what the final creation call returned, the text at i = 99999, not the loop counter. */
    printf("%d objects\n", last);
    return 0;
}
