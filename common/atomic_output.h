// Output files that appear whole or not at all: the bytes go to a temporary
// file beside the target, which is synced and renamed over the target once
// everything is written. A failed run leaves the old file as it was and
// nothing else behind. Failures are values (WriteResult).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

#include "file_identity.h"

namespace q9 {

// Why an atomic write failed; the value the calls below hand out.
enum class WriteError {
    none,
    same_as_input,  // the target is one of the files the output is made from
    create,         // no temporary file could be made in the target's folder (or the target opened)
    write,          // writing failed (disk full ...)
    sync,           // the written bytes could not be flushed to the disk
    rename,         // the temporary could not replace the target
};

struct WriteResult {
    WriteError error = WriteError::none;
    int sys_errno = 0;  // errno of the failing call
    bool ok() const { return error == WriteError::none; }
};

// The permission bits of a written file: those of the file it replaces (a
// new one gets 0666 less the umask, as a plain create would), or the given.
struct FileMode {
    bool keep = true;
    mode_t bits = 0;
    static FileMode keep_existing() { return {}; }
    static FileMode exactly(mode_t bits) { return {false, bits}; }
};

// Whether the written file and its folder are synced before the call
// returns, so that the new file is on the disk also after a power loss.
// Only a file that is rebuilt whenever it is missing (a build's intermediate
// files, which the next step reads and the IDE deletes) may go unsynced:
// syncing costs the compiler as much time as compiling a small source.
enum class Durability { synced, rebuildable };

// The streaming form: open, write (or fill fd()) as the output is made,
// then commit. The bytes go to a temporary file in the target's folder,
// which is synced, renamed over the target and the folder synced, so the
// target is the old file or the whole new one, also after a crash.
class AtomicOutput {
public:
    AtomicOutput() = default;
    ~AtomicOutput();
    AtomicOutput(const AtomicOutput&) = delete;
    AtomicOutput& operator=(const AtomicOutput&) = delete;

    // Prepares the output `target`. False, with nothing written anywhere, when
    // the temporary file cannot be made or when the target is the same file
    // as one of `inputs`. A symbolic link stays and the file it leads to is
    // replaced. A target that exists and is not a regular file (a device, a
    // FIFO) is written directly; a FIFO without a reader fails at once
    // instead of waiting.
    bool open(const std::string& target, const std::vector<std::string>& inputs = {},
              FileMode mode = FileMode::keep_existing(), Durability durability = Durability::synced);

    // Prepares the output `name` (a plain name, no '/') in the folder open
    // as `folder_fd` (which the caller keeps). Nothing is followed: the
    // entry `name` is replaced whatever it is, a symbolic link included.
    bool open_in(int folder_fd, const std::string& name, FileMode mode,
                 Durability durability = Durability::synced);

    // True when `input` is the file this output will replace.
    bool replaces(const FileIdentity& input) const { return same_file(target_id_, input); }

    int fd() const { return fd_; }

    // Writes all bytes; a failure is remembered and makes commit() fail.
    bool write(const void* data, size_t n);
    bool failed() const { return !result_.ok(); }

    // Syncs and closes the temporary file, renames it over the target and
    // syncs the folder (without syncs for a rebuildable output). False on any write, sync, close or rename error; the
    // temporary is then removed and the target keeps its old bytes.
    bool commit();

    // Drops everything written so far; the target keeps its old bytes.
    void discard();

    // What failed in open(), write() or commit(); ok() when nothing did.
    const WriteResult& result() const { return result_; }

private:
    bool fail(WriteError e);
    bool start_temporary(const struct stat* replaced, FileMode mode);

    // The temporary is named briefly and reached through its folder's
    // descriptor, so that any target path the system accepts (up to its
    // full length) can be written.
    std::string temp_, name_;  // in the folder
    int dir_fd_ = -1;
    FileIdentity target_id_;
    int fd_ = -1;
    bool direct_ = false;
    bool sync_ = true;
    WriteResult result_;
};

// The whole-bytes form: replaces `path` by `bytes` as AtomicOutput does.
WriteResult write_file_atomic(const std::string& path, std::string_view bytes,
                              FileMode mode = FileMode::keep_existing());

// The same for the entry `name` in the folder open as `folder_fd`.
WriteResult write_file_atomic_in(int folder_fd, const std::string& name, std::string_view bytes, FileMode mode);

}  // namespace q9
