/*
 * Turns a loaded image into text, either one instruction at a time through format_instruction or
 * as a whole listing through format_listing. An instruction's line is its address, the columns
 * that body lays out by opcode and kind, and, if asked for, a note from annotation that looks the
 * operand up in the image's symbols or data. The listing puts header, string literals, symbol
 * tables and code into one growing string. Code and data addresses both count from kFirstAddress,
 * so that base is subtracted before either is indexed.
 */
#include "disasm.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "messages.h"
#include "sysfunc_table.h"

namespace q9host {

namespace {

// Pads to six columns but never cuts, so a longer name pushes the rest of its line to the right.
std::string pad6(const char* s)
{
    std::string out = s;
    if (out.size() < 6) out.resize(6, ' ');
    return out;
}

// A kind without a name gives no column at all, not six blanks.
std::string kind_text(int kind)
{
    const char* k = kind_name(kind);
    if (!k || !*k) return "";
    return pad6(k);
}

// A plain register and a bracketed one are both four characters wide, which keeps the columns of
// body in line.
std::string reg(int r) { return format(" %cx ", register_letter(r)); }
std::string breg(int r) { return format("[%cx]", register_letter(r)); }
std::string hex(int32_t v) { return format("%08X\t", static_cast<uint32_t>(v)); }

double double_of(const RawInstr& in)
{
    // Operand is the low half and operand2 the high half: 1.0 is 0 and 3FF00000. The cast to
    // uint32_t comes first because a negative operand would otherwise extend its sign over the
    // high half.
    uint64_t bits = uint64_t(uint32_t(in.operand)) | uint64_t(uint32_t(in.operand2)) << 32;
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

std::string body(const RawInstr& in)
{
    const std::string m = pad6(mnemonic(in.op));
    const std::string k = kind_text(in.kind);
    switch (in.op) {
    case OpLoad:
        return m + k + reg(in.r1) + "\t\t" +
               (in.kind == KindDbl ? format("%f\t", double_of(in)) : hex(in.operand));
    // Spelled out by hand so that "sp" begins at column 13, where the register letter stands after
    // a six-wide mnemonic and kind.
    case OpLoadSp: return "load         sp \t\t" + hex(in.operand);
    case OpMov:
        if (in.kind == KindReg) return m + k + reg(in.r1) + reg(in.r2) + "\t";
        return m + k + breg(in.r1) + reg(in.r2);
    case OpInc:
    case OpDec: return m + k + breg(in.r1) + "\t\t" + hex(in.operand);
    case OpStr: return m + k + breg(in.r1) + breg(in.r2) + "\t" + hex(in.operand);
    case OpInd: return m + k + breg(in.r1);
    case OpNeg:
    case OpNot:
    case OpInv:
    case OpCstc:
    case OpCsti:
    case OpCstd: return m + k + reg(in.r1);
    case OpAdd:
    case OpSub:
        // Only the pointer kind shows its operand here; for the stack pointer kind it appears in
        // the note that annotation adds.
        return m + k + reg(in.r1) + reg(in.r2) + "\t" + (in.kind == KindPtr ? hex(in.operand) : "");
    case OpCond: return m + k + reg(in.r1) + reg(in.r2) + "\t" + reg(in.r3()) + reg(in.r4());
    case OpJz:
    case OpJnz:
    case OpJmp:
    case OpCall: return m + k + reg(in.r1) + "\t\t" + hex(in.operand);
    case OpPush:
    case OpPop: return m + k + reg(in.r1) + (in.kind == KindPtr ? "\t" + hex(in.operand) : "");
    case OpRet: return "ret";
    case OpNop: return "nop";
    case OpLine: return format("\t\t\t\t\t\t\t\t\t; line %d", in.operand);
    default: return m + k + reg(in.r1) + reg(in.r2) + "\t";  // the binary operators
    }
}

// Gives the first variable whose range holds a, or null. The end is exclusive and summed in 64
// bits so that it can't overflow: address 0x500 with size 8 covers 0x500 to 0x507. A variable of
// size 0 matches its own address only.
const Symbol* variable_at(const Image& img, int32_t a)
{
    for (const Symbol& v : img.vars)
        if (a >= v.address && (a < int64_t(v.address) + v.size || (v.size == 0 && a == v.address)))
            return &v;
    return nullptr;
}

// The operand's meaning depends on opcode and kind together, so both are tested each time. An
// empty result means no note, while "?" marks a function that has no known name.
std::string annotation(const Image& img, const RawInstr& in)
{
    if ((in.op == OpLoad || in.op == OpCall) && in.kind == KindCo) {
        const char* f = img.function_at(in.operand);
        return f ? f : "?";
    }
    // The listing notation shows no operand for the stack pointer forms.
    if ((in.op == OpAdd || in.op == OpSub) && in.kind == KindSp)
        return format("sp %c= %d", in.op == OpAdd ? '+' : '-', in.operand);
    if (in.op == OpMov && in.kind == KindSp) return format("%cx := sp", register_letter(in.r1));
    if (in.op == OpCall && in.kind == KindEx) {
        const char* f = q9::sysfunc_name(in.operand);
        return f ? f : "?";
    }
    if ((in.op == OpLoad || in.op == OpCall) && in.kind == KindGl) {
        const Symbol* v = variable_at(img, in.operand);
        if (!v) return "";
        if (v->address == in.operand) return v->name;
        // An address inside a variable is shown as an offset in bytes: operand 0x508 in a variable
        // at 0x500 gives its name and "+8".
        return format("%s+%d", v->name.c_str(), in.operand - v->address);
    }
    if (in.op == OpLoad && in.kind == KindStr) {
        // An operand below kFirstAddress becomes a huge unsigned number, so the one comparison
        // below rejects both ends.
        size_t at = static_cast<size_t>(in.operand - kFirstAddress);
        if (at < img.data.size()) {
            const char* s = reinterpret_cast<const char*>(img.data.data() + at);
            // The search stops at the end of the data, since a literal there may lack its zero. A
            // literal with a zero inside is shown only up to it.
            size_t n = strnlen(s, img.data.size() - at);
            return quote_bytes(std::string(s, n));
        }
    }
    return "";
}

}  // namespace

std::string quote_bytes(const std::string& bytes)
{
    std::string out = "\"";
    // The bytes must be unsigned: as negative chars, those from 0x80 up would pass the test for
    // control characters and be escaped. They go out unchanged, so the result keeps the encoding
    // of the data.
    for (unsigned char c : bytes) {
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default:
            if (c < 0x20 || c == 0x7F)
                out += format("\\x%02X", c);
            else
                out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string format_instruction(const Image& img, int32_t address, bool annotate)
{
    std::string line = format("%08X: ", static_cast<uint32_t>(address));
    // This check must come before the indexing below; an address outside the code yields "?" in
    // place of an instruction.
    if (!img.is_code_address(address)) return line + "?";
    const RawInstr& in = img.code[static_cast<size_t>(address - kFirstAddress)];
    line += body(in);
    if (annotate) {
        std::string note = annotation(img, in);
        if (!note.empty()) line += "\t; " + note;
    }
    return line;
}

namespace {

// String literals: a 16-bit source length, the bytes, a zero. The length
// counts source characters, so the end is found from the zero byte; where
// the code refers to the next literal, that reference decides (a literal
// may hold a zero of its own).
void list_strings(const Image& img, std::string& out)
{
    // Sorted, so that upper_bound can find the nearest referenced literal after the current one.
    std::set<int32_t> starts;
    for (const RawInstr& in : img.code)
        if (in.op == OpLoad && in.kind == KindStr) starts.insert(in.operand);
    const auto& d = img.data;
    size_t pos = 0;
    out += "; string literals\n";
    while (pos + 2 < d.size()) {
        // The length field is stored low byte first.
        unsigned len = d[pos] | d[pos + 1] << 8;
        size_t start = pos + 2;
        // The data's size stands for "end not found yet"; the three attempts below run from the
        // most to the least reliable.
        size_t end = d.size();
        auto next = starts.upper_bound(static_cast<int32_t>(start + kFirstAddress));
        if (next != starts.end()) {
            size_t cand = static_cast<size_t>(*next - kFirstAddress);
            // Before the next literal's first byte lie its two length bytes and, before those,
            // this literal's zero, hence the 3. With start 2 and "abc", the zero is at 5 and the
            // next literal at 8. A reference further off than len bytes allow belongs to a later
            // literal and is ignored.
            if (cand >= start + 3 && cand <= start + len + 3 && d[cand - 3] == 0) end = cand - 3;
        }
        // The last literal has no successor to mark its end. If the remainder fits its length
        // field, it runs to the final zero, which keeps zeros inside it.
        if (end == d.size() && d.back() == 0 && d.size() - start <= len + 1) end = d.size() - 1;
        if (end == d.size()) {
            const void* z = std::memchr(d.data() + start, 0, d.size() - start);
            // Leaves pos at this literal's length field, so the unterminated rest is reported
            // after the loop.
            if (!z) break;
            end = static_cast<size_t>(static_cast<const uint8_t*>(z) - d.data());
        }
        std::string bytes(reinterpret_cast<const char*>(d.data() + start), end - start);
        out += format("%08X: %s\t; length field %u\n",
                      static_cast<unsigned>(start + kFirstAddress), quote_bytes(bytes).c_str(), len);
        pos = end + 1;
    }
    if (pos < d.size())
        out += format("; %u bytes at %08X are no string literal\n",
                      static_cast<unsigned>(d.size() - pos),
                      static_cast<unsigned>(pos + kFirstAddress));
    out += "\n";
}

void list_table(const char* title, const std::vector<Symbol>& table, std::string& out)
{
    out += format("; %s (%u)\n", title, static_cast<unsigned>(table.size()));
    for (const Symbol& s : table)
        out += format("%08X %6d  %s\n", static_cast<uint32_t>(s.address), s.size, s.name.c_str());
    out += "\n";
}

}  // namespace

std::string format_listing(const Image& img, const std::string& file_name)
{
    std::string out = "; q9dis listing of " + file_name + "\n";
    if (img.is_package)
        out += format("; package \"%s\", thumbnail of %u pixel bytes\n", kPackageMagic,
                      static_cast<unsigned>(img.thumbnail.size()));
    out += format("; object \"%s\", version %d, main %08X, code base %08X, data base %08X\n",
                  kObjectMagic, img.version, static_cast<uint32_t>(img.main_address),
                  static_cast<uint32_t>(img.code_base), static_cast<uint32_t>(img.data_base));
    out += format("; data segment %08X-%08X (%u bytes), global area %08X-%08X (%lld bytes)\n",
                  kFirstAddress, img.data_end(), static_cast<unsigned>(img.data.size()),
                  img.data_end(), static_cast<uint32_t>(img.global_end),
                  static_cast<long long>(img.global_end - img.data_end()));
    out += format("; code %08X-%08X (%u instructions)\n\n", kFirstAddress, img.code_end(),
                  static_cast<unsigned>(img.code.size()));
    list_strings(img, out);
    list_table("variables: address, size, name", img.vars, out);
    list_table("functions: address, size of result, name", img.funcs, out);

    // Gathered in a full pass before printing, because a backward jump comes after the line that
    // needs its label. Calls are left out, as functions are headed by their names.
    std::set<int32_t> targets;
    for (const RawInstr& in : img.code)
        if (in.op == OpJz || in.op == OpJnz || in.op == OpJmp) targets.insert(in.operand);
    out += "; code\n";
    for (int32_t a = kFirstAddress; a < img.code_end(); ++a) {
        if (const char* f = img.function_at(a)) out += format("\n%s:\n", f);
        // Where a function's start is also a jump target, the name comes first and the label
        // second. A target outside the code gets no label, since the loop visits code addresses
        // only.
        if (targets.count(a)) out += format("@%08X:\n", static_cast<uint32_t>(a));
        out += format_instruction(img, a) + "\n";
    }
    return out;
}

}  // namespace q9host
