// Values of a stopped macro as a debugger shows them: a variable's place and
// type, its text (chars as characters, CP932 strings as text, function
// pointers by the function's name), the parts it expands into, and the small
// expression language of evaluate, conditions and setVariable.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "debug_info.h"
#include "machine.h"

namespace q9debug {

// A value: a place in the machine's memory (lvalue) or a number worked out.
struct DValue {
    DType type;
    bool lvalue = false;
    uint32_t address = 0;  // of an lvalue
    int32_t i = 0;         // an rvalue's char, int or pointer
    double d = 0;          // an rvalue's double
};

// Where names are looked up: the frame's parameters and locals, then the
// globals. fn may be none (globals only).
struct EvalContext {
    const DebugInfo& info;
    q9host::Machine& m;
    const DFunc* fn = nullptr;
    uint32_t fb = 0;
};

// The longest string a char pointer shows, and the most parts a value
// expands into.
inline constexpr size_t kMaxShownString = 256;
inline constexpr size_t kMaxChildren = 4096;

// Reads n bytes at a; false when any of them lies outside the memory.
bool read_memory(q9host::Machine& m, uint32_t a, void* out, size_t n);

DValue variable_value(const EvalContext& cx, const DVar& v, bool is_global);

// The text a debugger shows for a value ("42", "65 'A'", "0x00000410
// \"text\"", "{x=1, y=2}", "[3]"), UTF-8.
std::string value_text(const EvalContext& cx, const DValue& v);
// Whether the value has parts to show (a structure, an array, a pointer to
// something that is there).
bool has_children(const EvalContext& cx, const DValue& v);
struct Child {
    std::string name;
    DValue value;
};
std::vector<Child> children(const EvalContext& cx, const DValue& v);

// Evaluates an expression: names, numbers, 'c', . -> [] unary * & - !,
// * / % + -, comparisons, && ||, parentheses. False with a message
// (UTF-8) when it cannot be worked out.
bool evaluate(const EvalContext& cx, std::string_view text, DValue& out, std::string& error);
// A scalar's value as a truth (for conditions).
bool truth(const EvalContext& cx, const DValue& v);
// Stores the value of `text` into the lvalue target (char, int, double or
// pointer), converted to its type.
bool assign(const EvalContext& cx, const DValue& target, std::string_view text, std::string& error);

}  // namespace q9debug
