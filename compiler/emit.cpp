// The tree walk that turns a checked expression into instructions. Registers
// are allocated by position: a left operand shares its parent's register,
// each right operand, argument and conditional branch takes a higher one.
#include <cstdint>

#include "codegen.h"
#include "convert.h"
#include "diag.h"
#include "inline_stack.h"
#include "state.h"
#include "instr.h"
#include "listing.h"
#include "stmt.h"
#include "sysfuncs.h"
#include "types.h"

namespace q9cc {
namespace {

bool op2(Compilation& c, int opcode, int kind, int r1, int r2)
{
    return emit(c, opcode, kind, r1, r2) != nullptr;
}

bool with_operand(Compilation& c, int opcode, int kind, int r1, int r2, int32_t operand)
{
    Instr* in = emit(c, opcode, kind, r1, r2);
    if (!in) return false;
    in->set_operand(operand);
    return true;
}

// Turns success into the 0 or -1 that the gen functions return. Nonzero means failure, so calls
// chain with || and stop at the first one that fails.
int done(bool ok)
{
    return ok ? 0 : -1;
}

// Both operands into r and r + 1, then one combining instruction.
int gen_pair(Compilation& c, int r, const Node* e, int opcode, int kind)
{
    if (gen_expr(c, r, e->a) || gen_expr(c, r + 1, e->b)) return -1;
    return done(op2(c, opcode, kind, r, r + 1));
}

int gen_constant(Compilation& c, int r, const Node* e)
{
    switch (e->kind) {
    case CharConst: return done(with_operand(c, OpLoad, KindChr, r, 0, e->value));
    case IntConst: return done(with_operand(c, OpLoad, KindInt, r, 0, e->value));
    case StringConst: return done(with_operand(c, OpLoad, KindStr, r, 0, e->value));
    default: {
        Instr* in = emit(c, OpLoad, KindDbl, r, 0);
        if (!in) return -1;
        in->set_operand(e->value);
        in->set_operand2(e->value_hi);
        return 0;
    }
    }
}

int gen_address(Compilation& c, int r, const Node* e)
{
    switch (e->op) {
    case StorageGlobal:
        if (e->symbol && is_function_type(e->symbol))
            return done(with_operand(c, OpLoad, KindCo, r, 0, add_function_ref(c, e->symbol->name)));
        return done(with_operand(c, OpLoad, KindGl, r, 0, e->aux));
    case StorageLocal:
        return done(with_operand(c, OpLoad, KindLo, r, 0, e->aux));
    default:
        // A system function is called by number and has no code address to
        // load (`&printf`, `printf;`, a conditional choosing one).
        report(c, Msg::bk_F4012, e->symbol && e->symbol->name ? e->symbol->name : "");
        return -1;
    }
}

int gen_deref(Compilation& c, int r, const Node* e)
{
    if (gen_expr(c, r, e->a)) return -1;
    // Structures and functions are handled through their addresses: loading
    // one as a value has no meaning, so its value is the address itself.
    if (is_struct_value(e->type) || is_function_type(e->type)) return 0;
    int kind = is_pointer_type(e->type) ? KindInt : value_kind(e->type);
    return done(op2(c, OpInd, kind, r, 0));
}

int gen_convert(Compilation& c, int r, const Node* e)
{
    if (gen_expr(c, r, e->a)) return -1;
    int target = value_kind(e->type);
    int opcode = target == 1 ? OpCstc : target == 4 ? OpCsti : target == 8 ? OpCstd : 0;
    if (!opcode) return 0;
    return done(op2(c, opcode, value_kind(e->a->type), r, 0));
}

int gen_cond(Compilation& c, int r, const Node* e)
{
    if (gen_expr(c, r + 1, e->a) || gen_expr(c, r + 2, e->b) || gen_expr(c, r + 3, e->c)) return -1;
    Instr* in = emit(c, OpCond, value_kind(e->type), r, r + 1);
    if (!in) return -1;
    in->set_cond_registers(static_cast<uint8_t>(r + 2), static_cast<uint8_t>(r + 3));
    return 0;
}

// op is a single character, so the node kind has to tell operators apart: '<' means shift left,
// less-than or less-or-equal. The last opcode of a row takes whatever op remains.
int opcode_for(const Node* e)
{
    switch (e->kind) {
    case Bitwise: return e->op == '&' ? OpAnd : e->op == '^' ? OpXor : OpOr;
    case Shift: return e->op == '<' ? OpShl : OpShr;
    case Mul: return e->op == '*' ? OpMul : e->op == '/' ? OpDiv : OpMod;
    case Logical: return e->op == '&' ? OpLand : OpLor;
    case Compare: return e->op == '<' ? OpClt : OpCgt;
    case CompareEq:
        return e->op == '<' ? OpCle : e->op == '>' ? OpCge : e->op == '=' ? OpCeq : OpCne;
    default: return 0;
    }
}

}  // namespace

bool take_register_overflow(Compilation& c)
{
    bool was = c.fn.register_overflow;
    c.fn.register_overflow = false;
    return was;
}

namespace {

// A comma chain leans left as far as the source makes it, one instruction or
// more an operand: its operands are taken in order from a list rather than by
// recursion. Out of line, so that the list does not widen every frame of
// gen_expr's recursion.
[[gnu::noinline]] int gen_sequence(Compilation& c, int r, Node* e)
{
    InlineStack<Node*, 8> later;
    Node* first = e;
    for (; first && first->kind == Sequence; first = first->a) later.push_back(first->b);
    if (gen_expr(c, r, first)) return -1;
    for (size_t i = later.size(); i-- > 0;)
        if (gen_expr(c, r, later[i])) return -1;
    return 0;
}

// Code generation recurses as deep as an expression nests, and expression
// trees lean left as far as the source goes (a + a + ... with 170,000 terms
// ran the stack out); past the compilation's stack limit an expression is
// too complex (F4011), as one needing too many registers is.
bool stack_exhausted(const Compilation& c)
{
    return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) < c.stack_limit;
}

}  // namespace

int gen_expr(Compilation& c, int r, Node* e)
{
    if (!e) return -1;
    if (r < 0 || r >= kRegisterCount || stack_exhausted(c)) {
        c.fn.register_overflow = true;
        return -1;
    }
    int k = value_kind(e->type);
    switch (e->kind) {
    case Sequence:
        return gen_sequence(c, r, e);
    case CharConst:
    case IntConst:
    case DoubleConst:
    case StringConst:
        return gen_constant(c, r, e);
    case Assign:
        if (gen_expr(c, r, e->a) || gen_expr(c, r + 1, e->b)) return -1;
        if (e->aux) return done(with_operand(c, OpStr, KindPtr, r, r + 1, e->aux));
        return done(op2(c, OpMov, k, r, r + 1));
    case Unary:
        if (gen_expr(c, r, e->a)) return -1;
        return done(op2(c, e->op == '-' ? OpNeg : e->op == '!' ? OpNot : OpInv, k, r, 0));
    case IncDec:
        if (gen_expr(c, r, e->a)) return -1;
        return done(with_operand(c, e->op == '+' ? OpInc : OpDec, k, r, 0, e->aux));
    case Add:
        return gen_pair(c, r, e, e->op == '+' ? OpAdd : OpSub, k ? k : KindInt);
    case PtrAdd:
        if (gen_expr(c, r, e->a) || gen_expr(c, r + 1, e->b)) return -1;
        if (e->op == '-' && !op2(c, OpNeg, value_kind(e->b->type), r + 1, 0)) return -1;
        return done(with_operand(c, OpAdd, KindPtr, r, r + 1, e->aux));
    case PtrDiff:
        if (gen_expr(c, r, e->a) || gen_expr(c, r + 1, e->b)) return -1;
        return done(with_operand(c, OpSub, KindPtr, r, r + 1, e->aux));
    case Bitwise:
    case Shift:
    case Mul:
    case Logical:
    case Compare:
    case CompareEq:
        return gen_pair(c, r, e, opcode_for(e), k);
    case Call:
        return gen_call(c, r, e);
    case Convert:
        return gen_convert(c, r, e);
    case Deref:
        return gen_deref(c, r, e);
    case Address:
        return gen_address(c, r, e);
    case Cond:
        return gen_cond(c, r, e);
    default:
        return 0;
    }
}

namespace {

int gen_arg(Compilation& c, int r, Node* args, int32_t* pushed)
{
    if (gen_expr(c, r + 1, args)) return -1;
    const TypeRecord* t = args->type;
    if (is_struct_value(t)) {
        int32_t size = type_size(t);
        *pushed += size;
        return done(with_operand(c, OpPush, KindPtr, r + 1, 0, size));
    }
    *pushed += is_pointer_type(t) ? 4 : (t ? type_size(t) : 0);
    return done(op2(c, OpPush, value_kind(t), r + 1, 0));
}

}  // namespace

// The arguments are pushed last first, down the spine of the argument tree
// (as deep as the call has arguments, so walked rather than recursed).
int gen_args(Compilation& c, int r, Node* args, int32_t* pushed)
{
    for (; args && args->kind == ArgList; args = args->a)
        if (gen_arg(c, r, args->b, pushed)) return -1;
    return args ? gen_arg(c, r, args, pushed) : 0;
}

int gen_call(Compilation& c, int r, Node* call)
{
    for (int i = 0; i < r; ++i)
        if (!op2(c, OpPush, KindReg, i, 0)) return -1;
    int32_t pushed = 0;
    if (call->a && gen_args(c, r, call->a, &pushed)) return -1;
    const TypeRecord* rt = call->type;
    bool struct_result = is_struct_value(rt);
    int32_t rsize = struct_result ? type_size(rt) : 0;
    if (struct_result && !with_operand(c, OpAdd, KindSp, 0, 0, rsize)) return -1;

    const TypeRecord* sym = call->symbol;
    if (!sym) return -1;
    bool ok;
    if (!is_function_type(sym)) {
        // Through a function-pointer variable.
        ok = with_operand(c, OpCall, sym->storage == StorageLocal ? KindLo : KindGl, r, 0, sym->address);
    } else if (sym->storage == StorageExternal) {
        int32_t number = system_function_number(sym->name);
        if (number == 0) {
            report(c, Msg::bk_F4001, sym->name ? sym->name : "");
            return -1;
        }
        ok = with_operand(c, OpCall, KindEx, r, 0, number);
    } else {
        ok = with_operand(c, OpCall, KindCo, r, 0, add_function_ref(c, sym->name));
    }
    if (!ok) return -1;

    if (struct_result) {
        if (!with_operand(c, OpSub, KindSp, 0, 0, rsize) || !op2(c, OpMov, KindSp, r, 0)) return -1;
    } else if (r != 0) {
        if (!op2(c, OpMov, KindReg, r, 0)) return -1;
    }
    if (pushed && !with_operand(c, OpSub, KindSp, 0, 0, pushed)) return -1;
    for (int i = r - 1; i >= 0; --i)
        if (!op2(c, OpPop, KindReg, i, 0)) return -1;
    return 0;
}

}  // namespace q9cc
