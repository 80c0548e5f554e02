// The interpreter's handlers: opcode and kind fused into one code, and the
// register helpers that the translation and the interpreter share.
#pragma once
#include <cstdint>
#include <cstring>

#include "isa.h"
#include "machine.h"

namespace q9host::vm {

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
    X(SUBSP_PUSHREG) X(LDLO_IND_I_RET) X(ADD_I_RET) X(SUB_I_RET) X(LDLO_IND_IND_I)              \
    X(ADD_IMM) X(SUB_IMM) X(MUL_IMM)                                                            \
    X(CLT_IMM) X(CGT_IMM) X(CLE_IMM) X(CGE_IMM) X(CEQ_IMM) X(CNE_IMM)                           \
    X(CLT_IMM_JZ) X(CGT_IMM_JZ) X(CLE_IMM_JZ) X(CGE_IMM_JZ) X(CEQ_IMM_JZ) X(CNE_IMM_JZ)         \
    X(CLT_IMM_JNZ) X(CGT_IMM_JNZ) X(CLE_IMM_JNZ) X(CGE_IMM_JNZ) X(CEQ_IMM_JNZ) X(CNE_IMM_JNZ)   \
    X(CLT_JZ) X(CGT_JZ) X(CLE_JZ) X(CGE_JZ) X(CEQ_JZ) X(CNE_JZ)                                 \
    X(CLT_JNZ) X(CGT_JNZ) X(CLE_JNZ) X(CGE_JNZ) X(CEQ_JNZ) X(CNE_JNZ)                           \
    X(NOT_C_JZ) X(NOT_C_JNZ) X(NOT_I_JZ) X(NOT_I_JNZ)                                           \
    /* two fused handlers in one */                                                             \
    X(INDEX_LO_IND_C_NOT_JZ) X(INDEX_LO_IND_C_NOT_JNZ)                                          \
    X(INDEX_LO_STCONST_C) X(INDEX_LO_STCONST_I)                                                 \
    X(LDLO2_ADD_ST) X(LDLO2_SUB_ST) X(LDLO2_MUL_ST) X(LDLO_ADDIMM_ST) X(LDLO_ADDIMM_PUSH_CALL)   \
    /* a jump that runs the compare and branch it goes to */                                    \
    Q9_THREADABLE(X, J_)

// The handlers a jump may run in place of jumping to them: they cannot fail
// and do not depend on where they stand. Their threaded forms (J_ first)
// follow in the same order.
#define Q9_COMPARE6(X, P, S) X(P##CLT##S) X(P##CGT##S) X(P##CLE##S) X(P##CGE##S) X(P##CEQ##S) X(P##CNE##S)
#define Q9_THREADABLE(X, P)                                                                     \
    Q9_COMPARE6(X, P, _LO_JZ) Q9_COMPARE6(X, P, _LO_JNZ) Q9_COMPARE6(X, P, _LOLO_JZ)             \
    Q9_COMPARE6(X, P, _LOLO_JNZ) Q9_COMPARE6(X, P, _IMM_JZ) Q9_COMPARE6(X, P, _IMM_JNZ)         \
    Q9_COMPARE6(X, P, _JZ) Q9_COMPARE6(X, P, _JNZ) X(P##JZ) X(P##JNZ)

enum XOp : uint16_t {
#define Q9_ENUM(n) X_##n,
    Q9_XOPS(Q9_ENUM)
#undef Q9_ENUM
};


inline int kind_index(int k) { return k == KindChr ? 0 : k == KindInt ? 1 : 2; }

inline XOp by_kind(XOp first, int k) { return static_cast<XOp>(first + kind_index(k)); }

// Out-of-range doubles become INT_MIN, as the x86 conversion gives them.
inline int32_t dbl_to_int(double d)
{
    if (!(d >= -2147483648.0 && d < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(d);
}

inline int32_t as_int(const Value& v) { return v.tag == KindDbl ? dbl_to_int(v.d) : v.i; }
inline int32_t as_chr(const Value& v) { return static_cast<int8_t>(as_int(v)); }
inline double as_dbl(const Value& v) { return v.tag == KindDbl ? v.d : static_cast<double>(v.i); }
inline bool truth(const Value& v) { return v.tag == KindDbl ? v.d != 0 : v.i != 0; }

inline Value mk_dbl(double v) { return {0, KindDbl, v}; }
// Setting an int or char leaves the double field alone: one store less.
inline void set_int(Value& r, int32_t v)
{
    r.i = v;
    r.tag = KindInt;
}
inline void set_chr(Value& r, int32_t v)
{
    r.i = static_cast<int8_t>(v);
    r.tag = KindChr;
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
inline void wr32(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }
inline double rdf(const uint8_t* p)
{
    double v;
    std::memcpy(&v, p, 8);
    return v;
}

}  // namespace q9host::vm
