// Generated code run on the kit's virtual machine (q9run): the layouts the
// compiler chooses must do what the source says.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include "support.h"

namespace {

struct RunRow {
    const char* name;
    const char* src;
    const char* out;
    // The value main returns, seen as the exit status of q9run. An exit status has 8 bits, so a
    // row must expect 0 to 255.
    int status;
};

// Put in front of each row's source, so the rows can call these three functions without declaring
// them.
const char* const kPrelude =
    "extern int printf(char *fmt, ...);\n"
    "extern void qsort(void *base, int n, int size, int (*cmp)(void *a, void *b));\n"
    "extern int strlen(char *s);\n";

// The statuses are sums that go wrong if any part does. The character row gives 97 + 1 + 2 = 100.
// For the array rows, 42 + 7 + 4 + 4 = 57, as both pointer differences count ints. In the loop row
// n reaches 25, drops to 18, climbs back to 25 and falls through to 1125. The && row makes two
// calls and ?: three, so 5 * 10 + 2 = 52.
const RunRow kRuns[] = {
    {"char parameters sit in the lowest byte of their slot",
     "int f(char c, int i, char d) { return c + i + d; }\n"
     "int main() { char x; x = 'a'; return f(x, 1, '\\x02'); }\n",
     "", 100},
    {"structures by value, as result and argument",
     "struct P { int x; char c; double d; };\n"
     "struct P mk(int a, char c) { struct P p; p.x = a; p.c = c; p.d = 1.5; return p; }\n"
     "int sum(struct P p) { return p.x + p.c + (int)(p.d * 2); }\n"
     "struct P pass(struct P p) { return p; }\n"
     "int main() { struct P q; struct P r; q = mk(3, 'A'); r = q = pass(q);\n"
     "printf(\"%d %d %f\\n\", r.x, r.c, r.d); return sum(q); }\n",
     "3 65 1.500000\n", 71},
    {"function pointers: names, variables, parameters, later definitions",
     "int sq(int v) { return v * v; }\n"
     "int twice(int v);\n"
     "int (*g_fp)(int v);\n"
     "int apply(int (*f)(int v), int v) { return f(v); }\n"
     "int main() { int (*fp)(int v); fp = sq; g_fp = twice;\n"
     "printf(\"%d %d %d %d\\n\", apply(fp, 4), apply(sq, 5), g_fp(6), (*fp)(7)); return 0; }\n"
     "int twice(int v) { return v + v; }\n",
     "16 25 12 49\n", 0},
    {"qsort calls back into macro code",
     "int cmp(void *a, void *b) { return *(int *)a - *(int *)b; }\n"
     "int main() { int a[5]; int i; a[0] = 5; a[1] = 3; a[2] = 9; a[3] = 1; a[4] = 7;\n"
     "qsort(a, 5, sizeof(int), cmp);\n"
     "for (i = 0; i < 5; i++) printf(\"%d \", a[i]); return a[4]; }\n",
     "1 3 5 7 9 ", 9},
    {"rows of a two-dimensional array",
     "int main() { int m[3][4]; int *row; int (*p)[4]; m[1][2] = 42; m[2][3] = 7;\n"
     "row = *(m + 1); p = m + 2;\n"
     "return row[2] + (*p)[3] + (m[2] - m[1]) + (row - m[0]); }\n",
     "", 57},
    {"loops, switch, break and continue",
     "int main() { int i; int n; n = 0;\n"
     "for (i = 0; i < 10; i++) { if (i == 3) continue; if (i == 8) break; n = n + i; }\n"
     "while (n > 20) n = n - 7;\n"
     "do n++; while (n < 25);\n"
     "switch (n) { case 1: n = 0; case 25: n = n + 100; case 26: n = n + 1000; break; default: n = -1; }\n"
     "return n == 1125; }\n",
     "", 1},
    {"both sides of && and ?: are evaluated",
     "int hits;\n"
     "int hit(int v) { hits++; return v; }\n"
     "int main() { int r; r = hit(0) && hit(1); r = r + (hit(1) ? hit(2) : hit(3));\n"
     "return hits * 10 + r; }\n",
     "", 52},
    {"arithmetic, conversions and strings",
     "double half(int v) { return v / 2.0; }\n"
     "int main() { int x; double d; char c; int *p; int a[4];\n"
     "x = 7.9; d = half(7); c = 300; p = &a[3];\n"
     "printf(\"%d %f %d %d %d %d\\n\", x, d, c, p - a, -7 / 2, -7 % 2);\n"
     "printf(\"%d %d %d\\n\", -8 >> 1, 1 << 4 | 1, strlen(\"hello\"));\n"
     "return x; }\n",
     "7 3.500000 44 3 -3 -1\n-4 17 5\n", 7},
    {"recursion and globals",
     "int calls;\n"
     "int fact(int n) { calls++; if (n <= 1) return 1; return n * fact(n - 1); }\n"
     "int main() { int r; r = fact(5); return r / 4 + calls; }\n",
     "", 35},
};

std::string run_object(const std::vector<uint8_t>& obj, int* status)
{
    std::string file = testing::TempDir() + "codegen_run.o$";
    {
        // The inner block closes the stream at its end, so the object is fully written before
        // q9run opens it.
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(obj.data()), static_cast<std::streamsize>(obj.size()));
    }
    // The quotes keep the shell from touching the $ in the file name. Q9_KIT_DIR must end in a
    // slash, since q9run is joined straight onto it.
    std::string cmd = std::string("'") + Q9_KIT_DIR + "q9run' -s 1000000 '" + file + "'";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    // On this path status is left alone, so the caller has to set it beforehand.
    if (!p) return out;
    char buf[256];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // The output is read to its end first, then pclose waits for the command. Anything but a
    // normal exit becomes -1, which no row expects.
    int rc = pclose(p);
    *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    std::remove(file.c_str());
    return out;
}

TEST(Runtime, Table)
{
    for (const RunRow& row : kRuns) {
        auto r = q9test::compile(std::string(kPrelude) + row.src);
        // ASSERT_EQ ends the whole table here, since a failed compilation leaves no object worth
        // running.
        ASSERT_EQ(r.status, 0) << row.name << "\n" << r.output;
        int status = -1;
        // This call also fills in status, so it has to come before the check of the status.
        EXPECT_EQ(run_object(r.object, &status), row.out) << row.name;
        EXPECT_EQ(status, row.status) << row.name;
    }
}

}  // namespace
