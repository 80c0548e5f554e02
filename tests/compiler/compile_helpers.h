// Helpers shared by the compiler's front-end tests.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "compilation.h"
#include "state.h"

namespace q9test {

// Compiles in memory. Without `object` no object file is made, so neither
// the missing main nor unresolved functions are reported.
q9cc::CompileResult compile_source(std::string_view src, bool object = false, bool listing = false);

// A compilation run to its end and kept, to look at its tables afterwards.
struct KeptCompilation {
    std::string source;
    q9cc::CompileOptions opts;
    std::unique_ptr<q9cc::Compilation> c;
    explicit KeptCompilation(std::string_view src, bool object = false);
    q9cc::TypeRecord* global(const char* name);
    q9cc::CompileResult& result() { return c->result; }
};

// The diagnostics as "line:code" words, e.g. "3:F0001 5:W4001".
std::string diagnostic_codes(const q9cc::CompileResult& r);

// Bytes as lower-case hex pairs separated by blanks.
std::string hex(const void* data, size_t n);

// The sections of an object file (each without its leading length word).
struct ObjectParts {
    bool ok = false;
    std::vector<uint8_t> header, data, vars, funcs, code;
};
ObjectParts split_object(const std::vector<uint8_t>& obj);

// The operands of the instructions with this opcode, in code order.
std::vector<int32_t> operands_of(const std::vector<uint8_t>& code, int opcode);

}  // namespace q9test
