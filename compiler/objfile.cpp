// The object file is laid out in memory first; the driver writes the
// sections in order, so a failed write still names the section it stopped in.
#include "objfile.h"

#include <algorithm>
#include <cstring>

#include "diag.h"
#include "instr.h"
#include "lexer.h"
#include "state.h"
#include "symbols.h"
#include "types.h"

namespace q9cc {
namespace {

// Builds the object image from the global symbols, the data segment and the code buffer. Symbol
// tables and code fix-ups both move global variables up by the data segment's size, so the two
// must use the same bias. The fix-ups change the code buffer in place, and the image then points
// into that buffer, so the buffer must stay untouched until the image has been written.
constexpr char kSignature[] = "q9 macro object 2.00";

void put32(std::vector<uint8_t>& v, int32_t x)
{
    v.resize(v.size() + 4);
    q9::store_le32(v.data() + v.size() - 4, x);
}

// A record is three 4-byte fields, the name and its terminator, hence length plus 13: "main" takes
// 17 bytes. The leading total does not count its own four bytes, and an empty table is just a
// total of 0. Equal addresses keep their table order.
void put_table(std::vector<uint8_t>& out, std::vector<TypeRecord*>& records, int32_t bias)
{
    std::stable_sort(records.begin(), records.end(),
                     [](const TypeRecord* a, const TypeRecord* b) { return a->address < b->address; });
    int32_t total = 0;
    for (TypeRecord* r : records) total += static_cast<int32_t>(std::strlen(r->name)) + 13;
    put32(out, total);
    for (TypeRecord* r : records) {
        int32_t len = static_cast<int32_t>(std::strlen(r->name));
        put32(out, len + 13);
        put32(out, static_cast<int32_t>(static_cast<uint32_t>(r->address) + static_cast<uint32_t>(bias)));
        put32(out, r->size);
        out.insert(out.end(), r->name, r->name + len + 1);
    }
}

void fix_up_code(Compilation& c)
{
    int32_t data = data_size(c);
    for (int32_t a = kFirstCodeAddress; a < code_count(c); ++a) {
        Instr& in = code_at(c, a);
        if (in.opcode() != OpLoad && in.opcode() != OpCall) continue;
        if (in.kind() == KindGl) {
            in.set_operand(static_cast<int32_t>(static_cast<uint32_t>(in.operand()) + static_cast<uint32_t>(data)));
        } else if (in.kind() == KindCo) {
            const char* name = function_ref_name(c, in.operand());
            if (!name) {
                report(c, Msg::fr_F4007);
                continue;
            }
            TypeRecord* f = find_global(c, name);
            if (!f) {
                report(c, Msg::fr_F4008, name);
                continue;
            }
            if (f->address < kFirstCodeAddress) report(c, Msg::fr_F4009, name);
            in.set_operand(f->address);
        }
    }
}

}  // namespace

ObjectImage build_object_image(Compilation& c)
{
    ObjectImage img;

    // main must be a function with a body: a declaration alone, or a variable
    // called main, would give a header whose entry address is not code.
    TypeRecord* main_fn = find_global(c, "main");
    if (!main_fn || !is_function(main_fn) || main_fn->address < kFirstCodeAddress) {
        report(c, Msg::fr_F2001_main);
    } else {
        img.has_main = true;
        img.header.assign(32, 0);
        std::memcpy(img.header.data(), kSignature, sizeof kSignature - 1);
        put32(img.header, 100);
        put32(img.header, main_fn->address);
        put32(img.header, kFirstCodeAddress);
        put32(img.header, kFirstDataAddress);
    }

    int32_t n = data_size(c) - kFirstDataAddress;
    put32(img.data, n);
    img.data.insert(img.data.end(), data_bytes(c) + kFirstDataAddress, data_bytes(c) + data_size(c));

    std::vector<TypeRecord*> vars, funcs;
    table_each(c, TableGlobalVars, [&](SymbolEntry& e) {
        auto* r = static_cast<TypeRecord*>(e.record);
        if (!r) return;
        if (!is_function(r)) vars.push_back(r);
        else if (r->address != 0) funcs.push_back(r);
    });
    put_table(img.symbols, vars, data_size(c));
    put_table(img.symbols, funcs, 0);

    fix_up_code(c);
    int32_t count = code_count(c);
    put32(img.code_length, (count - kFirstCodeAddress) * kInstrSize);
    if (count > kFirstCodeAddress) {
        // The buffer is one array of 12-byte records: the section is a slice.
        img.code = code_at(c, kFirstCodeAddress).bytes;
        img.code_size = static_cast<size_t>(count - kFirstCodeAddress) * kInstrSize;
    }
    return img;
}

}  // namespace q9cc
