// Bump allocation over two reserved address ranges. The ranges are mapped
// without backing store, so pages only count against memory once a
// compilation touches them: a small macro stays small although either arena
// may grow to its full limit.
#include "arena.h"

#include <sys/mman.h>

#include <cstring>

#include "diag.h"

namespace q9cc {
namespace {

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

// A function's body seldom needs more than the first step, and every page
// made present costs its zeroing whether it is used or not.
constexpr size_t kFirstPresentStep = 64 * 1024;
constexpr size_t kPresentStep = 256 * 1024;

}  // namespace

size_t MappedPages::make_present(size_t needed)
{
    if (needed <= present_) return present_;
    size_t step = present_ < kFirstPresentStep ? kFirstPresentStep : present_ < kPresentStep ? present_ : kPresentStep;
    size_t upto = present_ + step;
    if (upto < needed) upto = (needed + kPresentStep - 1) / kPresentStep * kPresentStep;
    if (upto > size_) upto = size_;
    // Where the kernel cannot do it, pages simply fault in one by one.
    madvise(base_ + present_, upto - present_, MADV_POPULATE_WRITE);
    present_ = upto;
    return present_;
}

// Released records are poisoned in the sanitizer builds; the poison is taken
// off before the pages go back to the system, or memory mapped there later
// (another compilation's code buffer) would read as poisoned.
MappedPages::~MappedPages()
{
    if (!base_) return;
    Q9_ARENA_UNPOISON(base_, size_);
    munmap(base_, size_);
}

void MappedPages::reserve(size_t n)
{
    void* p = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) throw CompileStop{2};
    if (base_) {
        Q9_ARENA_UNPOISON(base_, size_);
        munmap(base_, size_);
    }
    base_ = static_cast<char*>(p);
    size_ = n;
    present_ = 0;
}

void* arena_alloc_slow(Compilation& c, Arena a, size_t n)
{
    ArenaBlock& b = c.arenas[a];
    if (!b.pages.data()) b.pages.reserve(kArenaLimit);
    size_t start = (b.used + 7) & ~size_t(7);
    if (n >= kArenaLimit || start + n >= kArenaLimit) {
        report(c, a == ArenaGlobal ? Msg::fr_S0005 : Msg::fr_S0006);
        return nullptr;
    }
    b.used = start + n;
    b.pages.make_present(b.used);
    Q9_ARENA_UNPOISON(b.pages.data() + start, n);
    return b.pages.data() + start;
}

char* arena_strdup(Compilation& c, Arena a, const char* s)
{
    size_t n = std::strlen(s) + 1;
    ArenaBlock& b = c.arenas[a];
    if (!b.pages.data()) b.pages.reserve(kArenaLimit);
    if (n >= kArenaLimit || b.used + n >= kArenaLimit) {
        report(c, a == ArenaGlobal ? Msg::fr_S0005 : Msg::fr_S0006);
        return nullptr;
    }
    char* p = b.pages.data() + b.used;
    b.used += n;
    b.pages.make_present(b.used);
    Q9_ARENA_UNPOISON(p, n);
    std::memcpy(p, s, n);
    return p;
}

void arena_release(Compilation& c, Arena a, size_t mark)
{
    ArenaBlock& b = c.arenas[a];
    if (!b.pages.data() || mark >= b.used) return;
    // (gaps left for alignment stay poisoned from an earlier release)
    Q9_ARENA_UNPOISON(b.pages.data() + mark, b.used - mark);
    std::memset(b.pages.data() + mark, 0, b.used - mark);
#if defined(Q9_ASAN)
    ASAN_POISON_MEMORY_REGION(b.pages.data() + mark, b.used - mark);
#endif
    b.used = mark;
}

namespace {

bool arena_holds(const ArenaBlock& b, const void* p)
{
    const char* at = static_cast<const char*>(p);
    return b.pages.data() && at >= b.pages.data() && at < b.pages.data() + kArenaLimit;
}

}  // namespace

Arena arena_of(Compilation& c, const void* p)
{
    if (arena_holds(c.arenas[ArenaGlobal], p)) return ArenaGlobal;
    if (arena_holds(c.arenas[ArenaLocal], p)) return ArenaLocal;
    report(c, Msg::fr_S0004);
    return ArenaLocal;
}

}  // namespace q9cc
