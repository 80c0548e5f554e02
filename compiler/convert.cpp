// Type terms, node construction and conversion insertion.
#include "convert.h"

#include <cstring>
#include <new>

#include "arena.h"
#include "codegen.h"
#include "diag.h"
#include "state.h"
#include "types.h"

namespace q9cc {
namespace {

TypeRecord* shared(Compilation& c, SharedMap<const TypeRecord*, SharedEntry<TypeRecord*>>& cache,
                   const TypeRecord* t, TypeRecord* (*make)(Compilation&, const TypeRecord*))
{
    return shared_record(c, cache, t, [&] { return make(c, t); });
}

// What the type queries need of a chain, in one walk from the base outward
// (parameter markers left out): its two outermost items, how many items it
// has, and its pointer depth. Chains are short; a declaration deeper than 64
// items is counted as far as that. Every field is a whole int: a shape built
// from byte fields was returned through memory, its byte stores read back as
// one word, and the stalled store forwarding cost more than the walk.
struct ChainShape {
    int outer = 0, second = 0;  // the outermost item and the one inside it
    int items = 0;
    // Pointers and runs of arrays outside the outermost function item: a
    // run of arrays is one level, and what a function item wraps is not
    // reached through the value.
    int depth = 0;
};

ChainShape chain_shape(const TypeRecord* t)
{
    ChainShape s;
    if (!t) return s;
    for (const Ctor* c = t->chain; c && s.items < 64; c = c->next) {
        const uint8_t k = c->kind;
        if (k == CtorParam) continue;
        if (k == CtorFunction)
            s.depth = 0;
        else if (!(k == CtorArray && s.outer == CtorArray))
            ++s.depth;
        s.second = s.outer;
        s.outer = k;
        ++s.items;
    }
    return s;
}

uint8_t outermost(const TypeRecord* t)
{
    return t && t->chain ? chain_shape(t).outer : 0;
}

}  // namespace

int pointer_depth(const TypeRecord* t)
{
    if (!t || !t->chain) return 0;  // a plain base type, the common case
    return chain_shape(t).depth;
}

bool is_pointer_type(const TypeRecord* t)
{
    return pointer_depth(t) >= 1;
}

bool is_function_type(const TypeRecord* t)
{
    return outermost(t) == CtorFunction;
}

bool is_function_pointer_type(const TypeRecord* t)
{
    if (!t || !t->chain) return false;
    const ChainShape s = chain_shape(t);
    return s.items >= 2 && s.outer == CtorPointer && s.second == CtorFunction;
}

bool is_array_type(const TypeRecord* t)
{
    return outermost(t) == CtorArray;
}

bool is_integer_type(const TypeRecord* t)
{
    return t && (t->base == BaseChar || t->base == BaseInt) && pointer_depth(t) == 0 &&
           !is_function_type(t);
}

bool is_arithmetic_type(const TypeRecord* t)
{
    return t && (is_integer_type(t) || (t->base == BaseDouble && pointer_depth(t) == 0 &&
                                        !is_function_type(t)));
}

bool is_struct_type(const TypeRecord* t)
{
    return t && t->base != BaseVoid && t->base != BaseChar && t->base != BaseInt &&
           t->base != BaseDouble;
}

bool is_struct_value(const TypeRecord* t)
{
    return is_struct_type(t) && pointer_depth(t) == 0 && !is_function_type(t);
}

// A void base matches every base, which leaves the depth to decide: `void *` and `int *` are of
// one kind, `void *` and `int **` are not. Function items add no depth, so callers that must tell
// a function from its result type test is_function_type first.
bool same_kind(const TypeRecord* a, const TypeRecord* b)
{
    if (!a || !b) return false;
    bool bases = a->base == BaseVoid || b->base == BaseVoid || same_base(a, b);
    return bases && pointer_depth(a) == pointer_depth(b);
}

TypeRecord* wider_type(Compilation& c, const TypeRecord* a, const TypeRecord* b)
{
    int32_t w = a->base > b->base ? a->base : b->base;
    if (w == BaseDouble) return double_type(c);
    if (w == BaseInt) return int_type(c);
    return char_type(c);
}

int32_t element_size(Compilation& c, const TypeRecord* t)
{
    if (!is_pointer_type(t)) return 0;
    TypeRecord* e = shared_element_type(c, t);
    return e ? type_size(e) : 0;
}

int value_kind(const TypeRecord* t)
{
    if (!t) return 0;
    if (is_pointer_type(t)) return 4;
    switch (t->base) {
    case BaseChar: return 1;
    case BaseInt: return 4;
    case BaseDouble: return 8;
    default: return 0;
    }
}

int32_t slot_size(const TypeRecord* t)
{
    if (is_pointer_type(t)) return 4;
    // A char argument is converted to int before it is pushed, so its slot must be 4 bytes too. A
    // structure value keeps its full size.
    if (t && t->base == BaseChar && !is_function_type(t)) return 4;
    return t ? type_size(t) : 0;
}

TypeRecord* shared_pointer_to(Compilation& c, const TypeRecord* t)
{
    return shared(c, c.shared.pointer_types, t, pointer_to);
}

TypeRecord* shared_element_type(Compilation& c, const TypeRecord* t)
{
    return shared(c, c.shared.element_types, t, element_type);
}

TypeRecord* shared_result_type(Compilation& c, const TypeRecord* fn)
{
    return shared(c, c.shared.result_types, fn, function_result_type);
}

TypeRecord* function_result_type(Compilation& c, const TypeRecord* fn)
{
    TypeRecord* r = copy_type(c, fn);
    Ctor* outer = outer_function(r);
    Ctor** link = &r->chain;
    while (*link && *link != outer) {
        if ((*link)->kind == CtorParam) *link = (*link)->next;
        else link = &(*link)->next;
    }
    *link = nullptr;
    r->size = type_size(r);
    return r;
}

Node* new_node(Compilation& c, int32_t kind, TypeRecord* type)
{
    Node* n = new (arena_alloc(c, ArenaLocal, sizeof(Node))) Node{};
    n->kind = kind;
    n->type = type;
    return n;
}

Node* new_node(Compilation& c, int32_t kind, int32_t op, TypeRecord* type, Node* a, Node* b)
{
    Node* n = new_node(c, kind, type);
    n->op = op;
    n->a = a;
    n->b = b;
    return n;
}

Node* shared_constant(Compilation& c, int32_t kind, int32_t value)
{
    uint64_t key = uint64_t(uint32_t(kind)) << 32 | uint32_t(value);
    return shared_record(c, c.shared.constants, key, [&] {
        Node* n = new_node(c, kind, kind == CharConst ? char_type(c) : int_type(c));
        n->value = value;
        return n;
    });
}

Node* make_int_constant(Compilation& c, int32_t value)
{
    return shared_constant(c, IntConst, value);
}

Node* make_char_constant(Compilation& c, int32_t value)
{
    return shared_constant(c, CharConst, value & 0xFF);
}

bool is_constant(const Node* n)
{
    return n && (n->kind == CharConst || n->kind == IntConst || n->kind == DoubleConst);
}

bool is_int_constant(const Node* n)
{
    return n && (n->kind == CharConst || n->kind == IntConst);
}

double node_double(const Node* n)
{
    // The low half goes through uint32_t first, or a set top bit would spread into the high half.
    uint64_t bits = uint64_t(uint32_t(n->value)) | uint64_t(uint32_t(n->value_hi)) << 32;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Splits the bit pattern so that node_double can rebuild it exactly: 1.0 is stored as value 0 and
// value_hi 0x3FF00000.
void set_node_double(Node* n, double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    n->value = static_cast<int32_t>(static_cast<uint32_t>(bits));
    n->value_hi = static_cast<int32_t>(static_cast<uint32_t>(bits >> 32));
}

Node* make_conversion(Compilation& c, TypeRecord* type, Node* e)
{
    if (!e || !type) return nullptr;
    if (same_kind(e->type, type)) {
        // Pointers of one depth need no instruction to convert, but the value
        // takes the type it is converted to: `*(int *)p` on a void or char
        // pointer reads an int.
        if (pointer_depth(type) == 0 || e->type == type) return e;
        Node* n = new_node(c, e->kind, type);
        *n = *e;
        n->type = type;
        return n;
    }
    // No instruction converts to or from a structure value: such a cast (or a
    // conditional between two different structures) is rejected.
    if (is_struct_value(type) || is_struct_value(e->type)) {
        report(c, Msg::bk_F3058);
        return nullptr;
    }
    Node* n = new_node(c, Convert, type);
    n->a = e;
    return n;
}

}  // namespace q9cc
