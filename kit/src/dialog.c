/*
 * dialog.c - a dialog bar.
 *
 * on_initdlg creates the bar's items; the designer in q9dev rewrites the
 * block of q9CreateItem lines. The host calls the handler given to
 * q9SetProc when the user works with an item. Run without the CAD host,
 * main presses the OK button itself; an answers script supplies what the
 * user typed:
 *
 *     q9run -a dialog.answers dialog.q9p
 */
#include <q9macro.h>

int count;
char name[64];
char count_text[8];

int on_initdlg(HWND hwnd)
{
    q9CreateItem(hwnd, ITEM_STATIC   , 0         ,   16, "Count", 0);
    q9CreateItem(hwnd, ITEM_EDIT     , IDC_EDIT1 ,   44, count_text, 30);
    q9CreateItem(hwnd, ITEM_STATIC   , 0         ,   80, "Name", 0);
    q9CreateItem(hwnd, ITEM_EDIT     , IDC_EDIT2 ,  104, name, 60);
    q9CreateItem(hwnd, ITEM_CHECK    , IDC_CHECK1,  170, "Mirror", 0);
    q9CreateItem(hwnd, ITEM_SEPARATOR, 0         ,  214, "", 0);
    q9CreateItem(hwnd, ITEM_BUTTON   , IDC_BUTTON1,  222, "OK", 40);
    return 0;
}

int on_command(HWND hwnd, int id, int code)
{
    int mirror;
    if (id == IDC_BUTTON1 && code == Q9_CLICKED) {
        count = q9GetItemInt(hwnd, IDC_EDIT1);
        q9GetItemText(hwnd, IDC_EDIT2, name, 64);
        mirror = q9GetItemInt(hwnd, IDC_CHECK1);
        printf("OK: %d x '%s'%s\n", count, name, mirror ? ", mirrored" : "");
        q9StatusText("placed");
        return 1;
    }
    return q9DispatchProc(hwnd, id, code);
}

int main()
{
    HWND hwnd;
    strcpy(name, "part");
    strcpy(count_text, "1");
    hwnd = q9GetWindow();
    on_initdlg(hwnd);
    q9SetProc(0, on_command);
    on_command(hwnd, IDC_BUTTON1, Q9_CLICKED);
    return 0;
}
