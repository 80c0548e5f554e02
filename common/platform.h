// Small services of the platform layer: the program's own folder, file
// times and the Shift-JIS lead-byte test.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace q9 {

// The folder of the running program, with a trailing '/'. Empty if unknown.
std::string program_folder();

// Last-write time of a file in nanoseconds since the epoch; 0 when missing.
int64_t last_write_time(const std::string& path);

// Writes all n bytes, going on after a signal; false on any write error.
bool write_all(int fd, const void* data, size_t n);

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
// no file the program opens later takes a standard stream's number (and gets
// its messages or output). Each is opened the way its stream is not used
// (0 for writing, 1 and 2 for reading): reading standard input or writing
// standard output or error fails as on the closed descriptor, and is
// reported as before. Called first thing in a program's main.
void reserve_standard_descriptors();

// True for a byte that begins a two-byte Shift-JIS character.
inline bool is_sjis_lead(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

}  // namespace q9
