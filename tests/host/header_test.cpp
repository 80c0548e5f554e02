// The kit header and the simulator agree: every system function of the table
// is declared exactly once, with the argument and result types that q9run
// reads from the VM stack.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "decls.h"
#include "sysfunc_table.h"

namespace {

// Reads the kit header as text and compares it with the simulator's table of system functions.
// Each declaration's types and each table entry's type codes are reduced by class_of and
// class_of_code to the same small alphabet, so the two can be compared letter by letter. The first
// test goes both ways, from the header to the table and back; the second looks only for the
// #define lines of item kinds and identifiers.
std::string header_text()
{
    std::ifstream in(Q9_SOURCE_DIR "kit/include/q9macro.h");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The machine-level class of a declared type: i int-sized value, d double,
// p any pointer (4 bytes), v void, R an 8-byte structure, . the ellipsis.
char class_of(std::string t)
{
    t = q9test::type_of(t);
    t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
    if (t.empty()) return '?';
    if (t == "...") return '.';
    if (t.find('*') != std::string::npos || t == "Q9COMPARE" || t == "Q9PROC") return 'p';
    if (t == "double") return 'd';
    if (t == "void") return 'v';
    if (t == "div_t") return 'R';
    if (t == "int" || t == "char" || t == "HWND" || t == "Q9OBJ" || t == "time_t" || t == "clock_t" ||
        t == "size_t")
        return 'i';
    // class_of_code never answers '?', so a type this function does not know makes the comparison
    // fail instead of passing unnoticed.
    return '?';
}

char class_of_code(char c)
{
    switch (c) {
    case 'i':
    case 'o': return 'i';
    case 'd': return 'd';
    case 'v': return 'v';
    case 'R': return 'R';
    case '.': return '.';
    default: return 'p';
    }
}

TEST(KitHeader, DeclaresEverySystemFunctionWithTheSimulatorsTypes)
{
    const std::string text = header_text();
    ASSERT_FALSE(text.empty());
    std::map<std::string, int> seen;
    for (const q9test::Decl& d : q9test::extern_declarations(text)) {
        const std::string& ret = d.result;
        const std::string& name = d.name;
        ++seen[name];
        const q9::SysFunc* sig = nullptr;
        for (const auto& s : q9::kSysFuncs)
            if (name == s.name) sig = &s;
        ASSERT_NE(sig, nullptr) << name << " is declared but not in the simulator";
        // The result type carries no name, so a dummy x is added to give it the type-and-name form
        // of a parameter.
        EXPECT_EQ(class_of(ret + " x"), class_of_code(sig->result)) << name << " result";
        std::string classes;
        for (const std::string& p : d.params) classes += p == "..." ? '.' : class_of(p);
        std::string want;
        for (const char* c = sig->params; *c; ++c) want += class_of_code(*c);
        EXPECT_EQ(classes, want) << name << " parameters";
    }
    for (int i = 0; i < q9::kSysFuncCount; ++i) {
        // Indexing the map creates a zero for a name the header lacks, so a missing declaration
        // fails here just as a second one does.
        EXPECT_EQ(seen[q9::kSysFuncs[i].name], 1) << q9::kSysFuncs[i].name;
        const q9::SysFunc* sig = q9::find_sysfunc(q9::kSysFuncs[i].number);
        ASSERT_NE(sig, nullptr) << q9::kSysFuncs[i].number;
        EXPECT_STREQ(sig->name, q9::kSysFuncs[i].name);
    }
}

TEST(KitHeader, ItemKindsAndIdentifiers)
{
    const std::string text = header_text();
    for (const char* k : {"ITEM_STATIC", "ITEM_EDIT", "ITEM_RADIO", "ITEM_CHECK", "ITEM_LIST",
                          "ITEM_SEPARATOR", "ITEM_BUTTON"})
        EXPECT_NE(text.find(std::string("#define ") + k + " "), std::string::npos) << k;
    // The space after the number matters: without it IDC_EDIT1 would be found inside IDC_EDIT128.
    for (const char* k : {"EDIT", "RADIO", "CHECK", "LIST", "BUTTON"})
        for (int n : {1, 2, 128, 256})
            EXPECT_NE(text.find("#define IDC_" + std::string(k) + std::to_string(n) + " "), std::string::npos)
                << k << n;
}

}  // namespace
