// The host services one by one: for each number, the shape of its
// arguments (for the trace) and the function that serves it on the model,
// or none for a recording stand-in with a neutral answer.
#pragma once
#include <cstdint>
#include <string>

#include "services.h"
#include "sys_call.h"
#include "sysfunc_table.h"

namespace q9host {

inline constexpr int kMaxServiceParams = 8;

// One call being served: its arguments as read off the stack (ints and
// pointers in iv, doubles in dv, by position) and the machine.
struct ServiceCall {
    Machine& m;
    SysCall& c;
    const q9::SysFunc& sig;
    int32_t iv[kMaxServiceParams] = {};
    double dv[kMaxServiceParams] = {};

    int32_t i(int k) const { return iv[k]; }
    uint32_t p(int k) const { return static_cast<uint32_t>(iv[k]); }
    double d(int k) const { return dv[k]; }
    std::string s(int k) const;  // a string argument; NULL reads as empty
    void ret(int32_t v) { c.ret_int(v); }
    void ret_dbl(double v) { c.ret_dbl(v); }
};

using ServiceFn = void (*)(HostState&, ServiceCall&);

// The shape: one token per parameter, separated by blanks. A token is a
// direction (none: read, '>' written, '^' read and written), a type (i int,
// d double, s string, f function, b a text buffer whose size follows, pt
// Q9POINT, rc Q9RECT, ln Q9LINE, cr Q9CRCL, el Q9ELIP, tx Q9TEXT, at Q9ATTR,
// af Q9AFIN, ly Q9LAYER, ob Q9OBJ, db double, in int) and, for an array,
// its length in brackets: [k] the value of parameter k, [r] the result,
// [rk] the result but at most parameter k, [tk] three per triangle of the
// result, at most parameter k ints.
struct ServiceDef {
    int32_t number = 0;
    const char* shape = "";
    ServiceFn fn = nullptr;  // nullptr: a stand-in
};

// The service of a host-service number, or nullptr.
const ServiceDef* find_service(int32_t number);
// Every service, in ascending number order, and how many.
const ServiceDef* service_list(size_t& count);

}  // namespace q9host
