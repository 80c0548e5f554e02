// The two arenas every compiler record comes from. The local arena gives
// back what a function's body allocated when the function ends; the rest
// goes with the compilation's state.
#pragma once
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define Q9_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define Q9_ASAN 1
#endif
#endif
#if defined(Q9_ASAN)
#include <sanitizer/asan_interface.h>
// Released records are poisoned, so that a record used after its function
// ended is caught in the sanitizer runs.
#define Q9_ARENA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define Q9_ARENA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

#include "state.h"

namespace q9cc {

enum Arena : int { ArenaGlobal = 0, ArenaLocal = 1 };

constexpr size_t kArenaLimit = 8388608;

// The arena's first block, its pages made present, and overflow.
[[gnu::noinline, gnu::cold]] void* arena_alloc_slow(Compilation& c, Arena a, size_t n);

// A zeroed block of n bytes, aligned for any record. On overflow reports
// S0005 (global) or S0006 (local), which stops the compilation. Every record
// of the compiler comes from here, so the common case is inline.
inline void* arena_alloc(Compilation& c, Arena a, size_t n)
{
    ArenaBlock& b = c.arenas[a];
    // Records hold pointers; keep every block aligned for them.
    size_t start = (b.used + 7) & ~size_t(7);
    const size_t present = b.pages.present();
    if (n < present && start + n <= present && start + n < kArenaLimit) {
        b.used = start + n;
        Q9_ARENA_UNPOISON(b.pages.data() + start, n);
        return b.pages.data() + start;  // fresh or released pages read as zero
    }
    return arena_alloc_slow(c, a, n);
}
template <class T> T* arena_new(Compilation& c, Arena a) { return static_cast<T*>(arena_alloc(c, a, sizeof(T))); }
char* arena_strdup(Compilation& c, Arena a, const char* s);

// Hands back everything allocated in arena a since `mark` (its `used` then),
// zeroed, as a fresh arena's pages are.
void arena_release(Compilation& c, Arena a, size_t mark);

// Which arena holds p; reports S0004 when it lies in neither.
Arena arena_of(Compilation& c, const void* p);

// The arena for the current function depth: global at depth 0.
inline Arena current_arena(const Compilation& c) { return c.parser.function_depth > 0 ? ArenaLocal : ArenaGlobal; }

}  // namespace q9cc
