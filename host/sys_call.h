// What a system function sees of the machine: its arguments on the VM stack
// (first argument directly below the stack pointer), checked memory, and
// register 0 for its result.
#pragma once
#include <cstdint>
#include <string>

#include "machine.h"

namespace q9host {

class SysCall {
public:
    SysCall(Machine& m, int32_t number, const char* name);

    Machine& m;
    int32_t number() const { return number_; }
    const char* name() const { return name_; }

    // Reserves the area of a returned structure (call this before reading
    // any argument); returns its address.
    uint32_t struct_return(uint32_t size);
    int32_t i32() { return m.load_i32(take(4)); }
    uint32_t ptr() { return static_cast<uint32_t>(i32()); }
    double f64();
    int64_t i64();
    // Skips a block argument of n bytes and returns its address.
    uint32_t block(uint32_t n);

    void ret_int(int32_t v) { m.reg(0) = Value::integer(v); }
    void ret_ptr(uint32_t v) { m.reg(0) = Value::integer(static_cast<int32_t>(v)); }
    void ret_dbl(double v) { m.reg(0) = Value::dbl(v); }

private:
    // The next n bytes of arguments, below the last ones taken.
    uint32_t take(uint32_t n)
    {
        if (cursor_ < m.stack_base_ || cursor_ - m.stack_base_ < n) [[unlikely]]
            missing_arguments();
        cursor_ -= n;
        return cursor_;
    }
    [[noreturn]] [[gnu::cold]] void missing_arguments() const;
    int32_t number_;
    const char* name_;
    uint32_t cursor_;
};

using SysFn = void (*)(SysCall&);

struct SysEntry {
    int32_t number;
    SysFn fn;
};

struct SysTarget {
    SysFn fn = nullptr;
    const char* name = nullptr;
};

// The handler and name of a system-function number; fn is nullptr for a
// number the table does not hold.
const SysTarget& find_system_function(int32_t number);

}  // namespace q9host
