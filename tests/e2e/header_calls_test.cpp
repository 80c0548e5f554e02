// Every function the kit header declares compiles, through q9cpp and q9cc,
// to `call ex` with the number of the system-function table.
#include <gtest/gtest.h>

#include <map>

#include "../host/decls.h"
#include "image.h"
#include "pipeline.h"
#include "sysfunc_table.h"

using namespace q9e2e;

namespace {

using q9test::trim;

// One generated macro calls each declared function once, in header order; the operands of its
// `call ex` instructions must then equal the table numbers gathered in the same loop.
TEST(KitHeader, EveryDeclaredFunctionBecomesCallEx)
{
    const std::string header = read_text(kit("include/q9macro.h"));
    ASSERT_FALSE(header.empty());
    std::map<std::string, std::string> globals;  // type -> variable of that type
    std::string calls;
    std::vector<int32_t> expected;
    for (const q9test::Decl& d : q9test::extern_declarations(header)) {
        const std::string& ret = d.result;
        const std::string& name = d.name;
        std::string args;
        for (const std::string& p : d.params) {
            if (p == "...") continue;
            std::string type = q9test::type_of(p);
            // The right side is evaluated before the new key is inserted, so the first type gets
            // v0, the next new one v1; parameters of one type share a variable.
            if (!globals.count(type)) globals[type] = "v" + std::to_string(globals.size());
            args += (args.empty() ? "" : ", ") + globals[type];
        }
        if (ret == "div_t")
            calls += "    dv = " + name + "(" + args + ");\n";
        else
            calls += "    " + name + "(" + args + ");\n";
        int32_t number = 0;
        // Zero marks a name the table lacks, so no real entry may use that number.
        for (int i = 0; i < q9::kSysFuncCount; ++i)
            if (name == q9::kSysFuncs[i].name) number = q9::kSysFuncs[i].number;
        ASSERT_NE(number, 0) << name;
        expected.push_back(number);
    }
    // Every declared name has been found by now; equal counts also catch a table entry the header
    // lacks, as long as no name is declared twice.
    ASSERT_EQ(expected.size(), static_cast<size_t>(q9::kSysFuncCount));
    std::string src = "#include <q9macro.h>\n\ndiv_t dv;\n";
    for (const auto& [type, var] : globals) {
        std::string t = type;
        size_t star = t.find('*');
        // The variable's name must follow the stars: type `char *` with v0 gives `char *v0;`.
        src += star == std::string::npos ? t + " " + var + ";\n"
                                         : trim(t.substr(0, star)) + " " + t.substr(star) + var + ";\n";
    }
    // The macro is built and loaded but never run, so arguments need the right types, not usable
    // values.
    src += "\nint main()\n{\n" + calls + "    return 0;\n}\n";

    Scratch s;
    Build b = build_macro(s.dir, "calls", src);
    ASSERT_TRUE(b.ok) << b.messages << "\n" << src;
    std::vector<uint8_t> bytes;
    std::string err;
    q9host::Image img;
    ASSERT_TRUE(q9host::read_whole_file(b.object, bytes, err)) << err;
    ASSERT_TRUE(q9host::load_image(bytes.data(), bytes.size(), img, err)) << err;
    std::vector<int32_t> got;
    for (const auto& in : img.code)
        if (in.op == q9host::OpCall && in.kind == q9host::KindEx) got.push_back(in.operand);
    EXPECT_EQ(got, expected);
}

}  // namespace
