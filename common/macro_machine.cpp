// The names the compiler's -d listing and q9dis give opcodes, kinds and
// registers; both listings take them from here so they stay byte-identical.
#include "macro_machine.h"

namespace q9 {

const char* mnemonic(int op)
{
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
    if (r >= 26 && r < kRegisterCount) return static_cast<char>('A' + r - 26);
    return '?';
}

}  // namespace q9
