/*
 * A new macro.
 *
 * The host runs main. on_initdlg builds the macro's dialog bar; the
 * designer keeps its block of q9CreateItem lines in step with the layout.
 */
#include <q9macro.h>

int on_initdlg(HWND hwnd)
{
    q9CreateItem(hwnd, ITEM_STATIC   , 0         ,   16, "Size", 0);
    q9CreateItem(hwnd, ITEM_EDIT     , IDC_EDIT1 ,   40, "", 40);
    q9CreateItem(hwnd, ITEM_BUTTON   , IDC_BUTTON1,   90, "OK", 40);
    return 0;
}

int main()
{
    HWND hwnd;
    hwnd = q9GetWindow();
    on_initdlg(hwnd);
    return 0;
}
