// The interpreter. Instructions are translated once into handlers that fuse
// opcode and operand kind; common short sequences (a local read, an
// operation with a constant, a compare and branch) become one handler, and
// `nop`/`line` markers are stepped over. With tracing on, every instruction
// runs on its own so that the trace shows each one.
#include <cmath>
#include <cstring>

#include "disasm.h"
#include "machine.h"
#include "messages.h"
#include "sys_call.h"
#include "xops.h"

namespace q9host {

using namespace vm;

// Prints the instruction about to run, not the one just finished: STEP_DISPATCH calls this after
// paying the step and before jumping to the handler, so an instruction that fails still shows as
// the last traced line.
void Machine::trace_instr(int32_t pc) const
{
    std::string text = format_instruction(image_, pc);
    // The text goes through "%s" because an annotated line can hold string literals with percent
    // signs. The line end is added here since format_instruction leaves it off.
    std::fprintf(opt_.trace_out, "%s\n", text.c_str());
}

// Runs macro code from `pc` until a return address of 0 hands control back to the host. Stack
// pointer, frame base and step count are taken from sp_, fb_ and steps_left_ and are put back
// there, on an error as well.
void Machine::run_code(int32_t pc)
{
    // The choice is made once per run, so the fused code has no trace test in its dispatch. A
    // fused run can still change to the stepped version later, but not the other way round.
    if (opt_.trace)
        execute<true>(pc);
    else
        execute<false>(pc);
}

// Stepped: the code translated instruction by instruction, each paying its
// step before it runs (and traced, with -t). Otherwise the fused code, paying
// per straight path; when a path costs more than is left, the step-by-step
// code takes over at its start, so that the limit stops the run at the same
// instruction either way.
template <bool Stepped>
void Machine::execute(int32_t pc)
{
    // Label addresses exist only inside this function, and each template version has its own set.
    // The table follows the order of Q9_XOPS, so an instruction's `xop` is its index; a handler
    // added to that list needs an L_ label here.
    static void* const labels[] = {
#define Q9_LABEL(n, ...) &&L_##n,
        Q9_XOPS(Q9_LABEL)
#undef Q9_LABEL
    };
    // The step-by-step code is translated on first need only. That may be in the middle of a run,
    // when a fused path cannot be paid for; it fills a different vector, so pointers into xfast_
    // stay good.
    if (Stepped && xstep_.empty()) translate(xstep_, false);
    std::vector<ExecInstr>& xcode = Stepped ? xstep_ : xfast_;
    // One flag for each version, because a handler address taken in one instantiation means
    // nothing in the other.
    bool& handlers_set = Stepped ? step_handlers_set_ : fast_handlers_set_;
    if (!handlers_set) {
        // Resolves every record's handler once, so that a dispatch is a single indirect jump with
        // no table lookup.
        for (ExecInstr& x : xcode) x.handler = labels[x.xop];
        handlers_set = true;
        // arm() lies outside this function and cannot name the labels, so the table and the check
        // label are kept for it.
        xlabels_[Stepped] = labels;
        check_label_[Stepped] = &&L_debug_check;
        // Arming requested before this version had its labels was only noted in armed_. It has to
        // be applied after the loop above, which would overwrite it.
        if (debug_) apply_arming(xcode, Stepped);
    }
    // Records are indexed by instruction address, so `in - code` gives the address back. The
    // vector must not grow during a run: next_x, to and `in` point into it.
    const ExecInstr* const code = xcode.data();
    int32_t stepped_from = 0;  // where the step-by-step code takes over
    // Two views of the same registers: R is indexed by register number (r3, r4), RB by the byte
    // offsets o1 and o2 that A and B use.
    Value* const R = regs_;
    char* const RB = reinterpret_cast<char*>(regs_);
    uint8_t* const M = mem_.get();
    const uint64_t msize = mem_size_;
    // 64-bit, so that comparing a widened stack pointer needs no conversion.
    const uint64_t sbase = stack_base_, send = stack_end_;
    const int32_t code_end = code_end_;
    // Spans are compared with `>`, so a stack pointer equal to stack_end_, a completely full
    // stack, still counts as inside.
    const uint32_t stack_span = static_cast<uint32_t>(send - sbase);
    // For return addresses code_end itself is accepted, since a call in the last position returns
    // there. A call target is held to a stricter rule in CALL_TO and must lie before code_end.
    const uint32_t code_span = static_cast<uint32_t>(code_end - kFirstAddress);
    // A frame base lies 12 bytes of linkage above the stack's start at least
    // (with no room for them, every frame base fails the one compare).
    const bool frames_fit = send >= sbase + 12;
    // Without room, frame_lo is the largest 64-bit value and the span is 0. Then fb - frame_lo
    // wraps to fb + 1, which is at least 1 and so fails for every fb.
    const uint64_t frame_lo = frames_fit ? sbase + 12 : UINT64_MAX;
    const uint64_t frame_span = frames_fit ? send - frame_lo : 0;
    // Working copies of the members. Whatever reads or changes the members during a run (a system
    // function, the debug hook, next_slice) needs SYNC_OUT before it and a reload after it.
    uint32_t sp = sp_, fb = fb_;
    // The budget ends at INT64_MIN, not at 0, because the payments test for signed overflow. With
    // left = INT64_MIN + 3 a path of 3 steps can still be paid, while one of 4 overflows and
    // leaves `left` unchanged.
    int64_t left = steps_left_;
    const ExecInstr* in = code + pc;

    // No lambda captures the machine state (sp, fb, left): captured locals
    // would live in memory instead of registers.
#define SYNC_OUT()                                                                          \
    do {                                                                                    \
        sp_ = sp;                                                                           \
        fb_ = fb;                                                                           \
        steps_left_ = left;                                                                 \
    } while (0)
// The sum is formed in 64 bits so that a large n cannot wrap past the limit. Filling the stack
// exactly to its end is allowed. Use it before the write and before sp moves.
#define PUSH_ROOM(n)                                            \
    do {                                                        \
        if (uint64_t(sp) + (n) > send) fail(Q9MSG(rt_stack_overflow)); \
    } while (0)
// SET_SP_AT: a stack-pointer change that is instruction k of a fused handler
// whose run-time errors belong to another of its instructions.
#define SET_SP_AT(expr, k)                                                              \
    do {                                                                                \
        int64_t n_ = (expr);                                                            \
        if (n_ > int64_t(send)) throw RunError{Q9MSG(rt_stack_overflow), -1, (k)};      \
        if (n_ < int64_t(sbase)) throw RunError{Q9MSG(rt_stack_underflow), -1, (k)};    \
        sp = static_cast<uint32_t>(n_);                                                 \
    } while (0)
// With k = -1 the catch block takes the position of the failing instruction from in->fault. A k of
// 0 or more names the instruction within the fused handler instead.
#define SET_SP(expr) SET_SP_AT(expr, -1)
// A register write translation did not find dead (bits of ExecInstr::dead).
#define LIVE(bit) (!(in->dead & (bit)))
// SET_SP_DOWN_AT: the stack pointer lowered by an amount translation knows
// is not negative, which can only pass the stack's start.
#define SET_SP_DOWN_AT(expr, k)                                                         \
    do {                                                                                \
        int64_t n_ = (expr);                                                            \
        if (n_ < int64_t(sbase)) throw RunError{Q9MSG(rt_stack_underflow), -1, (k)};    \
        sp = static_cast<uint32_t>(n_);                                                 \
    } while (0)
    // One compare: below the first address, a - kFirstAddress wraps to a
    // value no access length brings back under the limit.
    const uint64_t span = msize - kFirstAddress;
    // Turns a macro address into a host pointer after checking all n bytes. For a = kFirstAddress
    // - 1 the subtraction gives 4294967295, far over the span. The addition is 64-bit, so it
    // cannot wrap back into range.
    auto addr = [M, span, this](uint32_t a, uint32_t n) -> uint8_t* {
        if (uint64_t(a - uint32_t(kFirstAddress)) + n > span) bad_address(a, n);
        return M + a;
    };
    // A frame slot or a global of a fused handler: translation lets such a
    // handler through only when its offsets keep any frame base between the
    // stack's ends inside memory (and its global address inside memory), so
    // the access needs no check of its own.
#define FRAME(off) (M + static_cast<uint32_t>(wrap_add(static_cast<int32_t>(fb), (off))))
// Unchecked, like FRAME: use it only with an address that translation has verified, never with one
// computed at run time.
#define GLOBAL(a) (M + static_cast<uint32_t>(a))
    // Reports a call target that CALL_TO or L_CALL_CO refused. 0 has its own message; other values
    // are shown as unsigned addresses, so -1 appears as 4294967295 before formatting.
    auto bad_call = [this](int64_t target) {
        if (target == 0) fail(Q9MSG(rt_null_call));
        fail(format(Q9MSG(rt_bad_call), static_cast<uint32_t>(target)));
    };
// Writes the linkage (return address, frame base, stack pointer) of a call
// and opens the callee's frame behind it.
#define LINK()                                                                          \
    do {                                                                                \
        if (uint64_t(sp) + 12 > send) fail(Q9MSG(rt_stack_overflow));                   \
        wr32(M + sp, in->c);                                                            \
        wr32(M + sp + 4, static_cast<int32_t>(fb));                                     \
        wr32(M + sp + 8, static_cast<int32_t>(sp));                                     \
        fb = sp = sp + 12;                                                              \
    } while (0)
// For targets known only at run time. The range check comes before LINK, so a refused call writes
// no linkage and leaves sp and fb as they were. The target is held in 64 bits, and its cost is
// looked up on entry.
#define CALL_TO(target_expr)                                                            \
    do {                                                                                \
        int64_t target = (target_expr);                                                 \
        if (target < kFirstAddress || target >= code_end) bad_call(target);             \
        LINK();                                                                         \
        ENTER_AT(code + target);                                                        \
    } while (0)

// Registers by byte offset: no index to scale on every access.
#define A (*reinterpret_cast<Value*>(RB + in->o1))
// A and B may be the same register. Handlers therefore read what they need before the first write,
// or write in the order the separate instructions would.
#define B (*reinterpret_cast<Value*>(RB + in->o2))
// The address operand held in register A. Many handlers then overwrite A with the result, so the
// address has to be used first.
#define UA static_cast<uint32_t>(as_int(A))
// The instruction to run is `in`; its address is only worked out where a
// call, an error or the trace needs it.
#define STEP_DISPATCH()                                                                 \
    do {                                                                                \
        int64_t t_;                                                                     \
        if (__builtin_sub_overflow(left, int64_t(1), &t_)) goto L_limit;                \
        left = t_;                                                                      \
        if (opt_.trace) trace_instr(static_cast<int32_t>(in - code));                   \
        goto* in->handler;                                                              \
    } while (0)
// On along the path (paid for already).
#define NEXT()                                                                          \
    do {                                                                                \
        in = in->next_x;                                                                \
        if constexpr (Stepped) STEP_DISPATCH();                                         \
        goto* in->handler;                                                              \
    } while (0)
// To x, paying `amount` steps; when they are more than is left, the steps
// `back` of the path left behind are returned and the step-by-step code
// takes over at x.
#define PAY_AND_GO(x, amount, back)                                                     \
    do {                                                                                \
        const ExecInstr* to_ = (x);                                                     \
        if constexpr (Stepped) {                                                        \
            in = to_;                                                                   \
            STEP_DISPATCH();                                                            \
        }                                                                               \
        int64_t t_;                                                                     \
        if (__builtin_sub_overflow(left, int64_t(amount), &t_)) [[unlikely]] {          \
            left += (back);                                                             \
            in = to_;                                                                   \
            goto L_stepped_from_here;                                                   \
        }                                                                               \
        left = t_;                                                                      \
        in = to_;                                                                       \
        goto* in->handler;                                                              \
    } while (0)
// A branch taken, a jump, a call to a fixed address: translation worked out
// the charge.
#define TAKE() PAY_AND_GO(in->to, in->charge, in->cost - in->steps)
// On after a system function, which ends a path (it may call back into
// macro code, which pays its own steps).
#define GO_ON() PAY_AND_GO(in->next_x, in->charge, 0)
// A return or a computed call: the target's own cost, unless entering there
// needs the step-by-step code.
#define ENTER_AT(x)                                                                     \
    do {                                                                                \
        const ExecInstr* e_ = (x);                                                      \
        if (!Stepped && !e_->entry_ok) [[unlikely]] {                                   \
            in = e_;                                                                    \
            goto L_stepped_from_here;                                                   \
        }                                                                               \
        PAY_AND_GO(e_, e_->cost, 0);                                                    \
    } while (0)

    // The try block encloses all handlers, so one catch can work out the failing address from
    // `in`. The handlers themselves need no error bookkeeping as long as `in` still points to
    // their own record.
    try {
        // Pays for the first path as well. A start address in the middle of a fused sequence,
        // where entry_ok is false, goes to the step-by-step code.
        ENTER_AT(in);
    L_limit: __attribute__((unused));  // (reached step by step only)
        SYNC_OUT();
        // The instruction at `in` has not run yet and its step is not paid. If another slice is
        // granted, dispatching it again neither skips nor repeats anything.
        if (next_slice()) {
            left = steps_left_;
            STEP_DISPATCH();
        }
        step_limit_reached();
    L_stepped_from_here:
        // Paid up to `in`: the end of a slice goes on in the fused code.
        if (!Stepped && in->entry_ok) {
            // Steps can remain here, just fewer than the next path costs. next_slice sees that
            // remainder through steps_left_; if it grants more, the path is paid for from the
            // start as on a fresh entry.
            SYNC_OUT();
            if (next_slice()) {
                left = steps_left_;
                ENTER_AT(in);
            }
        }
        // Kept as an address, not a pointer, because the step-by-step code is another array with
        // the same indexing. The rest of the state travels in sp_, fb_ and steps_left_.
        stepped_from = static_cast<int32_t>(in - code);
        SYNC_OUT();
        // The jump leaves the try block on purpose. An error from the step-by-step run must not
        // reach this catch, which would replace its address and step count with ones taken from
        // the fused `in`.
        goto L_stepped;
    // An armed record (debugging only): the hook, then the record's own
    // handler, as if it had not been armed.
    L_debug_check: {
        const int32_t at = static_cast<int32_t>(in - code);
        // The hook runs for a marked address, or for any armed record reached while an interrupt
        // is pending. Other armed records go straight on to their handler.
        if (debug_->interrupt.load(std::memory_order_relaxed) || debug_->marks[static_cast<size_t>(at)]) {
            SYNC_OUT();
            debug_->check(*this, at);
            // The hook is given the whole machine and may change these members, so the copies are
            // read again before the instruction runs.
            sp = sp_;
            fb = fb_;
            left = steps_left_;
        }
        // Dispatches by xop and not by in->handler, which for an armed record is this very label
        // and would loop for ever. Arming leaves xop alone.
        goto* labels[in->xop];
    }
    // Reached when execution arrives at the end record instead of returning.
    L_END: fail(Q9MSG(rt_end_of_code));
    L_NOP: NEXT();
    // Besides the value, each register write sets the kind (char, int or double). Later
    // instructions such as a register push or a raw conditional look at that kind.
    L_LOAD_C: set_chr(A, in->a); NEXT();
    L_LOAD_I: set_int(A, in->a); NEXT();
    // The double constant is stored in the record itself and is read out through get_dbl.
    L_LOAD_D: A = mk_dbl(get_dbl(*in)); NEXT();
    // Yields the address of a frame slot as an int, not its content. With fb = 5000 and a = -16
    // the register gets 4984.
    L_LOAD_LO: set_int(A, wrap_add(static_cast<int32_t>(fb), in->a)); NEXT();
    // Sets the stack pointer relative to the frame base, whatever has been pushed since. The sum
    // is 64-bit, so both stack limits are tested on the true value.
    L_LOAD_SP: SET_SP(int64_t(fb) + in->a); NEXT();
    L_MOV_REG: A = B; NEXT();
    L_MOV_SP: set_int(A, static_cast<int32_t>(sp)); NEXT();
    // A comes in as the address and goes out as the stored value, narrowed to a char: storing 300
    // writes 44 and leaves 44 in A.
    L_ST_C: {
        int8_t v = static_cast<int8_t>(as_int(B));
        *addr(UA, 1) = static_cast<uint8_t>(v);
        set_chr(A, v);
        NEXT();
    }
    // The value is copied with memcpy because macro addresses need not be aligned; a one-byte push
    // can leave the stack at an odd address.
    L_ST_I: {
        int32_t v = as_int(B);
        std::memcpy(addr(UA, 4), &v, 4);
        set_int(A, v);
        NEXT();
    }
    L_ST_D: {
        double v = as_dbl(B);
        std::memcpy(addr(UA, 8), &v, 8);
        A = mk_dbl(v);
        NEXT();
    }
    // Read, add and store on one checked byte; A receives the new value, not the old. 127 plus 1
    // is narrowed to -128 both in memory and in A.
    L_INC_C: {
        uint8_t* p = addr(UA, 1);
        int8_t v = static_cast<int8_t>(wrap_add(static_cast<int8_t>(*p), in->a));
        *p = static_cast<uint8_t>(v);
        set_chr(A, v);
        NEXT();
    }
    L_INC_I: {
        uint8_t* p = addr(UA, 4);
        int32_t v = wrap_add(rd32(p), in->a);
        std::memcpy(p, &v, 4);
        set_int(A, v);
        NEXT();
    }
    // The amount is the double constant in the record, so in->a is not used as the increment here
    // as it is in the char and int forms.
    L_INC_D: {
        uint8_t* p = addr(UA, 8);
        double v = rdf(p) + get_dbl(*in);
        std::memcpy(p, &v, 8);
        A = mk_dbl(v);
        NEXT();
    }
    // Copies a block of n bytes from the address in B to the address in A. Both ranges are checked
    // before the first byte moves, so a failing copy changes nothing; memmove allows the two to
    // overlap.
    L_STR: {
        // Taken as unsigned, a negative length becomes a huge one and is refused by the range
        // check.
        uint32_t n = static_cast<uint32_t>(in->a);
        uint8_t* src = addr(static_cast<uint32_t>(as_int(B)), n);
        uint8_t* dst = addr(UA, n);
        std::memmove(dst, src, n);
        // The result is the destination address, rewritten so that A holds it as an int whatever
        // kind it had before.
        set_int(A, as_int(A));
        NEXT();
    }
    // The checked read through an address in a register: A is address first, then result. The
    // fused forms L_LDLO_IND and L_LDGL_IND do without the check.
    L_IND_C: set_chr(A, static_cast<int8_t>(*addr(UA, 1))); NEXT();
    L_IND_I: set_int(A, rd32(addr(UA, 4))); NEXT();
    L_IND_D: A = mk_dbl(rdf(addr(UA, 8))); NEXT();
    // Negation is a wrapping subtraction from 0, since negating INT32_MIN directly has no int32_t
    // result.
    L_NEG_C: set_chr(A, wrap_sub(0, as_chr(A))); NEXT();
    L_NEG_I: set_int(A, wrap_sub(0, as_int(A))); NEXT();
    L_NEG_D: A = mk_dbl(-as_dbl(A)); NEXT();
    // The answer keeps the kind of the operation, so the double form yields 0.0 or 1.0 and not an
    // int.
    L_NOT_C: set_chr(A, truth(A) ? 0 : 1); NEXT();
    L_NOT_I: set_int(A, truth(A) ? 0 : 1); NEXT();
    L_NOT_D: A = mk_dbl(truth(A) ? 0.0 : 1.0); NEXT();
    L_INV_C: set_chr(A, ~as_chr(A)); NEXT();
    L_INV_I: set_int(A, ~as_int(A)); NEXT();
    L_CSTC: set_chr(A, as_int(A)); NEXT();
    L_CSTI: set_int(A, as_int(A)); NEXT();
    L_CSTD: A = mk_dbl(as_dbl(A)); NEXT();
    // Integer arithmetic goes through the wrap_ helpers because signed overflow is undefined in
    // C++, while a macro can produce it at will.
    L_ADD_C: set_chr(A, wrap_add(as_chr(A), as_chr(B))); NEXT();
    L_ADD_I: set_int(A, wrap_add(as_int(A), as_int(B))); NEXT();
    L_ADD_D: A = mk_dbl(as_dbl(A) + as_dbl(B)); NEXT();
    // Adds an element count to an address: B is scaled by the element size in in->a. With A =
    // 1000, B = 3 and a = 4 the result is 1012.
    L_ADD_P: set_int(A, wrap_add(as_int(A), wrap_mul(as_int(B), in->a))); NEXT();
    L_ADD_SP: SET_SP(int64_t(sp) + in->a); NEXT();
    L_SUB_C: set_chr(A, wrap_sub(as_chr(A), as_chr(B))); NEXT();
    L_SUB_I: set_int(A, wrap_sub(as_int(A), as_int(B))); NEXT();
    L_SUB_D: A = mk_dbl(as_dbl(A) - as_dbl(B)); NEXT();
    L_SUB_P:
        // The reverse of L_ADD_P: (1012 - 1000) / 4 gives 3 elements. An element size of 0 ends
        // the run with an error instead of a division fault in the host.
        if (in->a == 0) fail(Q9MSG(rt_div_zero));
        set_int(A, wrap_div(wrap_sub(as_int(A), as_int(B)), in->a));
        NEXT();
    L_SUB_SP: SET_SP(int64_t(sp) - in->a); NEXT();
    L_MUL_C: set_chr(A, wrap_mul(as_chr(A), as_chr(B))); NEXT();
    L_MUL_I: set_int(A, wrap_mul(as_int(A), as_int(B))); NEXT();
    L_MUL_D: A = mk_dbl(as_dbl(A) * as_dbl(B)); NEXT();
    // The zero test uses the divisor as a char, the same value the division uses. The quotient is
    // computed as an int, where -128 / -1 is 128 and cannot overflow, before it is stored as a
    // char.
    L_DIV_C: {
        int32_t d = as_chr(B);
        if (d == 0) fail(Q9MSG(rt_div_zero));
        set_chr(A, as_chr(A) / d);
        NEXT();
    }
    L_DIV_I: {
        int32_t d = as_int(B);
        if (d == 0) fail(Q9MSG(rt_div_zero));
        // INT32_MIN / -1 does not fit in an int32_t and can trap on the host, hence wrap_div
        // instead of the plain operator. L_MOD_I uses wrap_mod for the same reason.
        set_int(A, wrap_div(as_int(A), d));
        NEXT();
    }
    // No test for zero here: floating-point division gives an infinity or NaN and does not stop
    // the run.
    L_DIV_D: A = mk_dbl(as_dbl(A) / as_dbl(B)); NEXT();
    L_MOD_C: {
        int32_t d = as_chr(B);
        if (d == 0) fail(Q9MSG(rt_div_zero));
        set_chr(A, as_chr(A) % d);
        NEXT();
    }
    L_MOD_I: {
        int32_t d = as_int(B);
        if (d == 0) fail(Q9MSG(rt_div_zero));
        set_int(A, wrap_mod(as_int(A), d));
        NEXT();
    }
    // fmod keeps the sign of the dividend, so -7.5 and 2 give -1.5; a zero divisor gives NaN.
    L_MOD_D: A = mk_dbl(std::fmod(as_dbl(A), as_dbl(B))); NEXT();
    // The shift count is read as an int even in the char form, so it is not narrowed. Counts
    // outside the width are left to shift_left and shift_right, as the C++ operators do not define
    // them.
    L_SHL_C: set_chr(A, shift_left(as_chr(A), as_int(B))); NEXT();
    L_SHL_I: set_int(A, shift_left(as_int(A), as_int(B))); NEXT();
    L_SHR_C: set_chr(A, shift_right(as_chr(A), as_int(B))); NEXT();
    L_SHR_I: set_int(A, shift_right(as_int(A), as_int(B))); NEXT();
// The _IMM forms load the constant into B before comparing, as the separate load would; if A and B
// are one register, the compare sees the constant. The branching forms still leave the 0 or 1 in
// A, since later code may read it. These fused forms compare as int only.
#define Q9_COMPARE(NAME, OP)                                                  \
    L_##NAME##_C: set_chr(A, as_chr(A) OP as_chr(B) ? 1 : 0); NEXT();         \
    L_##NAME##_I: set_int(A, as_int(A) OP as_int(B) ? 1 : 0); NEXT();         \
    L_##NAME##_D: A = mk_dbl(as_dbl(A) OP as_dbl(B) ? 1.0 : 0.0); NEXT();     \
    L_##NAME##_IMM:                                                           \
        set_int(B, in->a);                                                    \
        set_int(A, as_int(A) OP in->a ? 1 : 0);                               \
        NEXT();                                                               \
    L_##NAME##_IMM_JZ: {                                                      \
        set_int(B, in->a);                                                    \
        bool t = as_int(A) OP in->a;                                          \
        set_int(A, t ? 1 : 0);                                                \
        if (!t) TAKE();                                                  \
        NEXT();                                                               \
    }                                                                         \
    L_##NAME##_IMM_JNZ: {                                                     \
        set_int(B, in->a);                                                    \
        bool t = as_int(A) OP in->a;                                          \
        set_int(A, t ? 1 : 0);                                                \
        if (t) TAKE();                                                   \
        NEXT();                                                               \
    }                                                                         \
    L_##NAME##_JZ: {                                                          \
        bool t = as_int(A) OP as_int(B);                                      \
        set_int(A, t ? 1 : 0);                                                \
        if (!t) TAKE();                                                  \
        NEXT();                                                               \
    }                                                                         \
    L_##NAME##_JNZ: {                                                         \
        bool t = as_int(A) OP as_int(B);                                      \
        set_int(A, t ? 1 : 0);                                                \
        if (t) TAKE();                                                   \
        NEXT();                                                               \
    }
        // Each line creates eight handlers: three plain ones by kind, the compare with a constant,
        // and four with a branch. The label names are pasted together and have to match those in
        // Q9_XOPS.
        Q9_COMPARE(CLT, <)
        Q9_COMPARE(CGT, >)
        Q9_COMPARE(CLE, <=)
        Q9_COMPARE(CGE, >=)
        Q9_COMPARE(CEQ, ==)
        Q9_COMPARE(CNE, !=)
#undef Q9_COMPARE
    L_AND_C: set_chr(A, as_chr(A) & as_chr(B)); NEXT();
    L_AND_I: set_int(A, as_int(A) & as_int(B)); NEXT();
    L_OR_C: set_chr(A, as_chr(A) | as_chr(B)); NEXT();
    L_OR_I: set_int(A, as_int(A) | as_int(B)); NEXT();
    L_XOR_C: set_chr(A, as_chr(A) ^ as_chr(B)); NEXT();
    L_XOR_I: set_int(A, as_int(A) ^ as_int(B)); NEXT();
    // Both operands were already evaluated into registers, so && only combines two truth values
    // here and skips no macro code.
    L_LAND_C: set_chr(A, truth(A) && truth(B) ? 1 : 0); NEXT();
    L_LAND_I: set_int(A, truth(A) && truth(B) ? 1 : 0); NEXT();
    L_LAND_D: A = mk_dbl(truth(A) && truth(B) ? 1.0 : 0.0); NEXT();
    L_LOR_C: set_chr(A, truth(A) || truth(B) ? 1 : 0); NEXT();
    L_LOR_I: set_int(A, truth(A) || truth(B) ? 1 : 0); NEXT();
    L_LOR_D: A = mk_dbl(truth(A) || truth(B) ? 1.0 : 0.0); NEXT();
    // B is the condition, and r3 and r4 hold the two finished values. The result is converted to
    // the operation's kind; the RAW form below copies the chosen register together with its kind.
    L_COND_C: set_chr(A, as_int(truth(B) ? R[in->r3] : R[in->r4])); NEXT();
    L_COND_I: set_int(A, as_int(truth(B) ? R[in->r3] : R[in->r4])); NEXT();
    L_COND_D: A = mk_dbl(as_dbl(truth(B) ? R[in->r3] : R[in->r4])); NEXT();
    L_COND_RAW: A = truth(B) ? R[in->r3] : R[in->r4]; NEXT();
    L_JZ:
        // TAKE ends in a jump, so NEXT runs only when the branch is not taken. The charge allows
        // for steps already paid but not run: with 4 steps left behind the branch and a target
        // path of 7, it is 3.
        if (!truth(A)) TAKE();
        NEXT();
    L_JNZ:
        if (truth(A)) TAKE();
        NEXT();
    L_JMP: TAKE();
    L_CALL_CO:
        // Tested before LINK, so the bad call leaves no linkage on the stack.
        if (!in->to) bad_call(in->a);  // translation found the target outside the code
        LINK();
        TAKE();
    // The target is read from a variable in memory, so the macro can have put anything there. The
    // read is checked by addr and the value by CALL_TO.
    L_CALL_GL: CALL_TO(rd32(addr(static_cast<uint32_t>(in->a), 4)));
    // As above, with the function's address held in a frame slot; fb must still be the caller's
    // when the slot is read, which is before LINK.
    L_CALL_LO: CALL_TO(rd32(addr(static_cast<uint32_t>(wrap_add(static_cast<int32_t>(fb), in->a)), 4)));
    L_CALL_EX:
        // The system function works on the members, and macro code it calls back runs in a nested
        // execute with its own copies. Without the store and the reload, its stack changes and the
        // steps it used would be lost.
        SYNC_OUT();
        call_system(in->a, static_cast<const SysTarget*>(in->sys));
        sp = sp_;
        fb = fb_;
        left = steps_left_;
        GO_ON();
    L_PUSH_C:
        // The check comes first, so a push that does not fit writes nothing and sp stays where it
        // was.
        PUSH_ROOM(1);
        // A char takes a single byte with no padding, so the stack pointer need not be a multiple
        // of 4 afterwards.
        M[sp++] = static_cast<uint8_t>(as_chr(A));
        NEXT();
    L_PUSH_I: {
        PUSH_ROOM(4);
        int32_t v = as_int(A);
        std::memcpy(M + sp, &v, 4);
        sp += 4;
        NEXT();
    }
    L_PUSH_D: {
        PUSH_ROOM(8);
        double v = as_dbl(A);
        std::memcpy(M + sp, &v, 8);
        sp += 8;
        NEXT();
    }
    L_PUSH_BLK: {
        // A negative size turns into a huge unsigned one and fails as a stack overflow.
        uint32_t n = static_cast<uint32_t>(in->a);
        PUSH_ROOM(n);
        // Room is checked before the source, so when both are bad the overflow is the one
        // reported. The source may overlap the free stack area above sp, hence memmove.
        uint8_t* src = addr(UA, n);
        std::memmove(M + sp, src, n);
        sp += n;
        NEXT();
    }
    L_PUSH_REG:
    push_register: {
        // A saved register keeps its kind: 4 bytes kind, 8 bytes value.
        PUSH_ROOM(12);
        int32_t tag = A.tag;
        std::memcpy(M + sp, &tag, 4);
        if (A.tag == KindDbl) {
            std::memcpy(M + sp + 4, &A.d, 8);
        } else {
            // An integer is widened to 8 bytes, so all 12 bytes of the slot are written and no old
            // stack content remains in it.
            int64_t v = A.i;
            std::memcpy(M + sp + 4, &v, 8);
        }
        sp += 12;
        NEXT();
    }
    L_POP_REG: {
        // Compared before the subtraction: sp is unsigned, and going below zero would wrap to a
        // high address.
        if (sp < sbase + 12) fail(Q9MSG(rt_stack_underflow));
        sp -= 12;
        int32_t tag = rd32(M + sp);
        // The kind comes from stack memory the macro can overwrite, so a value other than the
        // three known ones is an error and never becomes a register's tag.
        if (tag == KindDbl) {
            A = mk_dbl(rdf(M + sp + 4));
        } else if (tag == KindInt || tag == KindChr) {
            int64_t v;
            std::memcpy(&v, M + sp + 4, 8);
            A = {static_cast<int32_t>(v), static_cast<uint8_t>(tag), 0};
        } else {
            fail(Q9MSG(rt_bad_saved_register));
        }
        NEXT();
    }
    L_LDLO_IND_I_RET:
        // The local has to be read before return_now, which replaces fb with the caller's frame
        // base.
        set_int(A, rd32(FRAME(in->a)));
        goto return_now;
    L_ADD_I_RET:
        set_int(A, wrap_add(as_int(A), as_int(B)));
        goto return_now;
    L_SUB_I_RET:
        set_int(A, wrap_sub(as_int(A), as_int(B)));
        goto return_now;
    // The slot itself needs no check, but the pointer stored in it is a run-time value, so the
    // second read goes through addr.
    L_LDLO_IND_IND_I: set_int(A, rd32(addr(static_cast<uint32_t>(rd32(FRAME(in->a))), 4))); NEXT();
    L_RET:
    return_now: {
        // The linkage lies in memory the macro can write: each part is
        // checked (a value below a range's start wraps above its span).
        if (uint64_t(fb) - frame_lo > frame_span) fail(Q9MSG(rt_bad_return));
        // The linkage as LINK wrote it: return address at fb - 12, the caller's frame base at fb -
        // 8 and its stack pointer at fb - 4.
        const uint8_t* link = M + fb - 12;
        const int32_t ret = rd32(link);
        const uint32_t ofb = static_cast<uint32_t>(rd32(link + 4)), osp = static_cast<uint32_t>(rd32(link + 8));
        // Each unsigned subtraction tests both ends at once: with sbase = 1000, a saved value of
        // 999 becomes 4294967295 and exceeds the span. A return address of 0 is exempt because it
        // marks the return to the host.
        if (uint32_t(ofb - sbase) > stack_span || uint32_t(osp - sbase) > stack_span ||
            (uint32_t(ret) - uint32_t(kFirstAddress) > code_span && ret != 0))
            fail(Q9MSG(rt_bad_return));
        // Assigned only after every part has passed, so a bad linkage is reported with sp and fb
        // still those of the failing function.
        fb = ofb;
        sp = osp;
        if (ret == 0) {
            // Back to the host; a loop of calls from it makes its next call
            // here, as a fresh call from the host would.
            int32_t args[2];
            // R[0] carries the finished call's result. next() consumes it and, if it wants another
            // round, fills in the two arguments; without a loop, or when it returns false, the run
            // ends.
            if (loop_.loop && loop_.loop->next(R[0], args[0], args[1])) {
                // (the loop's first call checked the room for all of them)
                sp = fb = write_host_linkage(loop_.sp, loop_.fb, args, 2);
                // The next round is paid for like any other entry, so a long host loop still runs
                // into the step limit.
                ENTER_AT(code + loop_.target);
            }
            // The host reads the machine through its members after the return, so they have to be
            // brought up to date.
            SYNC_OUT();
            return;
        }
        ENTER_AT(code + ret);
    }
    L_DOUBLE_OP: {
        // mnemonic can give null for a number without a name; "?" then stands in for it in the
        // message.
        const char* op = mnemonic(in->a);
        fail(format(Q9MSG(rt_double_op), op ? op : "?"));
    }
    // Fused reads of a frame slot. They skip addr, so they rely entirely on translation having
    // accepted the offset for any valid frame base.
    L_LDLO_IND_C: set_chr(A, static_cast<int8_t>(*FRAME(in->a))); NEXT();
    L_LDLO_IND_I: set_int(A, rd32(FRAME(in->a))); NEXT();
    L_LDLO_IND_D: A = mk_dbl(rdf(FRAME(in->a))); NEXT();
    L_LDGL_IND_C: set_chr(A, static_cast<int8_t>(*GLOBAL(in->a))); NEXT();
    L_LDGL_IND_I: set_int(A, rd32(GLOBAL(in->a))); NEXT();
    L_LDGL_IND_D: A = mk_dbl(rdf(GLOBAL(in->a))); NEXT();
    L_PUSH_IMM:
        // A is set before the room check, because a separate load would have finished before the
        // push failed.
        set_int(A, in->a);
        PUSH_ROOM(4);
        std::memcpy(M + sp, &in->a, 4);
        sp += 4;
        NEXT();
    // The amount added (b) and the value left in B (c) are separate fields and may differ: b = -5
    // with c = 5 computes v - 5 and leaves 5 in B.
    L_LDLO_ADDIMM: {
        int32_t v = rd32(FRAME(in->a));
        set_int(B, in->c);
        set_int(A, wrap_add(v, in->b));
        NEXT();
    }
    L_LDLO_ADDIMM_PUSH: {
        int32_t v = wrap_add(rd32(FRAME(in->a)), in->b);
        // Both registers are written before the push is checked, so on an overflow they hold what
        // the separate instructions would have left.
        set_int(B, in->c);
        set_int(A, v);
        PUSH_ROOM(4);
        std::memcpy(M + sp, &v, 4);
        sp += 4;
        NEXT();
    }
    L_MOVREG_SUBSP_POP:
        A = B;
        // The 1 says that a failure here belongs to the second fused instruction, after the
        // register move. Errors in the pop below are placed by in->fault.
        SET_SP_DOWN_AT(int64_t(sp) - in->b, 1);
        goto pop_into_r3;
    L_SUBSP_POP:
        SET_SP_DOWN_AT(int64_t(sp) - in->b, 0);
    // The shared tail of the two handlers above. It works like L_POP_REG but restores register r3,
    // because A and B may already be taken by the move.
    pop_into_r3: {
        if (sp < sbase + 12) fail(Q9MSG(rt_stack_underflow));
        sp -= 12;
        int32_t tag = rd32(M + sp);
        Value& r = R[in->r3];
        if (tag == KindDbl) {
            r = mk_dbl(rdf(M + sp + 4));
        } else if (tag == KindInt || tag == KindChr) {
            int64_t v;
            std::memcpy(&v, M + sp + 4, 8);
            r.i = static_cast<int32_t>(v);
            r.tag = static_cast<uint8_t>(tag);
        } else {
            fail(Q9MSG(rt_bad_saved_register));
        }
        NEXT();
    }

// A second name for FRAME, used by the macros and handlers that follow.
#define LOCAL(off) FRAME(off)
#define Q9_STORE(SUFFIX, AT)                                  \
    L_ST_##SUFFIX##_C: {                                        \
        int8_t v = static_cast<int8_t>(as_int(B));              \
        *AT(1) = static_cast<uint8_t>(v);             \
        set_chr(A, v);                                          \
        NEXT();                                                 \
    }                                                           \
    L_ST_##SUFFIX##_I: {                                        \
        int32_t v = as_int(B);                                  \
        std::memcpy(AT(4), &v, 4);                    \
        set_int(A, v);                                          \
        NEXT();                                                 \
    }                                                           \
    L_ST_##SUFFIX##_D: {                                        \
        double v = as_dbl(B);                                   \
        std::memcpy(AT(8), &v, 8);                    \
        A = mk_dbl(v);                                          \
        NEXT();                                                 \
    }
// The address forms for the store macros: the frame and global ones ignore the length because
// translation checked them, while the register one passes it to addr. In the first two, A only
// receives the value and is not read as an address.
#define AT_LO(n) FRAME(in->a)
#define AT_GL(n) GLOBAL(in->a)
#define AT_REG(n) addr(UA, n)
    Q9_STORE(LO, AT_LO)
    Q9_STORE(GL, AT_GL)
#undef Q9_STORE
#define Q9_STCONST(NAME, AT)                                  \
    L_STCONST_C##NAME: {                                        \
        B.i = in->c;                                            \
        B.tag = in->r3;                                         \
        *AT(1) = static_cast<uint8_t>(in->c);         \
        set_chr(A, in->c);                                      \
        NEXT();                                                 \
    }                                                           \
    L_STCONST_I##NAME: {                                        \
        B.i = in->c;                                            \
        B.tag = in->r3;                                         \
        std::memcpy(AT(4), &in->c, 4);                \
        set_int(A, in->c);                                      \
        NEXT();                                                 \
    }
    Q9_STCONST(, AT_REG)
    Q9_STCONST(_LO, AT_LO)
    Q9_STCONST(_GL, AT_GL)
#undef Q9_STCONST
#undef AT_LO
#undef AT_GL
#undef AT_REG
    L_INC_LO_C: {
        // The increment sits in in->c here, since in->a is taken by the slot's offset.
        uint8_t* p = FRAME(in->a);
        int8_t v = static_cast<int8_t>(wrap_add(static_cast<int8_t>(*p), in->c));
        *p = static_cast<uint8_t>(v);
        set_chr(A, v);
        NEXT();
    }
    L_INC_LO_I: {
        uint8_t* p = LOCAL(in->a);
        int32_t v = wrap_add(rd32(p), in->c);
        std::memcpy(p, &v, 4);
        set_int(A, v);
        NEXT();
    }
    L_INC_LO_D: {
        uint8_t* p = FRAME(in->a);
        double v = rdf(p) + get_dbl(*in);
        std::memcpy(p, &v, 8);
        A = mk_dbl(v);
        NEXT();
    }
    // Computes an element's address: base a plus the index local b times the element size c. With
    // a = 2000, index 5 and c = 4 it is 2020. No memory is touched there, so a bad index shows
    // only when the address is used.
    L_INDEX_LO: {
        int32_t v = rd32(LOCAL(in->b));
        set_int(B, v);
        set_int(A, wrap_add(in->a, wrap_mul(v, in->c)));
        NEXT();
    }
    L_LDLO2_ADD: {
        // Both locals are read before a register is written. B ends up with the second operand, as
        // after the separate loads.
        int32_t v = rd32(LOCAL(in->a)), w = rd32(LOCAL(in->c));
        set_int(B, w);
        set_int(A, wrap_add(v, w));
        NEXT();
    }
    L_LDLO2_SUB: {
        int32_t v = rd32(LOCAL(in->a)), w = rd32(LOCAL(in->c));
        set_int(B, w);
        set_int(A, wrap_sub(v, w));
        NEXT();
    }
    L_LDLO2_MUL: {
        int32_t v = rd32(LOCAL(in->a)), w = rd32(LOCAL(in->c));
        set_int(B, w);
        set_int(A, wrap_mul(v, w));
        NEXT();
    }
// The comparison reads memory, so the register writes serve only later code. They are skipped when
// translation found that code not reading them; bit 2 stands for B and bit 1 for A.
#define Q9_LOCAL_COMPARE(NAME, OP)                              \
    L_##NAME##_LO_JZ: {                                         \
        bool t = rd32(LOCAL(in->a)) OP in->c;                   \
        if (LIVE(2)) set_int(B, in->c);                         \
        if (LIVE(1)) set_int(A, t ? 1 : 0);                     \
        if (!t) TAKE();                                    \
        NEXT();                                                 \
    }                                                           \
    L_##NAME##_LO_JNZ: {                                        \
        bool t = rd32(LOCAL(in->a)) OP in->c;                   \
        if (LIVE(2)) set_int(B, in->c);                         \
        if (LIVE(1)) set_int(A, t ? 1 : 0);                     \
        if (t) TAKE();                                     \
        NEXT();                                                 \
    }
    Q9_LOCAL_COMPARE(CLT, <)
    Q9_LOCAL_COMPARE(CGT, >)
    Q9_LOCAL_COMPARE(CLE, <=)
    Q9_LOCAL_COMPARE(CGE, >=)
    Q9_LOCAL_COMPARE(CEQ, ==)
    Q9_LOCAL_COMPARE(CNE, !=)
#undef Q9_LOCAL_COMPARE
#undef LOCAL

#define LOCAL(off) FRAME(off)
#define Q9_LOLO_COMPARE(NAME, OP)                               \
    L_##NAME##_LOLO_JZ: {                                       \
        int32_t w = rd32(LOCAL(in->c));                         \
        bool t = rd32(LOCAL(in->a)) OP w;                       \
        if (LIVE(2)) set_int(B, w);                             \
        if (LIVE(1)) set_int(A, t ? 1 : 0);                     \
        if (!t) TAKE();                                    \
        NEXT();                                                 \
    }                                                           \
    L_##NAME##_LOLO_JNZ: {                                      \
        int32_t w = rd32(LOCAL(in->c));                         \
        bool t = rd32(LOCAL(in->a)) OP w;                       \
        if (LIVE(2)) set_int(B, w);                             \
        if (LIVE(1)) set_int(A, t ? 1 : 0);                     \
        if (t) TAKE();                                     \
        NEXT();                                                 \
    }
    Q9_LOLO_COMPARE(CLT, <)
    Q9_LOLO_COMPARE(CGT, >)
    Q9_LOLO_COMPARE(CLE, <=)
    Q9_LOLO_COMPARE(CGE, >=)
    Q9_LOLO_COMPARE(CEQ, ==)
    Q9_LOLO_COMPARE(CNE, !=)
#undef Q9_LOLO_COMPARE
    L_INDEX_LO_IND_C: {
        int32_t v = rd32(LOCAL(in->b));
        set_int(B, v);
        // The index is a run-time value, so unlike the slot it comes from, the element's address
        // has to be checked.
        set_chr(A, static_cast<int8_t>(*addr(static_cast<uint32_t>(wrap_add(in->a, wrap_mul(v, in->c))), 1)));
        NEXT();
    }
    L_INDEX_LO_IND_I: {
        int32_t v = rd32(LOCAL(in->b));
        set_int(B, v);
        set_int(A, rd32(addr(static_cast<uint32_t>(wrap_add(in->a, wrap_mul(v, in->c))), 4)));
        NEXT();
    }
    L_INDEX_LO_IND_D: {
        int32_t v = rd32(LOCAL(in->b));
        set_int(B, v);
        A = mk_dbl(rdf(addr(static_cast<uint32_t>(wrap_add(in->a, wrap_mul(v, in->c))), 8)));
        NEXT();
    }
    L_CSTI_PUSH: {
        int32_t v = as_int(A);
        // A keeps the converted int even when the push then fails for lack of room.
        set_int(A, v);
        PUSH_ROOM(4);
        std::memcpy(M + sp, &v, 4);
        sp += 4;
        NEXT();
    }
    L_SUBSP_PUSHREG:
        // Index 0 places an underflow at the stack adjustment; a missing 12 bytes in push_register
        // is placed by in->fault.
        SET_SP_DOWN_AT(int64_t(sp) - in->a, 0);
        goto push_register;
    L_SUBSP_JZ:
        // The stack pointer moves whether or not the branch is taken, so it has to come before
        // TAKE, which does not return here.
        SET_SP_DOWN_AT(int64_t(sp) - in->a, -1);
        if (!truth(A)) TAKE();
        NEXT();
    L_SUBSP_JNZ:
        SET_SP_DOWN_AT(int64_t(sp) - in->a, -1);
        if (truth(A)) TAKE();
        NEXT();
#undef LOCAL
    // B is written first so that the result survives if A and B are the same register.
    L_ADD_IMM: set_int(B, in->a); set_int(A, wrap_add(as_int(A), in->a)); NEXT();
    L_SUB_IMM: set_int(B, in->a); set_int(A, wrap_sub(as_int(A), in->a)); NEXT();
    L_MUL_IMM: set_int(B, in->a); set_int(A, wrap_mul(as_int(A), in->a)); NEXT();

    // Negations with their branch, two fused handlers in one, and jumps
    // threaded into the compare they go to.
#define Q9_NOT_BRANCH(K, SET)                                                           \
    L_NOT_##K##_JZ: {                                                                   \
        const bool was = truth(A);                                                      \
        SET(A, was ? 0 : 1);                                                            \
        if (was) TAKE();                                                                \
        NEXT();                                                                         \
    }                                                                                   \
    L_NOT_##K##_JNZ: {                                                                  \
        const bool was = truth(A);                                                      \
        SET(A, was ? 0 : 1);                                                            \
        if (!was) TAKE();                                                               \
        NEXT();                                                                         \
    }
    // The branch tests the negated value, so the JZ form jumps when the original was true and the
    // JNZ form when it was false. The old truth is saved first because A is overwritten.
    Q9_NOT_BRANCH(C, set_chr)
    Q9_NOT_BRANCH(I, set_int)
#undef Q9_NOT_BRANCH
    // `if (!array[local])`: the element read (the one instruction that can
    // fail), negated, then the branch
    L_INDEX_LO_IND_C_NOT_JZ:
    L_INDEX_LO_IND_C_NOT_JNZ: {
        int32_t v = rd32(FRAME(in->b));
        set_int(B, v);
        const bool was = *addr(static_cast<uint32_t>(wrap_add(in->a, wrap_mul(v, in->c))), 1) != 0;
        set_chr(A, was ? 0 : 1);
        // One body serves both labels. A nonzero element makes `was` true and jumps in the JZ
        // form; a zero element makes it false and jumps in the JNZ form. xop is compared because
        // arming changes the handler but not xop.
        if (was == (in->xop == X_INDEX_LO_IND_C_NOT_JZ)) TAKE();
        NEXT();
    }
    // Two handlers in one: the first half's operands as in its own handler,
    // the second half's in r3, r4 and d. Their register writes that the
    // rest of the path overwrites unread are left out (in->dead).
#define Q9_INDEX_STCONST(K, N, SET)                                                     \
    L_INDEX_LO_STCONST_##K: {                                                           \
        int32_t v = rd32(FRAME(in->b));                                                 \
        if (LIVE(2)) set_int(B, v);                                                  \
        const uint32_t p = static_cast<uint32_t>(wrap_add(in->a, wrap_mul(v, in->c)));   \
        if (LIVE(4)) {                                                               \
            Value& k = R[in->r3];                                                       \
            k.i = in->d;                                                                \
            k.tag = in->r4;                                                             \
        }                                                                               \
        /* (a failing store ends the run: the address register it would */             \
        /* have held is never read) */                                                  \
        if constexpr (N == 1)                                                           \
            *addr(p, 1) = static_cast<uint8_t>(in->d);                                  \
        else                                                                            \
            std::memcpy(addr(p, 4), &in->d, 4);                                         \
        if (LIVE(1)) SET(A, in->d);                                                  \
        NEXT();                                                                         \
    }
    // N is the number of bytes stored and has to agree with the setter. The index can be anything,
    // so the store is checked.
    Q9_INDEX_STCONST(C, 1, set_chr)
    Q9_INDEX_STCONST(I, 4, set_int)
#undef Q9_INDEX_STCONST
#define Q9_LOCALS_STORED(NAME, F)                                                       \
    L_##NAME##_ST: {                                                                    \
        const int32_t v = rd32(FRAME(in->a)), w = rd32(FRAME(in->c));                   \
        if (LIVE(2)) set_int(B, w);                                                  \
        const int32_t r = F(v, w);                                                      \
        if (LIVE(1)) set_int(A, r);                                                  \
        wr32(FRAME(in->d), r);                                                          \
        if (LIVE(4)) set_int(R[in->r3], r);                                          \
        NEXT();                                                                         \
    }
    Q9_LOCALS_STORED(LDLO2_ADD, wrap_add)
    Q9_LOCALS_STORED(LDLO2_SUB, wrap_sub)
    Q9_LOCALS_STORED(LDLO2_MUL, wrap_mul)
#undef Q9_LOCALS_STORED
    L_LDLO_ADDIMM_ST: {
        // The sum is complete before anything is written, so the target slot d may be the source
        // slot a, as in x = x + 1.
        const int32_t r = wrap_add(rd32(FRAME(in->a)), in->b);
        if (LIVE(2)) set_int(B, in->c);
        if (LIVE(1)) set_int(A, r);
        wr32(FRAME(in->d), r);
        // r3 is the register that held the slot's address for the separate store; such a store
        // leaves the stored value in it.
        if (LIVE(4)) set_int(R[in->r3], r);
        NEXT();
    }
    L_LDLO_ADDIMM_PUSH_CALL: {
        const int32_t v = wrap_add(rd32(FRAME(in->a)), in->b);
        set_int(B, in->c);
        set_int(A, v);
        // room for the argument and the linkage in one check; when there
        // is none, the push or else the call (the pair's last) fails
        if (uint64_t(sp) + 16 > send) [[unlikely]] {
            PUSH_ROOM(4);
            wr32(M + sp, v);
            sp += 4;
            // The catch block adds in->lead again, which gives steps - 1, the call itself. With
            // steps = 5 and lead = 1, sub is 3 and the position 4, the last of the five.
            throw RunError{Q9MSG(rt_stack_overflow), -1, in->steps - in->lead - 1};
        }
        wr32(M + sp, v);
        sp += 4;
        // The return address is derived from next_x because in->c, where LINK finds it, holds the
        // value for B in this record.
        wr32(M + sp, static_cast<int32_t>(in->next_x - code));
        wr32(M + sp + 4, static_cast<int32_t>(fb));
        // The saved stack pointer already includes the argument, so after the return the argument
        // is still on the stack for the caller to remove.
        wr32(M + sp + 8, static_cast<int32_t>(sp));
        fb = sp = sp + 12;
        TAKE();
    }

    // A jump running the compare and branch it goes to: first the path the
    // jump enters is paid, as the jump would pay it.
#define Q9_THREADED(n, ...)                                                                  \
    L_J_##n: {                                                                            \
        int64_t t_;                                                                     \
        if (__builtin_sub_overflow(left, int64_t(in->d), &t_)) [[unlikely]] {           \
            in = code + in->b;                                                          \
            goto L_stepped_from_here;                                                   \
        }                                                                               \
        left = t_;                                                                      \
        goto L_##n;                                                                     \
    }
    // `in` stays on the jump's record, so the handler entered takes its operands, next_x and to
    // from there. Fields d and b hold the payment and the jump's target address, so a handler that
    // uses either of them itself cannot be threaded this way.
    Q9_THREADABLE(Q9_THREADED, , Plain)
#undef Q9_THREADED
    } catch (RunError& e) {
        const int32_t at = static_cast<int32_t>(in - code);
        // For a system function the step count is left alone: steps_left_ was stored before the
        // call and any nested macro code has updated it since, while `left` is out of date.
        if (handler_info(in->xop).flow == Flow::System) {
            // From the system function, or from macro code it called back,
            // which kept the step count itself.
            if (e.pc < 0) e.pc = at + in->fault;
        } else {
            // `lead` counts what the record steps over before its first real instruction, so a
            // sub-index is counted from there; in->fault already gives the position from the
            // record's start.
            const int k = e.sub >= 0 ? in->lead + e.sub : in->fault;
            e.pc = at + k;
            // The path was paid for to its end: what lies behind the failing
            // instruction is given back.
            steps_left_ = left + (in->cost - k - 1);
        }
        sp_ = sp;
        fb_ = fb;
        // Called once the error's address and the members are final, so the hook sees the machine
        // as it was at the failure.
        if (debug_) debug_->fault(*this, e);
        // Rethrows the same object; as it was caught by reference, the address filled in above
        // goes with it.
        throw;
    }
L_stepped:
    // The step-by-step version finishes the run and does not come back to the fused code. The
    // compile-time test keeps that version from calling itself here.
    if constexpr (!Stepped) execute<true>(stepped_from);
#undef A
#undef B
#undef UA
#undef STEP_DISPATCH
#undef NEXT
#undef PAY_AND_GO
#undef TAKE
#undef GO_ON
#undef ENTER_AT
#undef LINK
#undef CALL_TO
#undef SYNC_OUT
#undef PUSH_ROOM
#undef SET_SP
#undef SET_SP_AT
#undef SET_SP_DOWN_AT
#undef LIVE
#undef FRAME
#undef GLOBAL
}

// Has to come before arm(), which does nothing without a hook and does not enlarge armed_. The
// table has one entry per address up to and including code_end, all off at the start.
void Machine::set_debug_hook(DebugHook* hook)
{
    debug_ = hook;
    armed_.assign(static_cast<size_t>(image_.code_end()) + 1, 0);
}

// Marks an address and redirects its record to the check handler, so unarmed instructions cost
// nothing extra. Addresses outside the code are ignored.
void Machine::arm(int32_t pc, bool on)
{
    if (!debug_ || pc < kFirstAddress || pc >= image_.code_end()) return;
    armed_[static_cast<size_t>(pc)] = on;
    // Both versions are patched because a run can pass from the fused to the step-by-step code at
    // any path.
    for (int which : {0, 1}) {
        std::vector<ExecInstr>& xcode = which ? xstep_ : xfast_;
        // A version that has not run yet has no labels; the note in armed_ is enough, and execute
        // applies it when it sets the handlers.
        if (!xlabels_[which] || xcode.size() <= static_cast<size_t>(pc)) continue;
        ExecInstr& x = xcode[static_cast<size_t>(pc)];
        // Disarming needs no saved handler, since xop still tells which one belongs to the record.
        x.handler = on ? check_label_[which] : xlabels_[which][x.xop];
    }
}

// Called by execute right after a version's handlers are first set. Entries that are not armed are
// left untouched.
void Machine::apply_arming(std::vector<ExecInstr>& xcode, int which)
{
    // The two tables are filled separately, so the loop stops at the shorter one.
    for (size_t a = 0; a < armed_.size() && a < xcode.size(); ++a)
        if (armed_[a]) xcode[a].handler = check_label_[which];
}

// The template's body is in this source file only, so both versions are generated here for any
// other source that uses them.
template void Machine::execute<true>(int32_t);
template void Machine::execute<false>(int32_t);

}  // namespace q9host
