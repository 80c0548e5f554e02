// The debug file q9cc -g writes beside the object file: the source files, a
// line table, functions with their parameters and locals, globals, structure
// layouts and type names (docs/debug-format.md describes the text). Nothing
// of it reaches the object file.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace q9cc {

struct Compilation;
struct TypeRecord;

// What -g collects while the compilation runs. Functions are described when
// they end, before their records are given back.
struct DebugInfoState {
    std::vector<std::string> files;   // in order of first use
    std::unordered_map<std::string, int> file_index;
    struct Line {
        int32_t address;
        int file;
        int32_t line;
    };
    std::vector<Line> lines;
    std::vector<std::string> structs;  // each layout's lines, by id
    // Member lists already described; those of a function's own structures
    // are forgotten when its records are given back.
    std::unordered_map<const TypeRecord*, int> struct_ids, local_struct_ids;
    std::string functions;             // the func blocks, in source order
    std::string typedefs;              // the function-scope typedef lines
};

// The `line` marker just emitted at `address` (with -g).
void debug_note_line(Compilation& c, int32_t address);
// The function about to end: its range, frame, parameters, locals and
// type names (with -g). Called after its last instruction is emitted.
void debug_note_function(Compilation& c);

// The whole debug file, after the object image was built (its fix-ups done).
std::string debug_file_text(Compilation& c);

// The debug file's name for an object file name: its extension replaced by
// .q9g (X.o$ -> X.q9g), or .q9g appended when it has none.
std::string debug_file_name(const std::string& object_name);

// FNV-1a, 64 bits, of the code segment's instruction bytes: the debug file
// names the code it was written for, so a reader can tell a stale one.
uint64_t code_digest(const uint8_t* bytes, size_t n);

}  // namespace q9cc
