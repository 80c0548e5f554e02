// Where the program's files are, when a file was last written, and the
// names of the files made beside another.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace q9 {

// The folder of the running program, with a trailing '/'. Empty if unknown.
std::string program_folder();

// Last-write time of a file in nanoseconds since the epoch; 0 when missing.
int64_t last_write_time(const std::string& path);

// `path` with the suffix of its last name (from that name's last dot)
// replaced by `suffix`, or `suffix` appended when the name has none; a
// leading dot (".hidden") is no suffix. "dir/X.c" with ".d" is "dir/X.d".
std::string with_suffix(std::string_view path, std::string_view suffix);

}  // namespace q9
