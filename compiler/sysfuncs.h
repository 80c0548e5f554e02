// Binding calls of external functions to the host's system-function numbers.
#pragma once
#include <cstdint>

namespace q9cc {

// Kept for the driver, which calls it once before parsing: the name index it
// once sorted is now built with the table, so it does nothing.
void sort_system_functions();
// The number of a system function, or 0 when the name is not in the table.
// Exact, case-sensitive.
int32_t system_function_number(const char* name);

}  // namespace q9cc
