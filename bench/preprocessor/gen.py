#!/usr/bin/env python3
"""Writes a large, macro-heavy macro source for the preprocessor benchmark.

Usage: gen.py OUTDIR [FUNCTIONS]
OUTDIR receives main.c and inc/*.h: nested function-like macros, stringizing
and pasting, include guards, conditional groups and long block comments,
in a form that q9cpp, GCC's cpp and mcpp all accept.
"""
import os
import sys

out = sys.argv[1]
functions = int(sys.argv[2]) if len(sys.argv) > 2 else 20000
os.makedirs(os.path.join(out, "inc"), exist_ok=True)

HEADERS = 6  # main.c + 6 nested headers stay within the 8 open sources
for h in range(HEADERS):
    with open(os.path.join(out, "inc", "h%d.h" % h), "w") as f:
        f.write("#ifndef H%d_H\n#define H%d_H\n" % (h, h))
        f.write("/* header %d: helpers\n * of the benchmark\n */\n" % h)
        f.write("#define SQ%d(x) ((x) * (x))\n" % h)
        f.write("#define ADD%d(a, b, c) (SQ%d(a) + SQ%d(b) + (c))\n" % (h, h, h))
        f.write("#define MIX%d(a, b) ADD%d(a, b, SQ%d((a) + (b)))\n" % (h, h, h))
        f.write("#define NAME%d(p, s) p ## _ ## s\n" % h)
        f.write("#define TEXT%d(x) #x\n" % h)
        f.write("#define LIMIT%d %d\n" % (h, 100 + h))
        if h > 0:
            f.write('#include "h%d.h"\n' % (h - 1))
        for i in range(40):
            f.write("extern int h%d_f%d(int a, int b);\n" % (h, i))
        f.write("#endif\n")

with open(os.path.join(out, "main.c"), "w") as f:
    f.write('#include "h%d.h"\n' % (HEADERS - 1))
    f.write("#define LEVEL 3\n#define MAX(a, b) ((a) > (b) ? (a) : (b))\n")
    f.write("#define CLAMP(v, lo, hi) MAX(lo, MAX(v, hi))\n")
    for i in range(functions):
        h = i % HEADERS
        if i % 10 == 0:
            f.write("/*\n * Function group %d.\n * The functions below combine the helper\n"
                    " * macros of header %d in several nested calls, so the\n"
                    " * preprocessor spends its time expanding macros.\n */\n" % (i, h))
        f.write("int NAME%d(fn, %d)(int a, int b)\n{\n    int x;\n" % (h, i))
        f.write("#if LEVEL > 2 && defined(SQ%d)\n" % h)
        f.write("    x = MIX%d(a, b) + ADD%d(1, 2, 3) * LIMIT%d;\n" % (h, h, h))
        f.write("    x = x + CLAMP(MIX%d(a, x), 0,\n                  LIMIT%d);\n" % (h, h))
        f.write("#elif LEVEL > 1\n    x = 1;\n#else\n    x = 0;\n#endif\n")
        f.write("    q9Print(TEXT%d(fn%d)); /* trace */\n" % (h, i))
        f.write("    return MAX(x, SQ%d(b));\n}\n" % h)
