// Formats of the debug listing. Records are shown by a stable identity (a
// number handed out in order of first appearance) rather than by memory
// address, so the same source always lists the same way.
#include "listing.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "compilation.h"
#include "diag.h"
#include "instr.h"
#include "node.h"
#include "types.h"

namespace q9cc {
namespace {

// Index of the first instruction not yet listed; list_instructions moves it forward, so each call
// starts where the one before stopped.
int32_t g_listed_upto = kFirstCodeAddress;
// Keyed by address, so the numbers hold only while the records live; listing_reset empties it,
// since a later record could reuse an address and inherit its number.
std::unordered_map<const void*, uint32_t> g_identities;

// Numbers start at 1, leaving 0 for a null pointer. With an empty map, the first record of a group
// of two ints lists as 00000001 and its next field as 00000002, the number the second then keeps.
uint32_t identity(const void* p)
{
    if (!p) return 0;
    auto [it, added] = g_identities.emplace(p, 0);
    // The size already includes the new entry, so the first one gets 1.
    if (added) it->second = static_cast<uint32_t>(g_identities.size());
    return it->second;
}

void appendf(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string& out, const char* fmt, ...)
{
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n < 0) return;
    // n leaves out the terminator: 511 characters still fit the buffer, 512 need the second pass.
    if (static_cast<size_t>(n) < sizeof buf) {
        out.append(buf, static_cast<size_t>(n));
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    // The first vsnprintf used up the argument list, so it has to be started again before the text
    // is formatted a second time.
    va_start(ap, fmt);
    std::vsnprintf(big.data(), big.size(), fmt, ap);
    va_end(ap);
    out.append(big.data(), static_cast<size_t>(n));
}

// Appends the newline to the caller's own string, so a caller that reuses the string must clear it
// first.
void write_line(std::string& line)
{
    line += '\n';
    out_write(line.data(), line.size());
}

// Mnemonic and kind stand in columns six characters wide; an instruction
// whose kind the listing does not show has no kind column.
void column(std::string& s, const char* text)
{
    size_t n = text ? std::strlen(text) : 0;
    if (n == 0) return;
    s.append(text, n);
    // "load" gets two spaces; a text of six characters or more is neither cut nor padded.
    if (n < 6) s.append(6 - n, ' ');
}

void reg(std::string& s, int r) { appendf(s, " %cx ", q9::register_letter(r)); }
// Takes four characters, as reg does, so bracketed and plain registers line up.
void breg(std::string& s, int r) { appendf(s, "[%cx]", q9::register_letter(r)); }
void hex(std::string& s, int32_t v) { appendf(s, "%08X\t", static_cast<uint32_t>(v)); }

// The text after the address prefix, or false for an instruction the
// listing leaves out.
bool instruction_text(const Instr& in, std::string& s)
{
    int op = in.opcode();
    switch (op) {
    // These four are written whole and return before the mnemonic and kind columns are added.
    case OpRet: s += "ret"; return true;
    case OpNop: s += "nop"; return true;
    case OpLine: appendf(s, "\t\t\t\t\t\t\t\t\t; line %d", in.operand()); return true;
    case OpLoadSp: s += "load         sp \t\t"; hex(s, in.operand()); return true;
    default: break;
    }
    const char* m = q9::mnemonic(op);
    // The caller drops the line, but the address still counts, so the listed addresses can skip
    // numbers.
    if (!m) return false;
    column(s, m);
    column(s, q9::kind_name(in.kind()));
    switch (op) {
    case OpLoad:
        reg(s, in.r1());
        s += "\t\t";
        if (in.kind() == KindDbl) {
            // A temporary node joins the instruction's two operand words, low and then high, so
            // that node_double can turn them back into a double.
            Node n;
            n.value = in.operand();
            n.value_hi = in.operand2();
            appendf(s, "%f\t", node_double(&n));
        } else {
            hex(s, in.operand());
        }
        break;
    case OpMov:
        if (in.kind() == KindReg) {
            reg(s, in.r1());
            reg(s, in.r2());
            s += '\t';
        } else {
            breg(s, in.r1());
            reg(s, in.r2());
        }
        break;
    case OpInc:
    case OpDec:
        breg(s, in.r1());
        s += "\t\t";
        hex(s, in.operand());
        break;
    case OpStr:
        breg(s, in.r1());
        breg(s, in.r2());
        s += '\t';
        hex(s, in.operand());
        break;
    case OpInd:
        breg(s, in.r1());
        break;
    case OpNeg: case OpNot: case OpInv: case OpCstc: case OpCsti: case OpCstd:
        reg(s, in.r1());
        break;
    case OpAdd:
    case OpSub:
        reg(s, in.r1());
        reg(s, in.r2());
        s += '\t';
        if (in.kind() == KindPtr) hex(s, in.operand());
        break;
    case OpCond:
        reg(s, in.r1());
        reg(s, in.r2());
        s += '\t';
        // The third and fourth registers are read straight from instruction bytes 4 and 5.
        reg(s, in.bytes[4]);
        reg(s, in.bytes[5]);
        break;
    case OpJz: case OpJnz: case OpJmp: case OpCall:
        reg(s, in.r1());
        s += "\t\t";
        hex(s, in.operand());
        break;
    case OpPush:
    case OpPop:
        reg(s, in.r1());
        if (in.kind() == KindPtr) {
            s += '\t';
            hex(s, in.operand());
        }
        break;
    default:  // the two-register operations
        reg(s, in.r1());
        reg(s, in.r2());
        s += '\t';
        break;
    }
    return true;
}

// Each text is nine characters wide, matching the eight hex digits and space that list_symbols
// prints when this returns null.
const char* base_text(int32_t base)
{
    switch (base) {
    case BaseVoid: return "void     ";
    case BaseChar: return "char     ";
    case BaseInt: return "int      ";
    case BaseDouble: return "double   ";
    default: return nullptr;
    }
}

const char* storage_text(int32_t storage)
{
    switch (storage) {
    case StorageGlobal: return "Gbl ";
    case StorageExternal: return "Ext ";
    case StorageLocal: return "Loc ";
    default: return "--- ";
    }
}

}  // namespace

// A null group prints nothing, not even the closing empty line.
void list_symbols(TypeRecord* first)
{
    if (!listing_flag() || !first) return;
    std::string line;
    for (const TypeRecord* r = first; r; r = r->next) {
        line.clear();
        appendf(line, "%08X: ", identity(r));
        if (const char* b = base_text(r->base)) line += b;
        else appendf(line, "%08X ", r->base == BaseStruct ? identity(r->members) : static_cast<uint32_t>(r->base));
        appendf(line, "%-8s ", r->name ? r->name : "");
        line += storage_text(r->storage);
        appendf(line, "%08X %4d %08X ", static_cast<uint32_t>(r->address), r->size, identity(r->next));
        // Constructors print in chain order: an array of 3 followed by a pointer gives "[3]*".
        for (const Ctor* c = r->chain; c; c = c->next) {
            switch (c->kind) {
            case CtorPointer: line += '*'; break;
            case CtorArray: appendf(line, "[%d]", c->dimension); break;
            case CtorFunction: line += "()"; break;
            case CtorParam: line += "arg "; break;
            default: break;
            }
        }
        write_line(line);
    }
    std::string empty;
    write_line(empty);
}

void list_instructions()
{
    int32_t end = code_count();
    if (listing_flag()) {
        std::string line;
        for (int32_t at = g_listed_upto; at < end; ++at) {
            line.clear();
            appendf(line, "%08X: ", static_cast<uint32_t>(at));
            if (instruction_text(code_at(at), line)) write_line(line);
        }
        line.clear();
        write_line(line);
    }
    // Moves on even with the listing off, so code passed over then is not listed by a later call.
    g_listed_upto = end;
}

// Both states must go back together before another compilation: a stale start index would skip its
// first instructions, and stale identities would change its numbering.
void listing_reset()
{
    g_listed_upto = kFirstCodeAddress;
    g_identities.clear();
}

}  // namespace q9cc
