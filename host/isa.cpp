/*
 * Decodes 12-byte instruction records and supplies the texts for opcodes, kinds and registers.
 * Decoding accepts any byte values; the name lookups signal unknown codes with nullptr or '?'.
 */
#include "isa.h"

#include <cstring>

namespace q9host {

static int32_t read_i32(const uint8_t* p)
{
    // Widening to unsigned before the shift keeps a high top byte out of the sign bit of int.
    // Bytes 00 01 00 00 give 256.
    uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                 uint32_t(p[3]) << 24;
    return static_cast<int32_t>(v);
}

// p must point to 12 readable bytes.
RawInstr decode_instr(const uint8_t* p)
{
    RawInstr in;
    in.op = p[0];
    in.kind = p[1];
    in.r1 = p[2];
    in.r2 = p[3];
    in.operand = read_i32(p + 4);
    in.operand2 = read_i32(p + 8);
    return in;
}

const char* mnemonic(int op)
{
    // Indexed by opcode, so the order must follow the enum; entry 0 makes opcode 0 unknown.
    static const char* const names[kMaxOpcode + 1] = {
        nullptr, "load", "load", "mov", "inc", "dec", "str", "ind", "neg", "not", "inv",
        "cstc", "csti", "cstd", "add", "sub", "mul", "div", "mod", "shl", "shr", "clt",
        "cgt", "cle", "cge", "ceq", "cne", "and", "or", "xor", "land", "lor", "cond",
        "jz", "jnz", "jmp", "call", "push", "pop", "ret", "nop", "line",
    };
    if (op < 0 || op > kMaxOpcode) return nullptr;
    return names[op];
}

const char* kind_name(int kind)
{
    switch (kind) {
    case KindNone: return "";
    case KindChr: return "chr";
    case KindInt: return "int";
    case KindDbl: return "dbl";
    case KindPtr: return "ptr";
    case KindStr: return "str";
    case KindReg: return "reg";
    case KindGl: return "gl.";
    case KindLo: return "lo.";
    case KindEx: return "ex.";
    case KindCo: return "co.";
    case KindSp: return "";
    default: return nullptr;
    }
}

char register_letter(int r)
{
    if (r >= 0 && r < 26) return static_cast<char>('a' + r);
    // 27 gives 'A' + 1 = 'B'.
    if (r >= 26 && r < 52) return static_cast<char>('A' + r - 26);
    return '?';
}

}  // namespace q9host
