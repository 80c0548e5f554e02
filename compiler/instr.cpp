// The code buffer: one fixed array for the whole translation unit, so emitting
// never allocates. Untouched slots cost no memory until they are used.
#include "instr.h"

#include <sys/mman.h>

#include <vector>

namespace q9cc {
namespace {

alignas(4096) Instr g_code[kCodeSlots];
int32_t g_count = kFirstCodeAddress;
// Slots below this are backed by memory already. The buffer is mapped in
// steps of one system call each rather than one page fault per page.
int32_t g_mapped = 0;
constexpr int32_t kMapStep = 65536 / sizeof(Instr) * 4;  // 256 KiB worth of slots

void map_ahead()
{
#ifdef MADV_POPULATE_WRITE
    int32_t end = g_mapped + kMapStep < kCodeSlots ? g_mapped + kMapStep : kCodeSlots;
    auto* from = reinterpret_cast<char*>(&g_code[g_mapped]);
    auto* to = reinterpret_cast<char*>(&g_code[end]);
    from -= reinterpret_cast<uintptr_t>(from) % 4096;
    // Failure only means the pages come one fault at a time.
    madvise(from, static_cast<size_t>(to - from), MADV_POPULATE_WRITE);
    g_mapped = end;
#else
    g_mapped = kCodeSlots;
#endif
}
bool g_overflowed = false;
// Reference n at index n - 1. The names live in the arenas, which outlast
// the object file's fix-ups.
std::vector<const char*> g_function_refs;
std::vector<const char*> g_label_refs;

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

int32_t code_count()
{
    return g_count;
}

Instr& code_at(int32_t address)
{
    return g_code[address];
}

Instr* emit(int opcode, int kind, int r1, int r2)
{
    if (g_count + 16 > kCodeSlots) {
        g_overflowed = true;
        return nullptr;
    }
    if (g_count >= g_mapped) map_ahead();
    Instr& in = g_code[g_count++];
    std::memset(in.bytes, kFillByte, sizeof in.bytes);
    in.bytes[0] = static_cast<uint8_t>(opcode);
    in.bytes[1] = static_cast<uint8_t>(kind);
    in.bytes[2] = static_cast<uint8_t>(r1);
    in.bytes[3] = static_cast<uint8_t>(r2);
    return &in;
}

bool code_overflowed()
{
    return g_overflowed;
}

int32_t add_function_ref(const char* name)
{
    return add_ref(g_function_refs, name);
}

const char* function_ref_name(int32_t ref)
{
    return ref_name(g_function_refs, ref);
}

int32_t add_label_ref(const char* name)
{
    return add_ref(g_label_refs, name);
}

const char* label_ref_name(int32_t ref)
{
    return ref_name(g_label_refs, ref);
}

void instr_reset()
{
    g_count = kFirstCodeAddress;
    g_overflowed = false;
    g_function_refs.clear();
    g_function_refs.shrink_to_fit();
    g_label_refs.clear();
    g_label_refs.shrink_to_fit();
}

}  // namespace q9cc
