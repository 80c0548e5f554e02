// Where the program's files are, and when a file was last written.
#pragma once
#include <cstdint>
#include <string>

namespace q9 {

// The folder of the running program, with a trailing '/'. Empty if unknown.
std::string program_folder();

// Last-write time of a file in nanoseconds since the epoch; 0 when missing.
int64_t last_write_time(const std::string& path);

}  // namespace q9
