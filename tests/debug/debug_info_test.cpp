// Reading the debug file: types and their C names, the records and the
// checks that refuse a damaged file, and the match with the program.
#include <gtest/gtest.h>

#include "compilation.h"
#include "debug_info.h"

namespace {

using namespace q9debug;

TEST(DebugInfoRead, TypesAndTheirNames)
{
    DebugInfo info;
    // The record sits at index 0 because `struct:0` in the type texts is an index into this table;
    // its size of 8 is what makes `struct:0[2]` come to 16.
    info.structs.push_back({"pt", 8, {}});
    // Suffixes in the text apply left to right, each wrapping the type built so far, while C
    // writes array bounds outermost first. So `char[4][8]` is 8 arrays of 4 chars, named `char
    // [8][4]`, with size 1 * 4 * 8 = 32.
    struct Case {
        const char* text;
        const char* name;
        int64_t size;
    } cases[] = {
        {"int", "int", 4},
        {"char*", "char *", 4},
        {"int*[3]", "int *[3]", 12},
        {"int[3]*", "int (*)[3]", 4},
        {"char[4][8]", "char [8][4]", 32},
        {"int()*", "int (*)()", 4},
        {"struct:0", "struct pt", 8},
        {"struct:0[2]", "struct pt [2]", 16},
        {"double", "double", 8},
        {"opaque*", "struct ? *", 4},
        {"void*", "void *", 4},
    };
    for (const Case& c : cases) {
        DType t;
        ASSERT_TRUE(parse_type(c.text, t)) << c.text;
        EXPECT_EQ(info.type_name(t), c.name) << c.text;
        EXPECT_EQ(info.size_of(t), c.size) << c.text;
    }
    // Unknown words, missing or negative counts, unclosed brackets and text left over after a
    // complete type must all fail, not yield a partial type.
    for (const char* bad : {"", "long", "int[", "int[-1]", "int]", "struct:", "struct:x", "int**x", "int(", "int[3"}) {
        DType t;
        EXPECT_FALSE(parse_type(bad, t)) << bad;
    }
}

// Fields are separated by tabs, and the file name holds a backslash and a `t`, which the reader
// turns into a real tab. The `future` record has to be passed over without an error. The damage
// cases below search this text for exact pieces, so change both together.
const char* kGood =
    "q9 debug 1\n"
    "object\t270\t260\t0123456789abcdef\n"
    "file\t0\ta\\tb.c\n"
    "line\t258\t0\t3\n"
    "line\t262\t0\t5\n"
    "struct\t0\tpt\t8\n"
    "member\tx\t0\tint\n"
    "member\ty\t4\tint\n"
    "func\tf\t258\t260\t4\tint\n"
    "param\tp\t-16\tstruct:0*\n"
    "local\tk\t0\tint\n"
    "future\tskipped\n"
    "func\tmain\t260\t270\t0\tint\n"
    "typedef\tPT\tstruct:0\t-\n"
    "global\tg\t256\tdouble\n";

TEST(DebugInfoRead, Records)
{
    DebugInfo info;
    ASSERT_TRUE(parse_debug_info(kGood, info).ok());
    EXPECT_EQ(info.files, std::vector<std::string>{"a\tb.c"});
    ASSERT_EQ(info.funcs.size(), 2u);
    EXPECT_EQ(info.funcs[0].params[0].type.struct_id, 0);
    EXPECT_EQ(info.funcs[0].locals[0].name, "k");
    // A function's range includes its start and excludes its end: f covers 258 and 259, main 260
    // to 269.
    EXPECT_EQ(info.function_at(259)->name, "f");
    EXPECT_EQ(info.function_at(260)->name, "main");
    EXPECT_EQ(info.function_at(270), nullptr);
    ASSERT_NE(info.line_at(259), nullptr);
    EXPECT_EQ(info.line_at(259)->line, 3);
    EXPECT_EQ(info.line_at(261), nullptr);  // main's code before its first marker: not f's line
    ASSERT_NE(info.line_at(263), nullptr);
    EXPECT_EQ(info.line_at(263)->line, 5);
    EXPECT_EQ(info.line_at(257), nullptr);
    // Unlike `line_at`, `marker_at` needs the exact address, so 263 finds nothing.
    ASSERT_NE(info.marker_at(262), nullptr);
    EXPECT_EQ(info.marker_at(262)->line, 5);
    EXPECT_EQ(info.marker_at(263), nullptr);
    EXPECT_EQ(info.globals[0].where, 256);
    EXPECT_EQ(info.typedefs[0].name, "PT");
}

// Each damage is refused with the line it is on.
TEST(DebugInfoRead, DamagedFilesAreRefused)
{
    struct Case {
        std::string from, to;
        DebugLoad status;
    } cases[] = {
        {"q9 debug 1", "q9 debug 2", DebugLoad::bad_header},
        {"line\t262\t0\t5", "line\t250\t0\t5", DebugLoad::bad_record},  // addresses not ascending
        {"line\t262\t0\t5", "line\t262\t1\t5", DebugLoad::bad_record},  // no such file
        {"member\tx\t0\tint", "member\tx\t0\tstruct:3", DebugLoad::bad_record},
        {"param\tp\t-16\tstruct:0*", "param\tp\t-16", DebugLoad::bad_record},
        {"object\t270\t260\t0123456789abcdef", "object\t270\t260\txyz", DebugLoad::bad_record},
        {"func\tmain\t260\t270", "func\tmain\t259\t270", DebugLoad::bad_record},  // overlaps f
        {"struct\t0\tpt\t8", "struct\t1\tpt\t8", DebugLoad::bad_record},
        {"file\t0\ta\\tb.c\n", "", DebugLoad::bad_record},
    };
    for (const Case& c : cases) {
        std::string text = kGood;
        // Only the first occurrence is replaced, and a `from` that is absent from `kGood` makes
        // `replace` throw `std::out_of_range`.
        text.replace(text.find(c.from), c.from.size(), c.to);
        DebugInfo info;
        EXPECT_EQ(parse_debug_info(text, info).status, c.status) << c.to;
    }
    DebugInfo info;
    std::string no_object = kGood;
    // Cuts from the object record up to the file record, newline included, so the remaining
    // records stay intact.
    no_object.erase(no_object.find("object"), no_object.find("file") - no_object.find("object"));
    EXPECT_FALSE(parse_debug_info(no_object, info).ok());
}

// A debug file matches the program it was written with, not a program
// compiled again differently.
TEST(DebugInfoRead, MatchesItsProgram)
{
    // A failed ASSERT inside the lambda leaves only the lambda; the test body carries on.
    auto build = [](const char* src, q9host::Image& image, DebugInfo& info) {
        q9cc::CompileOptions opts;
        opts.object_to_memory = true;
        opts.debug_info = true;
        q9cc::CompileResult r = q9cc::compile(src, opts);
        ASSERT_EQ(r.status, 0);
        std::string error;
        ASSERT_TRUE(q9host::load_image(r.object.data(), r.object.size(), image, error)) << error;
        ASSERT_TRUE(parse_debug_info(r.debug, info).ok());
    };
    q9host::Image a, b;
    DebugInfo ia, ib;
    // The sources differ only in the returned constant, so function names and line numbers cannot
    // tell them apart.
    build("int main()\n{\n    return 1;\n}\n", a, ia);
    build("int main()\n{\n    return 2;\n}\n", b, ib);
    EXPECT_TRUE(matches(ia, a));
    EXPECT_TRUE(matches(ib, b));
    EXPECT_FALSE(matches(ia, b));
    EXPECT_FALSE(matches(ib, a));
    EXPECT_EQ(debug_file_for("dir/X.q9p"), "dir/X.q9g");
    EXPECT_EQ(debug_file_for("X.o$"), "X.q9g");
    // The dot belongs to the directory, so the suffix is appended and nothing is cut off.
    EXPECT_EQ(debug_file_for("d.x/X"), "d.x/X.q9g");
}

}  // namespace
