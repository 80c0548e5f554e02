// The instruction set of the macro virtual machine as the object file stores
// it: 12-byte records, opcodes, operand kinds and their listing names.
#pragma once
#include <cstdint>

namespace q9host {

enum Opcode : uint8_t {
    OP_LOAD = 1, OP_LOADSP = 2, OP_MOV = 3, OP_INC = 4, OP_DEC = 5, OP_STR = 6,
    OP_IND = 7, OP_NEG = 8, OP_NOT = 9, OP_INV = 10, OP_CSTC = 11, OP_CSTI = 12,
    OP_CSTD = 13, OP_ADD = 14, OP_SUB = 15, OP_MUL = 16, OP_DIV = 17, OP_MOD = 18,
    OP_SHL = 19, OP_SHR = 20, OP_CLT = 21, OP_CGT = 22, OP_CLE = 23, OP_CGE = 24,
    OP_CEQ = 25, OP_CNE = 26, OP_AND = 27, OP_OR = 28, OP_XOR = 29, OP_LAND = 30,
    OP_LOR = 31, OP_COND = 32, OP_JZ = 33, OP_JNZ = 34, OP_JMP = 35, OP_CALL = 36,
    OP_PUSH = 37, OP_POP = 38, OP_RET = 39, OP_NOP = 40, OP_LINE = 41,
};
inline constexpr int kMaxOpcode = 41;

enum Kind : uint8_t {
    K_NONE = 0, K_CHR = 1, K_INT = 4, K_DBL = 8, K_PTR = 10, K_STR = 11, K_REG = 12,
    K_GL = 13, K_LO = 14, K_EX = 15, K_CO = 16, K_SP = 32,
};

inline constexpr int kRegisterCount = 52;
inline constexpr int kInstrSize = 12;
inline constexpr int32_t kFirstAddress = 256;     // first code and data address
inline constexpr int32_t kMaxInstructions = 98304; // code buffer of the compiler
inline constexpr int32_t kMaxDataSize = 1048575;

// One instruction as stored; for `cond` r3/r4 are bytes 4 and 5.
struct RawInstr {
    uint8_t op = 0, kind = 0, r1 = 0, r2 = 0;
    int32_t operand = 0;
    int32_t operand2 = 0;
    uint8_t r3() const { return static_cast<uint8_t>(operand & 0xFF); }
    uint8_t r4() const { return static_cast<uint8_t>((operand >> 8) & 0xFF); }
};

RawInstr decode_instr(const uint8_t* p);

// Listing mnemonic (without padding), or nullptr for an unknown opcode.
const char* mnemonic(int op);
// Listing kind text ("int", "gl." ...), "" for none/sp, nullptr when unknown.
const char* kind_name(int kind);
// Register name as the listing shows it: 0..25 a..z, 26..51 A..Z, then 'x'.
char register_letter(int r);

}  // namespace q9host
