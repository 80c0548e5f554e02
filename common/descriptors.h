// File descriptors: writing all of a buffer, and keeping the standard
// streams' numbers taken.
#pragma once
#include <cstddef>

namespace q9 {

// Writes all n bytes, going on after a signal; false on any write error.
bool write_all(int fd, const void* data, size_t n);

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
// no file the program opens later takes a standard stream's number (and gets
// its messages or output). Each is opened the way its stream is not used
// (0 for writing, 1 and 2 for reading): reading standard input or writing
// standard output or error fails as on the closed descriptor, and is
// reported as before. Called first thing in a program's main.
void reserve_standard_descriptors();

}  // namespace q9
