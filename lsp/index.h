// The names a source declares, read from its scan: macros, functions and
// their prototypes, globals, typedefs, structures with their members, and
// each function's parameters and locals. A light reading of the language's
// declarations, not the compiler's: conditional groups are not evaluated
// (every branch is read), and macros are not expanded inside declarations.
#pragma once
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "scan.h"
#include "text.h"

namespace q9ls {

enum class SymKind { macro, function, prototype, global, typedef_name, struct_tag, member, param, local };

// A declared type: the base word (a type word, a typedef name or a
// structure tag), pointers and array dimensions on top of it.
struct TypeRef {
    std::string base;
    bool is_struct = false;    // base is a structure tag
    int struct_symbol = -1;    // the structure defined right in the declaration (same file)
    int pointers = 0;
    int dims = 0;
    bool function = false;     // a function (or function pointer: pointers > 0)
};

struct Symbol {
    std::string name;
    SymKind kind = SymKind::global;
    int line = 0;  // the name's place
    int col = 0;
    int len = 0;
    TypeRef type;       // variables, members, typedefs: the type; functions: the return type
    std::string decl;   // the declaration as written, blanks collapsed ("int f(int a)")
    std::vector<std::string> params;  // parameter declarations ("HWND hwnd"), macro parameters
    bool variadic = false;
    int owner = -1;     // params, locals: their function; members: their structure
    // Function definitions: the byte range from the name to the closing brace.
    size_t scope_begin = 0;
    size_t scope_end = 0;
    bool external = false;  // declared extern
};

// One source file: its text (UTF-8), scan and symbols.
struct FileIndex {
    std::string path;  // empty for the built-in copy of the kit header
    Text text;
    Scan scan;
    std::vector<Symbol> symbols;
    std::string_view tok(const Token& t) const { return token_text(text.str(), t); }
};

// Reads a file's symbols. `types` holds typedef names known from the files
// read before it (identifiers that begin a declaration inside a function
// body are read as types only when they are in this set or declared here).
std::shared_ptr<FileIndex> index_file(std::string path, std::string utf8_text, const std::set<std::string>& types);

const char* kind_name(SymKind k);

}  // namespace q9ls
