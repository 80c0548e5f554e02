// The code buffer: one fixed array for the whole translation unit, so emitting
// never allocates. Untouched slots cost no memory until they are used.
#include "instr.h"

#include <sys/mman.h>

#include <vector>

#include "state.h"

namespace q9cc {
namespace {

// The buffer is mapped in steps of one system call each rather than one page
// fault per page; the steps double from 64 KiB worth of slots to 256 KiB, so
// that a small macro does not pay for zeroing pages it never uses.
constexpr int32_t kFirstMapStep = 65536 / sizeof(Instr);
constexpr int32_t kMapStep = kFirstMapStep * 4;

void map_ahead(CodeBuffer& b)
{
    if (!b.code) {
        b.pages.reserve(sizeof(Instr) * kCodeSlots);
        b.code = reinterpret_cast<Instr*>(b.pages.data());
    }
#ifdef MADV_POPULATE_WRITE
    int32_t step = b.mapped < kFirstMapStep ? kFirstMapStep : b.mapped < kMapStep ? b.mapped : kMapStep;
    int32_t end = b.mapped + step < kCodeSlots ? b.mapped + step : kCodeSlots;
    auto* from = reinterpret_cast<char*>(&b.code[b.mapped]);
    auto* to = reinterpret_cast<char*>(&b.code[end]);
    from -= reinterpret_cast<uintptr_t>(from) % 4096;
    // Failure only means the pages come one fault at a time.
    madvise(from, static_cast<size_t>(to - from), MADV_POPULATE_WRITE);
    b.mapped = end;
#else
    b.mapped = kCodeSlots;
#endif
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
    if (b.count >= b.mapped) return map_and_place(b, opcode, kind, r1, r2);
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
