// Binding external functions to system-function numbers through the shared
// table's lookup by name.
#include "sysfuncs.h"

#include "sysfunc_table.h"

namespace q9cc {

int32_t system_function_number(const char* name)
{
    if (!name) return 0;
    const q9::SysFunc* f = q9::find_sysfunc_named(name);
    return f ? f->number : 0;
}

}  // namespace q9cc
