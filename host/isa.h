// The instruction set of the macro virtual machine as the object file stores
// it: 12-byte records, opcodes, operand kinds and their listing names.
#pragma once
#include <cstdint>

namespace q9host {

enum Opcode : uint8_t {
    OpLoad = 1, OpLoadSp = 2, OpMov = 3, OpInc = 4, OpDec = 5, OpStr = 6,
    OpInd = 7, OpNeg = 8, OpNot = 9, OpInv = 10, OpCstc = 11, OpCsti = 12,
    OpCstd = 13, OpAdd = 14, OpSub = 15, OpMul = 16, OpDiv = 17, OpMod = 18,
    OpShl = 19, OpShr = 20, OpClt = 21, OpCgt = 22, OpCle = 23, OpCge = 24,
    OpCeq = 25, OpCne = 26, OpAnd = 27, OpOr = 28, OpXor = 29, OpLand = 30,
    OpLor = 31, OpCond = 32, OpJz = 33, OpJnz = 34, OpJmp = 35, OpCall = 36,
    OpPush = 37, OpPop = 38, OpRet = 39, OpNop = 40, OpLine = 41,
};
inline constexpr int kMaxOpcode = 41;

enum Kind : uint8_t {
    KindNone = 0, KindChr = 1, KindInt = 4, KindDbl = 8, KindPtr = 10, KindStr = 11, KindReg = 12,
    KindGl = 13, KindLo = 14, KindEx = 15, KindCo = 16, KindSp = 32,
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
