// Passes over the translated code that join handlers (pairs of fused
// handlers, jumps threaded into the compare and branch they go to) and mark
// register writes nothing can read.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "machine.h"

namespace q9host {

// Before linking: a handler and the one after it become one where they
// pair. `skipped(a)` is true for an address whose instruction is stepped
// over (a marker or an elided address load).
void pair_handlers(std::vector<ExecInstr>& x, int32_t code_end, const std::function<bool(int32_t)>& skipped);

// After linking: a jump to a compare and branch becomes a copy of it that
// first pays for the path it enters. Jumps at an address a return comes
// back to stay jumps.
void thread_jumps(std::vector<ExecInstr>& x, int32_t code_end, const std::function<bool(int32_t)>& returns_here);

// After threading: marks the register writes of the paired handlers that the
// rest of their path overwrites before anything can read them.
void drop_dead_writes(std::vector<ExecInstr>& x, int32_t code_end);

}  // namespace q9host
