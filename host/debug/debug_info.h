// The debug file q9cc -g writes (docs/debug-format.md), read and checked
// against the program it describes, with the look-ups a debugger makes:
// the function and source line of a code address, the code addresses of a
// source line, the size and parts of a type.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "image.h"

namespace q9debug {

// A type: its base and its constructors from the base outward.
struct DType {
    enum Base : uint8_t { Void, Char, Int, Double, Struct, Opaque };
    static constexpr int32_t kPointer = -1, kFunction = -2;  // other items: array dimensions
    Base base = Int;
    int struct_id = -1;
    std::vector<int32_t> ctors;

    bool is_pointer() const { return !ctors.empty() && ctors.back() == kPointer; }
    bool is_array() const { return !ctors.empty() && ctors.back() >= 0; }
    bool is_function() const { return !ctors.empty() && ctors.back() == kFunction; }
    bool is_struct() const { return ctors.empty() && base == Struct; }
    bool is_scalar() const { return !is_array() && !is_struct() && !is_function() && !(ctors.empty() && (base == Void || base == Opaque)); }
    bool is_function_pointer() const
    {
        return is_pointer() && ctors.size() >= 2 && ctors[ctors.size() - 2] == kFunction;
    }
    // The type one item further in (what a pointer points to, an array's
    // element); a copy of this one for a type without items.
    DType inner() const
    {
        DType t = *this;
        if (!t.ctors.empty()) t.ctors.pop_back();
        return t;
    }
    DType pointer_to() const
    {
        DType t = *this;
        t.ctors.push_back(kPointer);
        return t;
    }
    bool operator==(const DType&) const = default;
};

struct DMember {
    std::string name;
    int32_t offset = 0;
    DType type;
};

struct DStruct {
    std::string tag;  // "-" without one
    int32_t size = 0;
    std::vector<DMember> members;
};

// A parameter or local (offset from the frame base), or a global (address).
struct DVar {
    std::string name;
    int32_t where = 0;
    DType type;
};

struct DFunc {
    std::string name;
    int32_t start = 0, end = 0, frame = 0;
    DType result;
    std::vector<DVar> params, locals;
};

struct DLine {
    int32_t address = 0;
    int file = 0;
    int32_t line = 0;
};

struct DTypedef {
    std::string name;
    DType type;
    std::string function;  // "-" at file scope
};

struct DebugInfo {
    int32_t code_end = 0, main_address = 0;
    uint64_t digest = 0;
    std::vector<std::string> files;
    std::vector<DLine> lines;  // ascending by address
    std::vector<DStruct> structs;
    std::vector<DFunc> funcs;  // ascending by start
    std::vector<DTypedef> typedefs;
    std::vector<DVar> globals;

    // The function whose code holds pc, or none.
    const DFunc* function_at(int32_t pc) const;
    const DFunc* function_named(std::string_view name) const;
    // The line entry of the statement pc belongs to: the last marker at or
    // before pc inside pc's function (or anywhere, outside every function).
    const DLine* line_at(int32_t pc) const;
    // The entry of the line marker at exactly this address, or none.
    const DLine* marker_at(int32_t address) const;
    // Bytes a value of the type takes (arrays multiplied out, pointers 4).
    int64_t size_of(const DType& t) const;
    // The text of a type as C writes it, for the debugger's type column
    // ("int *", "struct pt[4]", "int (*)()").
    std::string type_name(const DType& t) const;
};

// Limits that keep a damaged or hostile debug file from taking the memory.
inline constexpr size_t kMaxDebugRecords = 1u << 20;
inline constexpr size_t kMaxTypeItems = 64;

enum class DebugLoad { ok, bad_header, bad_record, too_many, wrong_program };

struct DebugLoadResult {
    DebugLoad status = DebugLoad::ok;
    int line = 0;  // the file's line at fault (bad_record)
    bool ok() const { return status == DebugLoad::ok; }
};

// Reads a debug file's text. Every record is checked: numbers in range,
// types that name existing structures, members and variables after their
// structure or function.
DebugLoadResult parse_debug_info(std::string_view text, DebugInfo& out);

// FNV-1a, 64 bits, of an image's instructions as the object file stores
// them (12 bytes each): the digest the debug file names its code by.
uint64_t image_digest(const q9host::Image& image);

// Checks that a debug file describes this image (count, main, digest).
bool matches(const DebugInfo& info, const q9host::Image& image);

// The debug file's name beside a program: its extension replaced by .q9g.
std::string debug_file_for(const std::string& program);

// Parses one type text of the debug file ("struct:2*[3]"); false when it is
// not one.
bool parse_type(std::string_view text, DType& out);

}  // namespace q9debug
