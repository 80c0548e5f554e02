// Compiler labels, user labels and the label stack. Labels are marked by nop
// instructions; jumps to them are references by name until their function
// ends and resolve_labels rewrites them into real jumps.
#include "labels.h"

#include <cstdio>

#include "arena.h"
#include "back_msg.h"
#include "diag.h"
#include "front_msg.h"
#include "instr.h"
#include "stmt.h"
#include "symbols.h"

namespace q9cc {
namespace {

constexpr int kLabelStack = 512;

int32_t g_next_label = 0;  // 0, 2, 4, ... for the whole run
const char* g_stack[kLabelStack];
int g_depth = 0;
int32_t g_resolved_upto = kFirstCodeAddress;
LabelSlots g_slots;

}  // namespace

LabelSlots& label_slots()
{
    return g_slots;
}

void clear_label_slots()
{
    g_slots = LabelSlots{};
}

const char* new_label()
{
    // Sized for any number: the name never outgrows its storage.
    char buf[16];
    if (g_next_label >= 0) {
        // Written by hand: a function has many labels, and snprintf costs
        // more than all the rest of making one.
        char digits[12];
        int n = 0;
        for (unsigned v = static_cast<unsigned>(g_next_label); n == 0 || v; v /= 10) digits[n++] = char('0' + v % 10);
        buf[0] = '@';
        for (int i = 0; i < n; ++i) buf[1 + i] = digits[n - 1 - i];
        buf[1 + n] = '\0';
    } else {
        std::snprintf(buf, sizeof buf, "@%d", g_next_label);
    }
    g_next_label += 2;
    return arena_strdup(ArenaLocal, buf);
}

void define_label(const char* name)
{
    if (!name) return;
    auto* rec = arena_new<LabelRecord>(ArenaLocal);
    rec->name = name;
    rec->address = code_count();
    if (table_insert(TableLabels, name, rec) == Duplicate) {
        report_diagnostic(q9msg::fr_F6009, name);
        return;
    }
    if (Instr* in = emit(OpNop, KindInt, 0, 0)) in->set_operand(code_count());
}

void jump_to_label(int code, const char* name)
{
    emit_label_ref(code, name, KindInt, 0);
}

void emit_label_ref(int code, const char* name, int kind, int r1)
{
    if (Instr* in = emit(code, kind, r1, 0)) in->set_operand(add_label_ref(name));
}

void resolve_labels()
{
    int32_t end = code_count();
    for (int32_t at = g_resolved_upto; at < end; ++at) {
        Instr& in = code_at(at);
        int op = in.opcode();
        if (op != OpRefJz && op != OpRefJnz && op != OpRefJmp) continue;
        const char* name = label_ref_name(in.operand());
        auto* rec = name ? static_cast<LabelRecord*>(find_label(name)) : nullptr;
        if (!rec || rec->address == 0) {
            report_diagnostic(q9msg::bk_F4006, name ? name : "");
            continue;
        }
        in.bytes[0] = static_cast<uint8_t>(op == OpRefJz ? OpJz : op == OpRefJnz ? OpJnz : OpJmp);
        in.set_operand(rec->address);
    }
    g_resolved_upto = end;
}

void push_label(const char* name)
{
    if (g_depth + 2 > kLabelStack) {
        report_diagnostic(q9msg::bk_S4002);
        return;
    }
    g_stack[g_depth++] = name;
}

const char* pop_label()
{
    if (g_depth == 0) {
        report_diagnostic(q9msg::bk_S4003);
        return nullptr;
    }
    return g_stack[--g_depth];
}

void labels_reset()
{
    g_next_label = 0;
    g_depth = 0;
    g_resolved_upto = kFirstCodeAddress;
    g_slots = LabelSlots{};
}

}  // namespace q9cc
