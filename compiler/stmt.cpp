// Function frames and the code layouts of the statements. Each operation runs
// from the parser action of its production, so code appears in source order
// while the parse goes on.
#include "stmt.h"

#include "arena.h"
#include "back_msg.h"
#include "codegen.h"
#include "convert.h"
#include "decl.h"
#include "diag.h"
#include "front_msg.h"
#include "instr.h"
#include "labels.h"
#include "listing.h"
#include "symbols.h"
#include "types.h"

namespace q9cc {
namespace {

TypeRecord* g_function = nullptr;  // the function whose body is open
bool g_open = false;
bool g_overflow_reported = false;

bool is_ellipsis_record(const TypeRecord* p)
{
    return p && p->name && p->name[0] == '.' && p->name[1] == '.' && p->name[2] == '.';
}

// Compares a prototype's parameters with the definition's; false (after
// F4002) when one list ends before the other.
bool match_prototype(const TypeRecord* proto, const TypeRecord* def)
{
    const TypeRecord* p = function_params(proto);
    const TypeRecord* d = function_params(def);
    int number = 1;
    for (; p && d; p = next_param(p), d = next_param(d), ++number)
        if (!same_kind(p, d)) report_diagnostic(q9msg::bk_W4001, number);
    if (p || d) {
        report_diagnostic(q9msg::bk_F4002);
        return false;
    }
    return true;
}

// Parameters lie below the 12 bytes of linkage and the area a structure
// result is returned in. Every slot is as wide as the caller pushed it: a char
// parameter takes 4 bytes with its value in the lowest one, an array 4.
void place_parameters(TypeRecord* fn, TypeRecord* result)
{
    int32_t offset = -12;
    if (is_struct_value(result)) offset -= type_size(result);
    for (TypeRecord* p = function_params(fn); p; p = next_param(p)) {
        if (is_ellipsis_record(p)) continue;
        offset -= slot_size(p);
        p->storage = StorageLocal;
        p->address = offset;
        if (p->name && table_insert(TableLocalVars, p->name, p) == Duplicate)
            report_diagnostic(q9msg::fr_F6005, p->name);
    }
}

// After an expression's code could not be completed without a message of
// its own, say why: an object file must not carry incomplete code.
void report_generation_failure()
{
    if (code_overflowed()) {
        take_register_overflow();
        if (!g_overflow_reported) report_diagnostic(q9msg::bk_F4010);
        g_overflow_reported = true;
        return;
    }
    if (take_register_overflow()) report_diagnostic(q9msg::bk_F4011);
}

TypeRecord* result_type()
{
    return g_function ? function_result_type(g_function) : int_type();
}

void emit_line()
{
    if (Instr* in = emit(OpLine, KindNone, 0, 0)) in->set_operand(current_line());
}

void emit_ret()
{
    emit(OpRet, KindNone, 0, 0);
}

}  // namespace

int begin_function(TypeRecord* def)
{
    if (!def) return -1;
    TypeRecord* fn = def;
    int result = 0;
    TypeRecord* existing = def->name ? find_global(def->name) : nullptr;
    if (!is_function(def)) {
        // `int x { ... }` parses as a definition; a body for a variable would
        // give the variable a code address.
        report_diagnostic(q9msg::bk_F4014);
        result = -1;
    } else if (existing) {
        if (!is_function(existing)) {
            report_diagnostic(q9msg::fr_F6004, def->name);
            result = -1;
        } else if (existing->address >= kFirstCodeAddress) {
            // A second body for the same name would leave calls bound to
            // whichever definition the object file happens to name.
            report_diagnostic(q9msg::bk_F4013, def->name);
            result = -1;
        } else if (!match_prototype(existing, def)) {
            result = -1;
        } else {
            // The prototype's record stands for the function from now on.
            if (Ctor* f = outer_function(existing)) f->params = function_params(def);
            existing->storage = StorageGlobal;
            fn = existing;
        }
    } else {
        declare_variables(def);
    }
    // A definition that is not opened still gets its own frame, so that its
    // body is checked without a cascade of follow-up messages.
    g_function = fn;
    g_open = true;
    clear_label_slots();
    // A case or default outside every switch lands in the outermost table;
    // it must not meet the stray labels of another function.
    clear_case_table();
    place_parameters(fn, function_result_type(fn));
    if (result == 0) fn->address = code_count();
    // The listing shows the definition's own parameters, with the storage
    // and code address of the record that stands for the function.
    if (fn != def) {
        def->storage = fn->storage;
        def->address = fn->address;
    }
    list_symbols(def);
    return result;
}

void end_function()
{
    if (!g_open) return;
    emit_ret();
    resolve_labels();
    list_instructions();
    report_generation_failure();
    reset_local_size();
    clear_local_scopes();
    clear_label_slots();
    g_function = nullptr;
    g_open = false;
}

TypeRecord* current_function()
{
    return g_function;
}

void emit_frame_size(int32_t local_size)
{
    if (Instr* in = emit(OpLoadSp, KindNone, 0, 0)) in->set_operand(local_size);
    report_generation_failure();
}

int gen_expr_stmt(Node* e)
{
    if (!e) return -1;
    emit_line();
    int rc = gen_expr(0, e);
    if (rc) report_generation_failure();
    return rc;
}

void gen_return(Node* e)
{
    emit_line();
    TypeRecord* rt = result_type();
    bool void_result = rt->base == BaseVoid && pointer_depth(rt) == 0;
    if (e) {
        if (void_result) {
            report_diagnostic(q9msg::bk_W4003);
        } else if (!is_struct_value(e->type) && is_struct_value(rt)) {
            // The caller takes a structure result from the area the callee
            // copies it into; a scalar would leave that area unwritten.
            report_diagnostic(q9msg::bk_F4003);
            return;
        } else if (!is_struct_value(e->type)) {
            if (gen_expr(0, e)) report_generation_failure();
            const TypeRecord* et = e->type;
            int depth = pointer_depth(rt);
            bool fits = et && pointer_depth(et) == depth &&
                        (depth == 0 ? et->base <= rt->base : same_base(et, rt));
            if (!fits) report_diagnostic(q9msg::bk_W4002);
            if (et && !same_kind(et, rt)) {
                int k = value_kind(rt);
                int opcode = k == 1 ? OpCstc : k == 8 ? OpCstd : OpCsti;
                emit(opcode, value_kind(et), 0, 0);
            }
        } else {
            int32_t size = type_size(e->type);
            if (!same_kind(e->type, rt)) {
                report_diagnostic(q9msg::bk_F4003);
                return;
            }
            // The value's address into register 1: a variable's or member's
            // address, or what a call or structure assignment leaves.
            Node* source = e->kind == Deref ? e->a : (e->kind == Call || e->kind == Assign) ? e : nullptr;
            if (!source) report_diagnostic(q9msg::bk_S4001);
            if (source && gen_expr(1, source) == 0) {
                if (Instr* in = emit(OpLoad, KindLo, 0, 0)) in->set_operand(-size - 12);
                if (Instr* in = emit(OpStr, KindPtr, 0, 1)) in->set_operand(size);
            } else {
                report_generation_failure();
            }
        }
    } else if (!void_result) {
        report_diagnostic(q9msg::bk_W4004);
    }
    emit_ret();
}

void gen_return_value(Node* e)
{
    if (e) {
        gen_return(e);
        return;
    }
    emit_line();
    emit_ret();
}

// ---- if --------------------------------------------------------------------

void gen_if_head(Node* cond)
{
    LabelSlots& s = label_slots();
    push_label(s.else_label);
    gen_expr_stmt(cond);
    s.else_label = new_label();
    jump_to_label(OpRefJz, s.else_label);
}

void gen_if_end()
{
    LabelSlots& s = label_slots();
    define_label(s.else_label);
    s.else_label = pop_label();
}

void gen_else()
{
    LabelSlots& s = label_slots();
    push_label(s.end_label);
    s.end_label = new_label();
    jump_to_label(OpRefJmp, s.end_label);
    define_label(s.else_label);
}

void gen_if_else_end()
{
    LabelSlots& s = label_slots();
    define_label(s.end_label);
    s.end_label = pop_label();
    s.else_label = pop_label();
}

// ---- loops -----------------------------------------------------------------

// A loop keeps the enclosing loop's continue and break labels on the label
// stack while its own are in the slots; new labels are numbered continue first.
static void open_loop_labels(LabelSlots& s)
{
    push_label(s.continue_label);
    push_label(s.break_label);
    s.continue_label = new_label();
    s.break_label = new_label();
}

static void close_loop_labels(LabelSlots& s)
{
    s.break_label = pop_label();
    s.continue_label = pop_label();
}

void gen_while_head(Node* cond)
{
    LabelSlots& s = label_slots();
    open_loop_labels(s);
    define_label(s.continue_label);
    gen_expr_stmt(cond);
    jump_to_label(OpRefJz, s.break_label);
}

void gen_while_end()
{
    LabelSlots& s = label_slots();
    jump_to_label(OpRefJmp, s.continue_label);
    define_label(s.break_label);
    close_loop_labels(s);
}

void gen_do_head()
{
    LabelSlots& s = label_slots();
    open_loop_labels(s);
    define_label(s.continue_label);
}

void gen_do_end(Node* cond)
{
    LabelSlots& s = label_slots();
    gen_expr_stmt(cond);
    jump_to_label(OpRefJnz, s.continue_label);
    define_label(s.break_label);
    close_loop_labels(s);
}

void gen_for_init(Node* init)
{
    LabelSlots& s = label_slots();
    push_label(s.dispatch_label);
    push_label(s.continue_label);
    push_label(s.break_label);
    gen_expr_stmt(init);
    s.dispatch_label = new_label();
    s.continue_label = new_label();
    s.break_label = new_label();
    define_label(s.dispatch_label);
}

void gen_for_cond(Node* cond)
{
    if (gen_expr_stmt(cond) == 0) jump_to_label(OpRefJz, label_slots().break_label);
}

void gen_for_end(Node* next)
{
    LabelSlots& s = label_slots();
    define_label(s.continue_label);
    gen_expr_stmt(next);
    jump_to_label(OpRefJmp, s.dispatch_label);
    define_label(s.break_label);
    close_loop_labels(s);
    s.dispatch_label = pop_label();
}

// ---- switch ----------------------------------------------------------------

void gen_switch_head(Node* value)
{
    LabelSlots& s = label_slots();
    push_label(s.dispatch_label);
    push_label(s.break_label);
    s.dispatch_label = new_label();
    s.break_label = new_label();
    save_case_table();
    clear_case_table();
    // The value stays in register 0 until the jump reaches the dispatch.
    gen_expr_stmt(value);
    jump_to_label(OpRefJmp, s.dispatch_label);
}

void gen_switch_end()
{
    LabelSlots& s = label_slots();
    jump_to_label(OpRefJmp, s.break_label);
    define_label(s.dispatch_label);
    gen_dispatch();
    restore_case_table();
    define_label(s.break_label);
    s.break_label = pop_label();
    s.dispatch_label = pop_label();
}

// ---- labels and jumps ------------------------------------------------------

void gen_label_stmt(const char* name)
{
    define_label(arena_strdup(ArenaLocal, name));
}

void gen_case_label(Node* value)
{
    int32_t v = 0;
    if (!check_case_value(value, &v)) return;
    const char* l = new_label();
    define_label(l);
    add_case(v, l);
}

void gen_default_label()
{
    const char* l = new_label();
    define_label(l);
    set_default(l);
}

void gen_goto(const char* name)
{
    jump_to_label(OpRefJmp, arena_strdup(ArenaLocal, name));
}

void gen_continue()
{
    const char* l = label_slots().continue_label;
    if (!l) {
        report_diagnostic(q9msg::bk_F0002);
        return;
    }
    jump_to_label(OpRefJmp, l);
}

void gen_break()
{
    const char* l = label_slots().break_label;
    if (!l) {
        report_diagnostic(q9msg::bk_F0003);
        return;
    }
    jump_to_label(OpRefJmp, l);
}

void stmt_reset()
{
    g_function = nullptr;
    g_open = false;
    g_overflow_reported = false;
    labels_reset();
    switch_reset();
}

}  // namespace q9cc
