/* A dialog bar with one button over a drawing of OBJECTS objects (set with
   -DOBJECTS=n; lines, circles, arcs, polylines and texts on a grid of the A3
   paper, in all 16 pens and 5 line types, as bench/host/drawing.c makes
   them). Every click of the button adds one line to the drawing. */
#include <q9macro.h>

#ifndef OBJECTS
#define OBJECTS 0
#endif

int added;

int on_initdlg(HWND hwnd)
{
    q9CreateItem(hwnd, ITEM_STATIC   , 0          ,   16, "Objects", 0);
    q9CreateItem(hwnd, ITEM_BUTTON   , IDC_BUTTON1,   80, "One more", 70);
    return 0;
}

int on_command(HWND hwnd, int id, int code)
{
    Q9LINE line;
    Q9ATTR attr;
    if (id != IDC_BUTTON1 || code != Q9_CLICKED)
        return q9DispatchProc(hwnd, id, code);
    attr.layer = 0;
    attr.pen = 1 + added % 15;
    attr.ltype = 0;
    attr.lwidth = 0;
    line.p1.x = 20 + added % 380;
    line.p1.y = 20 + (added / 380) % 260;
    line.p2.x = line.p1.x + 5;
    line.p2.y = line.p1.y + 5;
    q9MakeLineObject(&line, &attr);
    added++;
    return 1;
}

int draw(int objects)
{
    Q9LINE line;
    Q9CRCL circle;
    Q9POINT pts[4];
    Q9TEXT text;
    Q9ATTR attr;
    int i;
    double x;
    double y;
    attr.layer = 0;
    attr.lwidth = 0;
    text.height = 2;
    text.width = 1.2;
    text.angle = 0;
    text.style = 0;
    text.text = "Q9";
    circle.r = 1.5;
    for (i = 0; i < objects; i++) {
        x = 5 + (i % 400);
        y = 5 + (i / 400) % 280;
        attr.pen = 1 + i % 15;
        attr.ltype = i % 5;
        if (i % 5 == 0) {
            line.p1.x = x;
            line.p1.y = y;
            line.p2.x = x + 3;
            line.p2.y = y + 2;
            q9MakeLineObject(&line, &attr);
        } else if (i % 5 == 1) {
            circle.center.x = x;
            circle.center.y = y;
            circle.sa = 0;
            circle.ea = 0;
            q9MakeCrclObject(&circle, &attr);
        } else if (i % 5 == 2) {
            circle.center.x = x;
            circle.center.y = y;
            circle.sa = 30;
            circle.ea = 240;
            q9MakeCrclObject(&circle, &attr);
        } else if (i % 5 == 3) {
            pts[0].x = x;
            pts[0].y = y;
            pts[1].x = x + 1;
            pts[1].y = y + 2;
            pts[2].x = x + 2;
            pts[2].y = y;
            pts[3].x = x + 3;
            pts[3].y = y + 2;
            q9MakePllnObject(pts, 4, &attr);
        } else {
            text.pos.x = x;
            text.pos.y = y;
            q9MakeTextObject(&text, &attr);
        }
    }
    return i;
}

int main()
{
    HWND hwnd;
    draw(OBJECTS);
    hwnd = q9GetWindow();
    on_initdlg(hwnd);
    q9SetProc(0, on_command);
    return 0;
}
