// Readable listings of a loaded file: one instruction in the notation of the
// compiler's -d listing, or the whole file as q9dis writes it.
#pragma once
#include <cstdint>
#include <string>

#include "image.h"

namespace q9host {

// The listing line of the instruction at `address`, without the line end.
// With `annotate`, names of called functions, system functions, variables
// and string literals follow as a comment.
std::string format_instruction(const Image& image, int32_t address, bool annotate = true);

// The whole listing: header fields, string literals, tables and code.
std::string format_listing(const Image& image, const std::string& file_name);

// A byte string with C escapes for control characters, quotes and backslashes;
// bytes from 0x80 up are kept as they are (Shift-JIS text stays readable).
std::string quote_bytes(const std::string& bytes);

}  // namespace q9host
