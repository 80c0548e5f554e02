// The two arenas every compiler record comes from. Nothing is freed during a
// compilation; the arenas are emptied when the next compilation starts.
#pragma once
#include <cstddef>

namespace q9cc {

enum Arena : int { ArenaGlobal = 0, ArenaLocal = 1 };

constexpr size_t kArenaLimit = 8388608;

// A zeroed block of n bytes, aligned for any record. On overflow reports
// S0005 (global) or S0006 (local), which stops the compilation.
void* arena_alloc(Arena a, size_t n);
template <class T> T* arena_new(Arena a) { return static_cast<T*>(arena_alloc(a, sizeof(T))); }
char* arena_strdup(Arena a, const char* s);

// Which arena holds p; reports S0004 when it lies in neither.
Arena arena_of(const void* p);
bool arena_holds(Arena a, const void* p);
size_t arena_used(Arena a);

// The arena for the current function depth: global at depth 0.
Arena current_arena();

void arena_reset();     // empties both (the memory is kept for the next run)
void arena_release();   // gives the memory back (end of process, fuzzing)

}  // namespace q9cc
