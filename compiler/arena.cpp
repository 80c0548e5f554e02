// Bump allocation over two reserved address ranges. The ranges are mapped
// without backing store, so pages only count against memory once a
// compilation touches them: a small macro stays small although either arena
// may grow to its full limit.
#include "arena.h"

#include <sys/mman.h>

#include <cstring>

#include "compilation.h"
#include "diag.h"
#include "front_msg.h"

namespace q9cc {
namespace {

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

// Pages are made present a step at a time with one call, which costs far less
// than taking a fault on every page as the arena grows.
constexpr size_t kPopulateStep = 256 * 1024;

void grow(ArenaBlock& b)
{
    if (b.used <= b.populated) return;
    size_t upto = (b.used + kPopulateStep - 1) / kPopulateStep * kPopulateStep;
    if (upto > kArenaLimit) upto = kArenaLimit;
    // Where the kernel cannot do it, pages simply fault in one by one.
    madvise(b.base + b.populated, upto - b.populated, MADV_POPULATE_WRITE);
    b.populated = upto;
}

char* reserve()
{
    void* p = mmap(nullptr, kArenaLimit, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) throw CompileStop{2};
    return static_cast<char*>(p);
}

}  // namespace

ArenaBlock g_arena_blocks[2];

void* arena_alloc_slow(Arena a, size_t n)
{
    ArenaBlock& b = g_arena_blocks[a];
    if (!b.base) b.base = reserve();
    size_t start = (b.used + 7) & ~size_t(7);
    if (n >= kArenaLimit || start + n >= kArenaLimit) {
        report_diagnostic(a == ArenaGlobal ? q9msg::fr_S0005 : q9msg::fr_S0006);
        return nullptr;
    }
    b.used = start + n;
    grow(b);
    return b.base + start;
}

char* arena_strdup(Arena a, const char* s)
{
    size_t n = std::strlen(s) + 1;
    ArenaBlock& b = g_arena_blocks[a];
    if (!b.base) b.base = reserve();
    if (n >= kArenaLimit || b.used + n >= kArenaLimit) {
        report_diagnostic(a == ArenaGlobal ? q9msg::fr_S0005 : q9msg::fr_S0006);
        return nullptr;
    }
    char* p = b.base + b.used;
    b.used += n;
    grow(b);
    std::memcpy(p, s, n);
    return p;
}

namespace {

bool arena_holds(Arena a, const void* p)
{
    const ArenaBlock& b = g_arena_blocks[a];
    const char* c = static_cast<const char*>(p);
    return b.base && c >= b.base && c < b.base + kArenaLimit;
}

}  // namespace

Arena arena_of(const void* p)
{
    if (arena_holds(ArenaGlobal, p)) return ArenaGlobal;
    if (arena_holds(ArenaLocal, p)) return ArenaLocal;
    report_diagnostic(q9msg::fr_S0004);
    return ArenaLocal;
}

Arena current_arena() { return function_depth() > 0 ? ArenaLocal : ArenaGlobal; }

void arena_reset()
{
    for (ArenaBlock& b : g_arena_blocks) {
        if (!b.base) continue;
        if (b.used > b.touched) b.touched = b.used;
        // Small runs clear what they used; large ones hand the pages back.
        if (b.touched <= (1u << 20)) {
            std::memset(b.base, 0, b.touched);
        } else {
            madvise(b.base, kArenaLimit, MADV_DONTNEED);
            b.populated = 0;
        }
        b.used = 0;
        b.touched = 0;
    }
}

}  // namespace q9cc
