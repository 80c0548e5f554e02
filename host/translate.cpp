// Translation of the stored instructions into the interpreter's form: the
// handler of each, the instructions a fused sequence covers, the stores whose
// address loads are elided, and `nop`/`line` markers stepped over.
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
        return by_kind(X_ST_C, k);
    case OpInc:
    case OpDec: return by_kind(X_INC_C, k);
    case OpStr: return X_STR;
    case OpInd: return by_kind(X_IND_C, k);
    case OpNeg: return by_kind(X_NEG_C, k);
    case OpNot: return by_kind(X_NOT_C, k);
    case OpInv: return k == KindDbl ? X_DOUBLE_OP : by_kind(X_INV_C, k);
    case OpCstc: return X_CSTC;
    case OpCsti: return X_CSTI;
    case OpCstd: return X_CSTD;
    case OpAdd:
        if (k == KindPtr) return X_ADD_P;
        if (k == KindSp) return X_ADD_SP;
        return by_kind(X_ADD_C, k);
    case OpSub:
        if (k == KindPtr) return X_SUB_P;
        if (k == KindSp) return X_SUB_SP;
        return by_kind(X_SUB_C, k);
    case OpMul: return by_kind(X_MUL_C, k);
    case OpDiv: return by_kind(X_DIV_C, k);
    case OpMod: return by_kind(X_MOD_C, k);
    case OpShl: return k == KindDbl ? X_DOUBLE_OP : by_kind(X_SHL_C, k);
    case OpShr: return k == KindDbl ? X_DOUBLE_OP : by_kind(X_SHR_C, k);
    case OpClt: return by_kind(X_CLT_C, k);
    case OpCgt: return by_kind(X_CGT_C, k);
    case OpCle: return by_kind(X_CLE_C, k);
    case OpCge: return by_kind(X_CGE_C, k);
    case OpCeq: return by_kind(X_CEQ_C, k);
    case OpCne: return by_kind(X_CNE_C, k);
    case OpAnd: return k == KindDbl ? X_DOUBLE_OP : by_kind(X_AND_C, k);
    case OpOr: return k == KindDbl ? X_DOUBLE_OP : by_kind(X_OR_C, k);
    case OpXor: return k == KindDbl ? X_DOUBLE_OP : by_kind(X_XOR_C, k);
    case OpLand: return by_kind(X_LAND_C, k);
    case OpLor: return by_kind(X_LOR_C, k);
    case OpCond: return k == KindNone ? X_COND_RAW : by_kind(X_COND_C, k);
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
        return by_kind(X_PUSH_C, k);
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

bool is_marker(const RawInstr& in) { return in.op == OpNop || in.op == OpLine; }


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

bool is_value_kind(int k) { return k == KindChr || k == KindInt || k == KindDbl; }

// Address a translated branch goes to when taken, or -1 for no branch.
int32_t branch_target(const ExecInstr& x)
{
    const XOp op = static_cast<XOp>(x.xop);
    if (op == X_JZ || op == X_JNZ || op == X_JMP) return x.a;
    if ((op >= X_CLT_LO_JZ && op <= X_CNE_LOLO_JNZ) || op == X_SUBSP_JZ || op == X_SUBSP_JNZ ||
        (op >= X_CLT_IMM_JZ && op <= X_CNE_IMM_JNZ) || (op >= X_CLT_JZ && op <= X_CNE_JNZ) ||
        (op >= X_NOT_C_JZ && op <= X_NOT_I_JNZ))
        return x.b;
    if (op == X_INDEX_LO_IND_C_NOT_JZ || op == X_INDEX_LO_IND_C_NOT_JNZ) return x.d;
    return -1;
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

    // Every frame slot and global the fused handler x reads or writes.
    bool fused(const ExecInstr& x) const
    {
        const XOp op = static_cast<XOp>(x.xop);
        switch (op) {
        case X_LDLO_IND_C: case X_LDLO_IND_I: case X_LDLO_IND_D: case X_LDLO_IND_I_RET: case X_LDLO_IND_IND_I:
        case X_INC_LO_C: case X_INC_LO_I: case X_INC_LO_D:
        case X_LDLO_ADDIMM: case X_LDLO_ADDIMM_PUSH:
        case X_ST_LO_C: case X_ST_LO_I: case X_ST_LO_D:
        case X_STCONST_C_LO: case X_STCONST_I_LO: return frame(x.a);
        case X_LDLO2_ADD: case X_LDLO2_SUB: case X_LDLO2_MUL: return frame(x.a) && frame(x.c);
        case X_INDEX_LO: case X_INDEX_LO_IND_C: case X_INDEX_LO_IND_I: case X_INDEX_LO_IND_D: return frame(x.b);
        case X_LDGL_IND_C: case X_LDGL_IND_I: case X_LDGL_IND_D:
        case X_ST_GL_C: case X_ST_GL_I: case X_ST_GL_D:
        case X_STCONST_C_GL: case X_STCONST_I_GL: return global(x.a);
        default: break;
        }
        if (op >= X_CLT_LO_JZ && op <= X_CNE_LO_JNZ) return frame(x.a);
        if (op >= X_CLT_LOLO_JZ && op <= X_CNE_LOLO_JNZ) return frame(x.a) && frame(x.c);
        return true;
    }
};

// A handler after which control does not simply go on to the next
// instruction: the straight path that the steps are paid for ends there.
bool ends_path(int xop)
{
    switch (xop) {
    case X_JMP: case X_CALL_CO: case X_CALL_GL: case X_CALL_LO: case X_CALL_EX: case X_LDLO_ADDIMM_PUSH_CALL:
    case X_RET: case X_LDLO_IND_I_RET: case X_ADD_I_RET: case X_SUB_I_RET: case X_END: return true;
    default: return false;
    }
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
            h.cost = !fuse ? 1 : h.steps + (ends_path(h.xop) ? 0 : rec(a + h.steps).cost);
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
        // Jump targets were checked when the image was loaded: all lie in the code.
        const int32_t t = branch_target(h);
        if (t >= 0) {
            h.to = &rec(t);
            h.charge = rec(t).cost - (h.xop == X_JMP ? 0 : h.cost - h.steps);
        }
        if (h.xop == X_CALL_CO && h.a >= kFirstAddress && h.a < end) {
            h.to = &rec(h.a);
            h.charge = rec(h.a).cost;
        }
        if (h.xop == X_LDLO_ADDIMM_PUSH_CALL) {  // pairing kept only targets in the code
            h.to = &rec(h.d);
            h.charge = rec(h.d).cost;
        }
        if (h.xop == X_CALL_EX) h.charge = rec(a + 1).cost;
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
    const auto& code = image_.code;
    auto raw = [&](int32_t a) -> const RawInstr& { return code[static_cast<size_t>(a - kFirstAddress)]; };
    auto at = [&](int32_t a) -> const RawInstr* { return a < end ? &raw(a) : nullptr; };
    const SafeAccess safe{int64_t(kFirstAddress) - stack_base_,
                          static_cast<int64_t>(mem_size_) - stack_end_ - 8, static_cast<int64_t>(mem_size_)};
    const size_t n_addr = static_cast<size_t>(end) + 1;
    out.assign(n_addr, ExecInstr{});
    std::vector<ExecInstr>& xcode_ = out;

    // Where control can arrive other than from the instruction before.
    std::vector<bool> entry(n_addr, false);
    for (int32_t a = kFirstAddress; a < end; ++a) {
        const RawInstr& in = raw(a);
        if ((in.op == OpJz || in.op == OpJnz || in.op == OpJmp || (in.op == OpCall && in.kind == KindCo)) &&
            in.operand >= kFirstAddress && in.operand < end)
            entry[static_cast<size_t>(in.operand)] = true;
        if (in.op == OpCall) entry[static_cast<size_t>(a + 1)] = true;
    }

    // An address load `load lo/gl rA X` whose register is next used by a
    // store `mov K rA rB` on the straight path is dead: the store then
    // writes to the address itself (and leaves the value in rA, as before).
    std::vector<bool> elided(n_addr, false);
    std::vector<int> store_mode(n_addr, 0);  // 1: frame offset, 2: global address
    std::vector<int32_t> store_addr(n_addr, 0);
    // Between an elided address load and its store the register lacks the
    // address, so a run entering there (a return or call to that address)
    // takes the step-by-step code instead.
    std::vector<bool> in_window(n_addr, false);
    if (fuse) {
        for (int32_t a = kFirstAddress; a < end; ++a) {
            const RawInstr& in = raw(a);
            if (in.op != OpLoad || (in.kind != KindLo && in.kind != KindGl)) continue;
            const int r = in.r1;
            for (int32_t k = a + 1; k < end && k < a + 24; ++k) {
                const RawInstr& x = raw(k);
                if (entry[static_cast<size_t>(k)] || x.op == OpJz || x.op == OpJnz || x.op == OpJmp ||
                    x.op == OpRet || x.op == OpCall || x.op == OpLoadSp ||
                    ((x.op == OpAdd || x.op == OpSub) && x.kind == KindSp))
                    break;
                const bool unchecked = in.kind == KindLo ? safe.frame(in.operand) : safe.global(in.operand);
                if (x.op == OpMov && is_value_kind(x.kind) && x.r1 == r && x.r2 != r && !store_mode[static_cast<size_t>(k)] &&
                    unchecked) {
                    elided[static_cast<size_t>(a)] = true;
                    for (int32_t w = a + 1; w <= k; ++w) in_window[static_cast<size_t>(w)] = true;
                    store_mode[static_cast<size_t>(k)] = in.kind == KindLo ? 1 : 2;
                    store_addr[static_cast<size_t>(k)] = in.operand;
                    break;
                }
                if (reads_register(x, r) || writes_register(x, r)) break;
            }
        }
    }
    auto skippable = [&](int32_t a) {
        return fuse && a < end && (is_marker(raw(a)) || elided[static_cast<size_t>(a)]);
    };

    for (int32_t a = kFirstAddress; a < end; ++a) {
        const RawInstr& in = raw(a);
        ExecInstr& x = xcode_[static_cast<size_t>(a)];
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
            const bool ldlo_ind_i = in.op == OpLoad && in.kind == KindLo && n1 && n1->op == OpInd &&
                                    n1->kind == KindInt && n1->r1 == in.r1;
            const RawInstr* n5 = at(a + 5);
            if (ldlo_ind_i && n2 && n2->op == OpLoad && n2->kind == KindLo && n2->r1 != in.r1 && n3 &&
                n3->op == OpInd && n3->kind == KindInt && n3->r1 == n2->r1 && n4 && compare_index(*n4) >= 0 &&
                n4->r1 == in.r1 && n4->r2 == n2->r1 && n5 && (n5->op == OpJz || n5->op == OpJnz) &&
                n5->r1 == in.r1) {
                // a local compared with a local, then a branch
                f.xop = static_cast<XOp>((n5->op == OpJz ? X_CLT_LOLO_JZ : X_CLT_LOLO_JNZ) + compare_index(*n4));
                f.r2 = n2->r1;
                f.c = n2->operand;
                f.b = n5->operand;
                f.fault = 1;
                n = 6;
            } else if (in.op == OpLoad && (in.kind == KindGl || in.kind == KindInt || in.kind == KindStr) && n1 &&
                       n1->op == OpLoad && n1->kind == KindLo && n1->r1 != in.r1 && n2 && n2->op == OpInd &&
                       n2->kind == KindInt && n2->r1 == n1->r1 && n3 && n3->op == OpAdd && n3->kind == KindPtr &&
                       n3->r1 == in.r1 && n3->r2 == n1->r1 && n4 && n4->op == OpInd && n4->r1 == in.r1 &&
                       is_value_kind(n4->kind)) {
                // array[local]
                f.xop = by_kind(X_INDEX_LO_IND_C, n4->kind);
                f.r2 = n1->r1;
                f.b = n1->operand;
                f.c = n3->operand;
                f.fault = 4;
                n = 5;
            } else if (in.op == OpCsti && n1 && n1->op == OpPush && n1->kind == KindInt && n1->r1 == in.r1) {
                f.xop = X_CSTI_PUSH;
                f.fault = 1;
                n = 2;
            } else if (ldlo_ind_i && n2 && n2->op == OpRet) {
                // return a local
                f.xop = X_LDLO_IND_I_RET;
                f.fault = 2;
                n = 3;
            } else if ((in.op == OpAdd || in.op == OpSub) && in.kind == KindInt && n1 && n1->op == OpRet) {
                f.xop = in.op == OpAdd ? X_ADD_I_RET : X_SUB_I_RET;
                f.fault = 1;
                n = 2;
            } else if (in.op == OpSub && in.kind == KindSp && in.operand >= 0 && n1 && n1->op == OpPush &&
                       n1->kind == KindReg) {
                // arguments released, then a pending value saved for the next call
                // (the fused releases take amounts >= 0 only, which cannot pass
                // the stack's end: their handlers check its start alone)
                f.xop = X_SUBSP_PUSHREG;
                f.r1 = n1->r1;
                f.fault = 1;
                n = 2;
            } else if (in.op == OpSub && in.kind == KindSp && in.operand >= 0 && n1 &&
                       (n1->op == OpJz || n1->op == OpJnz)) {
                f.xop = n1->op == OpJz ? X_SUBSP_JZ : X_SUBSP_JNZ;
                f.r1 = n1->r1;
                f.b = n1->operand;
                n = 2;
            } else if (ldlo_ind_i && n2 && n2->op == OpLoad && n2->kind == KindInt && n2->r1 != in.r1 && n3 &&
                compare_index(*n3) >= 0 && n3->r1 == in.r1 && n3->r2 == n2->r1 && n4 &&
                (n4->op == OpJz || n4->op == OpJnz) && n4->r1 == in.r1) {
                // a local compared with a constant, then a branch
                f.xop = static_cast<XOp>((n4->op == OpJz ? X_CLT_LO_JZ : X_CLT_LO_JNZ) + compare_index(*n3));
                f.r2 = n2->r1;
                f.c = n2->operand;
                f.b = n4->operand;
                f.fault = 1;
                n = 5;
            } else if (ldlo_ind_i && n2 && n2->op == OpLoad && n2->kind == KindInt && n2->r1 != in.r1 && n3 &&
                       (n3->op == OpAdd || n3->op == OpSub) && n3->kind == KindInt && n3->r1 == in.r1 &&
                       n3->r2 == n2->r1) {
                // a local plus or minus a constant, often pushed as an argument
                f.r2 = n2->r1;
                f.b = n3->op == OpAdd ? n2->operand : wrap_sub(0, n2->operand);
                f.c = n2->operand;
                f.fault = 1;
                f.xop = X_LDLO_ADDIMM;
                n = 4;
                if (n4 && n4->op == OpPush && n4->kind == KindInt && n4->r1 == in.r1) {
                    f.xop = X_LDLO_ADDIMM_PUSH;
                    f.fault = 4;
                    n = 5;
                }
            } else if (ldlo_ind_i && n2 && n2->op == OpLoad && n2->kind == KindLo && n2->r1 != in.r1 && n3 &&
                       n3->op == OpInd && n3->kind == KindInt && n3->r1 == n2->r1 && n4 && n4->kind == KindInt &&
                       (n4->op == OpAdd || n4->op == OpSub || n4->op == OpMul) && n4->r1 == in.r1 &&
                       n4->r2 == n2->r1) {
                // local op local
                f.xop = n4->op == OpAdd ? X_LDLO2_ADD : n4->op == OpSub ? X_LDLO2_SUB : X_LDLO2_MUL;
                f.r2 = n2->r1;
                f.c = n2->operand;
                f.fault = 1;
                n = 5;
            } else if (in.op == OpLoad && (in.kind == KindGl || in.kind == KindInt || in.kind == KindStr) && n1 &&
                       n1->op == OpLoad && n1->kind == KindLo && n1->r1 != in.r1 && n2 && n2->op == OpInd &&
                       n2->kind == KindInt && n2->r1 == n1->r1 && n3 && n3->op == OpAdd && n3->kind == KindPtr &&
                       n3->r1 == in.r1 && n3->r2 == n1->r1) {
                // the address of array[local]
                f.xop = X_INDEX_LO;
                f.r2 = n1->r1;
                f.b = n1->operand;
                f.c = n3->operand;
                f.fault = 2;
                n = 4;
            } else if ((in.op == OpLoad && (in.kind == KindInt || in.kind == KindChr)) && n1 &&
                       ((n1->op == OpMov && (n1->kind == KindInt || n1->kind == KindChr) && n1->r2 == in.r1 &&
                         n1->r1 != in.r1) ||
                        ((n1->op == OpCstc || n1->op == OpCsti) && n1->r1 == in.r1 && n2 && n2->op == OpMov &&
                         (n2->kind == KindInt || n2->kind == KindChr) && n2->r2 == in.r1 && n2->r1 != in.r1))) {
                // a constant stored (after a conversion) through a register or to a variable
                const bool cast = n1->op != OpMov;
                const RawInstr& st = cast ? *n2 : *n1;
                const int32_t st_at = a + (cast ? 2 : 1);
                int32_t v = in.kind == KindChr ? static_cast<int8_t>(in.operand) : in.operand;
                uint8_t tag = in.kind;
                if (cast) {
                    tag = n1->op == OpCstc ? KindChr : KindInt;
                    if (tag == KindChr) v = static_cast<int8_t>(v);
                }
                const int mode = stored_by(st_at);
                f.xop = static_cast<XOp>((st.kind == KindChr ? X_STCONST_C : X_STCONST_I) + mode);
                f.r1 = st.r1;
                f.r2 = in.r1;
                f.r3 = tag;
                f.c = v;
                f.a = mode ? store_addr[static_cast<size_t>(st_at)] : 0;
                f.fault = static_cast<uint8_t>(cast ? 2 : 1);
                n = cast ? 3 : 2;
            } else if (in.op == OpLoad && in.kind == KindLo && n1 && (n1->op == OpInc || n1->op == OpDec) &&
                       n1->r1 == in.r1 && is_value_kind(n1->kind)) {
                f.xop = by_kind(X_INC_LO_C, n1->kind);
                if (n1->kind == KindDbl)
                    set_dbl(f, n1->op == OpInc ? static_cast<double>(n1->operand) : -static_cast<double>(n1->operand));
                else
                    f.c = n1->op == OpInc ? n1->operand : wrap_sub(0, n1->operand);
                f.fault = 1;
                n = 2;
            } else if (in.op == OpMov && in.kind == KindReg && n1 && n1->op == OpSub && n1->kind == KindSp &&
                       n1->operand >= 0 && n2 && n2->op == OpPop && n2->kind == KindReg && n2->r1 != in.r1) {
                // the end of a call sequence: result moved, arguments released, register restored
                f.r3 = n2->r1;
                f.b = n1->operand;
                f.fault = 2;
                f.xop = X_MOVREG_SUBSP_POP;
                n = 3;
            } else if (in.op == OpSub && in.kind == KindSp && in.operand >= 0 && n1 && n1->op == OpPop &&
                       n1->kind == KindReg) {
                f.r3 = n1->r1;
                f.b = in.operand;
                f.fault = 1;
                f.xop = X_SUBSP_POP;
                n = 2;
            } else if (ldlo_ind_i && n2 && n2->op == OpInd && n2->kind == KindInt && n2->r1 == in.r1) {
                // an int read through a pointer held in a local
                f.xop = X_LDLO_IND_IND_I;
                f.fault = 2;
                n = 3;
            } else if ((in.op == OpLoad && (in.kind == KindLo || in.kind == KindGl)) && n1 && n1->op == OpInd &&
                       n1->r1 == in.r1 && is_value_kind(n1->kind)) {
                f.xop = by_kind(in.kind == KindLo ? X_LDLO_IND_C : X_LDGL_IND_C, n1->kind);
                f.fault = 1;
                n = 2;
            } else if (in.op == OpLoad && in.kind == KindInt && n1 && n1->op == OpPush && n1->kind == KindInt &&
                       n1->r1 == in.r1) {
                f.xop = X_PUSH_IMM;
                f.fault = 1;
                n = 2;
            } else if (in.op == OpLoad && in.kind == KindInt && n1 && n1->kind == KindInt && n1->r2 == in.r1 &&
                       n1->r1 != in.r1 &&
                       (n1->op == OpAdd || n1->op == OpSub || n1->op == OpMul || compare_index(*n1) >= 0)) {
                f.r1 = n1->r1;
                f.r2 = in.r1;
                int ci = compare_index(*n1);
                if (ci >= 0 && n2 && (n2->op == OpJz || n2->op == OpJnz) && n2->r1 == n1->r1) {
                    f.xop = static_cast<XOp>((n2->op == OpJz ? X_CLT_IMM_JZ : X_CLT_IMM_JNZ) + ci);
                    f.b = n2->operand;
                    n = 3;
                } else {
                    f.xop = ci >= 0 ? static_cast<XOp>(X_CLT_IMM + ci)
                                    : n1->op == OpAdd ? X_ADD_IMM : n1->op == OpSub ? X_SUB_IMM : X_MUL_IMM;
                    n = 2;
                }
            } else if (compare_index(in) >= 0 && n1 && (n1->op == OpJz || n1->op == OpJnz) && n1->r1 == in.r1) {
                f.xop = static_cast<XOp>((n1->op == OpJz ? X_CLT_JZ : X_CLT_JNZ) + compare_index(in));
                f.b = n1->operand;
                n = 2;
            } else if (in.op == OpNot && (in.kind == KindChr || in.kind == KindInt) && n1 &&
                       (n1->op == OpJz || n1->op == OpJnz) && n1->r1 == in.r1) {
                // `if (!x)`: the negation, then the branch on it
                f.xop = in.kind == KindChr ? (n1->op == OpJz ? X_NOT_C_JZ : X_NOT_C_JNZ)
                                           : (n1->op == OpJz ? X_NOT_I_JZ : X_NOT_I_JNZ);
                f.b = n1->operand;
                n = 2;
            }
            // A fused sequence must not swallow a store whose address load
            // was elided (that store is translated on its own), except the
            // constant store, which knows the address.
            const bool stores_itself = f.xop >= X_STCONST_C && f.xop <= X_STCONST_I_GL;
            bool ok = safe.fused(f);
            for (int32_t k = a + 1; k < a + n; ++k)
                if (stored_by(k) && !(stores_itself && k == a + n - 1)) ok = false;
            if (ok)
                x = f;
            else
                n = 1;
        }
        x.steps = static_cast<uint8_t>(n);
    }
    xcode_[static_cast<size_t>(end)].xop = X_END;
    if (fuse) pair_handlers(out, end, skippable);
    link_paths(out, end, fuse, skippable, in_window);
    if (fuse) {
        thread_jumps(out, end, [&](int32_t a) { return a > kFirstAddress && raw(a - 1).op == OpCall; });
        drop_dead_writes(out, end);
    }
}

}  // namespace q9host
