// Declarations: records, chains, sizes and addresses as the declarations
// leave them in the global scope.
#include <gtest/gtest.h>

#include <string>

#include "compile_helpers.h"
#include "convert.h"
#include "decl.h"
#include "symbols.h"
#include "types.h"

namespace {

using q9test::compile_source;
using q9test::diagnostic_codes;

// Writes the chain in stored order, which runs from the base type out to the name: "char *p[10]"
// gives "*[10]", an array of pointers, and "char (*q)[10]" gives "[10]*". Any other kind is shown
// as the parameter marker "arg ", with its blank.
std::string chain_text(const q9cc::TypeRecord* r)
{
    std::string s;
    for (q9cc::Ctor* c = r->chain; c; c = c->next) {
        if (c->kind == q9cc::CtorPointer) s += "*";
        else if (c->kind == q9cc::CtorArray) s += "[" + std::to_string(c->dimension) + "]";
        else if (c->kind == q9cc::CtorFunction) s += "()";
        else s += "arg ";
    }
    return s;
}

// "base size @address chain" of a record; structures show as "S".
std::string describe(const q9cc::TypeRecord* r)
{
    // A failed lookup becomes a readable mismatch instead of a null access.
    if (!r) return "missing";
    std::string base = r->base == q9cc::BaseStruct ? "S" : std::to_string(r->base);
    // For "int a, *b, c[4];" c gives "4 16 @8 [4]": base 4, 16 bytes, placed after a and b at 4
    // bytes each. The blank before the chain is written even when the chain is empty, so such
    // expectations end in a blank.
    return base + " " + std::to_string(r->size) + " @" + std::to_string(r->address) + " " +
           chain_text(r);
}

// The parameters of a function record as "name:base:chain" words.
std::string params(const q9cc::TypeRecord* f)
{
    // Words are joined by one blank, and a chain ending in the marker brings its own, so two
    // blanks follow "a:4:arg" but only one follows "cb:4:arg ()*".
    std::string s;
    for (q9cc::TypeRecord* p = q9cc::function_params(f); p; p = q9cc::next_param(p))
        s += std::string(s.empty() ? "" : " ") + (p->name ? p->name : "?") + ":" +
             std::to_string(p->base) + ":" + chain_text(p);
    return s;
}

struct GlobalCase {
    const char* src;
    const char* name;
    const char* expect;
};

// The rows show that nothing is padded: an int after a char lies at address 1, and struct P takes
// 1 + 4 = 5 bytes. Functions take no room in the data, so in "int *f(char c), g[3];" both f and g
// show address 0.
const GlobalCase kGlobals[] = {
    {"int a, *b, c[4];", "a", "4 4 @0 "},
    {"int a, *b, c[4];", "b", "4 4 @4 *"},
    {"int a, *b, c[4];", "c", "4 16 @8 [4]"},
    {"char c; int i;", "i", "4 4 @1 "},
    {"int m[2][3];", "m", "4 24 @0 [3][2]"},
    {"char *p[10];", "p", "1 40 @0 *[10]"},
    {"char (*q)[10];", "q", "1 4 @0 [10]*"},
    {"int e[];", "e", "4 0 @0 [0]"},
    {"int f();", "f", "4 4 @0 ()"},
    {"int (*fp)();", "fp", "4 4 @0 ()*"},
    {"struct P { char c; int i; } p;", "p", "S 5 @0 "},
    {"typedef int T[3]; T x;", "x", "4 12 @0 [3]"},
    {"typedef int T[3]; T y[2];", "y", "4 24 @0 [3][2]"},
    {"typedef char *STR; STR a[3];", "a", "1 12 @0 *[3]"},
    {"int *f(char c), g[3];", "g", "4 12 @0 [3]"},
    {"int *f(char c), g[3];", "f", "4 4 @0 *()"},
    {"char f(int a), c;", "c", "1 1 @0 "},
    // A parameter without a declarator does not change the next declarator.
    {"int f(char), g;", "g", "4 4 @0 "},
    {"int f(char *, double), g;", "g", "4 4 @0 "},
    {"int f(int a), g;", "g", "4 4 @0 "},
    {"typedef void (*H)(int code); int code;", "code", "4 4 @0 "},
    {"struct N { struct N n; } x;", "x", "S 0 @0 "},
    {"int x = 1;", "x", "4 4 @0 "},
};

TEST(Declarations, GlobalRecords)
{
    for (const GlobalCase& c : kGlobals) {
        q9test::KeptCompilation k(c.src);
        EXPECT_EQ(describe(k.global(c.name)), c.expect) << c.src;
    }
}

// The queries over a chain: pointer depth (a run of arrays is one level;
// what a function item wraps does not count), and the outermost items.
TEST(Declarations, TypeQueries)
{
    struct {
        const char* src;
        const char* name;
        int depth;
        bool function, function_pointer, array;
    } rows[] = {
        {"int a;", "a", 0, false, false, false},
        {"int *b;", "b", 1, false, false, false},
        {"int c[4];", "c", 1, false, false, true},
        {"int m[2][3];", "m", 1, false, false, true},
        {"char *p[10];", "p", 2, false, false, true},
        {"char (*q)[10];", "q", 2, false, false, false},
        {"int f();", "f", 0, true, false, false},
        {"int (*fp)();", "fp", 1, false, true, false},
        {"int *g(char c);", "g", 0, true, false, false},
        {"int (*tab[3])();", "tab", 2, false, false, true},
        {"int *pm[2][3];", "pm", 2, false, false, true},
        {"int (*pa)[2][3];", "pa", 2, false, false, false},
        {"int **(*h)(int);", "h", 1, false, true, false},
    };
    for (const auto& r : rows) {
        q9test::KeptCompilation k(r.src);
        const q9cc::TypeRecord* t = k.global(r.name);
        ASSERT_NE(t, nullptr) << r.src;
        EXPECT_EQ(q9cc::pointer_depth(t), r.depth) << r.src;
        EXPECT_EQ(q9cc::is_pointer_type(t), r.depth >= 1) << r.src;
        EXPECT_EQ(q9cc::is_function_type(t), r.function) << r.src;
        EXPECT_EQ(q9cc::is_function_pointer_type(t), r.function_pointer) << r.src;
        EXPECT_EQ(q9cc::is_array_type(t), r.array) << r.src;
    }
}

TEST(Declarations, Parameters)
{
    struct {
        const char* src;
        const char* fn;
        const char* expect;
    } cases[] = {
        {"int *f(char c), g[3];", "f", "c:1:arg "},
        {"int f(int a), g;", "f", "a:4:arg "},
        {"int f(char);", "f", ""},
        {"int f(int a, ...);", "f", "a:4:arg  ...:0:arg "},
        // Nested lists stay apart: cb's x is not a parameter of h.
        {"int h(int (*cb)(int x), int y);", "h", "cb:4:arg ()* y:4:arg "},
        {"int (*sig(int s, void (*f)(int)))(int r);", "sig", "s:4:arg  f:0:arg ()*"},
        // Parameters typed through a typedef keep their marker behind the
        // typedef's constructors.
        {"typedef char *STR; int f(STR s, int n);", "f", "s:1:*arg  n:4:arg "},
        {"typedef int A[3]; int g(A a, int n);", "g", "a:4:[3]arg  n:4:arg "},
    };
    for (auto& c : cases) {
        q9test::KeptCompilation k(c.src);
        EXPECT_EQ(params(k.global(c.fn)), c.expect) << c.src;
    }
    q9test::KeptCompilation h("int h(int (*cb)(int x), int y);");
    q9cc::TypeRecord* cb = q9cc::function_params(h.global("h"));
    ASSERT_TRUE(cb);
    EXPECT_EQ(params(cb), "x:4:arg ");
    q9test::KeptCompilation k("int (*sig(int s, void (*f)(int)))(int r); int (*p)(int r);");
    EXPECT_EQ(params(k.global("p")), "r:4:arg ");
}

TEST(Declarations, NestedCallbackTypesResolveOnce)
{
    // Each level takes two callbacks of the level below: resolving must not
    // walk the shared lists again for every use.
    std::string src = "typedef int (*F0)(int a);\n";
    for (int i = 1; i <= 40; ++i)
        src += "typedef int (*F" + std::to_string(i) + ")(F" + std::to_string(i - 1) + " a, F" +
               std::to_string(i - 1) + " b);\n";
    src += "F40 top;\nint main() { return 0; }\n";
    q9test::KeptCompilation k(src);
    EXPECT_EQ(k.result().status, 0) << q9cc::diagnostic_lines(k.result());
    EXPECT_EQ(params(k.global("top")), "a:4:()*arg  b:4:()*arg ");
}

TEST(Declarations, StructureMembers)
{
    q9test::KeptCompilation k("struct S { int (*fn)(int a); char c; int b; } s;");
    q9cc::TypeRecord* s = k.global("s");
    ASSERT_TRUE(s && s->members);
    int32_t off = -1;
    EXPECT_TRUE(q9cc::find_member(s->members, "b", &off));
    EXPECT_EQ(off, 5);
    EXPECT_FALSE(q9cc::find_member(s->members, "a", &off));  // fn's parameter
    EXPECT_EQ(s->size, 9);
}

TEST(Declarations, Diagnostics)
{
    struct {
        const char* src;
        const char* codes;
    } cases[] = {
        {"int x = 1;", "1:F2001"},
        {"int x = { 1, 2, };", "1:F2001"},
        {"typedef typedef int T;", "1:F2002"},
        {"typedef struct S { int a; };\nstruct S s;", "1:F2002"},
        {"typedef int;", "1:F2002"},
        {"extern typedef int f();", "1:F2002"},
        {"extern int x;\nint main() { x = 1; }", "1:F2003 2:F6006"},
        {"extern int f(int a);\nextern int f(int a);", "2:F6004"},
        {"struct N { struct N n; };", "1:F0011"},
        {"struct N { int v; struct N *next; };", ""},
        {"struct N { int (*cmp)(struct N *a, struct N *b); };", ""},
        {"struct U *p;", "1:F6003"},
        {"int main() { int g(int a); }\nint h() { return g(1); }", ""},
        // Old-style definitions are refused, and what they declared does not
        // leak into the next function.
        {"int f() int a; { return 0; }", "1:F2004"},
        {"int f()\nint a;\n{ int b; }\nint main() { b = 1; }", "3:F2004 4:F6006"},
    };
    for (auto& c : cases) EXPECT_EQ(diagnostic_codes(compile_source(c.src)), c.codes) << c.src;
    EXPECT_EQ(q9test::KeptCompilation("extern int f(int a);").global("f")->storage, q9cc::StorageExternal);
    EXPECT_EQ(q9test::KeptCompilation("extern int x;").global("x"), nullptr);
    EXPECT_EQ(describe(q9test::KeptCompilation("typedef struct S { int a; } ;\nstruct S s;").global("s")), "S 4 @0 ");
}

}  // namespace
