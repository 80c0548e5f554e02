/*
 * draw.c - drawing objects through host services.
 *
 * The user picks points until right-clicking (q9GetPoint returns 0). Each
 * pair of points becomes a line and each point gets a small circle; the
 * figure is grouped, framed by a dashed box round its envelope and labelled
 * with its length. Run without the CAD host, an answers script picks the
 * points, and q9run saves the drawing as a picture:
 *
 *     q9run -a draw.answers --svg draw.svg draw.q9p
 */
#include <q9macro.h>

#define MAX_POINTS 32
#define MARGIN 8.0

Q9POINT pts[MAX_POINTS];
Q9OBJ parts[2 * MAX_POINTS];

int main()
{
    Q9LINE line;
    Q9CRCL mark;
    Q9ATTR attr;
    Q9ATTR frame;
    Q9RECT box;
    Q9TEXT label;
    Q9OBJ figure;
    Q9OBJ sides[4];
    int n;
    int i;
    int count;
    double length;
    char message[80];
    attr.layer = q9GetCurrentLayer();
    attr.pen = q9GetCurrentPenNo();
    attr.ltype = q9GetCurrentLtype();
    attr.lwidth = 50;
    n = 0;
    while (n < MAX_POINTS) {
        if (!q9GetPoint("Next point (right-click ends)", &pts[n]))
            break;
        n++;
    }
    length = 0;
    count = 0;
    for (i = 1; i < n; i++) {
        line.p1 = pts[i - 1];
        line.p2 = pts[i];
        parts[count] = q9MakeLineObject(&line, &attr);
        count++;
        length = length + q9Gm2PointLength(&line.p1, &line.p2);
    }
    mark.r = 2.5;
    mark.sa = 0;
    mark.ea = 0;
    frame = attr;
    frame.pen = 6;
    frame.lwidth = 25;
    for (i = 0; i < n; i++) {
        mark.center = pts[i];
        parts[count] = q9MakeCrclObject(&mark, &frame);
        count++;
    }
    sprintf(message, "%d lines, %.2f long", n > 0 ? n - 1 : 0, length);
    if (count > 0) {
        figure = q9GroupObject(parts, count);
        q9DrawObject(figure);
        q9EnvelopeObject(figure, &box);
        box.min.x = box.min.x - MARGIN;
        box.min.y = box.min.y - MARGIN;
        box.max.x = box.max.x + MARGIN;
        box.max.y = box.max.y + MARGIN;
        frame.pen = 14;
        frame.ltype = LTYPE_DASHED;
        q9MakeBoxObjects(&box, &frame, sides);
        label.pos.x = box.min.x;
        label.pos.y = box.max.y + 3;
        label.height = 6;
        label.width = 3.5;
        label.angle = 0;
        label.style = 0;
        label.text = message;
        q9MakeTextObject(&label, &attr);
    }
    q9StatusText(message);
    printf("%s\n", message);
    return 0;
}
