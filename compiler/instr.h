// The virtual machine's instruction record and the code buffer that holds the
// whole translation unit's code until the object file is written.
#pragma once
#include <cstdint>
#include <cstring>

#include "macro_machine.h"

namespace q9cc {

using enum q9::Opcode;
using enum q9::OperandKind;
using q9::Instr;
using q9::kCodeSlots;
using q9::kFillByte;
using q9::kFirstCodeAddress;
using q9::kInstrSize;
using q9::kRegisterCount;

// Label references: never leave the compiler; the operand is a label
// reference (label_ref_name) until the function ends.
enum LabelRefOpcode : uint8_t { OpRefJz = 100, OpRefJnz = 101, OpRefJmp = 102 };

// The next free slot, which is the address the next instruction gets. Starts
// at 256: addresses below it are never used, so a function address below 256
// means "not defined".
int32_t code_count();
// The instruction at an address from 256 to code_count() - 1.
Instr& code_at(int32_t address);

// Appends an instruction (0x30 fill, then the four byte fields) and returns it,
// or nullptr when the buffer is full (count + 16 would exceed 98304). Running
// out is remembered: code_overflowed() stays true for the rest of the run.
Instr* emit(int opcode, int kind, int r1, int r2);
bool code_overflowed();

// Function references carried by load/call of kind co. The operand is a
// reference number from 1 up; the object file writer resolves it to the code
// address of the global symbol of that name. 0 is never handed out. The name
// is kept by reference: it must live as long as the compilation (arena text).
int32_t add_function_ref(const char* name);
// The name for a reference, or nullptr when there is no such reference.
const char* function_ref_name(int32_t ref);

// Label references (opcodes 100-102) carry a reference number to a label name
// until the end of their function rewrites them into jumps.
int32_t add_label_ref(const char* name);
const char* label_ref_name(int32_t ref);

// A new compilation starts with an empty buffer and no references.
void instr_reset();

}  // namespace q9cc
