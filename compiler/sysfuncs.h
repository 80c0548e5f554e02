// Binding calls of external functions to the host's system-function numbers.
#pragma once
#include <cstdint>

namespace q9cc {

// Sorts the lookup index of the shared table by name (byte order); the driver
// calls it once before parsing. Lookups before it still work.
void sort_system_functions();
// The number of a system function, or 0 when the name is not in the table.
// Exact, case-sensitive.
int32_t system_function_number(const char* name);

}  // namespace q9cc
