// The macro virtual machine as object files carry it: the 12-byte instruction
// record, its opcodes and operand kinds, the names the listings give them, and
// the fixed addresses and sizes that the compiler writes and the host checks.
#pragma once
#include <cstdint>

namespace q9 {

enum Opcode : uint8_t {
    OpLoad = 1, OpLoadSp = 2, OpMov = 3, OpInc = 4, OpDec = 5, OpStr = 6, OpInd = 7,
    OpNeg = 8, OpNot = 9, OpInv = 10, OpCstc = 11, OpCsti = 12, OpCstd = 13,
    OpAdd = 14, OpSub = 15, OpMul = 16, OpDiv = 17, OpMod = 18, OpShl = 19, OpShr = 20,
    OpClt = 21, OpCgt = 22, OpCle = 23, OpCge = 24, OpCeq = 25, OpCne = 26,
    OpAnd = 27, OpOr = 28, OpXor = 29, OpLand = 30, OpLor = 31, OpCond = 32,
    OpJz = 33, OpJnz = 34, OpJmp = 35, OpCall = 36, OpPush = 37, OpPop = 38,
    OpRet = 39, OpNop = 40, OpLine = 41,
};
inline constexpr int kMaxOpcode = OpLine;

enum OperandKind : uint8_t {
    KindNone = 0, KindChr = 1, KindInt = 4, KindDbl = 8, KindPtr = 10, KindStr = 11,
    KindReg = 12, KindGl = 13, KindLo = 14, KindEx = 15, KindCo = 16, KindSp = 32,
};

// Registers 0 to 51; the listings name them a..z, then A..Z.
inline constexpr int kRegisterCount = 52;

// Addresses below 256 hold neither code nor data, so a function address
// below it means "not defined". The object header records both bases.
inline constexpr int32_t kFirstCodeAddress = 256;
inline constexpr int32_t kFirstDataAddress = 256;
// Code addresses stay below this: the compiler's code buffer has this many
// slots, and a loader takes no more than kCodeSlots - kFirstCodeAddress
// instructions.
inline constexpr int32_t kCodeSlots = 98304;
// The end of the data (the string literals), the address after its last
// byte, stays below this.
inline constexpr int32_t kDataLimit = 1048576;

// An instruction record is 12 bytes: opcode, kind, r1, r2, then two
// little-endian int32 operands at bytes 4 and 8. `cond` keeps its third and
// fourth registers in bytes 4 and 5. Bytes an instruction does not set hold
// the fill byte.
inline constexpr int kInstrSize = 12;
inline constexpr uint8_t kFillByte = 0x30;

inline int32_t load_le32(const uint8_t* p)
{
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                uint32_t(p[3]) << 24);
}

inline void store_le32(uint8_t* p, int32_t v)
{
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

// The debug file's digest of the code: 64-bit FNV-1a over the records'
// bytes as the object file holds them, so q9cc, which writes the bytes, and
// the debugger, which has them back as instructions, hash the same bytes.
struct CodeDigest {
    uint64_t value = 0xcbf29ce484222325ULL;
    void add(uint8_t b) { value = (value ^ b) * 0x100000001b3ULL; }
    void add_record(uint8_t op, uint8_t kind, uint8_t r1, uint8_t r2, int32_t operand, int32_t operand2)
    {
        uint8_t record[kInstrSize] = {op, kind, r1, r2};
        store_le32(record + 4, operand);
        store_le32(record + 8, operand2);
        for (uint8_t b : record) add(b);
    }
};

// One record exactly as it goes into the object file.
struct Instr {
    uint8_t bytes[kInstrSize];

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

    int32_t get32(int at) const { return load_le32(bytes + at); }
    void put32(int at, int32_t v) { store_le32(bytes + at, v); }
};
static_assert(sizeof(Instr) == kInstrSize);

// The fields of one record, decoded for a program that checks, runs or lists
// it; for `cond`, r3 and r4 are the low bytes of the operand.
struct RawInstr {
    uint8_t op = 0, kind = 0, r1 = 0, r2 = 0;
    int32_t operand = 0;
    int32_t operand2 = 0;
    uint8_t r3() const { return static_cast<uint8_t>(operand & 0xFF); }
    uint8_t r4() const { return static_cast<uint8_t>((operand >> 8) & 0xFF); }
};

// Decodes the record at p (kInstrSize bytes).
inline RawInstr decode_instr(const uint8_t* p)
{
    RawInstr in;
    in.op = p[0];
    in.kind = p[1];
    in.r1 = p[2];
    in.r2 = p[3];
    in.operand = load_le32(p + 4);
    in.operand2 = load_le32(p + 8);
    return in;
}

// The listings' names, unpadded. The mnemonic of an opcode ("load", "jnz",
// "line"), or nullptr when the opcode does not exist.
const char* mnemonic(int op);
// The kind's column text ("int", "gl." ...); "" for none and sp, which the
// listings show without a kind; nullptr when the kind does not exist.
const char* kind_name(int kind);
// The register's letter: 0..25 a..z, 26..51 A..Z, '?' for any other number.
char register_letter(int r);

}  // namespace q9
