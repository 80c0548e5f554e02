// Passes over the translated code that make its loops cheaper: pairs of
// fused handlers that follow each other in the compiler's loops become one, a
// jump to a compare and branch runs that compare in place of jumping to it,
// and register writes that nothing can read are marked to be left out.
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

// How a handler uses registers, as far as the dead-write search needs it:
// the handlers listed read none and write the registers given (before they
// can leave their path); those not listed count as reading every register.
struct RegisterUse {
    bool known = false;
    bool leaves = false;  // may go elsewhere than next_x after its writes
    int writes[3] = {-1, -1, -1};
};

// The paired handlers that write r1, r2 and r3 and never leave their path.
bool is_stored_pair(XOp op)
{
    return op == X_INDEX_LO_STCONST_C || op == X_INDEX_LO_STCONST_I || op == X_LDLO2_ADD_ST ||
           op == X_LDLO2_SUB_ST || op == X_LDLO2_MUL_ST || op == X_LDLO_ADDIMM_ST;
}

bool is_local_compare(XOp op)
{
    return (op >= X_CLT_LO_JZ && op <= X_CNE_LOLO_JNZ) || (op >= X_J_CLT_LO_JZ && op <= X_J_CNE_LOLO_JNZ);
}

RegisterUse register_use(const ExecInstr& h)
{
    RegisterUse u;
    const XOp op = static_cast<XOp>(h.xop);
    auto set = [&](std::initializer_list<int> regs) {
        u.known = true;
        int i = 0;
        for (int r : regs) u.writes[i++] = r;
    };
    if (is_stored_pair(op)) {
        set({h.r1, h.r2, h.r3});
        return u;
    }
    switch (op) {
    case X_INC_LO_C: case X_INC_LO_I: case X_INC_LO_D:
    case X_LDLO_IND_C: case X_LDLO_IND_I: case X_LDLO_IND_D:
    case X_LDGL_IND_C: case X_LDGL_IND_I: case X_LDGL_IND_D:
        set({h.r1});
        break;
    case X_LDLO_ADDIMM: case X_LDLO2_ADD: case X_LDLO2_SUB: case X_LDLO2_MUL:
    case X_INDEX_LO: case X_INDEX_LO_IND_C: case X_INDEX_LO_IND_I: case X_INDEX_LO_IND_D:
    case X_STCONST_C_LO: case X_STCONST_C_GL: case X_STCONST_I_LO: case X_STCONST_I_GL:
        set({h.r1, h.r2});
        break;
    default:
        if (is_local_compare(op)) {
            set({h.r1, h.r2});
            u.leaves = true;
        }
        break;
    }
    return u;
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
        if (at->xop == X_JMP) {
            at = at->to;
            continue;
        }
        const RegisterUse u = register_use(*at);
        if (!u.known) return false;
        for (int w : u.writes)
            if (w == r) return true;
        if (u.leaves) return overwritten_from(at->to, r, depth - 1) && overwritten_from(at->next_x, r, depth - 1);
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
        const XOp op = static_cast<XOp>(h.xop);
        uint8_t dead = 0;
        if (is_stored_pair(op)) {
            // r1, r2 and r3 are three different registers, except that the
            // constant's register of a stored constant may be the index's
            // (r3 == r2), written last.
            if (overwritten_from(h.next_x, h.r1, kDepth)) dead |= 1;
            if (h.r2 == h.r3 || overwritten_from(h.next_x, h.r2, kDepth)) dead |= 2;
            if (overwritten_from(h.next_x, h.r3, kDepth)) dead |= 4;
        } else if (is_local_compare(op)) {
            // the result (r1) and the compared value (r2), then the branch
            for (int bit = 1; bit <= 2; ++bit) {
                const int r = bit == 1 ? h.r1 : h.r2;
                if (overwritten_from(h.to, r, kDepth) && overwritten_from(h.next_x, r, kDepth)) dead |= bit;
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
