// Type records: chain queries, sizes, member lookup and the copies that
// expressions take of their operands' types.
#include "types.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "arena.h"
#include "state.h"

namespace q9cc {
namespace {

// Structures whose size is being summed, so that a structure which ended up
// containing itself (after F0011) counts 0 for the inner copy instead of
// recursing without end.
constexpr int kSizeDepth = 256;

// One outer sizing: the structures being summed, and the sizes of those met,
// each summed once: a structure holding two members of the structure before
// it, chained many levels deep, would otherwise be summed a number of times
// that doubles with every level. Member lists do not change while one size
// is summed.
struct Sizing {
    const TypeRecord* stack[kSizeDepth];
    int count = 0;
    std::unordered_map<const TypeRecord*, uint32_t> sizes;
};

// The largest size a type may have; a larger one would wrap in the 32-bit
// arithmetic of the sizes and offsets.
constexpr uint64_t kMaxTypeSize = 0x7FFFFFFF;

}  // namespace

TypeRecord* char_type(Compilation& c) { return &c.types.chr; }
TypeRecord* int_type(Compilation& c) { return &c.types.integer; }
TypeRecord* double_type(Compilation& c) { return &c.types.dbl; }
TypeRecord* string_type(Compilation& c) { return &c.types.string; }

Ctor* last_ctor(const TypeRecord* t)
{
    // A parameter marker says nothing about the type: a parameter whose type
    // came from a typedef holds it behind the typedef's items.
    Ctor* last = nullptr;
    for (Ctor* c = t ? t->chain : nullptr; c; c = c->next)
        if (c->kind != CtorParam) last = c;
    return last;
}

bool is_function(const TypeRecord* t)
{
    Ctor* c = last_ctor(t);
    return c && c->kind == CtorFunction;
}

bool is_parameter(const TypeRecord* t)
{
    for (Ctor* c = t ? t->chain : nullptr; c; c = c->next)
        if (c->kind == CtorParam) return true;
    return false;
}

// Structures match by the identity of their first member record, not by tag name or layout. The
// chains are not compared, so int and int * have the same base.
bool same_base(const TypeRecord* a, const TypeRecord* b)
{
    return a->base == b->base && (a->base != BaseStruct || a->members == b->members);
}

// Each function item overwrites the previous find, so the outermost one wins. For int
// (*f(int))(char) the chain is function(char), pointer, function(int), and the result is
// function(int).
Ctor* outer_function(const TypeRecord* t)
{
    Ctor* found = nullptr;
    for (Ctor* c = t ? t->chain : nullptr; c; c = c->next)
        if (c->kind == CtorFunction) found = c;
    return found;
}

TypeRecord* function_params(const TypeRecord* t)
{
    Ctor* f = outer_function(t);
    return f ? f->params : nullptr;
}

TypeRecord* next_param(const TypeRecord* p)
{
    return p && p->next && is_parameter(p->next) ? p->next : nullptr;
}

namespace {

// The size of `t` from its constructor chain: a pointer is 4 bytes whatever it
// points at, arrays multiply. `mul` is the product in the caller's arithmetic
// (wrapping or capped), `struct_bytes` the size of a structure's members.
template <typename Size, typename Mul, typename StructBytes>
Size size_by_chain(const TypeRecord* t, Mul mul, StructBytes struct_bytes)
{
    Size m = 1;
    bool pointer = false;
    for (Ctor* c = t->chain; c; c = c->next) {
        if (c->kind == CtorPointer) {
            m = 4;
            pointer = true;
        } else if (c->kind == CtorArray) {
            m = mul(m, static_cast<uint32_t>(c->dimension));
        }
    }
    if (pointer) return m;
    switch (t->base) {
    case BaseChar: return m;
    case BaseInt: return mul(4, m);
    case BaseDouble: return mul(8, m);
    case BaseStruct: return mul(m, struct_bytes(t->members));
    default: return 0;
    }
}

int32_t sized_type(const TypeRecord* t, Sizing& sizing);

uint32_t sized_struct(const TypeRecord* first, Sizing& sizing)
{
    for (int i = 0; i < sizing.count; ++i)
        if (sizing.stack[i] == first) return 0;
    if (sizing.count == kSizeDepth) return 0;
    auto known = sizing.sizes.find(first);
    if (known != sizing.sizes.end()) return known->second;
    sizing.stack[sizing.count++] = first;
    uint32_t sum = 0;
    for (const TypeRecord* m = first; m; m = m->next)
        if (m->base != BaseTag && m->base != BaseTypeName) sum += static_cast<uint32_t>(sized_type(m, sizing));
    --sizing.count;
    // The outermost structure is not met again in this sizing.
    if (sizing.count > 0) sizing.sizes[first] = sum;
    return sum;
}

int32_t sized_type(const TypeRecord* t, Sizing& sizing)
{
    // 32-bit arithmetic that wraps, as the target's does.
    uint32_t size = size_by_chain<uint32_t>(
        t, [](uint32_t a, uint32_t b) { return a * b; },
        [&sizing](const TypeRecord* first) { return sized_struct(first, sizing); });
    return static_cast<int32_t>(size);
}

// The size without wrapping, held at kMaxTypeSize + 1 once past the limit.
using WideMemo = std::unordered_map<const TypeRecord*, uint64_t>;
uint64_t wide_size(const TypeRecord* t, int depth, WideMemo& memo);

uint64_t capped_product(uint64_t a, uint64_t b)
{
    if (a != 0 && b > (kMaxTypeSize + 1) / a) return kMaxTypeSize + 1;
    return std::min(a * b, kMaxTypeSize + 1);
}

uint64_t wide_struct_size(const TypeRecord* first, int depth, WideMemo& memo)
{
    if (depth >= kSizeDepth) return 0;
    auto known = memo.find(first);
    if (known != memo.end()) return known->second;
    memo[first] = 0;  // a structure inside itself (after F0011) counts 0
    uint64_t sum = 0;
    for (const TypeRecord* m = first; m; m = m->next)
        if (m->base != BaseTag && m->base != BaseTypeName)
            sum = std::min(sum + wide_size(m, depth + 1, memo), kMaxTypeSize + 1);
    memo[first] = sum;
    return sum;
}

uint64_t wide_size(const TypeRecord* t, int depth, WideMemo& memo)
{
    return size_by_chain<uint64_t>(t, capped_product, [depth, &memo](const TypeRecord* first) {
        return wide_struct_size(first, depth, memo);
    });
}

}  // namespace

bool type_too_large(const TypeRecord* t)
{
    WideMemo memo;
    return wide_size(t, 0, memo) > kMaxTypeSize;
}

int32_t type_size(const TypeRecord* t)
{
    // Most types hold no structure, and need no sizing state.
    if (t->base != BaseStruct) {
        return static_cast<int32_t>(size_by_chain<uint32_t>(
            t, [](uint32_t a, uint32_t b) { return a * b; }, [](const TypeRecord*) { return 0u; }));
    }
    Sizing sizing;
    return sized_type(t, sizing);
}

// Offsets add up the stored sizes, so the members must have been resolved first. After a char and
// an int, the third member is at 5. When the name is not found, *offset keeps its old value.
TypeRecord* find_member(TypeRecord* first, const char* name, int32_t* offset)
{
    if (!first || !first->name) return nullptr;
    uint32_t at = 0;
    for (TypeRecord* m = first; m; m = m->next) {
        if (m->name && std::strcmp(m->name, name) == 0) {
            if (offset) *offset = static_cast<int32_t>(at);
            return m;
        }
        at += static_cast<uint32_t>(m->size);
    }
    return nullptr;
}

Ctor* copy_chain(Compilation& c, const Ctor* chain, int arena)
{
    Ctor* head = nullptr;
    Ctor** tail = &head;
    for (; chain; chain = chain->next) {
        Ctor* n = arena_new<Ctor>(c, static_cast<Arena>(arena));
        *n = *chain;
        n->next = nullptr;
        *tail = n;
        tail = &n->next;
    }
    return head;
}

TypeRecord* copy_type(Compilation& c, const TypeRecord* t)
{
    TypeRecord* r = arena_new<TypeRecord>(c, ArenaLocal);
    *r = *t;
    r->chain = copy_chain(c, t->chain, ArenaLocal);
    return r;
}

TypeRecord* element_type(Compilation& c, const TypeRecord* t)
{
    Ctor* last = last_ctor(t);
    if (!last || (last->kind != CtorPointer && last->kind != CtorArray)) return nullptr;
    TypeRecord* r = copy_type(c, t);
    Ctor** target = nullptr;
    for (Ctor** l = &r->chain; *l; l = &(*l)->next)
        if ((*l)->kind != CtorParam) target = l;
    *target = (*target)->next;
    r->size = type_size(r);
    return r;
}

TypeRecord* pointer_to(Compilation& c, const TypeRecord* t)
{
    TypeRecord* r = copy_type(c, t);
    Ctor* p = arena_new<Ctor>(c, ArenaLocal);
    p->kind = CtorPointer;
    Ctor** link = &r->chain;
    while (*link) link = &(*link)->next;
    *link = p;
    r->size = 4;
    return r;
}

}  // namespace q9cc
