// The code buffer: one fixed array for the whole translation unit, so emitting
// never allocates. Untouched slots cost no memory until they are used.
#include "instr.h"

#include <vector>

#include "state.h"

namespace q9cc {
namespace {

// Whether the slot after the last one written lies in pages made present.
bool slot_present(const CodeBuffer& b)
{
    return size_t(b.count + 1) * sizeof(Instr) <= b.pages.present();
}

void map_ahead(CodeBuffer& b)
{
    if (!b.code) {
        b.pages.reserve(sizeof(Instr) * kCodeSlots);
        b.code = reinterpret_cast<Instr*>(b.pages.data());
    }
    b.pages.make_present(size_t(b.count + 1) * sizeof(Instr));
}

int32_t add_ref(std::vector<const char*>& refs, const char* name)
{
    refs.push_back(name ? name : "");
    return static_cast<int32_t>(refs.size());
}

const char* ref_name(const std::vector<const char*>& refs, int32_t ref)
{
    if (ref < 1 || ref > static_cast<int32_t>(refs.size())) return nullptr;
    return refs[static_cast<size_t>(ref) - 1];
}

}  // namespace

int32_t code_count(const Compilation& c)
{
    return c.code.count;
}

Instr& code_at(Compilation& c, int32_t address)
{
    return c.code.code[address];
}

namespace {

Instr* place(CodeBuffer& b, int opcode, int kind, int r1, int r2)
{
    Instr& in = b.code[b.count++];
    std::memset(in.bytes, kFillByte, sizeof in.bytes);
    in.bytes[0] = static_cast<uint8_t>(opcode);
    in.bytes[1] = static_cast<uint8_t>(kind);
    in.bytes[2] = static_cast<uint8_t>(r1);
    in.bytes[3] = static_cast<uint8_t>(r2);
    return &in;
}

// Out of line and cold, reached by a tail call: emit itself stays a leaf
// that saves no registers, and it runs for every instruction.
[[gnu::noinline, gnu::cold]] Instr* map_and_place(CodeBuffer& b, int opcode, int kind, int r1, int r2)
{
    map_ahead(b);
    return place(b, opcode, kind, r1, r2);
}

}  // namespace

Instr* emit(Compilation& c, int opcode, int kind, int r1, int r2)
{
    CodeBuffer& b = c.code;
    if (b.count + 16 > kCodeSlots) {
        b.overflowed = true;
        return nullptr;
    }
    if (!slot_present(b)) return map_and_place(b, opcode, kind, r1, r2);
    return place(b, opcode, kind, r1, r2);
}

bool code_overflowed(const Compilation& c)
{
    return c.code.overflowed;
}

int32_t add_function_ref(Compilation& c, const char* name)
{
    return add_ref(c.code.function_refs, name);
}

const char* function_ref_name(const Compilation& c, int32_t ref)
{
    return ref_name(c.code.function_refs, ref);
}

int32_t add_label_ref(Compilation& c, const char* name)
{
    return add_ref(c.code.label_refs, name);
}

const char* label_ref_name(const Compilation& c, int32_t ref)
{
    return ref_name(c.code.label_refs, ref);
}

}  // namespace q9cc
