// The fixed table of system functions (C library and host services) that a
// macro calls by number, with the types the kit header declares for them.
// The compiler binds names to numbers with it, and the answers script names
// services by it; the host simulator reads the arguments and result of a call
// by it, and its listings name calls by it.
#pragma once
#include <cstdint>
#include <string_view>

namespace q9 {

// Parameter codes: i int (also char, HWND, Q9OBJ, time_t), d double, s string
// read by the callee, b string buffer the callee fills (its size follows as an
// int), p other pointer, P Q9POINT read, Q Q9POINT filled, D doubles filled,
// I ints filled, X other structure filled, f function pointer, . the variable
// arguments. Result codes: v void, i int, d double, p pointer, o a new drawing
// object, R an 8-byte structure.
struct SysFunc {
    int32_t number;
    const char* name;
    char result;
    const char* params;  // one code per parameter
};

inline constexpr int kSysFuncCount = 265;

// Ascending by number.
extern const SysFunc kSysFuncs[kSysFuncCount];

// The entry for a number, or nullptr when the number is not in the table.
const SysFunc* find_sysfunc(int32_t number);
// The name for a number, or nullptr when the number is not in the table.
const char* sysfunc_name(int32_t number);
// The entry of that name, or nullptr: exact and case-sensitive, the whole
// view compared (a view with a NUL inside names nothing).
const SysFunc* find_sysfunc_named(std::string_view name);

}  // namespace q9
