// Translation of the stored instructions into the interpreter's form: the
// handler of each, the instructions a fused sequence covers, the stores whose
// address loads are elided, and `nop`/`line` markers stepped over.
#include <array>
#include <vector>

#include "machine.h"
#include "superinstr.h"
#include "sys_call.h"
#include "xops.h"

namespace q9host {

using namespace vm;

namespace {

XOp xop_for(const RawInstr& in)
{
    const int k = in.kind;
    switch (in.op) {
    case OpLoad:
        if (k == KindChr) return X_LOAD_C;
        if (k == KindDbl) return X_LOAD_D;
        if (k == KindLo) return X_LOAD_LO;
        return X_LOAD_I;  // int constant, string, global or code address
    case OpLoadSp: return X_LOAD_SP;
    case OpMov:
        if (k == KindReg) return X_MOV_REG;
        if (k == KindSp) return X_MOV_SP;
        return by_kind(k, X_ST_C, X_ST_I, X_ST_D);
    case OpInc:
    case OpDec: return by_kind(k, X_INC_C, X_INC_I, X_INC_D);
    case OpStr: return X_STR;
    case OpInd: return by_kind(k, X_IND_C, X_IND_I, X_IND_D);
    case OpNeg: return by_kind(k, X_NEG_C, X_NEG_I, X_NEG_D);
    case OpNot: return by_kind(k, X_NOT_C, X_NOT_I, X_NOT_D);
    case OpInv: return by_kind(k, X_INV_C, X_INV_I, X_DOUBLE_OP);
    case OpCstc: return X_CSTC;
    case OpCsti: return X_CSTI;
    case OpCstd: return X_CSTD;
    case OpAdd:
        if (k == KindPtr) return X_ADD_P;
        if (k == KindSp) return X_ADD_SP;
        return by_kind(k, X_ADD_C, X_ADD_I, X_ADD_D);
    case OpSub:
        if (k == KindPtr) return X_SUB_P;
        if (k == KindSp) return X_SUB_SP;
        return by_kind(k, X_SUB_C, X_SUB_I, X_SUB_D);
    case OpMul: return by_kind(k, X_MUL_C, X_MUL_I, X_MUL_D);
    case OpDiv: return by_kind(k, X_DIV_C, X_DIV_I, X_DIV_D);
    case OpMod: return by_kind(k, X_MOD_C, X_MOD_I, X_MOD_D);
    case OpShl: return by_kind(k, X_SHL_C, X_SHL_I, X_DOUBLE_OP);
    case OpShr: return by_kind(k, X_SHR_C, X_SHR_I, X_DOUBLE_OP);
    case OpClt: return by_kind(k, X_CLT_C, X_CLT_I, X_CLT_D);
    case OpCgt: return by_kind(k, X_CGT_C, X_CGT_I, X_CGT_D);
    case OpCle: return by_kind(k, X_CLE_C, X_CLE_I, X_CLE_D);
    case OpCge: return by_kind(k, X_CGE_C, X_CGE_I, X_CGE_D);
    case OpCeq: return by_kind(k, X_CEQ_C, X_CEQ_I, X_CEQ_D);
    case OpCne: return by_kind(k, X_CNE_C, X_CNE_I, X_CNE_D);
    case OpAnd: return by_kind(k, X_AND_C, X_AND_I, X_DOUBLE_OP);
    case OpOr: return by_kind(k, X_OR_C, X_OR_I, X_DOUBLE_OP);
    case OpXor: return by_kind(k, X_XOR_C, X_XOR_I, X_DOUBLE_OP);
    case OpLand: return by_kind(k, X_LAND_C, X_LAND_I, X_LAND_D);
    case OpLor: return by_kind(k, X_LOR_C, X_LOR_I, X_LOR_D);
    case OpCond: return k == KindNone ? X_COND_RAW : by_kind(k, X_COND_C, X_COND_I, X_COND_D);
    case OpJz: return X_JZ;
    case OpJnz: return X_JNZ;
    case OpJmp: return X_JMP;
    case OpCall:
        if (k == KindCo) return X_CALL_CO;
        if (k == KindGl) return X_CALL_GL;
        if (k == KindLo) return X_CALL_LO;
        return X_CALL_EX;
    case OpPush:
        if (k == KindPtr) return X_PUSH_BLK;
        if (k == KindReg) return X_PUSH_REG;
        return by_kind(k, X_PUSH_C, X_PUSH_I, X_PUSH_D);
    case OpPop: return X_POP_REG;
    case OpRet: return X_RET;
    default: return X_NOP;  // nop, line
    }
}


// Index 0..5 of an int comparison opcode (clt cgt cle cge ceq cne), or -1.
int compare_index(const RawInstr& in)
{
    if (in.kind != KindInt || in.op < OpClt || in.op > OpCne) return -1;
    return in.op - OpClt;
}

// A family of six handlers, one per comparison in compare_index's order.
using CompareForms = std::array<XOp, 6>;
#define Q9_BY_COMPARE(S) CompareForms{X_CLT##S, X_CGT##S, X_CLE##S, X_CGE##S, X_CEQ##S, X_CNE##S}

bool is_marker(const RawInstr& in) { return in.op == OpNop || in.op == OpLine; }
bool is_value_kind(int k) { return k == KindChr || k == KindInt || k == KindDbl; }

// Registers an instruction reads and writes, for the elision of address loads.
bool reads_register(const RawInstr& in, int r)
{
    switch (in.op) {
    case OpLoad:
    case OpLoadSp:
    case OpPop:
    case OpJmp:
    case OpRet:
    case OpNop:
    case OpLine: return false;
    case OpCall: return true;  // a call ends the window in any case
    case OpMov:
        if (in.kind == KindSp) return false;
        if (in.kind == KindReg) return in.r2 == r;
        return in.r1 == r || in.r2 == r;
    case OpCond: return in.r2 == r || in.r3() == r || in.r4() == r;
    case OpAdd:
    case OpSub:
        if (in.kind == KindSp) return false;
        return in.r1 == r || in.r2 == r;
    default:
        if (in.op >= OpMul && in.op <= OpLor) return in.r1 == r || in.r2 == r;
        if (in.op == OpStr) return in.r1 == r || in.r2 == r;
        return in.r1 == r;
    }
}

bool writes_register(const RawInstr& in, int r)
{
    switch (in.op) {
    case OpLoadSp:
    case OpJz:
    case OpJnz:
    case OpJmp:
    case OpRet:
    case OpNop:
    case OpLine:
    case OpPush: return false;
    case OpAdd:
    case OpSub: return in.kind != KindSp && in.r1 == r;
    default: return in.r1 == r;
    }
}

// Which accesses of a fused handler need no check at run time: a frame
// slot whose offset keeps it in memory for any frame base between the
// stack's ends, and a fixed global address inside memory. Eight bytes are
// allowed for, the widest access.
struct SafeAccess {
    int64_t frame_lo, frame_hi;  // offsets allowed from a frame base
    int64_t mem_end;

    bool frame(int32_t off) const { return off >= frame_lo && off <= frame_hi; }
    bool global(int32_t a) const { return a >= kFirstAddress && int64_t(a) + 8 <= mem_end; }

    // Every frame slot and global the handler x reads or writes unchecked,
    // as the handler table names them.
    bool fused(const ExecInstr& x) const
    {
        const uint8_t m = handler_info(x.xop).memory;
        return (!(m & kFrameA) || frame(x.a)) && (!(m & kFrameB) || frame(x.b)) && (!(m & kFrameC) || frame(x.c)) &&
               (!(m & kFrameD) || frame(x.d)) && (!(m & kGlobalA) || global(x.a));
    }
};

// How a store `mov K rA rB` whose address load was elided reaches memory.
enum class StoreVia : uint8_t { Register, Frame, Global };

// The address loads `load lo/gl rA X` whose register is next used by a
// store `mov K rA rB` on the straight path: the load is dead, and the store
// writes to the address itself (and leaves the value in rA, as before).
struct Elision {
    std::vector<bool> elided;      // the dead address loads
    std::vector<StoreVia> via;     // the stores they belonged to
    std::vector<int32_t> address;  // and the frame offset or global address of each
    // Between an elided address load and its store the register lacks the
    // address, so a run entering there (a return or call to that address)
    // takes the step-by-step code instead.
    std::vector<bool> in_window;

    explicit Elision(size_t n) : elided(n, false), via(n, StoreVia::Register), address(n, 0), in_window(n, false) {}
    bool stores(int32_t a) const { return via[static_cast<size_t>(a)] != StoreVia::Register; }
};

// Where control can arrive other than from the instruction before.
std::vector<bool> entry_points(const std::vector<RawInstr>& code, int32_t end)
{
    std::vector<bool> entry(static_cast<size_t>(end) + 1, false);
    for (int32_t a = kFirstAddress; a < end; ++a) {
        const RawInstr& in = code[static_cast<size_t>(a - kFirstAddress)];
        if ((in.op == OpJz || in.op == OpJnz || in.op == OpJmp || (in.op == OpCall && in.kind == KindCo)) &&
            in.operand >= kFirstAddress && in.operand < end)
            entry[static_cast<size_t>(in.operand)] = true;
        if (in.op == OpCall) entry[static_cast<size_t>(a + 1)] = true;
    }
    return entry;
}

// An instruction that ends the search for an address load's store.
bool ends_store_window(const RawInstr& x)
{
    return x.op == OpJz || x.op == OpJnz || x.op == OpJmp || x.op == OpRet || x.op == OpCall || x.op == OpLoadSp ||
           ((x.op == OpAdd || x.op == OpSub) && x.kind == KindSp);
}

Elision elide_address_loads(const std::vector<RawInstr>& code, int32_t end, const SafeAccess& safe)
{
    constexpr int32_t kWindow = 24;  // instructions searched for the store
    auto raw = [&](int32_t a) -> const RawInstr& { return code[static_cast<size_t>(a - kFirstAddress)]; };
    const std::vector<bool> entry = entry_points(code, end);
    Elision e(static_cast<size_t>(end) + 1);
    for (int32_t a = kFirstAddress; a < end; ++a) {
        const RawInstr& in = raw(a);
        if (in.op != OpLoad || (in.kind != KindLo && in.kind != KindGl)) continue;
        const int r = in.r1;
        const bool unchecked = in.kind == KindLo ? safe.frame(in.operand) : safe.global(in.operand);
        for (int32_t k = a + 1; k < end && k < a + kWindow; ++k) {
            const RawInstr& x = raw(k);
            if (entry[static_cast<size_t>(k)] || ends_store_window(x)) break;
            if (x.op == OpMov && is_value_kind(x.kind) && x.r1 == r && x.r2 != r && !e.stores(k) && unchecked) {
                e.elided[static_cast<size_t>(a)] = true;
                for (int32_t w = a + 1; w <= k; ++w) e.in_window[static_cast<size_t>(w)] = true;
                e.via[static_cast<size_t>(k)] = in.kind == KindLo ? StoreVia::Frame : StoreVia::Global;
                e.address[static_cast<size_t>(k)] = in.operand;
                break;
            }
            if (reads_register(x, r) || writes_register(x, r)) break;
        }
    }
    return e;
}

// The handler of one instruction on its own, with its operands.
ExecInstr plain_handler(const RawInstr& in, int32_t a)
{
    ExecInstr x;
    x.xop = xop_for(in);
    x.r1 = in.r1;
    x.r2 = in.r2;
    x.a = in.operand;
    if (in.op == OpCond) {
        x.r3 = in.r3();
        x.r4 = in.r4();
    }
    if (in.op == OpLoad && in.kind == KindDbl) {
        x.b = in.operand;
        x.c = in.operand2;
    }
    if (in.op == OpLoad && in.kind == KindChr) x.a = static_cast<int8_t>(in.operand);
    if (in.op == OpDec) x.a = wrap_sub(0, in.operand), set_dbl(x, -static_cast<double>(in.operand));
    if (in.op == OpInc) set_dbl(x, static_cast<double>(in.operand));
    if (x.xop == X_DOUBLE_OP) x.a = in.op;
    if (x.xop == X_CALL_EX) x.sys = &find_system_function(in.operand);
    if (in.op == OpCall) x.c = a + 1;  // the return address the linkage keeps
    return x;
}

// --- The fused sequences ---------------------------------------------------
//
// Each matcher looks at the instruction at an address and those after it
// and, when they form its sequence, turns f (the first instruction's own
// handler) into the fused handler and says how many instructions it covers.
// The first matcher that matches decides.

// The instruction at an address and the five after it (null past the end of
// the code), and the stores whose address loads were elided.
struct Window {
    const RawInstr* n[6];
    const Elision& elision;
    int32_t at;

    const RawInstr& in() const { return *n[0]; }
};

struct Match {
    int n = 0;                   // instructions covered; 0: no match
    bool stores_itself = false;  // its last instruction is a store whose
                                 // address load was elided, and it knows the address
};

bool is(const RawInstr* x, int op) { return x && x->op == op; }
bool is(const RawInstr* x, int op, int kind) { return x && x->op == op && x->kind == kind; }
bool is_branch(const RawInstr* x) { return x && (x->op == OpJz || x->op == OpJnz); }
bool is_compare(const RawInstr* x) { return x && compare_index(*x) >= 0; }
// `load lo rA X` then `ind int rA`: an int local read into rA.
bool reads_int_local(const Window& w)
{
    return is(w.n[0], OpLoad, KindLo) && is(w.n[1], OpInd, KindInt) && w.n[1]->r1 == w.n[0]->r1;
}
// `load lo rB Y` then `ind int rB` at n[i], n[i+1], with rB other than rA.
bool reads_second_local(const Window& w, int i)
{
    const RawInstr* ld = w.n[i];
    return is(ld, OpLoad, KindLo) && ld->r1 != w.in().r1 && is(w.n[i + 1], OpInd, KindInt) && w.n[i + 1]->r1 == ld->r1;
}
// `load gl/int/str rA`, an int local read into rB, `add ptr rA rB`: the
// address of array[local].
bool element_address(const Window& w)
{
    const RawInstr& in = w.in();
    return is(&in, OpLoad) && (in.kind == KindGl || in.kind == KindInt || in.kind == KindStr) &&
           reads_second_local(w, 1) && is(w.n[3], OpAdd, KindPtr) && w.n[3]->r1 == in.r1 && w.n[3]->r2 == w.n[1]->r1;
}
bool is_release(const RawInstr& in) { return in.op == OpSub && in.kind == KindSp && in.operand >= 0; }

// A local compared with a local, then a branch on the result.
Match local_compared_with_local(const Window& w, ExecInstr& f)
{
    const RawInstr *n2 = w.n[2], *n4 = w.n[4], *n5 = w.n[5];
    if (!reads_int_local(w) || !reads_second_local(w, 2) || !is_compare(n4) || n4->r1 != w.in().r1 ||
        n4->r2 != n2->r1 || !is_branch(n5) || n5->r1 != w.in().r1)
        return {};
    f.xop = (n5->op == OpJz ? Q9_BY_COMPARE(_LOLO_JZ) : Q9_BY_COMPARE(_LOLO_JNZ))[compare_index(*n4)];
    f.r2 = n2->r1;
    f.c = n2->operand;
    f.b = n5->operand;
    f.fault = 1;
    return {6};
}

// array[local] read.
Match element_read(const Window& w, ExecInstr& f)
{
    const RawInstr* n4 = w.n[4];
    if (!element_address(w) || !is(n4, OpInd) || n4->r1 != w.in().r1 || !is_value_kind(n4->kind)) return {};
    f.xop = by_kind(n4->kind, X_INDEX_LO_IND_C, X_INDEX_LO_IND_I, X_INDEX_LO_IND_D);
    f.r2 = w.n[1]->r1;
    f.b = w.n[1]->operand;
    f.c = w.n[3]->operand;
    f.fault = 4;
    return {5};
}

// An int conversion pushed as an argument.
Match converted_push(const Window& w, ExecInstr& f)
{
    if (!is(w.n[0], OpCsti) || !is(w.n[1], OpPush, KindInt) || w.n[1]->r1 != w.in().r1) return {};
    f.xop = X_CSTI_PUSH;
    f.fault = 1;
    return {2};
}

// `return local`.
Match local_returned(const Window& w, ExecInstr& f)
{
    if (!reads_int_local(w) || !is(w.n[2], OpRet)) return {};
    f.xop = X_LDLO_IND_I_RET;
    f.fault = 2;
    return {3};
}

// `return a + b` or `return a - b`.
Match sum_returned(const Window& w, ExecInstr& f)
{
    const RawInstr& in = w.in();
    if ((in.op != OpAdd && in.op != OpSub) || in.kind != KindInt || !is(w.n[1], OpRet)) return {};
    f.xop = in.op == OpAdd ? X_ADD_I_RET : X_SUB_I_RET;
    f.fault = 1;
    return {2};
}

// Arguments released, then a pending value saved for the next call (the
// fused releases take amounts >= 0 only, which cannot pass the stack's end:
// their handlers check its start alone).
Match release_then_save(const Window& w, ExecInstr& f)
{
    if (!is_release(w.in()) || !is(w.n[1], OpPush, KindReg)) return {};
    f.xop = X_SUBSP_PUSHREG;
    f.r1 = w.n[1]->r1;
    f.fault = 1;
    return {2};
}

// Arguments released, then a branch.
Match release_then_branch(const Window& w, ExecInstr& f)
{
    if (!is_release(w.in()) || !is_branch(w.n[1])) return {};
    f.xop = w.n[1]->op == OpJz ? X_SUBSP_JZ : X_SUBSP_JNZ;
    f.r1 = w.n[1]->r1;
    f.b = w.n[1]->operand;
    return {2};
}

// `load int rB K` at n[2] with rB other than rA.
bool second_constant(const Window& w)
{
    return is(w.n[2], OpLoad, KindInt) && w.n[2]->r1 != w.in().r1;
}

// A local compared with a constant, then a branch on the result.
Match local_compared_with_constant(const Window& w, ExecInstr& f)
{
    const RawInstr *n2 = w.n[2], *n3 = w.n[3], *n4 = w.n[4];
    if (!reads_int_local(w) || !second_constant(w) || !is_compare(n3) || n3->r1 != w.in().r1 || n3->r2 != n2->r1 ||
        !is_branch(n4) || n4->r1 != w.in().r1)
        return {};
    f.xop = (n4->op == OpJz ? Q9_BY_COMPARE(_LO_JZ) : Q9_BY_COMPARE(_LO_JNZ))[compare_index(*n3)];
    f.r2 = n2->r1;
    f.c = n2->operand;
    f.b = n4->operand;
    f.fault = 1;
    return {5};
}

// A local plus or minus a constant, often pushed as an argument.
Match local_plus_constant(const Window& w, ExecInstr& f)
{
    const RawInstr *n2 = w.n[2], *n3 = w.n[3], *n4 = w.n[4];
    if (!reads_int_local(w) || !second_constant(w) || !n3 || (n3->op != OpAdd && n3->op != OpSub) ||
        n3->kind != KindInt || n3->r1 != w.in().r1 || n3->r2 != n2->r1)
        return {};
    f.r2 = n2->r1;
    f.b = n3->op == OpAdd ? n2->operand : wrap_sub(0, n2->operand);
    f.c = n2->operand;
    if (is(n4, OpPush, KindInt) && n4->r1 == w.in().r1) {
        f.xop = X_LDLO_ADDIMM_PUSH;
        f.fault = 4;
        return {5};
    }
    f.xop = X_LDLO_ADDIMM;
    f.fault = 1;
    return {4};
}

// local + local, local - local, local * local.
Match local_with_local(const Window& w, ExecInstr& f)
{
    const RawInstr *n2 = w.n[2], *n4 = w.n[4];
    if (!reads_int_local(w) || !reads_second_local(w, 2) || !n4 || n4->kind != KindInt ||
        (n4->op != OpAdd && n4->op != OpSub && n4->op != OpMul) || n4->r1 != w.in().r1 || n4->r2 != n2->r1)
        return {};
    f.xop = n4->op == OpAdd ? X_LDLO2_ADD : n4->op == OpSub ? X_LDLO2_SUB : X_LDLO2_MUL;
    f.r2 = n2->r1;
    f.c = n2->operand;
    f.fault = 1;
    return {5};
}

// The address of array[local].
Match element_address(const Window& w, ExecInstr& f)
{
    if (!element_address(w)) return {};
    f.xop = X_INDEX_LO;
    f.r2 = w.n[1]->r1;
    f.b = w.n[1]->operand;
    f.c = w.n[3]->operand;
    f.fault = 2;
    return {4};
}

// `mov int/chr rS rA` at x, rS other than rA: a store of rA's value.
bool stores_loaded(const RawInstr* x, int ra)
{
    return is(x, OpMov) && (x->kind == KindInt || x->kind == KindChr) && x->r2 == ra && x->r1 != ra;
}

// A constant stored (after a conversion) through a register, or to a
// variable whose address load was elided.
Match constant_stored(const Window& w, ExecInstr& f)
{
    const RawInstr& in = w.in();
    const RawInstr* n1 = w.n[1];
    if (in.op != OpLoad || (in.kind != KindInt && in.kind != KindChr) || !n1) return {};
    const bool cast = (n1->op == OpCstc || n1->op == OpCsti) && n1->r1 == in.r1 && stores_loaded(w.n[2], in.r1);
    if (!cast && !stores_loaded(n1, in.r1)) return {};
    const RawInstr& st = cast ? *w.n[2] : *n1;
    const int32_t st_at = w.at + (cast ? 2 : 1);
    int32_t v = in.kind == KindChr ? static_cast<int8_t>(in.operand) : in.operand;
    uint8_t tag = in.kind;
    if (cast) {
        tag = n1->op == OpCstc ? KindChr : KindInt;
        if (tag == KindChr) v = static_cast<int8_t>(v);
    }
    static constexpr XOp kForms[2][3] = {{X_STCONST_C, X_STCONST_C_LO, X_STCONST_C_GL},
                                         {X_STCONST_I, X_STCONST_I_LO, X_STCONST_I_GL}};
    const StoreVia via = w.elision.via[static_cast<size_t>(st_at)];
    f.xop = kForms[st.kind == KindChr ? 0 : 1][static_cast<int>(via)];
    f.r1 = st.r1;
    f.r2 = in.r1;
    f.r3 = tag;
    f.c = v;
    f.a = via != StoreVia::Register ? w.elision.address[static_cast<size_t>(st_at)] : 0;
    f.fault = static_cast<uint8_t>(cast ? 2 : 1);
    return {cast ? 3 : 2, true};
}

// A local incremented or decremented.
Match local_stepped(const Window& w, ExecInstr& f)
{
    const RawInstr* n1 = w.n[1];
    if (!is(w.n[0], OpLoad, KindLo) || !n1 || (n1->op != OpInc && n1->op != OpDec) || n1->r1 != w.in().r1 ||
        !is_value_kind(n1->kind))
        return {};
    f.xop = by_kind(n1->kind, X_INC_LO_C, X_INC_LO_I, X_INC_LO_D);
    if (n1->kind == KindDbl)
        set_dbl(f, n1->op == OpInc ? static_cast<double>(n1->operand) : -static_cast<double>(n1->operand));
    else
        f.c = n1->op == OpInc ? n1->operand : wrap_sub(0, n1->operand);
    f.fault = 1;
    return {2};
}

// The end of a call sequence: result moved, arguments released, register
// restored.
Match call_finished(const Window& w, ExecInstr& f)
{
    const RawInstr *n1 = w.n[1], *n2 = w.n[2];
    if (!is(w.n[0], OpMov, KindReg) || !n1 || !is_release(*n1) || !is(n2, OpPop, KindReg) || n2->r1 == w.in().r1)
        return {};
    f.r3 = n2->r1;
    f.b = n1->operand;
    f.fault = 2;
    f.xop = X_MOVREG_SUBSP_POP;
    return {3};
}

// Arguments released, then a register restored.
Match release_then_restore(const Window& w, ExecInstr& f)
{
    if (!is_release(w.in()) || !is(w.n[1], OpPop, KindReg)) return {};
    f.r3 = w.n[1]->r1;
    f.b = w.in().operand;
    f.fault = 1;
    f.xop = X_SUBSP_POP;
    return {2};
}

// An int read through a pointer held in a local.
Match read_through_local(const Window& w, ExecInstr& f)
{
    if (!reads_int_local(w) || !is(w.n[2], OpInd, KindInt) || w.n[2]->r1 != w.in().r1) return {};
    f.xop = X_LDLO_IND_IND_I;
    f.fault = 2;
    return {3};
}

// A local or global variable read.
Match variable_read(const Window& w, ExecInstr& f)
{
    const RawInstr& in = w.in();
    const RawInstr* n1 = w.n[1];
    if (in.op != OpLoad || (in.kind != KindLo && in.kind != KindGl) || !is(n1, OpInd) || n1->r1 != in.r1 ||
        !is_value_kind(n1->kind))
        return {};
    f.xop = in.kind == KindLo ? by_kind(n1->kind, X_LDLO_IND_C, X_LDLO_IND_I, X_LDLO_IND_D)
                              : by_kind(n1->kind, X_LDGL_IND_C, X_LDGL_IND_I, X_LDGL_IND_D);
    f.fault = 1;
    return {2};
}

// An int constant pushed.
Match constant_pushed(const Window& w, ExecInstr& f)
{
    if (!is(w.n[0], OpLoad, KindInt) || !is(w.n[1], OpPush, KindInt) || w.n[1]->r1 != w.in().r1) return {};
    f.xop = X_PUSH_IMM;
    f.fault = 1;
    return {2};
}

// An operation with a constant (+ - * or a comparison, then perhaps a
// branch on it).
Match operation_with_constant(const Window& w, ExecInstr& f)
{
    const RawInstr& in = w.in();
    const RawInstr *n1 = w.n[1], *n2 = w.n[2];
    if (!is(&in, OpLoad, KindInt) || !n1 || n1->kind != KindInt || n1->r2 != in.r1 || n1->r1 == in.r1 ||
        (n1->op != OpAdd && n1->op != OpSub && n1->op != OpMul && !is_compare(n1)))
        return {};
    f.r1 = n1->r1;
    f.r2 = in.r1;
    const int ci = compare_index(*n1);
    if (ci >= 0 && is_branch(n2) && n2->r1 == n1->r1) {
        f.xop = (n2->op == OpJz ? Q9_BY_COMPARE(_IMM_JZ) : Q9_BY_COMPARE(_IMM_JNZ))[ci];
        f.b = n2->operand;
        return {3};
    }
    f.xop = ci >= 0             ? Q9_BY_COMPARE(_IMM)[ci]
            : n1->op == OpAdd ? X_ADD_IMM
            : n1->op == OpSub ? X_SUB_IMM
                              : X_MUL_IMM;
    return {2};
}

// A comparison, then a branch on it.
Match compare_then_branch(const Window& w, ExecInstr& f)
{
    const RawInstr* n1 = w.n[1];
    if (!is_compare(w.n[0]) || !is_branch(n1) || n1->r1 != w.in().r1) return {};
    f.xop = (n1->op == OpJz ? Q9_BY_COMPARE(_JZ) : Q9_BY_COMPARE(_JNZ))[compare_index(w.in())];
    f.b = n1->operand;
    return {2};
}

// `if (!x)`: the negation, then the branch on it.
Match negation_then_branch(const Window& w, ExecInstr& f)
{
    const RawInstr& in = w.in();
    const RawInstr* n1 = w.n[1];
    if (in.op != OpNot || (in.kind != KindChr && in.kind != KindInt) || !is_branch(n1) || n1->r1 != in.r1) return {};
    f.xop = in.kind == KindChr ? (n1->op == OpJz ? X_NOT_C_JZ : X_NOT_C_JNZ) : (n1->op == OpJz ? X_NOT_I_JZ : X_NOT_I_JNZ);
    f.b = n1->operand;
    return {2};
}

#undef Q9_BY_COMPARE

using Matcher = Match (*)(const Window&, ExecInstr&);
// In the order they are tried: a longer sequence before one it starts with.
constexpr Matcher kMatchers[] = {
    local_compared_with_local, element_read,        converted_push,   local_returned,
    sum_returned,              release_then_save,   release_then_branch, local_compared_with_constant,
    local_plus_constant,       local_with_local,    element_address,  constant_stored,
    local_stepped,             call_finished,       release_then_restore, read_through_local,
    variable_read,             constant_pushed,     operation_with_constant, compare_then_branch,
    negation_then_branch,
};

// The fused handler at w, or x itself: the first matcher that matches
// decides, and its handler is taken when its frame slots and globals need
// no check and it swallows no store whose address load was elided (the
// constant store, which knows the address, may end with one).
int fuse_at(const Window& w, const SafeAccess& safe, int32_t n_code, ExecInstr& x)
{
    for (Matcher m : kMatchers) {
        ExecInstr f = x;
        const Match got = m(w, f);
        if (!got.n) continue;
        bool ok = safe.fused(f);
        for (int32_t k = w.at + 1; k < w.at + got.n && k < n_code; ++k)
            if (w.elision.stores(k) && !(got.stores_itself && k == w.at + got.n - 1)) ok = false;
        if (!ok) return 1;
        x = f;
        return got.n;
    }
    return 1;
}

// The address a translated branch, jump or call goes to when taken, from
// the operand the handler table names; -1 for none.
int32_t target_of(const ExecInstr& x)
{
    switch (handler_info(x.xop).target) {
    case Target::TargetA: return x.a;
    case Target::TargetB: return x.b;
    case Target::TargetD: return x.d;
    case Target::NoTarget: break;
    }
    return -1;
}

// Links the translated code: where each handler goes on, what a path of
// straight-line code from each address costs in steps, and what a jump,
// call or taken branch pays for the path it starts. A `nop`/`line` marker or
// an elided address load becomes a copy of the handler after it, carrying
// the markers' steps, so that entering at a marker costs no dispatch.
template <class Skippable>
void link_paths(std::vector<ExecInstr>& x, int32_t end, bool fuse, const Skippable& skippable,
                const std::vector<bool>& in_window)
{
    auto rec = [&](int32_t a) -> ExecInstr& { return x[static_cast<size_t>(a)]; };
    // For a skipped address: the first one at or after it that is not
    // skipped, or -1 when it is stepped over on its own.
    std::vector<int32_t> real(x.size(), -1);
    for (int32_t a = end - 1, r = end; a >= kFirstAddress; --a) {
        ExecInstr& h = rec(a);
        if (!skippable(a)) {
            r = a;
            h.next_x = &rec(a + h.steps);
            h.cost = !fuse ? 1 : h.steps + (handler_info(h.xop).ends_path() ? 0 : rec(a + h.steps).cost);
        } else {
            const ExecInstr& y = rec(r);
            const int32_t lead = r - a;
            if (lead + y.steps <= UINT8_MAX && lead + y.fault <= UINT8_MAX) {
                h.cost = lead + y.cost;
                real[static_cast<size_t>(a)] = r;
            } else {  // a long run of markers: stepped over one by one
                h = ExecInstr{};
                h.xop = X_NOP;
                h.next_x = &rec(a + 1);
                h.cost = 1 + rec(a + 1).cost;
            }
        }
        h.entry_ok = !in_window[static_cast<size_t>(a)];
    }
    for (int32_t a = kFirstAddress; a < end; ++a) {
        ExecInstr& h = rec(a);
        if (skippable(a)) continue;
        h.o1 = static_cast<uint16_t>(h.r1 * sizeof(Value));
        h.o2 = static_cast<uint16_t>(h.r2 * sizeof(Value));
        // Jump and branch targets were checked when the image was loaded,
        // pairing kept only calls into the code; a call to an address
        // outside it keeps no link and fails when it runs. Taking one pays
        // for the path entered less what the rest of this one would have
        // cost (nothing, for a handler that ends its path).
        const int32_t t = target_of(h);
        if (t >= kFirstAddress && t < end) {
            h.to = &rec(t);
            h.charge = rec(t).cost - (h.cost - h.steps);
        }
        if (handler_info(h.xop).flow == Flow::System) h.charge = rec(a + h.steps).cost;  // on after it
    }
    for (int32_t a = kFirstAddress; a < end; ++a) {
        ExecInstr& h = rec(a);
        const int32_t r = real[static_cast<size_t>(a)];
        if (!skippable(a) || r < 0) continue;
        const int32_t lead = r - a;
        const bool entry_ok = h.entry_ok;
        h = rec(r);
        h.steps = static_cast<uint8_t>(h.steps + lead);
        h.fault = static_cast<uint8_t>(h.fault + lead);
        h.lead = static_cast<uint8_t>(h.lead + lead);
        h.cost += lead;
        h.entry_ok = entry_ok;
    }
}

}  // namespace

void Machine::translate(std::vector<ExecInstr>& out, bool fuse) const
{
    const int32_t end = image_.code_end();
    const std::vector<RawInstr>& code = image_.code;
    auto raw = [&](int32_t a) -> const RawInstr& { return code[static_cast<size_t>(a - kFirstAddress)]; };
    const SafeAccess safe{int64_t(kFirstAddress) - stack_base_,
                          static_cast<int64_t>(mem_size_) - stack_end_ - 8, static_cast<int64_t>(mem_size_)};
    out.assign(static_cast<size_t>(end) + 1, ExecInstr{});
    const Elision elision = fuse ? elide_address_loads(code, end, safe) : Elision(out.size());
    auto skippable = [&](int32_t a) {
        return fuse && a < end && (is_marker(raw(a)) || elision.elided[static_cast<size_t>(a)]);
    };

    for (int32_t a = kFirstAddress; a < end; ++a) {
        const RawInstr& in = raw(a);
        ExecInstr& x = out[static_cast<size_t>(a)];
        x = plain_handler(in, a);
        int32_t n = 1;  // instructions this handler covers
        if (fuse && elision.stores(a)) {
            // a store whose address load was elided
            x.xop = elision.via[static_cast<size_t>(a)] == StoreVia::Frame
                        ? by_kind(in.kind, X_ST_LO_C, X_ST_LO_I, X_ST_LO_D)
                        : by_kind(in.kind, X_ST_GL_C, X_ST_GL_I, X_ST_GL_D);
            x.a = elision.address[static_cast<size_t>(a)];
        } else if (fuse) {
            Window w{{}, elision, a};
            for (int32_t i = 0; i < 6; ++i) w.n[i] = a + i < end ? &raw(a + i) : nullptr;
            n = fuse_at(w, safe, end, x);
        }
        x.steps = static_cast<uint8_t>(n);
    }
    out[static_cast<size_t>(end)].xop = X_END;
    if (fuse) pair_handlers(out, end, skippable);
    link_paths(out, end, fuse, skippable, elision.in_window);
    if (fuse) {
        thread_jumps(out, end, [&](int32_t a) { return a > kFirstAddress && raw(a - 1).op == OpCall; });
        drop_dead_writes(out, end);
    }
}

}  // namespace q9host
