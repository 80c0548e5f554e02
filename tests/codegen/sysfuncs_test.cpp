// Binding external functions to system-function numbers.
#include <gtest/gtest.h>

#include "sysfunc_table.h"
#include "sysfuncs.h"

namespace {

// Holds q9cc::system_function_number to a fixed list of names first and then to the whole of
// q9::kSysFuncs.
TEST(SystemFunctions, NumbersByName)
{
    // 0 means no such function. Case and a trailing blank count, and mommove is a name while
    // memmove is not.
    const std::pair<const char*, int32_t> rows[] = {
        {"printf", 101}, {"q9CreateItem", 1002}, {"q9GetMacroFileName", 5103}, {"mommove", 403},
        {"strbrk", 413}, {"tickcount", 701},     {"sscanf", 105},             {"fclose", 110},
        {"Printf", 0},   {"memmove", 0},         {"strpbrk", 0},              {"", 0},
        {"printf ", 0},  {"q9createitem", 0},
    };
    for (const auto& [name, number] : rows) EXPECT_EQ(q9cc::system_function_number(name), number) << name;
    // A null name gives 0, like an unknown one.
    EXPECT_EQ(q9cc::system_function_number(nullptr), 0);
}

TEST(SystemFunctions, EveryEntryIsFound)
{
    for (const q9::SysFunc& f : q9::kSysFuncs)
        EXPECT_EQ(q9cc::system_function_number(f.name), f.number) << f.name;
}

}  // namespace
