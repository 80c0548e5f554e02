// Output files that appear whole or not at all: the bytes go to a temporary
// file beside the target, which is renamed over the target once everything is
// written. A failed run leaves the old file as it was and nothing else behind.
#pragma once
#include <cstddef>
#include <string>
#include <sys/types.h>
#include <vector>

namespace q9 {

// Device and inode of an existing file (following symbolic links).
struct FileIdentity {
    dev_t dev = 0;
    ino_t ino = 0;
    bool exists = false;
};

FileIdentity file_identity(const std::string& path);
FileIdentity file_identity(int fd);

// True when both name the same existing file, also through a hard link.
inline bool same_file(const FileIdentity& a, const FileIdentity& b)
{
    return a.exists && b.exists && a.dev == b.dev && a.ino == b.ino;
}

class AtomicOutput {
public:
    AtomicOutput() = default;
    ~AtomicOutput();
    AtomicOutput(const AtomicOutput&) = delete;
    AtomicOutput& operator=(const AtomicOutput&) = delete;

    // Prepares the output `target`. False, with nothing written anywhere, when
    // the temporary file cannot be made or when the target is the same file
    // as one of `inputs`. A target that exists and is not a regular file
    // (a device, a FIFO) is written directly; a FIFO without a reader fails
    // at once instead of waiting.
    bool open(const std::string& target, const std::vector<std::string>& inputs = {});

    // True when `input` is the file this output will replace.
    bool replaces(const FileIdentity& input) const { return same_file(target_id_, input); }

    int fd() const { return fd_; }

    // Writes all bytes; a failure is remembered and makes commit() fail.
    bool write(const void* data, size_t n);
    bool failed() const { return failed_; }

    // Closes the temporary file and renames it over the target. False on any
    // write, close or rename error; the temporary is then removed and the
    // target keeps its old bytes.
    bool commit();

    // Drops everything written so far; the target keeps its old bytes.
    void discard();

private:
    // The temporary is named briefly and reached through its folder's
    // descriptor, so that any target path the system accepts (up to its
    // full length) can be written.
    std::string target_, temp_, name_;  // temp_ and name_ in the folder
    int dir_fd_ = -1;
    FileIdentity target_id_;
    int fd_ = -1;
    bool direct_ = false;
    bool failed_ = false;
};

}  // namespace q9
