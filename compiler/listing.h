// The -d debug listing: symbol lines for every group of declared records and
// instruction lines for each function's code when the function ends. Nothing
// is printed unless the compilation's listing flag is set.
#pragma once
#include <cstdint>

namespace q9cc {

struct Compilation;
struct TypeRecord;

// One line per record of the group, following the records' next links, then
// an empty line.
void list_symbols(Compilation& c, TypeRecord* first);
// The instructions emitted since the last listing (the first starts at 256),
// then an empty line. Called by end_function.
void list_instructions(Compilation& c);

}  // namespace q9cc
