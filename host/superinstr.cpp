// Handlers made of two: pairs of fused handlers that follow each other in the
// hot loops the compiler writes become one, and a jump to a compare and
// branch runs that compare in place of jumping to it.
#include "superinstr.h"

#include <array>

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

// The threaded form of a handler, or X_END when a jump cannot run it.
XOp threaded_form(int xop)
{
    static const std::array<uint16_t, 1u << 10> table = [] {
        std::array<uint16_t, 1u << 10> t{};
        t.fill(X_END);
        const XOp plain[] = {
#define Q9_NAME(n) X_##n,
            Q9_THREADABLE(Q9_NAME, )
        };
        const XOp threaded[] = {Q9_THREADABLE(Q9_NAME, J_)
#undef Q9_NAME
        };
        static_assert(sizeof plain == sizeof threaded);
        for (size_t i = 0; i < sizeof plain / sizeof plain[0]; ++i) t[plain[i]] = threaded[i];
        return t;
    }();
    return xop >= 0 && static_cast<size_t>(xop) < table.size() ? static_cast<XOp>(table[static_cast<size_t>(xop)]) : X_END;
}

}  // namespace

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
        const XOp j = threaded_form(t.xop);
        if (j == X_END) continue;
        // The copy pays for the path the jump entered (d), then runs the
        // compare with the target's own links and charges; when d is more
        // than is left, the step-by-step code takes over at the target (b).
        ExecInstr c = t;
        c.xop = j;
        c.d = t.cost;
        c.b = static_cast<int32_t>(&t - base);
        c.entry_ok = false;
        h = c;
    }
}

}  // namespace q9host
