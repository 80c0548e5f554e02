// The -d debug listing: symbol lines for every group of declared records and
// instruction lines for each function's code when the function ends.
#pragma once
#include <cstdint>

namespace q9cc {

struct TypeRecord;

// Set by the driver's -d; without it nothing is printed.
void set_listing_enabled(bool on);
bool listing_enabled();

// One line per record of the group, following the records' next links, then
// an empty line.
void list_symbols(TypeRecord* first);
// The instructions emitted since the last listing (the first starts at 256),
// then an empty line. Called by end_function.
void list_instructions();

void listing_reset();

}  // namespace q9cc
