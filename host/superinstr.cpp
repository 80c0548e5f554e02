// Passes over the translated code that make its loops cheaper: pairs of
// fused handlers that follow each other in the compiler's loops become one, a
// jump to a compare and branch runs that compare in place of jumping to it,
// and register writes that nothing can read are marked to be left out.
#include "superinstr.h"

#include <array>
#include <optional>

#include "xops.h"

namespace q9host {

using namespace vm;

namespace {

// The handler x followed by y, as one, or false when they do not pair.
bool pair(const ExecInstr& x, const ExecInstr& y, int32_t code_end, ExecInstr& out)
{
    if (x.steps + y.steps > UINT8_MAX) return false;
    ExecInstr f = x;
    f.steps = static_cast<uint8_t>(x.steps + y.steps);
    const XOp a = static_cast<XOp>(x.xop), b = static_cast<XOp>(y.xop);
    if (a == X_INDEX_LO && (b == X_STCONST_C || b == X_STCONST_I) && y.r1 == x.r1) {
        // a constant stored into array[local]: r3 and r4 are the constant's
        // register and kind
        f.xop = b == X_STCONST_C ? X_INDEX_LO_STCONST_C : X_INDEX_LO_STCONST_I;
        f.r3 = y.r2;
        f.r4 = y.r3;
        f.d = y.c;
        f.fault = static_cast<uint8_t>(x.steps + y.fault);
    } else if ((a == X_LDLO2_ADD || a == X_LDLO2_SUB || a == X_LDLO2_MUL || a == X_LDLO_ADDIMM) && b == X_ST_LO_I &&
               y.r2 == x.r1) {
        // a local set to what was worked out from locals: r3 is the register
        // of the store, d its frame offset
        f.xop = a == X_LDLO2_ADD   ? X_LDLO2_ADD_ST
                : a == X_LDLO2_SUB ? X_LDLO2_SUB_ST
                : a == X_LDLO2_MUL ? X_LDLO2_MUL_ST
                                   : X_LDLO_ADDIMM_ST;
        f.r3 = y.r1;
        f.d = y.a;
    } else if (a == X_INDEX_LO_IND_C && (b == X_NOT_C_JZ || b == X_NOT_C_JNZ) && y.r1 == x.r1) {
        // `if (!array[local])`: d is where the branch goes
        f.xop = b == X_NOT_C_JZ ? X_INDEX_LO_IND_C_NOT_JZ : X_INDEX_LO_IND_C_NOT_JNZ;
        f.d = y.b;
    } else if (a == X_LDLO_ADDIMM_PUSH && b == X_CALL_CO && y.a >= kFirstAddress && y.a < code_end) {
        // an argument worked out from a local, then the call: d is where it goes
        f.xop = X_LDLO_ADDIMM_PUSH_CALL;
        f.d = y.a;
    } else {
        return false;
    }
    out = f;
    return true;
}

// The threaded form of a handler, or none when a jump cannot run it: the
// rows of Q9_THREADABLE, paired by name.
std::optional<XOp> threaded_form(int xop)
{
    static const std::array<std::optional<XOp>, kXOpCount> table = [] {
        std::array<std::optional<XOp>, kXOpCount> t{};
#define Q9_NAME(n, ...) X_##n,
        const XOp plain[] = {Q9_THREADABLE(Q9_NAME, , Plain)};
        const XOp threaded[] = {Q9_THREADABLE(Q9_NAME, J_, Jumped)};
#undef Q9_NAME
        static_assert(std::size(plain) == std::size(threaded));
        for (size_t i = 0; i < std::size(plain); ++i) t[plain[i]] = threaded[i];
        return t;
    }();
    return xop >= 0 && xop < kXOpCount ? table[static_cast<size_t>(xop)] : std::nullopt;
}

// The register fields r1..r3 of h named in a READS or WRITES mask, -1 for
// those it does not name.
std::array<int, 3> registers(const ExecInstr& h, uint8_t mask)
{
    return {mask & kR1 ? h.r1 : -1, mask & kR2 ? h.r2 : -1, mask & kR3 ? h.r3 : -1};
}

// A handler the dead-write search can pass: it reads no register as it
// found it, writes only named fields, and goes on to next_x or its branch.
bool passable(const HandlerInfo& info)
{
    return info.reads == kNone && !(info.writes & kRAny) && !info.ends_path();
}

// Whether register r, as the handlers before `at` left it, is written again
// on every way on from `at` before anything could read it. The search follows
// a jump and both ways of a compare, a few handlers deep. Every handler it
// passes writes its registers before it reads them, in its instructions one
// by one too, so a run the step-by-step code takes over on the way meets the
// same writes.
bool overwritten_from(const ExecInstr* at, int r, int depth)
{
    for (; at && depth > 0; --depth) {
        const HandlerInfo& info = handler_info(at->xop);
        if (info.flow == Flow::Jump) {
            at = at->to;
            continue;
        }
        if (!passable(info)) return false;
        for (int w : registers(*at, info.writes))
            if (w == r) return true;
        if (info.flow == Flow::Branch)
            return overwritten_from(at->to, r, depth - 1) && overwritten_from(at->next_x, r, depth - 1);
        at = at->next_x;
    }
    return false;
}

}  // namespace

void drop_dead_writes(std::vector<ExecInstr>& x, int32_t code_end)
{
    constexpr int kDepth = 8;
    for (int32_t a = kFirstAddress; a < code_end; ++a) {
        ExecInstr& h = x[static_cast<size_t>(a)];
        const HandlerInfo& info = handler_info(h.xop);
        uint8_t dead = 0;
        if (info.drops_dead) {
            // A write is dead when every way on writes the register again
            // before anything reads it. The handlers write r1, r2 and r3 as
            // three different registers, except that r3 may be r2 (the
            // constant's register of a stored constant may be the index's),
            // written last, which leaves the write of r2 dead.
            const std::array<int, 3> regs = registers(h, info.writes);
            for (int i = 0; i < 3; ++i) {
                const int r = regs[static_cast<size_t>(i)];
                if (r < 0) continue;
                const bool again = (i == 1 && r == regs[2]) ||
                                   (overwritten_from(h.next_x, r, kDepth) &&
                                    (info.flow != Flow::Branch || overwritten_from(h.to, r, kDepth)));
                if (again) dead |= static_cast<uint8_t>(1u << i);
            }
        }
        h.dead = dead;
    }
}

void pair_handlers(std::vector<ExecInstr>& x, int32_t code_end, const std::function<bool(int32_t)>& skipped)
{
    for (int32_t a = kFirstAddress; a < code_end; ++a) {
        if (skipped(a)) continue;
        ExecInstr& h = x[static_cast<size_t>(a)];
        const int32_t next = a + h.steps;
        if (next >= code_end || skipped(next)) continue;
        ExecInstr f;
        if (pair(h, x[static_cast<size_t>(next)], code_end, f)) h = f;
    }
}

void thread_jumps(std::vector<ExecInstr>& x, int32_t code_end, const std::function<bool(int32_t)>& returns_here)
{
    const ExecInstr* const base = x.data();
    for (int32_t a = kFirstAddress; a < code_end; ++a) {
        ExecInstr& h = x[static_cast<size_t>(a)];
        // A return entering the copy would pay the jump's one step where the
        // copy's path costs more: such jumps stay as they are.
        if (h.xop != X_JMP || !h.to || returns_here(a)) continue;
        const ExecInstr& t = *h.to;
        const std::optional<XOp> j = threaded_form(t.xop);
        if (!j) continue;
        // The copy pays for the path the jump entered (d), then runs the
        // compare with the target's own links and charges; when d is more
        // than is left, the step-by-step code takes over at the target (b).
        ExecInstr c = t;
        c.xop = *j;
        c.d = t.cost;
        c.b = static_cast<int32_t>(&t - base);
        c.entry_ok = false;
        h = c;
    }
}

}  // namespace q9host
