// Function frames and the code layouts of the statements. Each operation runs
// from the parser action of its production, so code appears in source order
// while the parse goes on.
#include "stmt.h"

#include "arena.h"
#include "codegen.h"
#include "convert.h"
#include "debuginfo.h"
#include "decl.h"
#include "diag.h"
#include "instr.h"
#include "labels.h"
#include "listing.h"
#include "state.h"
#include "symbols.h"
#include "types.h"

namespace q9cc {
namespace {

bool is_ellipsis_record(const TypeRecord* p)
{
    return p && p->name && p->name[0] == '.' && p->name[1] == '.' && p->name[2] == '.';
}

// Compares a prototype's parameters with the definition's; false (after
// F4002) when one list ends before the other.
bool match_prototype(Compilation& c, const TypeRecord* proto, const TypeRecord* def)
{
    const TypeRecord* p = function_params(proto);
    const TypeRecord* d = function_params(def);
    int number = 1;
    for (; p && d; p = next_param(p), d = next_param(d), ++number)
        if (!same_kind(p, d)) report(c, Msg::bk_W4001, number);
    if (p || d) {
        report(c, Msg::bk_F4002);
        return false;
    }
    return true;
}

// Parameters lie below the 12 bytes of linkage and the area a structure
// result is returned in. Every slot is as wide as the caller pushed it: a char
// parameter takes 4 bytes with its value in the lowest one, an array 4.
void place_parameters(Compilation& c, TypeRecord* fn, TypeRecord* result)
{
    int32_t offset = -12;
    if (is_struct_value(result)) offset -= type_size(result);
    for (TypeRecord* p = function_params(fn); p; p = next_param(p)) {
        if (is_ellipsis_record(p)) continue;
        offset -= slot_size(p);
        p->storage = StorageLocal;
        p->address = offset;
        if (p->name && table_insert(c, TableLocalVars, p->name, p) == Duplicate)
            report(c, Msg::fr_F6005, p->name);
    }
}

// After an expression's code could not be completed without a message of
// its own, say why: an object file must not carry incomplete code.
void report_generation_failure(Compilation& c)
{
    if (code_overflowed(c)) {
        take_register_overflow(c);
        if (!c.fn.overflow_reported) report(c, Msg::bk_F4010);
        c.fn.overflow_reported = true;
        return;
    }
    if (take_register_overflow(c)) report(c, Msg::bk_F4011);
}

TypeRecord* result_type(Compilation& c)
{
    return c.fn.function ? function_result_type(c, c.fn.function) : int_type(c);
}

void emit_line(Compilation& c)
{
    if (Instr* in = emit(c, OpLine, KindNone, 0, 0)) {
        in->set_operand(current_line(c));
        debug_note_line(c, code_count(c) - 1);
    }
}

void emit_ret(Compilation& c)
{
    emit(c, OpRet, KindNone, 0, 0);
}

// Gives back the records of the function's body: nothing outside it points
// to them any more once its code is generated, except the shared records made
// in it (they stop counting) and a function it declared (then they stay).
void release_function_records(Compilation& c)
{
    c.fn.marked = false;
    if (c.fn.records_escape) return;
    if (++c.shared.generation == SharedRecords::kLasting) ++c.shared.generation;
    arena_release(c, ArenaLocal, c.fn.local_mark);
}

}  // namespace

int begin_function(Compilation& c, TypeRecord* def)
{
    if (!def) return -1;
    c.fn.local_mark = c.arenas[ArenaLocal].used;
    c.fn.marked = true;
    c.fn.records_escape = false;
    TypeRecord* fn = def;
    int result = 0;
    TypeRecord* existing = def->name ? find_global(c, def->name) : nullptr;
    if (!is_function(def)) {
        // `int x { ... }` parses as a definition; a body for a variable would
        // give the variable a code address.
        report(c, Msg::bk_F4014);
        result = -1;
    } else if (existing) {
        if (!is_function(existing)) {
            report(c, Msg::fr_F6004, def->name);
            result = -1;
        } else if (existing->address >= kFirstCodeAddress) {
            // A second body for the same name would leave calls bound to
            // whichever definition the object file happens to name.
            report(c, Msg::bk_F4013, def->name);
            result = -1;
        } else if (!match_prototype(c, existing, def)) {
            result = -1;
        } else {
            // The prototype's record stands for the function from now on.
            if (Ctor* f = outer_function(existing)) f->params = function_params(def);
            existing->storage = StorageGlobal;
            fn = existing;
        }
    } else {
        declare_variables(c, def);
    }
    // A definition that is not opened still gets its own frame, so that its
    // body is checked without a cascade of follow-up messages.
    c.fn.function = fn;
    c.fn.open = true;
    clear_label_slots(c);
    // A case or default outside every switch lands in the outermost table;
    // it must not meet the stray labels of another function.
    clear_case_table(c);
    place_parameters(c, fn, function_result_type(c, fn));
    if (result == 0) fn->address = code_count(c);
    // The listing shows the definition's own parameters, with the storage
    // and code address of the record that stands for the function.
    if (fn != def) {
        def->storage = fn->storage;
        def->address = fn->address;
    }
    list_symbols(c, def);
    return result;
}

void end_function(Compilation& c)
{
    if (!c.fn.open) return;
    emit_ret(c);
    resolve_labels(c);
    list_instructions(c);
    debug_note_function(c);
    report_generation_failure(c);
    reset_local_size(c);
    clear_local_scopes(c);
    clear_label_slots(c);
    release_function_records(c);
    c.fn.function = nullptr;
    c.fn.open = false;
}

void emit_frame_size(Compilation& c, int32_t local_size)
{
    if (Instr* in = emit(c, OpLoadSp, KindNone, 0, 0)) in->set_operand(local_size);
    report_generation_failure(c);
}

int gen_expr_stmt(Compilation& c, Node* e)
{
    if (!e) return -1;
    emit_line(c);
    int rc = gen_expr(c, 0, e);
    if (rc) report_generation_failure(c);
    return rc;
}

void gen_return(Compilation& c, Node* e)
{
    emit_line(c);
    TypeRecord* rt = result_type(c);
    bool void_result = rt->base == BaseVoid && pointer_depth(rt) == 0;
    if (e) {
        if (void_result) {
            report(c, Msg::bk_W4003);
        } else if (!is_struct_value(e->type) && is_struct_value(rt)) {
            // The caller takes a structure result from the area the callee
            // copies it into; a scalar would leave that area unwritten.
            report(c, Msg::bk_F4003);
            return;
        } else if (!is_struct_value(e->type)) {
            if (gen_expr(c, 0, e)) report_generation_failure(c);
            const TypeRecord* et = e->type;
            int depth = pointer_depth(rt);
            bool fits = et && pointer_depth(et) == depth &&
                        (depth == 0 ? et->base <= rt->base : same_base(et, rt));
            if (!fits) report(c, Msg::bk_W4002);
            if (et && !same_kind(et, rt)) {
                int k = value_kind(rt);
                int opcode = k == 1 ? OpCstc : k == 8 ? OpCstd : OpCsti;
                emit(c, opcode, value_kind(et), 0, 0);
            }
        } else {
            int32_t size = type_size(e->type);
            if (!same_kind(e->type, rt)) {
                report(c, Msg::bk_F4003);
                return;
            }
            // The value's address into register 1: a variable's or member's
            // address, or what a call or structure assignment leaves.
            Node* source = e->kind == Deref ? e->a : (e->kind == Call || e->kind == Assign) ? e : nullptr;
            if (!source) report(c, Msg::bk_S4001);
            if (source && gen_expr(c, 1, source) == 0) {
                if (Instr* in = emit(c, OpLoad, KindLo, 0, 0)) in->set_operand(-size - 12);
                if (Instr* in = emit(c, OpStr, KindPtr, 0, 1)) in->set_operand(size);
            } else {
                report_generation_failure(c);
            }
        }
    } else if (!void_result) {
        report(c, Msg::bk_W4004);
    }
    emit_ret(c);
}

void gen_return_value(Compilation& c, Node* e)
{
    if (e) {
        gen_return(c, e);
        return;
    }
    emit_line(c);
    emit_ret(c);
}

// ---- if --------------------------------------------------------------------

void gen_if_head(Compilation& c, Node* cond)
{
    LabelSlots& s = label_slots(c);
    push_label(c, s.else_label);
    gen_expr_stmt(c, cond);
    s.else_label = new_label(c);
    jump_to_label(c, OpRefJz, s.else_label);
}

void gen_if_end(Compilation& c)
{
    LabelSlots& s = label_slots(c);
    define_label(c, s.else_label);
    s.else_label = pop_label(c);
}

void gen_else(Compilation& c)
{
    LabelSlots& s = label_slots(c);
    push_label(c, s.end_label);
    s.end_label = new_label(c);
    jump_to_label(c, OpRefJmp, s.end_label);
    define_label(c, s.else_label);
}

void gen_if_else_end(Compilation& c)
{
    LabelSlots& s = label_slots(c);
    define_label(c, s.end_label);
    s.end_label = pop_label(c);
    s.else_label = pop_label(c);
}

// ---- loops -----------------------------------------------------------------

// A loop keeps the enclosing loop's continue and break labels on the label
// stack while its own are in the slots; new labels are numbered continue first.
static void open_loop_labels(Compilation& c, LabelSlots& s)
{
    push_label(c, s.continue_label);
    push_label(c, s.break_label);
    s.continue_label = new_label(c);
    s.break_label = new_label(c);
}

static void close_loop_labels(Compilation& c, LabelSlots& s)
{
    s.break_label = pop_label(c);
    s.continue_label = pop_label(c);
}

void gen_while_head(Compilation& c, Node* cond)
{
    LabelSlots& s = label_slots(c);
    open_loop_labels(c, s);
    define_label(c, s.continue_label);
    gen_expr_stmt(c, cond);
    jump_to_label(c, OpRefJz, s.break_label);
}

void gen_while_end(Compilation& c)
{
    LabelSlots& s = label_slots(c);
    jump_to_label(c, OpRefJmp, s.continue_label);
    define_label(c, s.break_label);
    close_loop_labels(c, s);
}

void gen_do_head(Compilation& c)
{
    LabelSlots& s = label_slots(c);
    open_loop_labels(c, s);
    define_label(c, s.continue_label);
}

void gen_do_end(Compilation& c, Node* cond)
{
    LabelSlots& s = label_slots(c);
    gen_expr_stmt(c, cond);
    jump_to_label(c, OpRefJnz, s.continue_label);
    define_label(c, s.break_label);
    close_loop_labels(c, s);
}

void gen_for_init(Compilation& c, Node* init)
{
    LabelSlots& s = label_slots(c);
    push_label(c, s.dispatch_label);
    push_label(c, s.continue_label);
    push_label(c, s.break_label);
    gen_expr_stmt(c, init);
    s.dispatch_label = new_label(c);
    s.continue_label = new_label(c);
    s.break_label = new_label(c);
    define_label(c, s.dispatch_label);
}

void gen_for_cond(Compilation& c, Node* cond)
{
    if (gen_expr_stmt(c, cond) == 0) jump_to_label(c, OpRefJz, label_slots(c).break_label);
}

void gen_for_end(Compilation& c, Node* next)
{
    LabelSlots& s = label_slots(c);
    define_label(c, s.continue_label);
    gen_expr_stmt(c, next);
    jump_to_label(c, OpRefJmp, s.dispatch_label);
    define_label(c, s.break_label);
    close_loop_labels(c, s);
    s.dispatch_label = pop_label(c);
}

// ---- switch ----------------------------------------------------------------

void gen_switch_head(Compilation& c, Node* value)
{
    LabelSlots& s = label_slots(c);
    push_label(c, s.dispatch_label);
    push_label(c, s.break_label);
    s.dispatch_label = new_label(c);
    s.break_label = new_label(c);
    save_case_table(c);
    clear_case_table(c);
    // The value stays in register 0 until the jump reaches the dispatch.
    gen_expr_stmt(c, value);
    jump_to_label(c, OpRefJmp, s.dispatch_label);
}

void gen_switch_end(Compilation& c)
{
    LabelSlots& s = label_slots(c);
    jump_to_label(c, OpRefJmp, s.break_label);
    define_label(c, s.dispatch_label);
    gen_dispatch(c);
    restore_case_table(c);
    define_label(c, s.break_label);
    s.break_label = pop_label(c);
    s.dispatch_label = pop_label(c);
}

// ---- labels and jumps ------------------------------------------------------

void gen_label_stmt(Compilation& c, const char* name)
{
    define_label(c, arena_strdup(c, ArenaLocal, name));
}

void gen_case_label(Compilation& c, Node* value)
{
    int32_t v = 0;
    if (!check_case_value(c, value, &v)) return;
    const char* l = new_label(c);
    define_label(c, l);
    add_case(c, v, l);
}

void gen_default_label(Compilation& c)
{
    const char* l = new_label(c);
    define_label(c, l);
    set_default(c, l);
}

void gen_goto(Compilation& c, const char* name)
{
    jump_to_label(c, OpRefJmp, arena_strdup(c, ArenaLocal, name));
}

void gen_continue(Compilation& c)
{
    const char* l = label_slots(c).continue_label;
    if (!l) {
        report(c, Msg::bk_F0002);
        return;
    }
    jump_to_label(c, OpRefJmp, l);
}

void gen_break(Compilation& c)
{
    const char* l = label_slots(c).break_label;
    if (!l) {
        report(c, Msg::bk_F0003);
        return;
    }
    jump_to_label(c, OpRefJmp, l);
}

}  // namespace q9cc
