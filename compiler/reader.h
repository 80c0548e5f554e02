// The source reader: physical lines, line-position tracking, continuation,
// the line limits and the protection of Shift-JIS pairs ending in 0x5C.
#pragma once
#include <cstddef>

namespace q9cc {

struct Compilation;

// Copies up to max bytes of the compilation's source into buf (a lexer input
// callback). Returns 0 at end of input, and again on every later request.
size_t reader_fill(Compilation& c, char* buf, size_t max);

// The lexer reports every newline it matches: the line after a newline
// counts from the moment the scanner has looked past it.
void reader_newlines(Compilation& c, int n);

// Set by the line-position state of the lexer.
void reader_set_line(Compilation& c, int line);
void reader_set_file(Compilation& c, const char* quoted, size_t n);  // with its quotes

}  // namespace q9cc
