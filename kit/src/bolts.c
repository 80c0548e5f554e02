/*
 * bolts.c - a dialog bar that drives the drawing.
 *
 * The bar asks for the number of bolts and the radius of the circle they
 * stand on. OK asks for the centre and draws the bolt circle: a dash-dot
 * pitch circle, and on it one hole with a centre cross per bolt, evenly
 * spaced, all in one group. main only builds the bar and hands on_command
 * to the host, which calls it for every event of the bar until the user
 * closes it. Run without the CAD host, an answers script plays the user:
 *
 *     q9run -a bolts.answers --svg bolts.svg bolts.q9p
 */
#include <q9macro.h>

#define MAX_BOLTS 64
#define HOLE 4.0
#define PI 3.14159265358979

Q9OBJ parts[3 * MAX_BOLTS + 1];

int on_initdlg(HWND hwnd)
{
    q9CreateItem(hwnd, ITEM_STATIC   , 0         ,   16, "Bolts", 0);
    q9CreateItem(hwnd, ITEM_EDIT     , IDC_EDIT1 ,   44, "6", 30);
    q9CreateItem(hwnd, ITEM_STATIC   , 0         ,   80, "Radius", 0);
    q9CreateItem(hwnd, ITEM_EDIT     , IDC_EDIT2 ,  110, "40", 40);
    q9CreateItem(hwnd, ITEM_BUTTON   , IDC_BUTTON1,  156, "OK", 40);
    return 0;
}

/* A centre cross through p, drawn with attr. */
int cross(int n, Q9POINT *p, Q9ATTR *attr)
{
    Q9LINE line;
    line.p1.x = p->x - 1.5 * HOLE;
    line.p1.y = p->y;
    line.p2.x = p->x + 1.5 * HOLE;
    line.p2.y = p->y;
    parts[n] = q9MakeLineObject(&line, attr);
    line.p1.x = p->x;
    line.p1.y = p->y - 1.5 * HOLE;
    line.p2.x = p->x;
    line.p2.y = p->y + 1.5 * HOLE;
    parts[n + 1] = q9MakeLineObject(&line, attr);
    return n + 2;
}

Q9OBJ draw_bolts(Q9POINT *center, int count, double radius)
{
    Q9CRCL circle;
    Q9ATTR pitch;
    Q9ATTR solid;
    int i;
    int n;
    double a;
    pitch.layer = q9GetCurrentLayer();
    pitch.pen = 6;
    pitch.ltype = LTYPE_DASH_DOT;
    pitch.lwidth = 18;
    solid = pitch;
    solid.pen = q9GetCurrentPenNo();
    solid.ltype = LTYPE_SOLID;
    solid.lwidth = 35;
    circle.center = *center;
    circle.r = radius;
    circle.sa = 0;
    circle.ea = 0;
    parts[0] = q9MakeCrclObject(&circle, &pitch);
    n = 1;
    for (i = 0; i < count; i++) {
        a = 2 * PI * i / count + PI / 2;
        circle.center.x = center->x + radius * cos(a);
        circle.center.y = center->y + radius * sin(a);
        circle.r = HOLE;
        parts[n] = q9MakeCrclObject(&circle, &solid);
        n = cross(n + 1, &circle.center, &pitch);
    }
    return q9GroupObject(parts, n);
}

int on_command(HWND hwnd, int id, int code)
{
    int count;
    double radius[1];
    Q9POINT center;
    char message[80];
    if (id != IDC_BUTTON1 || code != Q9_CLICKED)
        return q9DispatchProc(hwnd, id, code);
    count = q9GetItemInt(hwnd, IDC_EDIT1);
    if (q9GetItemValues(hwnd, IDC_EDIT2, radius, 1) != 1 || count < 1 || count > MAX_BOLTS || radius[0] <= 0) {
        q9MessageBox("Enter 1 to 64 bolts and a radius above 0.", "Bolts", 0);
        return 1;
    }
    if (!q9GetPoint("Centre of the bolt circle", &center))
        return 1;
    draw_bolts(&center, count, radius[0]);
    sprintf(message, "%d bolts on radius %g at (%g, %g)", count, radius[0], center.x, center.y);
    q9StatusText(message);
    printf("%s\n", message);
    return 1;
}

int main()
{
    HWND hwnd;
    hwnd = q9GetWindow();
    on_initdlg(hwnd);
    q9SetProc(0, on_command);
    return 0;
}
