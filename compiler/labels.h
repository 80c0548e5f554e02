// Label slots of the statement being compiled, shared by the statement
// layouts and the switch dispatch.
#pragma once
#include <cstdint>

namespace q9cc {

struct Compilation;

struct LabelRecord {
    const char* name;
    int32_t address;  // the index of the label's nop
};

struct LabelSlots {
    const char* else_label;
    const char* end_label;
    const char* dispatch_label;
    const char* continue_label;
    const char* break_label;
};

// A label reference with its own kind and register (the switch dispatch
// uses kind none); jump_to_label is kind int, register 0.
void emit_label_ref(Compilation& c, int code, const char* name, int kind, int r1);

// The slots of the current function body (all none when a body starts).
LabelSlots& label_slots(Compilation& c);
void clear_label_slots(Compilation& c);

}  // namespace q9cc
