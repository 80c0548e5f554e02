// Name tables and arenas: the hash, probing, scopes, and the system errors
// of full tables and arenas.
#include <gtest/gtest.h>

#include <string>

#include "arena.h"
#include "compile_helpers.h"
#include "diag.h"
#include "state.h"
#include "symbols.h"
#include "types.h"

namespace {

using q9test::compile_source;
using q9test::diagnostic_codes;

TEST(Symbols, HashValues)
{
    struct {
        const char* name;
        uint32_t hash;
    } cases[] = {{"abc", 1790052740u}, {"main", 931852584u}, {"", 12345u}};
    for (auto& c : cases) EXPECT_EQ(q9cc::name_hash(c.name), c.hash) << c.name;
    EXPECT_EQ(q9cc::name_hash("main") % 4093, 3367u);
    EXPECT_EQ(q9cc::name_hash("abc") % 1021, 826u);
    // Bytes count as signed: a byte of 0x80 and up subtracts.
    EXPECT_NE(q9cc::name_hash("\x81"), q9cc::name_hash("\x01"));
}

TEST(Symbols, ProbingAndReservedNames)
{
    q9cc::CompileOptions opts;
    q9cc::Compilation c("", opts);
    // Two names that start at the same slot are both found, 127 apart.
    std::string first = "a0", second;
    uint32_t slot = q9cc::name_hash(first.c_str()) % 1021;
    for (int i = 1; i < 100000 && second.empty(); ++i) {
        std::string n = "a" + std::to_string(i);
        if (q9cc::name_hash(n.c_str()) % 1021 == slot) second = n;
    }
    ASSERT_FALSE(second.empty());
    int a = 1, b = 2;
    EXPECT_EQ(q9cc::table_insert(c, q9cc::TableGlobalTypes, first.c_str(), &a), q9cc::Inserted);
    EXPECT_EQ(q9cc::table_insert(c, q9cc::TableGlobalTypes, second.c_str(), &b), q9cc::Inserted);
    q9cc::SymbolEntry* e1 = q9cc::table_find(c, q9cc::TableGlobalTypes, first.c_str());
    q9cc::SymbolEntry* e2 = q9cc::table_find(c, q9cc::TableGlobalTypes, second.c_str());
    ASSERT_TRUE(e1 && e2);
    EXPECT_EQ(e1->record, &a);
    EXPECT_EQ(e2->record, &b);
    auto slot_of = [&](const void* record) {
        for (int i = 0; i < 1021; ++i)
            if (q9cc::SymbolEntry* e = q9cc::table_slot_entry(c, q9cc::TableGlobalTypes, i); e && e->record == record)
                return i;
        return -1;
    };
    EXPECT_EQ(slot_of(&a), static_cast<int>(slot));
    EXPECT_EQ((slot_of(&b) - slot_of(&a) + 1021) % 1021, 127);
    // A reserved name becomes defined once; a second definition is a duplicate.
    EXPECT_EQ(q9cc::table_insert(c, q9cc::TableGlobalTags, "S", nullptr), q9cc::Inserted);
    EXPECT_EQ(q9cc::table_insert(c, q9cc::TableGlobalTags, "S", nullptr), q9cc::Inserted);
    EXPECT_EQ(q9cc::table_insert(c, q9cc::TableGlobalTags, "S", &a), q9cc::Inserted);
    EXPECT_EQ(q9cc::table_insert(c, q9cc::TableGlobalTags, "S", &b), q9cc::Duplicate);
    EXPECT_EQ(q9cc::table_find(c, q9cc::TableGlobalTags, "S")->record, &a);
}

TEST(Symbols, ScopesInSource)
{
    struct {
        const char* src;
        const char* codes;
    } cases[] = {
        // A local hides a global inside its own function only.
        {"int v; int f() { char v; v = 1; } int main() { v = 2; }", ""},
        // Locals and labels of the same name in two functions.
        {"int f() { int i; l: i = 1; } int main() { int i; l: i = 2; }", ""},
        // A tag defined inside a function is unknown in the next one.
        {"int f() { struct T { int a; } t; }\nint main() { struct T *p; }", "2:F6003"},
        {"int main() { x = 1; }", "1:F6006"},
        {"int a; char a;", "1:F6004"},
        {"int main() { int a; char a; }", "1:F6005"},
        {"struct S { int a; };\nstruct S { int b; };", "2:F6001 2:F6001"},
        {"int main() { struct S { int a; } s; struct S { int b; } t; }", "1:F6002 1:F6002"},
                // A second typedef of a name would read it as a type name; in one
        // declaration it is still an identifier.
        {"typedef int T, T;", "1:F6007"},
        {"int main() { typedef int T, T; }", "1:F6008"},
        {"typedef int T;\ntypedef char T;", "2:F0001"},
        {"int main() { l: ; l: ; }", "1:F6009"},
        {"struct S { int v; struct S *next; } s; int main() {}", ""},
    };
    for (auto& c : cases) EXPECT_EQ(diagnostic_codes(compile_source(c.src)), c.codes) << c.src;
}

TEST(Symbols, GlobalTableFull)
{
    std::string src;
    for (int i = 0; i < 4094; ++i) src += "int v" + std::to_string(i) + ";\n";
    q9cc::CompileResult r = compile_source(src);
    EXPECT_EQ(diagnostic_codes(r), "4094:S6001");
    EXPECT_EQ(r.status, -1);
    src.resize(src.rfind("int v4092"));  // 4092 names and main fill it
    EXPECT_EQ(compile_source(src + "int main() {}").status, 0);
}

TEST(Arena, GlobalAndLocalOverflow)
{
    // One declaration of very many names: all of its records are made before
    // any name is entered, so the arena fills before the table does.
    std::string names = "int n0";
    for (int i = 1; i < 110000; ++i) names += (i % 20 ? ",n" : ",\nn") + std::to_string(i);
    q9cc::CompileResult g = compile_source(names + ";\n");
    EXPECT_NE(q9cc::diagnostic_lines(g).find("S0005"), std::string::npos) << q9cc::diagnostic_lines(g).substr(0, 200);
    EXPECT_EQ(g.status, -1);
    // Inside a function the same goes to the local arena; left recursion
    // keeps the parser stack small however many dimensions there are.
    std::string dims;
    for (int i = 0; i < 60; ++i) dims += "[1]";
    std::string local = "int main() { int a";
    for (int i = 0; i < 3500; ++i) local += dims + "\n";
    q9cc::CompileResult l = compile_source(local + "; }\n");
    EXPECT_NE(q9cc::diagnostic_lines(l).find("S0006"), std::string::npos) << q9cc::diagnostic_lines(l).substr(0, 200);
    EXPECT_EQ(l.status, -1);
}

// The local arena holds one function's records at a time: functions that
// each fit, and together hold more than it, compile.
TEST(Arena, EachFunctionGivesBackItsRecords)
{
    std::string dims;
    for (int i = 0; i < 60; ++i) dims += "[1]";
    std::string src;
    for (int f = 0; f < 160; ++f) {
        src += "int f" + std::to_string(f) + "()\n{\n    int a0" + dims;
        for (int i = 1; i < 20; ++i) src += ",\n        a" + std::to_string(i) + dims;
        src += ";\n    return " + std::to_string(f) + ";\n}\n";
    }
    q9cc::CompileResult r = compile_source(src + "int main()\n{\n    return f3();\n}\n");
    EXPECT_EQ(q9cc::diagnostic_lines(r), "");
    EXPECT_EQ(r.status, 0);
}

TEST(Arena, RecordsKnowTheirArena)
{
    q9cc::CompileOptions opts;
    q9cc::Compilation c("", opts);
    void* g = q9cc::arena_alloc(c, q9cc::ArenaGlobal, 10);
    void* l = q9cc::arena_alloc(c, q9cc::ArenaLocal, 10);
    EXPECT_EQ(q9cc::arena_of(c, g), q9cc::ArenaGlobal);
    EXPECT_EQ(q9cc::arena_of(c, l), q9cc::ArenaLocal);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(q9cc::arena_alloc(c, q9cc::ArenaGlobal, 3)) % 8, 0u);
    // A record in neither arena is an internal error that stops the run.
    int outside = 0;
    EXPECT_THROW(q9cc::arena_of(c, &outside), q9cc::CompileStop);
}

}  // namespace
