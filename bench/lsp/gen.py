#!/usr/bin/env python3
"""Writes a macro source of about LINES lines for the language-server benchmark.

Usage: gen.py OUT [LINES]
Dialog-bar set-up with q9CreateItem, structures of the kit header, and many
small functions with locals, loops and calls, as a large macro has them; it
compiles without a diagnostic.
"""
import sys

out = sys.argv[1]
lines = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
w = []
w.append("#include <q9macro.h>")
w.append("struct part { Q9POINT at; double size; int count; };")
w.append("struct part g_parts[16];")
w.append("int g_total;")
w.append("int on_initdlg(HWND hwnd)")
w.append("{")
for i in range(8):
    w.append('    q9CreateItem(hwnd, ITEM_EDIT, IDC_EDIT%d, %d, "part %d", 0);' % (i + 1, i, i))
w.append("    return 0;")
w.append("}")
i = 0
while len(w) < lines - 6:
    w.append("int step%d(int n, Q9POINT *p)" % i)
    w.append("{")
    w.append("    int k;")
    w.append("    double d;")
    w.append("    d = 0.0;")
    w.append("    for (k = 0; k < n; k++) {")
    w.append("        d = d + p->x * k + g_parts[k % 16].at.y;")
    w.append("    }")
    w.append("    g_total = g_total + (int)d + %d;" % i)
    w.append("    return g_total;")
    w.append("}")
    i += 1
w.append("int main()")
w.append("{")
w.append("    Q9POINT p;")
w.append("    p.x = 1.0;")
w.append("    return step0(3, &p);")
w.append("}")
with open(out, "w") as f:
    f.write("\n".join(w) + "\n")
