// Binding calls of external functions to the host's system-function numbers.
#pragma once
#include <cstdint>

namespace q9cc {

// The number of a system function, or 0 when the name is not in the table.
// Exact, case-sensitive.
int32_t system_function_number(const char* name);

}  // namespace q9cc
