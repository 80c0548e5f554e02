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

namespace q9host {

namespace {

#define Q9_XOPS(X)                                                                             \
    X(END) X(NOP)                                                                               \
    X(LOAD_C) X(LOAD_I) X(LOAD_D) X(LOAD_LO) X(LOAD_SP)                                         \
    X(MOV_REG) X(MOV_SP) X(ST_C) X(ST_I) X(ST_D)                                                \
    X(INC_C) X(INC_I) X(INC_D)                                                                  \
    X(STR) X(IND_C) X(IND_I) X(IND_D)                                                           \
    X(NEG_C) X(NEG_I) X(NEG_D) X(NOT_C) X(NOT_I) X(NOT_D) X(INV_C) X(INV_I)                     \
    X(CSTC) X(CSTI) X(CSTD)                                                                     \
    X(ADD_C) X(ADD_I) X(ADD_D) X(ADD_P) X(ADD_SP)                                               \
    X(SUB_C) X(SUB_I) X(SUB_D) X(SUB_P) X(SUB_SP)                                               \
    X(MUL_C) X(MUL_I) X(MUL_D) X(DIV_C) X(DIV_I) X(DIV_D) X(MOD_C) X(MOD_I) X(MOD_D)            \
    X(SHL_C) X(SHL_I) X(SHR_C) X(SHR_I)                                                         \
    X(CLT_C) X(CLT_I) X(CLT_D) X(CGT_C) X(CGT_I) X(CGT_D) X(CLE_C) X(CLE_I) X(CLE_D)            \
    X(CGE_C) X(CGE_I) X(CGE_D) X(CEQ_C) X(CEQ_I) X(CEQ_D) X(CNE_C) X(CNE_I) X(CNE_D)            \
    X(AND_C) X(AND_I) X(OR_C) X(OR_I) X(XOR_C) X(XOR_I)                                         \
    X(LAND_C) X(LAND_I) X(LAND_D) X(LOR_C) X(LOR_I) X(LOR_D)                                    \
    X(COND_C) X(COND_I) X(COND_D) X(COND_RAW)                                                   \
    X(JZ) X(JNZ) X(JMP)                                                                         \
    X(CALL_CO) X(CALL_GL) X(CALL_LO) X(CALL_EX)                                                 \
    X(PUSH_C) X(PUSH_I) X(PUSH_D) X(PUSH_BLK) X(PUSH_REG) X(POP_REG) X(RET)                     \
    X(DOUBLE_OP)                                                                                \
    /* fused sequences */                                                                       \
    X(LDLO_IND_C) X(LDLO_IND_I) X(LDLO_IND_D) X(LDGL_IND_C) X(LDGL_IND_I) X(LDGL_IND_D)         \
    X(PUSH_IMM) X(LDLO_ADDIMM) X(LDLO_ADDIMM_PUSH) X(MOVREG_SUBSP_POP) X(SUBSP_POP)             \
    X(ST_LO_C) X(ST_LO_I) X(ST_LO_D) X(ST_GL_C) X(ST_GL_I) X(ST_GL_D)                           \
    X(STCONST_C) X(STCONST_C_LO) X(STCONST_C_GL) X(STCONST_I) X(STCONST_I_LO) X(STCONST_I_GL)   \
    X(INC_LO_C) X(INC_LO_I) X(INC_LO_D) X(INDEX_LO) X(LDLO2_ADD) X(LDLO2_SUB) X(LDLO2_MUL)      \
    X(CLT_LO_JZ) X(CGT_LO_JZ) X(CLE_LO_JZ) X(CGE_LO_JZ) X(CEQ_LO_JZ) X(CNE_LO_JZ)               \
    X(CLT_LO_JNZ) X(CGT_LO_JNZ) X(CLE_LO_JNZ) X(CGE_LO_JNZ) X(CEQ_LO_JNZ) X(CNE_LO_JNZ)         \
    X(CLT_LOLO_JZ) X(CGT_LOLO_JZ) X(CLE_LOLO_JZ) X(CGE_LOLO_JZ) X(CEQ_LOLO_JZ) X(CNE_LOLO_JZ)   \
    X(CLT_LOLO_JNZ) X(CGT_LOLO_JNZ) X(CLE_LOLO_JNZ) X(CGE_LOLO_JNZ) X(CEQ_LOLO_JNZ) X(CNE_LOLO_JNZ) \
    X(INDEX_LO_IND_C) X(INDEX_LO_IND_I) X(INDEX_LO_IND_D) X(CSTI_PUSH) X(SUBSP_JZ) X(SUBSP_JNZ)  \
    X(SUBSP_PUSHREG) X(LDLO_IND_I_RET) X(ADD_I_RET)                                             \
    X(ADD_IMM) X(SUB_IMM) X(MUL_IMM)                                                            \
    X(CLT_IMM) X(CGT_IMM) X(CLE_IMM) X(CGE_IMM) X(CEQ_IMM) X(CNE_IMM)                           \
    X(CLT_IMM_JZ) X(CGT_IMM_JZ) X(CLE_IMM_JZ) X(CGE_IMM_JZ) X(CEQ_IMM_JZ) X(CNE_IMM_JZ)         \
    X(CLT_IMM_JNZ) X(CGT_IMM_JNZ) X(CLE_IMM_JNZ) X(CGE_IMM_JNZ) X(CEQ_IMM_JNZ) X(CNE_IMM_JNZ)   \
    X(CLT_JZ) X(CGT_JZ) X(CLE_JZ) X(CGE_JZ) X(CEQ_JZ) X(CNE_JZ)                                 \
    X(CLT_JNZ) X(CGT_JNZ) X(CLE_JNZ) X(CGE_JNZ) X(CEQ_JNZ) X(CNE_JNZ)

enum XOp : uint16_t {
#define Q9_ENUM(n) X_##n,
    Q9_XOPS(Q9_ENUM)
#undef Q9_ENUM
};

// chr, int, dbl -> 0, 1, 2
int kind_index(int k) { return k == K_CHR ? 0 : k == K_INT ? 1 : 2; }

XOp by_kind(XOp first, int k) { return static_cast<XOp>(first + kind_index(k)); }

XOp xop_for(const RawInstr& in)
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

// Index 0..5 of an int comparison opcode (clt cgt cle cge ceq cne), or -1.
int compare_index(const RawInstr& in)
{
    if (in.kind != K_INT || in.op < OP_CLT || in.op > OP_CNE) return -1;
    return in.op - OP_CLT;
}

bool is_marker(const RawInstr& in) { return in.op == OP_NOP || in.op == OP_LINE; }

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

inline Value mk_dbl(double v) { return {0, K_DBL, v}; }
// Setting an int or char leaves the double field alone: one store less.
inline void set_int(Value& r, int32_t v)
{
    r.i = v;
    r.tag = K_INT;
}
inline void set_chr(Value& r, int32_t v)
{
    r.i = static_cast<int8_t>(v);
    r.tag = K_CHR;
}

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

namespace {

// Registers an instruction reads and writes, for the elision of address loads.
bool reads_register(const RawInstr& in, int r)
{
    switch (in.op) {
    case OP_LOAD:
    case OP_LOADSP:
    case OP_POP:
    case OP_JMP:
    case OP_RET:
    case OP_NOP:
    case OP_LINE: return false;
    case OP_CALL: return true;  // a call ends the window in any case
    case OP_MOV:
        if (in.kind == K_SP) return false;
        if (in.kind == K_REG) return in.r2 == r;
        return in.r1 == r || in.r2 == r;
    case OP_COND: return in.r2 == r || in.r3() == r || in.r4() == r;
    case OP_ADD:
    case OP_SUB:
        if (in.kind == K_SP) return false;
        return in.r1 == r || in.r2 == r;
    default:
        if (in.op >= OP_MUL && in.op <= OP_LOR) return in.r1 == r || in.r2 == r;
        if (in.op == OP_STR) return in.r1 == r || in.r2 == r;
        return in.r1 == r;
    }
}

bool writes_register(const RawInstr& in, int r)
{
    switch (in.op) {
    case OP_LOADSP:
    case OP_JZ:
    case OP_JNZ:
    case OP_JMP:
    case OP_RET:
    case OP_NOP:
    case OP_LINE:
    case OP_PUSH: return false;
    case OP_ADD:
    case OP_SUB: return in.kind != K_SP && in.r1 == r;
    default: return in.r1 == r;
    }
}

bool is_value_kind(int k) { return k == K_CHR || k == K_INT || k == K_DBL; }

}  // namespace

void Machine::translate()
{
    const int32_t end = image_.code_end();
    const auto& code = image_.code;
    auto raw = [&](int32_t a) -> const RawInstr& { return code[static_cast<size_t>(a - kFirstAddress)]; };
    auto at = [&](int32_t a) -> const RawInstr* { return a < end ? &raw(a) : nullptr; };
    const bool fuse = !opt_.trace;
    const size_t n_addr = static_cast<size_t>(end) + 1;
    xcode_.assign(n_addr, ExecInstr{});

    // Where control can arrive other than from the instruction before.
    std::vector<bool> entry(n_addr, false);
    for (int32_t a = kFirstAddress; a < end; ++a) {
        const RawInstr& in = raw(a);
        if ((in.op == OP_JZ || in.op == OP_JNZ || in.op == OP_JMP) && in.operand >= kFirstAddress && in.operand < end)
            entry[static_cast<size_t>(in.operand)] = true;
        if (in.op == OP_CALL) entry[static_cast<size_t>(a + 1)] = true;
    }

    // An address load `load lo/gl rA X` whose register is next used by a
    // store `mov K rA rB` on the straight path is dead: the store then
    // writes to the address itself (and leaves the value in rA, as before).
    std::vector<bool> elided(n_addr, false);
    std::vector<int> store_mode(n_addr, 0);  // 1: frame offset, 2: global address
    std::vector<int32_t> store_addr(n_addr, 0);
    if (fuse) {
        for (int32_t a = kFirstAddress; a < end; ++a) {
            const RawInstr& in = raw(a);
            if (in.op != OP_LOAD || (in.kind != K_LO && in.kind != K_GL)) continue;
            const int r = in.r1;
            for (int32_t k = a + 1; k < end && k < a + 24; ++k) {
                const RawInstr& x = raw(k);
                if (entry[static_cast<size_t>(k)] || x.op == OP_JZ || x.op == OP_JNZ || x.op == OP_JMP ||
                    x.op == OP_RET || x.op == OP_CALL || x.op == OP_LOADSP ||
                    ((x.op == OP_ADD || x.op == OP_SUB) && x.kind == K_SP))
                    break;
                if (x.op == OP_MOV && is_value_kind(x.kind) && x.r1 == r && x.r2 != r && !store_mode[static_cast<size_t>(k)]) {
                    elided[static_cast<size_t>(a)] = true;
                    store_mode[static_cast<size_t>(k)] = in.kind == K_LO ? 1 : 2;
                    store_addr[static_cast<size_t>(k)] = in.operand;
                    break;
                }
                if (reads_register(x, r) || writes_register(x, r)) break;
            }
        }
    }
    auto skippable = [&](int32_t a) { return a < end && (is_marker(raw(a)) || elided[static_cast<size_t>(a)]); };
    // First instruction at or after a that does something (when fusing).
    auto skip_markers = [&](int32_t a) {
        if (!fuse) return a;
        while (skippable(a)) ++a;
        return a;
    };

    for (int32_t a = kFirstAddress; a < end; ++a) {
        const RawInstr& in = raw(a);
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
        if (x.xop == X_CALL_EX) x.sys = &find_system_function(in.operand);
        if (in.op == OP_JZ || in.op == OP_JNZ || in.op == OP_JMP || (in.op == OP_CALL && in.kind == K_CO))
            x.a = in.operand >= kFirstAddress ? skip_markers(in.operand) : in.operand;
        int32_t n = 1;  // instructions this handler covers
        if (fuse && store_mode[static_cast<size_t>(a)]) {
            // a store whose address load was elided
            x.xop = by_kind(store_mode[static_cast<size_t>(a)] == 1 ? X_ST_LO_C : X_ST_GL_C, in.kind);
            x.a = store_addr[static_cast<size_t>(a)];
        } else if (fuse) {
            ExecInstr f = x;
            const RawInstr* n1 = at(a + 1);
            const RawInstr* n2 = at(a + 2);
            const RawInstr* n3 = at(a + 3);
            const RawInstr* n4 = at(a + 4);
            auto stored_by = [&](int32_t k) { return store_mode[static_cast<size_t>(k)]; };
            const bool ldlo_ind_i = in.op == OP_LOAD && in.kind == K_LO && n1 && n1->op == OP_IND &&
                                    n1->kind == K_INT && n1->r1 == in.r1;
            const RawInstr* n5 = at(a + 5);
            if (ldlo_ind_i && n2 && n2->op == OP_LOAD && n2->kind == K_LO && n2->r1 != in.r1 && n3 &&
                n3->op == OP_IND && n3->kind == K_INT && n3->r1 == n2->r1 && n4 && compare_index(*n4) >= 0 &&
                n4->r1 == in.r1 && n4->r2 == n2->r1 && n5 && (n5->op == OP_JZ || n5->op == OP_JNZ) &&
                n5->r1 == in.r1) {
                // a local compared with a local, then a branch
                f.xop = static_cast<XOp>((n5->op == OP_JZ ? X_CLT_LOLO_JZ : X_CLT_LOLO_JNZ) + compare_index(*n4));
                f.r2 = n2->r1;
                f.c = n2->operand;
                f.b = skip_markers(n5->operand);
                f.fault = 1;
                n = 6;
            } else if (in.op == OP_LOAD && (in.kind == K_GL || in.kind == K_INT || in.kind == K_STR) && n1 &&
                       n1->op == OP_LOAD && n1->kind == K_LO && n1->r1 != in.r1 && n2 && n2->op == OP_IND &&
                       n2->kind == K_INT && n2->r1 == n1->r1 && n3 && n3->op == OP_ADD && n3->kind == K_PTR &&
                       n3->r1 == in.r1 && n3->r2 == n1->r1 && n4 && n4->op == OP_IND && n4->r1 == in.r1 &&
                       is_value_kind(n4->kind)) {
                // array[local]
                f.xop = by_kind(X_INDEX_LO_IND_C, n4->kind);
                f.r2 = n1->r1;
                f.b = n1->operand;
                f.c = n3->operand;
                f.fault = 4;
                n = 5;
            } else if (in.op == OP_CSTI && n1 && n1->op == OP_PUSH && n1->kind == K_INT && n1->r1 == in.r1) {
                f.xop = X_CSTI_PUSH;
                f.fault = 1;
                n = 2;
            } else if (ldlo_ind_i && n2 && n2->op == OP_RET) {
                // return a local
                f.xop = X_LDLO_IND_I_RET;
                f.fault = 1;
                n = 3;
            } else if (in.op == OP_ADD && in.kind == K_INT && n1 && n1->op == OP_RET) {
                f.xop = X_ADD_I_RET;
                f.fault = 1;
                n = 2;
            } else if (in.op == OP_SUB && in.kind == K_SP && n1 && n1->op == OP_PUSH && n1->kind == K_REG) {
                // arguments released, then a pending value saved for the next call
                f.xop = X_SUBSP_PUSHREG;
                f.r1 = n1->r1;
                f.fault = 1;
                n = 2;
            } else if (in.op == OP_SUB && in.kind == K_SP && n1 && (n1->op == OP_JZ || n1->op == OP_JNZ)) {
                f.xop = n1->op == OP_JZ ? X_SUBSP_JZ : X_SUBSP_JNZ;
                f.r1 = n1->r1;
                f.b = skip_markers(n1->operand);
                n = 2;
            } else if (ldlo_ind_i && n2 && n2->op == OP_LOAD && n2->kind == K_INT && n2->r1 != in.r1 && n3 &&
                compare_index(*n3) >= 0 && n3->r1 == in.r1 && n3->r2 == n2->r1 && n4 &&
                (n4->op == OP_JZ || n4->op == OP_JNZ) && n4->r1 == in.r1) {
                // a local compared with a constant, then a branch
                f.xop = static_cast<XOp>((n4->op == OP_JZ ? X_CLT_LO_JZ : X_CLT_LO_JNZ) + compare_index(*n3));
                f.r2 = n2->r1;
                f.c = n2->operand;
                f.b = skip_markers(n4->operand);
                f.fault = 1;
                n = 5;
            } else if (ldlo_ind_i && n2 && n2->op == OP_LOAD && n2->kind == K_INT && n2->r1 != in.r1 && n3 &&
                       (n3->op == OP_ADD || n3->op == OP_SUB) && n3->kind == K_INT && n3->r1 == in.r1 &&
                       n3->r2 == n2->r1) {
                // a local plus or minus a constant, often pushed as an argument
                f.r2 = n2->r1;
                f.b = n3->op == OP_ADD ? n2->operand : wrap_sub(0, n2->operand);
                f.c = n2->operand;
                f.fault = 1;
                f.xop = X_LDLO_ADDIMM;
                n = 4;
                if (n4 && n4->op == OP_PUSH && n4->kind == K_INT && n4->r1 == in.r1) {
                    f.xop = X_LDLO_ADDIMM_PUSH;
                    n = 5;
                }
            } else if (ldlo_ind_i && n2 && n2->op == OP_LOAD && n2->kind == K_LO && n2->r1 != in.r1 && n3 &&
                       n3->op == OP_IND && n3->kind == K_INT && n3->r1 == n2->r1 && n4 && n4->kind == K_INT &&
                       (n4->op == OP_ADD || n4->op == OP_SUB || n4->op == OP_MUL) && n4->r1 == in.r1 &&
                       n4->r2 == n2->r1) {
                // local op local
                f.xop = n4->op == OP_ADD ? X_LDLO2_ADD : n4->op == OP_SUB ? X_LDLO2_SUB : X_LDLO2_MUL;
                f.r2 = n2->r1;
                f.c = n2->operand;
                f.fault = 1;
                n = 5;
            } else if (in.op == OP_LOAD && (in.kind == K_GL || in.kind == K_INT || in.kind == K_STR) && n1 &&
                       n1->op == OP_LOAD && n1->kind == K_LO && n1->r1 != in.r1 && n2 && n2->op == OP_IND &&
                       n2->kind == K_INT && n2->r1 == n1->r1 && n3 && n3->op == OP_ADD && n3->kind == K_PTR &&
                       n3->r1 == in.r1 && n3->r2 == n1->r1) {
                // the address of array[local]
                f.xop = X_INDEX_LO;
                f.r2 = n1->r1;
                f.b = n1->operand;
                f.c = n3->operand;
                f.fault = 2;
                n = 4;
            } else if ((in.op == OP_LOAD && (in.kind == K_INT || in.kind == K_CHR)) && n1 &&
                       ((n1->op == OP_MOV && (n1->kind == K_INT || n1->kind == K_CHR) && n1->r2 == in.r1 &&
                         n1->r1 != in.r1) ||
                        ((n1->op == OP_CSTC || n1->op == OP_CSTI) && n1->r1 == in.r1 && n2 && n2->op == OP_MOV &&
                         (n2->kind == K_INT || n2->kind == K_CHR) && n2->r2 == in.r1 && n2->r1 != in.r1))) {
                // a constant stored (after a conversion) through a register or to a variable
                const bool cast = n1->op != OP_MOV;
                const RawInstr& st = cast ? *n2 : *n1;
                const int32_t st_at = a + (cast ? 2 : 1);
                int32_t v = in.kind == K_CHR ? static_cast<int8_t>(in.operand) : in.operand;
                uint8_t tag = in.kind;
                if (cast) {
                    tag = n1->op == OP_CSTC ? K_CHR : K_INT;
                    if (tag == K_CHR) v = static_cast<int8_t>(v);
                }
                const int mode = stored_by(st_at);
                f.xop = static_cast<XOp>((st.kind == K_CHR ? X_STCONST_C : X_STCONST_I) + mode);
                f.r1 = st.r1;
                f.r2 = in.r1;
                f.r3 = tag;
                f.c = v;
                f.a = mode ? store_addr[static_cast<size_t>(st_at)] : 0;
                f.fault = static_cast<uint8_t>(cast ? 2 : 1);
                n = cast ? 3 : 2;
            } else if (in.op == OP_LOAD && in.kind == K_LO && n1 && (n1->op == OP_INC || n1->op == OP_DEC) &&
                       n1->r1 == in.r1 && is_value_kind(n1->kind)) {
                f.xop = by_kind(X_INC_LO_C, n1->kind);
                f.c = n1->op == OP_INC ? n1->operand : wrap_sub(0, n1->operand);
                f.d = n1->op == OP_INC ? static_cast<double>(n1->operand) : -static_cast<double>(n1->operand);
                f.fault = 1;
                n = 2;
            } else if (in.op == OP_MOV && in.kind == K_REG && n1 && n1->op == OP_SUB && n1->kind == K_SP &&
                       n2 && n2->op == OP_POP && n2->kind == K_REG && n2->r1 != in.r1) {
                // the end of a call sequence: result moved, arguments released, register restored
                f.r3 = n2->r1;
                f.b = n1->operand;
                f.fault = 1;
                f.xop = X_MOVREG_SUBSP_POP;
                n = 3;
            } else if (in.op == OP_SUB && in.kind == K_SP && n1 && n1->op == OP_POP && n1->kind == K_REG) {
                f.r3 = n1->r1;
                f.b = in.operand;
                f.xop = X_SUBSP_POP;
                n = 2;
            } else if ((in.op == OP_LOAD && (in.kind == K_LO || in.kind == K_GL)) && n1 && n1->op == OP_IND &&
                       n1->r1 == in.r1 && is_value_kind(n1->kind)) {
                f.xop = by_kind(in.kind == K_LO ? X_LDLO_IND_C : X_LDGL_IND_C, n1->kind);
                f.fault = 1;
                n = 2;
            } else if (in.op == OP_LOAD && in.kind == K_INT && n1 && n1->op == OP_PUSH && n1->kind == K_INT &&
                       n1->r1 == in.r1) {
                f.xop = X_PUSH_IMM;
                f.fault = 1;
                n = 2;
            } else if (in.op == OP_LOAD && in.kind == K_INT && n1 && n1->kind == K_INT && n1->r2 == in.r1 &&
                       n1->r1 != in.r1 &&
                       (n1->op == OP_ADD || n1->op == OP_SUB || n1->op == OP_MUL || compare_index(*n1) >= 0)) {
                f.r1 = n1->r1;
                f.r2 = in.r1;
                int ci = compare_index(*n1);
                if (ci >= 0 && n2 && (n2->op == OP_JZ || n2->op == OP_JNZ) && n2->r1 == n1->r1) {
                    f.xop = static_cast<XOp>((n2->op == OP_JZ ? X_CLT_IMM_JZ : X_CLT_IMM_JNZ) + ci);
                    f.b = skip_markers(n2->operand);
                    n = 3;
                } else {
                    f.xop = ci >= 0 ? static_cast<XOp>(X_CLT_IMM + ci)
                                    : n1->op == OP_ADD ? X_ADD_IMM : n1->op == OP_SUB ? X_SUB_IMM : X_MUL_IMM;
                    n = 2;
                }
            } else if (compare_index(in) >= 0 && n1 && (n1->op == OP_JZ || n1->op == OP_JNZ) && n1->r1 == in.r1) {
                f.xop = static_cast<XOp>((n1->op == OP_JZ ? X_CLT_JZ : X_CLT_JNZ) + compare_index(in));
                f.b = skip_markers(n1->operand);
                n = 2;
            }
            // A fused sequence must not swallow a store whose address load
            // was elided (that store is translated on its own), except the
            // constant store, which knows the address.
            const bool stores_itself = f.xop >= X_STCONST_C && f.xop <= X_STCONST_I_GL;
            bool ok = true;
            for (int32_t k = a + 1; k < a + n; ++k)
                if (stored_by(k) && !(stores_itself && k == a + n - 1)) ok = false;
            if (ok)
                x = f;
            else
                n = 1;
        }
        x.steps = static_cast<uint8_t>(skippable(a) && fuse ? 0 : n);
        x.next = skip_markers(a + n);
    }
    xcode_[static_cast<size_t>(end)].xop = X_END;
}

void Machine::trace_instr(int32_t pc) const
{
    std::string text = format_instruction(image_, pc);
    std::fprintf(opt_.trace_out, "%s\n", text.c_str());
}

void Machine::run_code(int32_t pc)
{
    if (opt_.trace)
        execute<true>(pc);
    else
        execute<false>(pc);
}

template <bool Trace>
void Machine::execute(int32_t pc)
{
    static void* const labels[] = {
#define Q9_LABEL(n) &&L_##n,
        Q9_XOPS(Q9_LABEL)
#undef Q9_LABEL
    };
    if (!handlers_set_) {
        for (ExecInstr& x : xcode_) x.handler = labels[x.xop];
        handlers_set_ = true;
    }
    const ExecInstr* const code = xcode_.data();
    Value* const R = regs_;
    uint8_t* const M = mem_.get();
    const uint64_t msize = mem_size_;
    const uint32_t sbase = stack_base_, send = stack_end_;
    const int32_t code_end = image_.code_end();
    uint32_t sp = sp_, fb = fb_;
    int64_t left = steps_left_;
    const ExecInstr* in = nullptr;

    // No lambda captures the machine state (sp, fb, left): captured locals
    // would live in memory instead of registers.
#define SYNC_OUT()                                                                          \
    do {                                                                                    \
        sp_ = sp;                                                                           \
        fb_ = fb;                                                                           \
        steps_left_ = left;                                                                 \
    } while (0)
#define PUSH_ROOM(n)                                            \
    do {                                                        \
        if (uint64_t(sp) + (n) > send) fail(Q9MSG(rt_stack_overflow)); \
    } while (0)
#define SET_SP(expr)                                            \
    do {                                                        \
        int64_t n_ = (expr);                                    \
        if (n_ > send) fail(Q9MSG(rt_stack_overflow));          \
        if (n_ < sbase) fail(Q9MSG(rt_stack_underflow));        \
        sp = static_cast<uint32_t>(n_);                         \
    } while (0)
    auto addr = [M, msize, this](uint32_t a, uint64_t n) -> uint8_t* {
        if (a < kFirstAddress || uint64_t(a) + n > msize) bad_address(a, n);
        return M + a;
    };
    auto bad_call = [this](int64_t target) {
        if (target == 0) fail(Q9MSG(rt_null_call));
        fail(format(Q9MSG(rt_bad_call), static_cast<uint32_t>(target)));
    };
// Writes the linkage (return address, frame base, stack pointer) and enters.
#define CALL_TO(target_expr)                                                            \
    do {                                                                                \
        int64_t target = (target_expr);                                                 \
        if (target < kFirstAddress || target >= code_end) bad_call(target);             \
        if (uint64_t(sp) + 12 > send) fail(Q9MSG(rt_stack_overflow));                   \
        int32_t link[3] = {pc + 1, static_cast<int32_t>(fb), static_cast<int32_t>(sp)}; \
        std::memcpy(M + sp, link, 12);                                                  \
        fb = sp = sp + 12;                                                              \
        JUMP(static_cast<int32_t>(target));                                             \
    } while (0)

#define A R[in->r1]
#define B R[in->r2]
#define UA static_cast<uint32_t>(as_int(A))
#define DISPATCH()                                   \
    do {                                             \
        in = &code[pc];                              \
        if ((left -= in->steps) <= 0) goto L_limit;  \
        if constexpr (Trace) trace_instr(pc);        \
        goto* in->handler;                           \
    } while (0)
#define NEXT()          \
    do {                \
        pc = in->next;  \
        DISPATCH();     \
    } while (0)
#define JUMP(t)     \
    do {            \
        pc = (t);   \
        DISPATCH(); \
    } while (0)

    try {
        DISPATCH();
    L_limit:
        SYNC_OUT();
        step_limit_reached();
    L_END: fail(Q9MSG(rt_end_of_code));
    L_NOP: NEXT();
    L_LOAD_C: set_chr(A, in->a); NEXT();
    L_LOAD_I: set_int(A, in->a); NEXT();
    L_LOAD_D: A = mk_dbl(in->d); NEXT();
    L_LOAD_LO: set_int(A, wrap_add(static_cast<int32_t>(fb), in->a)); NEXT();
    L_LOAD_SP: SET_SP(int64_t(fb) + in->a); NEXT();
    L_MOV_REG: A = B; NEXT();
    L_MOV_SP: set_int(A, static_cast<int32_t>(sp)); NEXT();
    L_ST_C: {
        int8_t v = static_cast<int8_t>(as_int(B));
        *addr(UA, 1) = static_cast<uint8_t>(v);
        set_chr(A, v);
        NEXT();
    }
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
    L_INC_D: {
        uint8_t* p = addr(UA, 8);
        double v = rdf(p) + in->d;
        std::memcpy(p, &v, 8);
        A = mk_dbl(v);
        NEXT();
    }
    L_STR: {
        uint32_t n = static_cast<uint32_t>(in->a);
        uint8_t* src = addr(static_cast<uint32_t>(as_int(B)), n);
        uint8_t* dst = addr(UA, n);
        std::memmove(dst, src, n);
        set_int(A, as_int(A));
        NEXT();
    }
    L_IND_C: set_chr(A, static_cast<int8_t>(*addr(UA, 1))); NEXT();
    L_IND_I: set_int(A, rd32(addr(UA, 4))); NEXT();
    L_IND_D: A = mk_dbl(rdf(addr(UA, 8))); NEXT();
    L_NEG_C: set_chr(A, wrap_sub(0, as_chr(A))); NEXT();
    L_NEG_I: set_int(A, wrap_sub(0, as_int(A))); NEXT();
    L_NEG_D: A = mk_dbl(-as_dbl(A)); NEXT();
    L_NOT_C: set_chr(A, truth(A) ? 0 : 1); NEXT();
    L_NOT_I: set_int(A, truth(A) ? 0 : 1); NEXT();
    L_NOT_D: A = mk_dbl(truth(A) ? 0.0 : 1.0); NEXT();
    L_INV_C: set_chr(A, ~as_chr(A)); NEXT();
    L_INV_I: set_int(A, ~as_int(A)); NEXT();
    L_CSTC: set_chr(A, as_int(A)); NEXT();
    L_CSTI: set_int(A, as_int(A)); NEXT();
    L_CSTD: A = mk_dbl(as_dbl(A)); NEXT();
    L_ADD_C: set_chr(A, wrap_add(as_chr(A), as_chr(B))); NEXT();
    L_ADD_I: set_int(A, wrap_add(as_int(A), as_int(B))); NEXT();
    L_ADD_D: A = mk_dbl(as_dbl(A) + as_dbl(B)); NEXT();
    L_ADD_P: set_int(A, wrap_add(as_int(A), wrap_mul(as_int(B), in->a))); NEXT();
    L_ADD_SP: SET_SP(int64_t(sp) + in->a); NEXT();
    L_SUB_C: set_chr(A, wrap_sub(as_chr(A), as_chr(B))); NEXT();
    L_SUB_I: set_int(A, wrap_sub(as_int(A), as_int(B))); NEXT();
    L_SUB_D: A = mk_dbl(as_dbl(A) - as_dbl(B)); NEXT();
    L_SUB_P:
        if (in->a == 0) fail(Q9MSG(rt_div_zero));
        set_int(A, wrap_div(wrap_sub(as_int(A), as_int(B)), in->a));
        NEXT();
    L_SUB_SP: SET_SP(int64_t(sp) - in->a); NEXT();
    L_MUL_C: set_chr(A, wrap_mul(as_chr(A), as_chr(B))); NEXT();
    L_MUL_I: set_int(A, wrap_mul(as_int(A), as_int(B))); NEXT();
    L_MUL_D: A = mk_dbl(as_dbl(A) * as_dbl(B)); NEXT();
    L_DIV_C: {
        int32_t d = as_chr(B);
        if (d == 0) fail(Q9MSG(rt_div_zero));
        set_chr(A, as_chr(A) / d);
        NEXT();
    }
    L_DIV_I: {
        int32_t d = as_int(B);
        if (d == 0) fail(Q9MSG(rt_div_zero));
        set_int(A, wrap_div(as_int(A), d));
        NEXT();
    }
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
    L_MOD_D: A = mk_dbl(std::fmod(as_dbl(A), as_dbl(B))); NEXT();
    L_SHL_C: set_chr(A, shift_left(as_chr(A), as_int(B))); NEXT();
    L_SHL_I: set_int(A, shift_left(as_int(A), as_int(B))); NEXT();
    L_SHR_C: set_chr(A, shift_right(as_chr(A), as_int(B))); NEXT();
    L_SHR_I: set_int(A, shift_right(as_int(A), as_int(B))); NEXT();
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
        if (!t) JUMP(in->b);                                                  \
        NEXT();                                                               \
    }                                                                         \
    L_##NAME##_IMM_JNZ: {                                                     \
        set_int(B, in->a);                                                    \
        bool t = as_int(A) OP in->a;                                          \
        set_int(A, t ? 1 : 0);                                                \
        if (t) JUMP(in->b);                                                   \
        NEXT();                                                               \
    }                                                                         \
    L_##NAME##_JZ: {                                                          \
        bool t = as_int(A) OP as_int(B);                                      \
        set_int(A, t ? 1 : 0);                                                \
        if (!t) JUMP(in->b);                                                  \
        NEXT();                                                               \
    }                                                                         \
    L_##NAME##_JNZ: {                                                         \
        bool t = as_int(A) OP as_int(B);                                      \
        set_int(A, t ? 1 : 0);                                                \
        if (t) JUMP(in->b);                                                   \
        NEXT();                                                               \
    }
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
    L_LAND_C: set_chr(A, truth(A) && truth(B) ? 1 : 0); NEXT();
    L_LAND_I: set_int(A, truth(A) && truth(B) ? 1 : 0); NEXT();
    L_LAND_D: A = mk_dbl(truth(A) && truth(B) ? 1.0 : 0.0); NEXT();
    L_LOR_C: set_chr(A, truth(A) || truth(B) ? 1 : 0); NEXT();
    L_LOR_I: set_int(A, truth(A) || truth(B) ? 1 : 0); NEXT();
    L_LOR_D: A = mk_dbl(truth(A) || truth(B) ? 1.0 : 0.0); NEXT();
    L_COND_C: set_chr(A, as_int(truth(B) ? R[in->r3] : R[in->r4])); NEXT();
    L_COND_I: set_int(A, as_int(truth(B) ? R[in->r3] : R[in->r4])); NEXT();
    L_COND_D: A = mk_dbl(as_dbl(truth(B) ? R[in->r3] : R[in->r4])); NEXT();
    L_COND_RAW: A = truth(B) ? R[in->r3] : R[in->r4]; NEXT();
    L_JZ:
        if (!truth(A)) JUMP(in->a);
        NEXT();
    L_JNZ:
        if (truth(A)) JUMP(in->a);
        NEXT();
    L_JMP: JUMP(in->a);
    L_CALL_CO: CALL_TO(in->a);
    L_CALL_GL: CALL_TO(rd32(addr(static_cast<uint32_t>(in->a), 4)));
    L_CALL_LO: CALL_TO(rd32(addr(static_cast<uint32_t>(wrap_add(static_cast<int32_t>(fb), in->a)), 4)));
    L_CALL_EX:
        SYNC_OUT();
        call_system(in->a, static_cast<const SysTarget*>(in->sys));
        sp = sp_;
        fb = fb_;
        left = steps_left_;
        NEXT();
    L_PUSH_C:
        PUSH_ROOM(1);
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
        uint32_t n = static_cast<uint32_t>(in->a);
        PUSH_ROOM(n);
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
        if (A.tag == K_DBL) {
            std::memcpy(M + sp + 4, &A.d, 8);
        } else {
            int64_t v = A.i;
            std::memcpy(M + sp + 4, &v, 8);
        }
        sp += 12;
        NEXT();
    }
    L_POP_REG: {
        if (sp < sbase + 12) fail(Q9MSG(rt_stack_underflow));
        sp -= 12;
        int32_t tag = rd32(M + sp);
        if (tag == K_DBL) {
            A = mk_dbl(rdf(M + sp + 4));
        } else if (tag == K_INT || tag == K_CHR) {
            int64_t v;
            std::memcpy(&v, M + sp + 4, 8);
            A = {static_cast<int32_t>(v), static_cast<uint8_t>(tag), 0};
        } else {
            fail(Q9MSG(rt_bad_saved_register));
        }
        NEXT();
    }
    L_LDLO_IND_I_RET:
        set_int(A, rd32(addr(static_cast<uint32_t>(wrap_add(static_cast<int32_t>(fb), in->a)), 4)));
        goto return_now;
    L_ADD_I_RET:
        set_int(A, wrap_add(as_int(A), as_int(B)));
        goto return_now;
    L_RET:
    return_now: {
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
            SYNC_OUT();
            return;
        }
        JUMP(ret);
    }
    L_DOUBLE_OP: {
        const char* op = mnemonic(in->a);
        fail(format(Q9MSG(rt_double_op), op ? op : "?"));
    }
    L_LDLO_IND_C: set_chr(A, static_cast<int8_t>(*addr(static_cast<uint32_t>(wrap_add(static_cast<int32_t>(fb), in->a)), 1))); NEXT();
    L_LDLO_IND_I: set_int(A, rd32(addr(static_cast<uint32_t>(wrap_add(static_cast<int32_t>(fb), in->a)), 4))); NEXT();
    L_LDLO_IND_D: A = mk_dbl(rdf(addr(static_cast<uint32_t>(wrap_add(static_cast<int32_t>(fb), in->a)), 8))); NEXT();
    L_LDGL_IND_C: set_chr(A, static_cast<int8_t>(*addr(static_cast<uint32_t>(in->a), 1))); NEXT();
    L_LDGL_IND_I: set_int(A, rd32(addr(static_cast<uint32_t>(in->a), 4))); NEXT();
    L_LDGL_IND_D: A = mk_dbl(rdf(addr(static_cast<uint32_t>(in->a), 8))); NEXT();
    L_PUSH_IMM:
        set_int(A, in->a);
        PUSH_ROOM(4);
        std::memcpy(M + sp, &in->a, 4);
        sp += 4;
        NEXT();
    L_LDLO_ADDIMM: {
        int32_t v = rd32(addr(static_cast<uint32_t>(wrap_add(static_cast<int32_t>(fb), in->a)), 4));
        set_int(B, static_cast<int32_t>(in->d));
        set_int(A, wrap_add(v, in->b));
        NEXT();
    }
    L_LDLO_ADDIMM_PUSH: {
        int32_t v = wrap_add(rd32(addr(static_cast<uint32_t>(wrap_add(static_cast<int32_t>(fb), in->a)), 4)), in->b);
        set_int(B, static_cast<int32_t>(in->d));
        set_int(A, v);
        PUSH_ROOM(4);
        std::memcpy(M + sp, &v, 4);
        sp += 4;
        NEXT();
    }
    L_MOVREG_SUBSP_POP:
        A = B;
        SET_SP(int64_t(sp) - in->b);
        goto pop_into_r3;
    L_SUBSP_POP:
        SET_SP(int64_t(sp) - in->b);
    pop_into_r3: {
        if (sp < sbase + 12) fail(Q9MSG(rt_stack_underflow));
        sp -= 12;
        int32_t tag = rd32(M + sp);
        Value& r = R[in->r3];
        if (tag == K_DBL) {
            r = mk_dbl(rdf(M + sp + 4));
        } else if (tag == K_INT || tag == K_CHR) {
            int64_t v;
            std::memcpy(&v, M + sp + 4, 8);
            r.i = static_cast<int32_t>(v);
            r.tag = static_cast<uint8_t>(tag);
        } else {
            fail(Q9MSG(rt_bad_saved_register));
        }
        NEXT();
    }

#define LOCAL(off) addr(static_cast<uint32_t>(wrap_add(static_cast<int32_t>(fb), (off))), 4)
#define Q9_STORE(SUFFIX, ADDR)                                  \
    L_ST_##SUFFIX##_C: {                                        \
        int8_t v = static_cast<int8_t>(as_int(B));              \
        *addr((ADDR), 1) = static_cast<uint8_t>(v);             \
        set_chr(A, v);                                          \
        NEXT();                                                 \
    }                                                           \
    L_ST_##SUFFIX##_I: {                                        \
        int32_t v = as_int(B);                                  \
        std::memcpy(addr((ADDR), 4), &v, 4);                    \
        set_int(A, v);                                          \
        NEXT();                                                 \
    }                                                           \
    L_ST_##SUFFIX##_D: {                                        \
        double v = as_dbl(B);                                   \
        std::memcpy(addr((ADDR), 8), &v, 8);                    \
        A = mk_dbl(v);                                          \
        NEXT();                                                 \
    }
    Q9_STORE(LO, static_cast<uint32_t>(wrap_add(static_cast<int32_t>(fb), in->a)))
    Q9_STORE(GL, static_cast<uint32_t>(in->a))
#undef Q9_STORE
#define Q9_STCONST(NAME, ADDR)                                  \
    L_STCONST_C##NAME: {                                        \
        B.i = in->c;                                            \
        B.tag = in->r3;                                         \
        *addr((ADDR), 1) = static_cast<uint8_t>(in->c);         \
        set_chr(A, in->c);                                      \
        NEXT();                                                 \
    }                                                           \
    L_STCONST_I##NAME: {                                        \
        B.i = in->c;                                            \
        B.tag = in->r3;                                         \
        std::memcpy(addr((ADDR), 4), &in->c, 4);                \
        set_int(A, in->c);                                      \
        NEXT();                                                 \
    }
    Q9_STCONST(, UA)
    Q9_STCONST(_LO, static_cast<uint32_t>(wrap_add(static_cast<int32_t>(fb), in->a)))
    Q9_STCONST(_GL, static_cast<uint32_t>(in->a))
#undef Q9_STCONST
    L_INC_LO_C: {
        uint8_t* p = addr(static_cast<uint32_t>(wrap_add(static_cast<int32_t>(fb), in->a)), 1);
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
        uint8_t* p = addr(static_cast<uint32_t>(wrap_add(static_cast<int32_t>(fb), in->a)), 8);
        double v = rdf(p) + in->d;
        std::memcpy(p, &v, 8);
        A = mk_dbl(v);
        NEXT();
    }
    L_INDEX_LO: {
        int32_t v = rd32(LOCAL(in->b));
        set_int(B, v);
        set_int(A, wrap_add(in->a, wrap_mul(v, in->c)));
        NEXT();
    }
    L_LDLO2_ADD: {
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
#define Q9_LOCAL_COMPARE(NAME, OP)                              \
    L_##NAME##_LO_JZ: {                                         \
        bool t = rd32(LOCAL(in->a)) OP in->c;                   \
        set_int(B, in->c);                                      \
        set_int(A, t ? 1 : 0);                                  \
        if (!t) JUMP(in->b);                                    \
        NEXT();                                                 \
    }                                                           \
    L_##NAME##_LO_JNZ: {                                        \
        bool t = rd32(LOCAL(in->a)) OP in->c;                   \
        set_int(B, in->c);                                      \
        set_int(A, t ? 1 : 0);                                  \
        if (t) JUMP(in->b);                                     \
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

#define LOCAL(off) addr(static_cast<uint32_t>(wrap_add(static_cast<int32_t>(fb), (off))), 4)
#define Q9_LOLO_COMPARE(NAME, OP)                               \
    L_##NAME##_LOLO_JZ: {                                       \
        int32_t w = rd32(LOCAL(in->c));                         \
        bool t = rd32(LOCAL(in->a)) OP w;                       \
        set_int(B, w);                                          \
        set_int(A, t ? 1 : 0);                                  \
        if (!t) JUMP(in->b);                                    \
        NEXT();                                                 \
    }                                                           \
    L_##NAME##_LOLO_JNZ: {                                      \
        int32_t w = rd32(LOCAL(in->c));                         \
        bool t = rd32(LOCAL(in->a)) OP w;                       \
        set_int(B, w);                                          \
        set_int(A, t ? 1 : 0);                                  \
        if (t) JUMP(in->b);                                     \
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
        set_int(A, v);
        PUSH_ROOM(4);
        std::memcpy(M + sp, &v, 4);
        sp += 4;
        NEXT();
    }
    L_SUBSP_PUSHREG:
        SET_SP(int64_t(sp) - in->a);
        goto push_register;
    L_SUBSP_JZ:
        SET_SP(int64_t(sp) - in->a);
        if (!truth(A)) JUMP(in->b);
        NEXT();
    L_SUBSP_JNZ:
        SET_SP(int64_t(sp) - in->a);
        if (truth(A)) JUMP(in->b);
        NEXT();
#undef LOCAL
    L_ADD_IMM: set_int(B, in->a); set_int(A, wrap_add(as_int(A), in->a)); NEXT();
    L_SUB_IMM: set_int(B, in->a); set_int(A, wrap_sub(as_int(A), in->a)); NEXT();
    L_MUL_IMM: set_int(B, in->a); set_int(A, wrap_mul(as_int(A), in->a)); NEXT();
    } catch (RunError& e) {
        if (e.pc < 0) e.pc = in ? pc + in->fault : pc;
        sp_ = sp;
        fb_ = fb;
        throw;
    }
#undef A
#undef B
#undef UA
#undef DISPATCH
#undef NEXT
#undef JUMP
#undef CALL_TO
#undef SYNC_OUT
#undef PUSH_ROOM
#undef SET_SP
}

template void Machine::execute<true>(int32_t);
template void Machine::execute<false>(int32_t);

}  // namespace q9host
