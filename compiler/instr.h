// The virtual machine's instruction record and the code buffer that holds the
// whole translation unit's code until the object file is written.
#pragma once
#include <cstdint>
#include <cstring>

namespace q9cc {

enum Opcode : uint8_t {
    OpLoad = 1, OpLoadSp = 2, OpMov = 3, OpInc = 4, OpDec = 5, OpStr = 6, OpInd = 7,
    OpNeg = 8, OpNot = 9, OpInv = 10, OpCstc = 11, OpCsti = 12, OpCstd = 13,
    OpAdd = 14, OpSub = 15, OpMul = 16, OpDiv = 17, OpMod = 18, OpShl = 19, OpShr = 20,
    OpClt = 21, OpCgt = 22, OpCle = 23, OpCge = 24, OpCeq = 25, OpCne = 26,
    OpAnd = 27, OpOr = 28, OpXor = 29, OpLand = 30, OpLor = 31, OpCond = 32,
    OpJz = 33, OpJnz = 34, OpJmp = 35, OpCall = 36, OpPush = 37, OpPop = 38,
    OpRet = 39, OpNop = 40, OpLine = 41,
    // Label references: never leave the compiler; the operand is a label
    // reference (label_ref_name) until the function ends.
    OpRefJz = 100, OpRefJnz = 101, OpRefJmp = 102,
};

enum OperandKind : uint8_t {
    KindNone = 0, KindChr = 1, KindInt = 4, KindDbl = 8, KindPtr = 10, KindStr = 11,
    KindReg = 12, KindGl = 13, KindLo = 14, KindEx = 15, KindCo = 16, KindSp = 32,
};

inline constexpr int32_t kCodeSlots = 98304;
inline constexpr int32_t kFirstCodeAddress = 256;
inline constexpr int kRegisterCount = 52;
inline constexpr uint8_t kFillByte = 0x30;

// 12 bytes exactly as they go into the object file: opcode, kind, r1, r2,
// int32 operand, int32 operand2, little-endian. Bytes an instruction does not
// set keep the fill byte 0x30.
struct Instr {
    uint8_t bytes[12];

    uint8_t opcode() const { return bytes[0]; }
    uint8_t kind() const { return bytes[1]; }
    uint8_t r1() const { return bytes[2]; }
    uint8_t r2() const { return bytes[3]; }
    int32_t operand() const { return get32(4); }
    int32_t operand2() const { return get32(8); }
    void set_operand(int32_t v) { put32(4, v); }
    void set_operand2(int32_t v) { put32(8, v); }
    // cond only: its third and fourth registers in bytes 4 and 5.
    void set_cond_registers(uint8_t r3, uint8_t r4) { bytes[4] = r3; bytes[5] = r4; }

    int32_t get32(int at) const
    {
        return static_cast<int32_t>(uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 |
                                    uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 3]) << 24);
    }
    void put32(int at, int32_t v)
    {
        uint32_t u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(u >> (8 * i));
    }
};
static_assert(sizeof(Instr) == 12);

struct Compilation;

// The next free slot, which is the address the next instruction gets. Starts
// at 256: addresses below it are never used, so a function address below 256
// means "not defined".
int32_t code_count(const Compilation& c);
// The instruction at an address from 256 to code_count(c) - 1.
Instr& code_at(Compilation& c, int32_t address);

// Appends an instruction (0x30 fill, then the four byte fields) and returns it,
// or nullptr when the buffer is full (count + 16 would exceed 98304). Running
// out is remembered: code_overflowed() stays true for the rest of the compilation.
Instr* emit(Compilation& c, int opcode, int kind, int r1, int r2);
bool code_overflowed(const Compilation& c);

// Function references carried by load/call of kind co. The operand is a
// reference number from 1 up; the object file writer resolves it to the code
// address of the global symbol of that name. 0 is never handed out. The name
// is kept by reference: it must live as long as the compilation (arena text).
int32_t add_function_ref(Compilation& c, const char* name);
// The name for a reference, or nullptr when there is no such reference.
const char* function_ref_name(const Compilation& c, int32_t ref);

// Label references (opcodes 100-102) carry a reference number to a label name
// until the end of their function rewrites them into jumps.
int32_t add_label_ref(Compilation& c, const char* name);
const char* label_ref_name(const Compilation& c, int32_t ref);

}  // namespace q9cc
