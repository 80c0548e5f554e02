// A macro object file (bare, or inside a package) read into memory and checked
// against the file size and the machine model before anything runs it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "isa.h"

namespace q9host {

struct Symbol {
    std::string name;
    int32_t address = 0;
    int32_t size = 0;
};

struct Image {
    bool is_package = false;
    std::vector<uint8_t> thumbnail;  // 2048 pixel bytes of a package
    int32_t version = 0;             // header field at 32 (always 100)
    int32_t main_address = 0;
    int32_t code_base = 0;           // header fields at 40 and 44 (always 256)
    int32_t data_base = 0;
    std::vector<uint8_t> data;       // data addresses 256 .. 255 + N
    std::vector<Symbol> vars;        // ascending by address
    std::vector<Symbol> funcs;       // ascending by address
    std::vector<RawInstr> code;      // code[i] has address 256 + i
    int64_t global_end = 0;          // first address behind the global area

    int32_t data_end() const { return kFirstAddress + static_cast<int32_t>(data.size()); }
    int32_t code_end() const { return kFirstAddress + static_cast<int32_t>(code.size()); }
    bool is_code_address(int64_t a) const { return a >= kFirstAddress && a < code_end(); }
    // Name of the function whose code starts at a, or nullptr.
    const char* function_at(int32_t a) const;
    // Line number of the nearest `line` marker at or before address a; 0 if none.
    int32_t line_before(int32_t a) const;
};

struct LoadLimits {
    int64_t max_global_bytes = 256LL << 20;
};

inline constexpr char kObjectMagic[] = "q9 macro object 2.00";
inline constexpr char kPackageMagic[] = "q9 macro sumnail 1.00";
inline constexpr int kPackageHeaderSize = 2080;

// Reads a whole file; false with a message when it cannot be read.
bool read_whole_file(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

// Decodes and checks a package or object file. On failure `error` holds one
// line of text (in the chosen message language) and false is returned.
bool load_image(const uint8_t* bytes, size_t size, Image& image, std::string& error,
                const LoadLimits& limits = {});

}  // namespace q9host
