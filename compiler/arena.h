// The two arenas every compiler record comes from. Nothing is freed during a
// compilation; the arenas are emptied when the next compilation starts.
#pragma once
#include <cstddef>

namespace q9cc {

enum Arena : int { ArenaGlobal = 0, ArenaLocal = 1 };

constexpr size_t kArenaLimit = 8388608;

// One arena: a reserved address range filled from its start. Every record
// of the compiler comes from here, so the common case is inline.
struct ArenaBlock {
    char* base = nullptr;
    size_t used = 0;
    size_t touched = 0;    // high-water mark of earlier runs, for clearing on reset
    size_t populated = 0;  // bytes from base known to be present
};
extern ArenaBlock g_arena_blocks[2];

// The arena's first block, its pages made present, and overflow.
void* arena_alloc_slow(Arena a, size_t n);

// A zeroed block of n bytes, aligned for any record. On overflow reports
// S0005 (global) or S0006 (local), which stops the compilation.
inline void* arena_alloc(Arena a, size_t n)
{
    ArenaBlock& b = g_arena_blocks[a];
    // Records hold pointers; keep every block aligned for them.
    size_t start = (b.used + 7) & ~size_t(7);
    if (n < b.populated && start + n <= b.populated && start + n < kArenaLimit) {
        b.used = start + n;
        return b.base + start;  // fresh pages read as zero; reused ones are cleared on reset
    }
    return arena_alloc_slow(a, n);
}
template <class T> T* arena_new(Arena a) { return static_cast<T*>(arena_alloc(a, sizeof(T))); }
char* arena_strdup(Arena a, const char* s);

// Which arena holds p; reports S0004 when it lies in neither.
Arena arena_of(const void* p);

// The arena for the current function depth: global at depth 0.
Arena current_arena();

void arena_reset();     // empties both (the memory is kept for the next run)

}  // namespace q9cc
