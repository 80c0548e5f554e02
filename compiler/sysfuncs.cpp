// The system functions are looked up by name in an index of the shared table
// sorted once by name; the shared table itself stays in number order for the
// host side.
#include "sysfuncs.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "sysfunc_table.h"

namespace q9cc {
namespace {

struct ByName {
    std::array<const q9::SysFunc*, q9::kSysFuncCount> entries;
    ByName()
    {
        for (int i = 0; i < q9::kSysFuncCount; ++i) entries[static_cast<size_t>(i)] = &q9::kSysFuncs[i];
        std::sort(entries.begin(), entries.end(), [](const q9::SysFunc* a, const q9::SysFunc* b) {
            return std::strcmp(a->name, b->name) < 0;
        });
    }
};

const ByName& by_name()
{
    static const ByName table;
    return table;
}

}  // namespace

void sort_system_functions()
{
    by_name();
}

int32_t system_function_number(const char* name)
{
    if (!name) return 0;
    const auto& e = by_name().entries;
    auto it = std::lower_bound(e.begin(), e.end(), name, [](const q9::SysFunc* f, const char* n) {
        return std::strcmp(f->name, n) < 0;
    });
    if (it != e.end() && std::strcmp((*it)->name, name) == 0) return (*it)->number;
    return 0;
}

}  // namespace q9cc
