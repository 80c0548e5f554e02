int on_initdlg(HWND hwnd)
{
    q9CreateItem(hwnd, ITEM_BUTTON   , IDC_BUTTON1,  100, "OK", 40);
}
‚ í@€
