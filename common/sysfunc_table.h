// The fixed table of system functions (C library and host services) that a
// macro calls by number. Shared by the compiler (name -> number) and by the
// host simulator and disassembler (number -> name).
#pragma once
#include <cstdint>

namespace q9 {

struct SysFunc {
    int32_t number;
    const char* name;
};

inline constexpr int kSysFuncCount = 265;

// Ascending by number.
extern const SysFunc kSysFuncs[kSysFuncCount];

// The name for a number, or nullptr when the number is not in the table.
const char* sysfunc_name(int32_t number);

}  // namespace q9
