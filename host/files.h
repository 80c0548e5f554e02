// The files a macro opens with fopen. A macro holds a FILE pointer as a small
// handle number below 256, so dereferencing one is a run-time error; 1, 2
// and 3 are standard input, output and error.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

namespace q9host {

inline constexpr uint32_t kStdinHandle = 1, kStdoutHandle = 2, kStderrHandle = 3;

class FileTable {
public:
    FileTable(FILE* in, FILE* out);
    ~FileTable();
    FileTable(const FileTable&) = delete;
    FileTable& operator=(const FileTable&) = delete;

    // The stream of a handle, or nullptr when it is not open.
    FILE* stream(uint32_t handle) const;
    // A handle for a newly opened stream, or 0 when all slots are taken.
    uint32_t add(FILE* f);
    // Closes the handle; the standard streams are flushed, never closed.
    int close(uint32_t handle);
    void flush_all();

private:
    static constexpr uint32_t kFirstFile = 4, kMaxFiles = 64;
    std::vector<FILE*> slots_;  // index = handle
};

}  // namespace q9host
