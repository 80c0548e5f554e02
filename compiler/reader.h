// The source reader: physical lines, line-position tracking, continuation,
// the line limits and the protection of Shift-JIS pairs ending in 0x5C.
#pragma once
#include <cstddef>
#include <string_view>

namespace q9cc {

// Starts reading `source` (the whole preprocessed text).
void reader_reset(std::string_view source);

// Copies up to max bytes of the stream into buf (a lexer input callback).
// Returns 0 at end of input, and again on every later request.
size_t reader_fill(char* buf, size_t max);

// The lexer reports every newline it matches: the line after a newline
// counts from the moment the scanner has looked past it.
void reader_newlines(int n);

// Set by the line-position state of the lexer.
void reader_set_line(int line);
void reader_set_file(const char* quoted, size_t n);  // with its quotes

}  // namespace q9cc
