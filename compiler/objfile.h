// The macro object file: header, data segment, variable and function tables,
// and the code with its last fix-ups.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace q9cc {

struct Compilation;

struct ObjectImage {
    bool has_main = false;   // false: F2001 was reported and there is no header
    std::vector<uint8_t> header, data, symbols;
    std::vector<uint8_t> code_length;  // the code segment's length word
    const uint8_t* code = nullptr;     // then its bytes, in the code buffer itself
    size_t code_size = 0;
};

// Applies the fix-ups to the code buffer (reporting F4007 to F4009) and lays
// out every section.
ObjectImage build_object_image(Compilation& c);

}  // namespace q9cc
