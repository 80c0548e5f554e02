int on_initdlg(HWND hwnd)
{
    q9CreateItem(hwnd, ITEM_STATIC   , 0         ,    8, "Name:", 0);
    q9CreateItem(hwnd, ITEM_EDIT     , IDC_EDIT1 ,   40, buf, 80);
    q9CreateItem(hwnd, ITEM_RADIO    , IDC_RADIO1,  140, "A, B", 1);
    q9CreateItem(hwnd, ITEM_CHECK    , IDC_CHECK1,  200, "\"x\"", flag);
    q9CreateItem(hwnd, ITEM_LIST     , IDC_LIST1 ,  260, "", 60);
    q9CreateItem(hwnd, ITEM_SEPARATOR, 0         ,  330, "", 0);
    q9CreateItem(hwnd, ITEM_BUTTON   , IDC_BUTTON1,  340, "•\", 40);
}
