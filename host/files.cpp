/*
 * Maps small handle numbers to C streams through one vector whose index is the handle. A null slot
 * is free, and slot 0 is never filled, so add can return 0 for failure.
 */
#include "files.h"

namespace q9host {

FileTable::FileTable(FILE* in, FILE* out) : slots_(kFirstFile + kMaxFiles, nullptr)
{
    slots_[kStdinHandle] = in;
    slots_[kStdoutHandle] = out;
    slots_[kStderrHandle] = stderr;
}

FileTable::~FileTable()
{
    for (uint32_t h = kFirstFile; h < slots_.size(); ++h)
        if (slots_[h]) std::fclose(slots_[h]);
    flush_all();
}

FILE* FileTable::stream(uint32_t handle) const
{
    return handle < slots_.size() ? slots_[handle] : nullptr;
}

uint32_t FileTable::add(FILE* f)
{
    for (uint32_t h = kFirstFile; h < slots_.size(); ++h)
        if (!slots_[h]) {
            slots_[h] = f;
            return h;
        }
    return 0;
}

int FileTable::close(uint32_t handle)
{
    FILE* f = stream(handle);
    if (!f) return EOF;
    if (handle < kFirstFile) return std::fflush(f);
    // Emptied first, since the stream is gone even when fclose fails; add may then reuse the
    // number.
    slots_[handle] = nullptr;
    return std::fclose(f);
}

void FileTable::flush_all()
{
    for (FILE* f : slots_)
        if (f) std::fflush(f);
}

}  // namespace q9host
