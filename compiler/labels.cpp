// Compiler labels, user labels and the label stack. Labels are marked by nop
// instructions; jumps to them are references by name until their function
// ends and resolve_labels rewrites them into real jumps.
#include "labels.h"

#include <cstdio>

#include "arena.h"
#include "diag.h"
#include "instr.h"
#include "state.h"
#include "stmt.h"
#include "symbols.h"

namespace q9cc {
LabelSlots& label_slots(Compilation& c)
{
    return c.labels.slots;
}

void clear_label_slots(Compilation& c)
{
    c.labels.slots = LabelSlots{};
}

const char* new_label(Compilation& c)
{
    // Sized for any number: the name never outgrows its storage.
    char buf[16];
    if (c.labels.next >= 0) {
        // Written by hand: a function has many labels, and snprintf costs
        // more than all the rest of making one.
        char digits[12];
        int n = 0;
        for (unsigned v = static_cast<unsigned>(c.labels.next); n == 0 || v; v /= 10) digits[n++] = char('0' + v % 10);
        buf[0] = '@';
        for (int i = 0; i < n; ++i) buf[1 + i] = digits[n - 1 - i];
        buf[1 + n] = '\0';
    } else {
        std::snprintf(buf, sizeof buf, "@%d", c.labels.next);
    }
    c.labels.next += 2;
    return arena_strdup(c, ArenaLocal, buf);
}

void define_label(Compilation& c, const char* name)
{
    if (!name) return;
    auto* rec = arena_new<LabelRecord>(c, ArenaLocal);
    rec->name = name;
    rec->address = code_count(c);
    if (table_insert(c, TableLabels, name, rec) == Duplicate) {
        report(c, Msg::fr_F6009, name);
        return;
    }
    if (Instr* in = emit(c, OpNop, KindInt, 0, 0)) in->set_operand(code_count(c));
}

void jump_to_label(Compilation& c, int code, const char* name)
{
    emit_label_ref(c, code, name, KindInt, 0);
}

void emit_label_ref(Compilation& c, int code, const char* name, int kind, int r1)
{
    if (Instr* in = emit(c, code, kind, r1, 0)) {
        in->set_operand(add_label_ref(c, name));
        c.labels.refs_at.push_back(code_count(c) - 1);
    }
}

// The references are visited where they were emitted, in the order of the
// code, rather than by reading every instruction of the function.
void resolve_labels(Compilation& c)
{
    for (int32_t at : c.labels.refs_at) {
        Instr& in = code_at(c, at);
        int op = in.opcode();
        if (op != OpRefJz && op != OpRefJnz && op != OpRefJmp) continue;
        const char* name = label_ref_name(c, in.operand());
        auto* rec = name ? static_cast<LabelRecord*>(find_label(c, name)) : nullptr;
        if (!rec || rec->address == 0) {
            report(c, Msg::bk_F4006, name ? name : "");
            continue;
        }
        in.bytes[0] = static_cast<uint8_t>(op == OpRefJz ? OpJz : op == OpRefJnz ? OpJnz : OpJmp);
        in.set_operand(rec->address);
    }
    c.labels.refs_at.clear();
}

void push_label(Compilation& c, const char* name)
{
    if (c.labels.depth + 2 > LabelState::kStack) {
        report(c, Msg::bk_S4002);
        return;
    }
    c.labels.stack[c.labels.depth++] = name;
}

const char* pop_label(Compilation& c)
{
    if (c.labels.depth == 0) {
        report(c, Msg::bk_S4003);
        return nullptr;
    }
    return c.labels.stack[--c.labels.depth];
}

}  // namespace q9cc
