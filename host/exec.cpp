// The interpreter: instructions are translated once into handlers that fuse
// opcode and operand kind, then run by one switch.
#include <cmath>
#include <cstring>

#include "disasm.h"
#include "machine.h"
#include "messages.h"

namespace q9host {

namespace {

enum XOp : uint16_t {
    X_END, X_NOP,
    X_LOAD_C, X_LOAD_I, X_LOAD_D, X_LOAD_LO, X_LOAD_SP,
    X_MOV_REG, X_MOV_SP, X_ST_C, X_ST_I, X_ST_D,
    X_INC_C, X_INC_I, X_INC_D,
    X_STR, X_IND_C, X_IND_I, X_IND_D,
    X_NEG_C, X_NEG_I, X_NEG_D, X_NOT_C, X_NOT_I, X_NOT_D, X_INV_C, X_INV_I,
    X_CSTC, X_CSTI, X_CSTD,
    X_ADD_C, X_ADD_I, X_ADD_D, X_ADD_P, X_ADD_SP,
    X_SUB_C, X_SUB_I, X_SUB_D, X_SUB_P, X_SUB_SP,
    X_MUL_C, X_MUL_I, X_MUL_D, X_DIV_C, X_DIV_I, X_DIV_D, X_MOD_C, X_MOD_I, X_MOD_D,
    X_SHL_C, X_SHL_I, X_SHR_C, X_SHR_I,
    X_CLT_C, X_CLT_I, X_CLT_D, X_CGT_C, X_CGT_I, X_CGT_D, X_CLE_C, X_CLE_I, X_CLE_D,
    X_CGE_C, X_CGE_I, X_CGE_D, X_CEQ_C, X_CEQ_I, X_CEQ_D, X_CNE_C, X_CNE_I, X_CNE_D,
    X_AND_C, X_AND_I, X_OR_C, X_OR_I, X_XOR_C, X_XOR_I,
    X_LAND_C, X_LAND_I, X_LAND_D, X_LOR_C, X_LOR_I, X_LOR_D,
    X_COND_C, X_COND_I, X_COND_D, X_COND_RAW,
    X_JZ, X_JNZ, X_JMP,
    X_CALL_CO, X_CALL_GL, X_CALL_LO, X_CALL_EX,
    X_PUSH_C, X_PUSH_I, X_PUSH_D, X_PUSH_BLK, X_PUSH_REG, X_POP_REG, X_RET,
    X_DOUBLE_OP,  // a bitwise or shift instruction of kind dbl; a = opcode
};

// chr, int, dbl -> 0, 1, 2
int kind_index(int k) { return k == K_CHR ? 0 : k == K_INT ? 1 : 2; }

XOp by_kind(XOp first, int k) { return static_cast<XOp>(first + kind_index(k)); }

uint16_t xop_for(const RawInstr& in)
{
    const int k = in.kind;
    switch (in.op) {
    case OP_LOAD:
        if (k == K_CHR) return X_LOAD_C;
        if (k == K_DBL) return X_LOAD_D;
        if (k == K_LO) return X_LOAD_LO;
        return X_LOAD_I;  // int constant, string, global or code address
    case OP_LOADSP: return X_LOAD_SP;
    case OP_MOV:
        if (k == K_REG) return X_MOV_REG;
        if (k == K_SP) return X_MOV_SP;
        return by_kind(X_ST_C, k);
    case OP_INC:
    case OP_DEC: return by_kind(X_INC_C, k);
    case OP_STR: return X_STR;
    case OP_IND: return by_kind(X_IND_C, k);
    case OP_NEG: return by_kind(X_NEG_C, k);
    case OP_NOT: return by_kind(X_NOT_C, k);
    case OP_INV: return k == K_DBL ? X_DOUBLE_OP : by_kind(X_INV_C, k);
    case OP_CSTC: return X_CSTC;
    case OP_CSTI: return X_CSTI;
    case OP_CSTD: return X_CSTD;
    case OP_ADD:
        if (k == K_PTR) return X_ADD_P;
        if (k == K_SP) return X_ADD_SP;
        return by_kind(X_ADD_C, k);
    case OP_SUB:
        if (k == K_PTR) return X_SUB_P;
        if (k == K_SP) return X_SUB_SP;
        return by_kind(X_SUB_C, k);
    case OP_MUL: return by_kind(X_MUL_C, k);
    case OP_DIV: return by_kind(X_DIV_C, k);
    case OP_MOD: return by_kind(X_MOD_C, k);
    case OP_SHL: return k == K_DBL ? X_DOUBLE_OP : by_kind(X_SHL_C, k);
    case OP_SHR: return k == K_DBL ? X_DOUBLE_OP : by_kind(X_SHR_C, k);
    case OP_CLT: return by_kind(X_CLT_C, k);
    case OP_CGT: return by_kind(X_CGT_C, k);
    case OP_CLE: return by_kind(X_CLE_C, k);
    case OP_CGE: return by_kind(X_CGE_C, k);
    case OP_CEQ: return by_kind(X_CEQ_C, k);
    case OP_CNE: return by_kind(X_CNE_C, k);
    case OP_AND: return k == K_DBL ? X_DOUBLE_OP : by_kind(X_AND_C, k);
    case OP_OR: return k == K_DBL ? X_DOUBLE_OP : by_kind(X_OR_C, k);
    case OP_XOR: return k == K_DBL ? X_DOUBLE_OP : by_kind(X_XOR_C, k);
    case OP_LAND: return by_kind(X_LAND_C, k);
    case OP_LOR: return by_kind(X_LOR_C, k);
    case OP_COND: return k == K_NONE ? X_COND_RAW : by_kind(X_COND_C, k);
    case OP_JZ: return X_JZ;
    case OP_JNZ: return X_JNZ;
    case OP_JMP: return X_JMP;
    case OP_CALL:
        if (k == K_CO) return X_CALL_CO;
        if (k == K_GL) return X_CALL_GL;
        if (k == K_LO) return X_CALL_LO;
        return X_CALL_EX;
    case OP_PUSH:
        if (k == K_PTR) return X_PUSH_BLK;
        if (k == K_REG) return X_PUSH_REG;
        return by_kind(X_PUSH_C, k);
    case OP_POP: return X_POP_REG;
    case OP_RET: return X_RET;
    default: return X_NOP;  // nop, line
    }
}

// Out-of-range doubles become INT_MIN, as the x86 conversion gives them.
inline int32_t dbl_to_int(double d)
{
    if (!(d >= -2147483648.0 && d < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(d);
}

inline int32_t as_int(const Value& v) { return v.tag == K_DBL ? dbl_to_int(v.d) : v.i; }
inline int32_t as_chr(const Value& v) { return static_cast<int8_t>(as_int(v)); }
inline double as_dbl(const Value& v) { return v.tag == K_DBL ? v.d : static_cast<double>(v.i); }
inline bool truth(const Value& v) { return v.tag == K_DBL ? v.d != 0 : v.i != 0; }

inline int32_t wrap_add(int32_t a, int32_t b) { return static_cast<int32_t>(uint32_t(a) + uint32_t(b)); }
inline int32_t wrap_sub(int32_t a, int32_t b) { return static_cast<int32_t>(uint32_t(a) - uint32_t(b)); }
inline int32_t wrap_mul(int32_t a, int32_t b) { return static_cast<int32_t>(uint32_t(a) * uint32_t(b)); }
inline int32_t wrap_div(int32_t a, int32_t b) { return (a == INT32_MIN && b == -1) ? a : a / b; }
inline int32_t wrap_mod(int32_t a, int32_t b) { return (a == INT32_MIN && b == -1) ? 0 : a % b; }
inline int32_t shift_left(int32_t a, int32_t b) { return static_cast<int32_t>(uint32_t(a) << (b & 31)); }
inline int32_t shift_right(int32_t a, int32_t b) { return a >> (b & 31); }

inline int32_t rd32(const uint8_t* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline double rdf(const uint8_t* p)
{
    double v;
    std::memcpy(&v, p, 8);
    return v;
}

}  // namespace

void Machine::translate()
{
    const int32_t end = image_.code_end();
    xcode_.assign(static_cast<size_t>(end) + 1, ExecInstr{});
    for (int32_t a = kFirstAddress; a < end; ++a) {
        const RawInstr& in = image_.code[static_cast<size_t>(a - kFirstAddress)];
        ExecInstr& x = xcode_[static_cast<size_t>(a)];
        x.xop = xop_for(in);
        x.r1 = in.r1;
        x.r2 = in.r2;
        x.a = in.operand;
        if (in.op == OP_COND) {
            x.r3 = in.r3();
            x.r4 = in.r4();
        }
        if (in.op == OP_LOAD && in.kind == K_DBL) {
            uint64_t bits = uint64_t(uint32_t(in.operand)) | uint64_t(uint32_t(in.operand2)) << 32;
            std::memcpy(&x.d, &bits, 8);
        }
        if (in.op == OP_LOAD && in.kind == K_CHR) x.a = static_cast<int8_t>(in.operand);
        if (in.op == OP_DEC) x.a = wrap_sub(0, in.operand), x.d = -static_cast<double>(in.operand);
        if (in.op == OP_INC) x.d = static_cast<double>(in.operand);
        if (x.xop == X_DOUBLE_OP) x.a = in.op;
    }
    xcode_[static_cast<size_t>(end)].xop = X_END;
}

void Machine::trace_instr(int32_t pc) const
{
    std::string text = format_instruction(image_, pc);
    std::fprintf(opt_.trace_out, "%s\n", text.c_str());
}

void Machine::execute(int32_t pc)
{
    const ExecInstr* const code = xcode_.data();
    Value* const R = regs_;
    uint8_t* const M = mem_.data();
    const uint64_t msize = mem_size_;
    const uint32_t sbase = stack_base_, send = stack_end_;
    const int32_t code_end = image_.code_end();
    const bool trace = opt_.trace;
    uint32_t sp = sp_, fb = fb_;
    uint64_t left = steps_left_;

    auto sync_out = [&] {
        sp_ = sp;
        fb_ = fb;
        steps_left_ = left;
        steps_done_ = (opt_.step_limit ? opt_.step_limit + 1 : UINT64_MAX) - left;
    };
    auto addr = [&](uint32_t a, uint64_t n) -> uint8_t* {
        if (a < kFirstAddress || uint64_t(a) + n > msize) bad_address(a, n);
        return M + a;
    };
    auto push_room = [&](uint64_t n) {
        if (uint64_t(sp) + n > send) fail(Q9MSG(rt_stack_overflow));
    };
    auto call_to = [&](int64_t target, int32_t ret) {
        if (target == 0) fail(Q9MSG(rt_null_call));
        if (target < kFirstAddress || target >= code_end)
            fail(format(Q9MSG(rt_bad_call), static_cast<uint32_t>(target)));
        push_room(12);
        int32_t link[3] = {ret, static_cast<int32_t>(fb), static_cast<int32_t>(sp)};
        std::memcpy(M + sp, link, 12);
        fb = sp = sp + 12;
        pc = static_cast<int32_t>(target);
    };

    try {
        for (;;) {
            const ExecInstr& in = code[pc];
            if (--left == 0) {
                sync_out();
                step_limit_reached();
            }
            if (trace) trace_instr(pc);
            Value& a = R[in.r1];
            const Value& b = R[in.r2];
            switch (in.xop) {
            case X_END: fail(Q9MSG(rt_end_of_code));
            case X_NOP: break;
            case X_LOAD_C: a = {in.a, 0, K_CHR}; break;
            case X_LOAD_I: a = {in.a, 0, K_INT}; break;
            case X_LOAD_D: a = {0, in.d, K_DBL}; break;
            case X_LOAD_LO: a = {wrap_add(static_cast<int32_t>(fb), in.a), 0, K_INT}; break;
            case X_LOAD_SP: {
                int64_t n = int64_t(fb) + in.a;
                if (n > send) fail(Q9MSG(rt_stack_overflow));
                if (n < sbase) fail(Q9MSG(rt_stack_underflow));
                sp = static_cast<uint32_t>(n);
                break;
            }
            case X_MOV_REG: a = b; break;
            case X_MOV_SP: a = {static_cast<int32_t>(sp), 0, K_INT}; break;
            case X_ST_C: {
                int8_t v = static_cast<int8_t>(as_int(b));
                *addr(static_cast<uint32_t>(as_int(a)), 1) = static_cast<uint8_t>(v);
                a = {v, 0, K_CHR};
                break;
            }
            case X_ST_I: {
                int32_t v = as_int(b);
                std::memcpy(addr(static_cast<uint32_t>(as_int(a)), 4), &v, 4);
                a = {v, 0, K_INT};
                break;
            }
            case X_ST_D: {
                double v = as_dbl(b);
                std::memcpy(addr(static_cast<uint32_t>(as_int(a)), 8), &v, 8);
                a = {0, v, K_DBL};
                break;
            }
            case X_INC_C: {
                uint8_t* p = addr(static_cast<uint32_t>(as_int(a)), 1);
                int8_t v = static_cast<int8_t>(wrap_add(static_cast<int8_t>(*p), in.a));
                *p = static_cast<uint8_t>(v);
                a = {v, 0, K_CHR};
                break;
            }
            case X_INC_I: {
                uint8_t* p = addr(static_cast<uint32_t>(as_int(a)), 4);
                int32_t v = wrap_add(rd32(p), in.a);
                std::memcpy(p, &v, 4);
                a = {v, 0, K_INT};
                break;
            }
            case X_INC_D: {
                uint8_t* p = addr(static_cast<uint32_t>(as_int(a)), 8);
                double v = rdf(p) + in.d;
                std::memcpy(p, &v, 8);
                a = {0, v, K_DBL};
                break;
            }
            case X_STR: {
                uint32_t n = static_cast<uint32_t>(in.a);
                uint8_t* src = addr(static_cast<uint32_t>(as_int(b)), n);
                uint8_t* dst = addr(static_cast<uint32_t>(as_int(a)), n);
                std::memmove(dst, src, n);
                a = {as_int(a), 0, K_INT};
                break;
            }
            case X_IND_C: a = {static_cast<int8_t>(*addr(static_cast<uint32_t>(as_int(a)), 1)), 0, K_CHR}; break;
            case X_IND_I: a = {rd32(addr(static_cast<uint32_t>(as_int(a)), 4)), 0, K_INT}; break;
            case X_IND_D: a = {0, rdf(addr(static_cast<uint32_t>(as_int(a)), 8)), K_DBL}; break;
            case X_NEG_C: a = Value::chr(wrap_sub(0, as_chr(a))); break;
            case X_NEG_I: a = {wrap_sub(0, as_int(a)), 0, K_INT}; break;
            case X_NEG_D: a = {0, -as_dbl(a), K_DBL}; break;
            case X_NOT_C: a = {truth(a) ? 0 : 1, 0, K_CHR}; break;
            case X_NOT_I: a = {truth(a) ? 0 : 1, 0, K_INT}; break;
            case X_NOT_D: a = {0, truth(a) ? 0.0 : 1.0, K_DBL}; break;
            case X_INV_C: a = Value::chr(~as_chr(a)); break;
            case X_INV_I: a = {~as_int(a), 0, K_INT}; break;
            case X_CSTC: a = Value::chr(as_int(a)); break;
            case X_CSTI: a = {as_int(a), 0, K_INT}; break;
            case X_CSTD: a = {0, as_dbl(a), K_DBL}; break;
            case X_ADD_C: a = Value::chr(wrap_add(as_chr(a), as_chr(b))); break;
            case X_ADD_I: a = {wrap_add(as_int(a), as_int(b)), 0, K_INT}; break;
            case X_ADD_D: a = {0, as_dbl(a) + as_dbl(b), K_DBL}; break;
            case X_ADD_P: a = {wrap_add(as_int(a), wrap_mul(as_int(b), in.a)), 0, K_INT}; break;
            case X_ADD_SP: {
                int64_t n = int64_t(sp) + in.a;
                if (n > send) fail(Q9MSG(rt_stack_overflow));
                if (n < sbase) fail(Q9MSG(rt_stack_underflow));
                sp = static_cast<uint32_t>(n);
                break;
            }
            case X_SUB_C: a = Value::chr(wrap_sub(as_chr(a), as_chr(b))); break;
            case X_SUB_I: a = {wrap_sub(as_int(a), as_int(b)), 0, K_INT}; break;
            case X_SUB_D: a = {0, as_dbl(a) - as_dbl(b), K_DBL}; break;
            case X_SUB_P: {
                if (in.a == 0) fail(Q9MSG(rt_div_zero));
                a = {wrap_div(wrap_sub(as_int(a), as_int(b)), in.a), 0, K_INT};
                break;
            }
            case X_SUB_SP: {
                int64_t n = int64_t(sp) - in.a;
                if (n > send) fail(Q9MSG(rt_stack_overflow));
                if (n < sbase) fail(Q9MSG(rt_stack_underflow));
                sp = static_cast<uint32_t>(n);
                break;
            }
            case X_MUL_C: a = Value::chr(wrap_mul(as_chr(a), as_chr(b))); break;
            case X_MUL_I: a = {wrap_mul(as_int(a), as_int(b)), 0, K_INT}; break;
            case X_MUL_D: a = {0, as_dbl(a) * as_dbl(b), K_DBL}; break;
            case X_DIV_C: {
                int32_t d = as_chr(b);
                if (d == 0) fail(Q9MSG(rt_div_zero));
                a = Value::chr(as_chr(a) / d);
                break;
            }
            case X_DIV_I: {
                int32_t d = as_int(b);
                if (d == 0) fail(Q9MSG(rt_div_zero));
                a = {wrap_div(as_int(a), d), 0, K_INT};
                break;
            }
            case X_DIV_D: a = {0, as_dbl(a) / as_dbl(b), K_DBL}; break;
            case X_MOD_C: {
                int32_t d = as_chr(b);
                if (d == 0) fail(Q9MSG(rt_div_zero));
                a = Value::chr(as_chr(a) % d);
                break;
            }
            case X_MOD_I: {
                int32_t d = as_int(b);
                if (d == 0) fail(Q9MSG(rt_div_zero));
                a = {wrap_mod(as_int(a), d), 0, K_INT};
                break;
            }
            case X_MOD_D: a = {0, std::fmod(as_dbl(a), as_dbl(b)), K_DBL}; break;
            case X_SHL_C: a = Value::chr(shift_left(as_chr(a), as_int(b))); break;
            case X_SHL_I: a = {shift_left(as_int(a), as_int(b)), 0, K_INT}; break;
            case X_SHR_C: a = Value::chr(shift_right(as_chr(a), as_int(b))); break;
            case X_SHR_I: a = {shift_right(as_int(a), as_int(b)), 0, K_INT}; break;
#define Q9_COMPARE(NAME, OP)                                                        \
    case X_##NAME##_C: a = {as_chr(a) OP as_chr(b) ? 1 : 0, 0, K_CHR}; break;       \
    case X_##NAME##_I: a = {as_int(a) OP as_int(b) ? 1 : 0, 0, K_INT}; break;       \
    case X_##NAME##_D: a = {0, as_dbl(a) OP as_dbl(b) ? 1.0 : 0.0, K_DBL}; break;
            Q9_COMPARE(CLT, <)
            Q9_COMPARE(CGT, >)
            Q9_COMPARE(CLE, <=)
            Q9_COMPARE(CGE, >=)
            Q9_COMPARE(CEQ, ==)
            Q9_COMPARE(CNE, !=)
#undef Q9_COMPARE
            case X_AND_C: a = Value::chr(as_chr(a) & as_chr(b)); break;
            case X_AND_I: a = {as_int(a) & as_int(b), 0, K_INT}; break;
            case X_OR_C: a = Value::chr(as_chr(a) | as_chr(b)); break;
            case X_OR_I: a = {as_int(a) | as_int(b), 0, K_INT}; break;
            case X_XOR_C: a = Value::chr(as_chr(a) ^ as_chr(b)); break;
            case X_XOR_I: a = {as_int(a) ^ as_int(b), 0, K_INT}; break;
            case X_LAND_C: a = {truth(a) && truth(b) ? 1 : 0, 0, K_CHR}; break;
            case X_LAND_I: a = {truth(a) && truth(b) ? 1 : 0, 0, K_INT}; break;
            case X_LAND_D: a = {0, truth(a) && truth(b) ? 1.0 : 0.0, K_DBL}; break;
            case X_LOR_C: a = {truth(a) || truth(b) ? 1 : 0, 0, K_CHR}; break;
            case X_LOR_I: a = {truth(a) || truth(b) ? 1 : 0, 0, K_INT}; break;
            case X_LOR_D: a = {0, truth(a) || truth(b) ? 1.0 : 0.0, K_DBL}; break;
            case X_COND_C: a = Value::chr(as_int(truth(b) ? R[in.r3] : R[in.r4])); break;
            case X_COND_I: a = {as_int(truth(b) ? R[in.r3] : R[in.r4]), 0, K_INT}; break;
            case X_COND_D: a = {0, as_dbl(truth(b) ? R[in.r3] : R[in.r4]), K_DBL}; break;
            case X_COND_RAW: a = truth(b) ? R[in.r3] : R[in.r4]; break;
            case X_JZ:
                if (!truth(a)) {
                    pc = in.a;
                    continue;
                }
                break;
            case X_JNZ:
                if (truth(a)) {
                    pc = in.a;
                    continue;
                }
                break;
            case X_JMP: pc = in.a; continue;
            case X_CALL_CO: call_to(in.a, pc + 1); continue;
            case X_CALL_GL:
                call_to(rd32(addr(static_cast<uint32_t>(in.a), 4)), pc + 1);
                continue;
            case X_CALL_LO:
                call_to(rd32(addr(static_cast<uint32_t>(wrap_add(static_cast<int32_t>(fb), in.a)), 4)),
                        pc + 1);
                continue;
            case X_CALL_EX:
                sync_out();
                call_system(in.a);
                sp = sp_;
                fb = fb_;
                left = steps_left_;
                break;
            case X_PUSH_C:
                push_room(1);
                M[sp++] = static_cast<uint8_t>(as_chr(a));
                break;
            case X_PUSH_I: {
                push_room(4);
                int32_t v = as_int(a);
                std::memcpy(M + sp, &v, 4);
                sp += 4;
                break;
            }
            case X_PUSH_D: {
                push_room(8);
                double v = as_dbl(a);
                std::memcpy(M + sp, &v, 8);
                sp += 8;
                break;
            }
            case X_PUSH_BLK: {
                uint32_t n = static_cast<uint32_t>(in.a);
                push_room(n);
                uint8_t* src = addr(static_cast<uint32_t>(as_int(a)), n);
                std::memmove(M + sp, src, n);
                sp += n;
                break;
            }
            case X_PUSH_REG: {
                // A saved register keeps its tag: 4 bytes tag, 8 bytes value.
                push_room(12);
                int32_t tag = a.tag;
                std::memcpy(M + sp, &tag, 4);
                if (a.tag == K_DBL)
                    std::memcpy(M + sp + 4, &a.d, 8);
                else {
                    int64_t v = a.i;
                    std::memcpy(M + sp + 4, &v, 8);
                }
                sp += 12;
                break;
            }
            case X_POP_REG: {
                if (sp < sbase + 12) fail(Q9MSG(rt_stack_underflow));
                sp -= 12;
                int32_t tag = rd32(M + sp);
                if (tag == K_DBL)
                    a = {0, rdf(M + sp + 4), K_DBL};
                else if (tag == K_INT || tag == K_CHR) {
                    int64_t v;
                    std::memcpy(&v, M + sp + 4, 8);
                    a = {static_cast<int32_t>(v), 0, static_cast<uint8_t>(tag)};
                } else
                    fail(Q9MSG(rt_bad_saved_register));
                break;
            }
            case X_RET: {
                if (fb < sbase + 12 || fb > send) fail(Q9MSG(rt_bad_return));
                int32_t link[3];
                std::memcpy(link, M + fb - 12, 12);
                uint32_t ofb = static_cast<uint32_t>(link[1]), osp = static_cast<uint32_t>(link[2]);
                int32_t ret = link[0];
                if (ofb < sbase || ofb > send || osp < sbase || osp > send ||
                    (ret != 0 && (ret < kFirstAddress || ret > code_end)))
                    fail(Q9MSG(rt_bad_return));
                fb = ofb;
                sp = osp;
                if (ret == 0) {
                    sync_out();
                    return;
                }
                pc = ret;
                continue;
            }
            case X_DOUBLE_OP: {
                const char* op = mnemonic(in.a);
                fail(format(Q9MSG(rt_double_op), op ? op : "?"));
            }
            default: fail(format(Q9MSG(unknown_opcode), in.xop));
            }
            ++pc;
        }
    } catch (RunError& e) {
        if (e.pc < 0) e.pc = pc;
        sp_ = sp;
        fb_ = fb;
        throw;
    }
}

}  // namespace q9host
