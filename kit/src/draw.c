/*
 * draw.c - drawing objects through host services.
 *
 * The user picks points until right-clicking (q9GetPoint returns 0); each
 * pair of points becomes a line object on the current layer. Run without
 * the CAD host, an answers script picks the points:
 *
 *     q9run -a draw.answers draw.q9p
 */
#include <q9macro.h>

#define MAX_POINTS 32

Q9POINT pts[MAX_POINTS];

int main()
{
    Q9LINE line;
    Q9ATTR attr;
    Q9OBJ obj;
    int n;
    int i;
    double length;
    char message[80];
    attr.layer = q9GetCurrentLayer();
    attr.pen = q9GetCurrentPenNo();
    attr.ltype = q9GetCurrentLtype();
    attr.lwidth = 0;
    n = 0;
    while (n < MAX_POINTS) {
        if (!q9GetPoint("Next point (right-click ends)", &pts[n]))
            break;
        n++;
    }
    length = 0;
    for (i = 1; i < n; i++) {
        line.p1 = pts[i - 1];
        line.p2 = pts[i];
        obj = q9MakeLineObject(&line, &attr);
        q9DrawObject(obj);
        length = length + q9Gm2PointLength(&line.p1, &line.p2);
    }
    sprintf(message, "%d lines, %.2f long", n > 0 ? n - 1 : 0, length);
    q9StatusText(message);
    printf("%s\n", message);
    return 0;
}
