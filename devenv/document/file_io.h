// Whole-file reads and writes for q9dev's documents (source, thumbnail).
// A write goes through the kit's atomic writer (atomic_output.h): a synced
// temporary file renamed over the target, so a crash or a full disk never
// leaves half a file and a failed save never loses the old one. Failures
// are values.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace q9dev {

enum class FileError {
    none,
    open,    // the file does not open for reading, or is not a regular file
    read,    // reading failed part way
    create,  // no temporary file could be made in the target's folder
    write,   // writing the temporary file failed (disk full ...)
    sync,    // it could not be flushed to disk
    rename,  // it could not replace the target
    too_large,  // the file holds more bytes than the reader takes
};

struct FileResult {
    FileError error = FileError::none;
    int sys_errno = 0;  // errno of the failing call
    bool ok() const { return error == FileError::none; }
};

// Reads a regular file whole; FIFOs, devices and folders are refused
// without waiting on them. A file of more than max_bytes is too_large, found
// from its size before it is read (and again should it grow meanwhile).
FileResult read_file(const std::string& path, std::string& out, std::size_t max_bytes = SIZE_MAX);

// Replaces path by bytes whole (q9::write_file_atomic). A symbolic link is
// kept and its target replaced; an existing file keeps its permission bits;
// a folder at path is not replaced (rename).
FileResult write_whole_file(const std::string& path, std::string_view bytes);

}  // namespace q9dev
