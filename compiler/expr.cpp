// Names, constants, the comma, subscripts, members, increment and decrement,
// address and indirection, the unary operators and sizeof.
#include <cstdint>
#include <unordered_map>

#include "back_msg.h"
#include "codegen.h"
#include "convert.h"
#include "diag.h"
#include "symbols.h"
#include "types.h"

namespace q9cc {

// Char and int constants come from shared_constant, so a caller must not change the node it gets.
// Strings get a node of their own, and any other kind becomes an int constant.
Node* make_constant(int32_t kind, int32_t value)
{
    if (kind == CharConst || kind == IntConst) return shared_constant(kind, value);
    TypeRecord* type = kind == CharConst ? char_type() : kind == StringConst ? string_type() : int_type();
    if (kind != CharConst && kind != StringConst) kind = IntConst;
    Node* n = new_node(kind, type);
    n->value = value;
    return n;
}

Node* make_double_constant(double value)
{
    Node* n = new_node(DoubleConst, double_type());
    set_node_double(n, value);
    return n;
}

namespace {

// Nodes are never changed once built, so every reference to one variable
// can share the same two nodes; functions are left out because their record
// may still change from declared to defined.
std::unordered_map<const TypeRecord*, Node*> g_variable_refs;

}  // namespace

// The cache is keyed by record address, so its entries must not outlive the records.
void expr_reset()
{
    g_variable_refs.clear();
}

// Builds a Deref over an Address node. A local at address 8 becomes Deref(Address with op
// StorageLocal and aux 8); gen_address reads these fields, and address_of gets back to the address
// by taking the Deref's child.
static Node* variable_ref(TypeRecord* sym)
{
    Node* addr = new_node(Address, sym->storage, nullptr, nullptr);
    addr->aux = sym->address;
    addr->symbol = sym;
    // An array's value is its address; an array parameter holds a pointer.
    if (is_array_type(sym) && !is_parameter(sym)) {
        addr->type = sym;
        return addr;
    }
    addr->type = shared_pointer_to(sym);
    return new_node(Deref, sym->storage, sym, addr);
}

// An unknown name gives null without a diagnostic, so reporting it is up to the caller.
Node* make_variable_ref(const char* name)
{
    TypeRecord* sym = find_variable(name);
    if (!sym) return nullptr;
    if (is_function_type(sym)) return variable_ref(sym);
    // The nodes copy the record's storage and address on first use, so both must be settled before
    // the variable is first referenced.
    auto [it, added] = g_variable_refs.try_emplace(sym, nullptr);
    if (added) it->second = variable_ref(sym);
    return it->second;
}

Node* make_sequence(Node* a, Node* b)
{
    if (!a || !b) return nullptr;
    return new_node(Sequence, 0, nullptr, a, b);
}

// A single argument is not wrapped: the bare expression serves as the list, and gen_args treats it
// so. A null list gives null, so the first argument cannot be added to an empty one.
Node* make_arg_list(Node* list, Node* arg)
{
    if (!list || !arg) return nullptr;
    return new_node(ArgList, 0, nullptr, list, arg);
}

// A Deref that yields an array row by value (the row's address) has no
// address of its own.
static constexpr int32_t kRowValue = -1;

// Returns the node that computes where e is stored, or null when e has no address. It reports
// nothing, because each caller has its own message.
Node* address_of(Node* e)
{
    if (!e) return nullptr;
    if (e->kind == Deref && e->aux != kRowValue) return e->a;
    if (e->kind == Assign) return e;
    return nullptr;
}

Node* check_index(Node* array, Node* index)
{
    if (!array || !index) return nullptr;
    if (!is_integer_type(index->type)) {
        report_diagnostic(q9msg::bk_F3008);
        return nullptr;
    }
    int32_t size = element_size(array->type);
    // With no element size there is nothing to scale the index by.
    if (size == 0) {
        report_diagnostic(q9msg::bk_F3009);
        return nullptr;
    }
    TypeRecord* elem = shared_element_type(array->type);
    if (!elem) {
        report_diagnostic(q9msg::bk_F3010);
        return nullptr;
    }
    // A row's value is its address, so no Deref is added and the next subscript builds on the sum.
    // With element sizes 16 and 4, a[1][2] reaches byte 1 * 16 + 2 * 4 = 24.
    if (is_array_type(elem)) {
        Node* row = new_node(PtrAdd, 0, elem, array, index);
        row->aux = size;
        return row;
    }
    Node* at = new_node(PtrAdd, 0, array->type, array, index);
    at->aux = size;
    return new_node(Deref, 0, elem, at);
}

// base must evaluate to the structure's address. The offset is already in bytes, hence a plain Add
// rather than a scaled PtrAdd. An array member stays an address, as in variable_ref.
static Node* member_node(TypeRecord* member, int32_t offset, Node* base)
{
    Node* off = make_int_constant(offset);
    if (is_array_type(member)) return new_node(Add, '+', member, base, off);
    Node* at = new_node(Add, '+', shared_pointer_to(member), base, off);
    return new_node(Deref, 0, member, at);
}

Node* check_member(const char* name, Node* e)
{
    if (!e) return nullptr;
    if (!is_struct_value(e->type)) {
        report_diagnostic(q9msg::bk_F3011);
        return nullptr;
    }
    int32_t offset = 0;
    TypeRecord* member = find_member(e->type->members, name, &offset);
    if (!member) {
        report_diagnostic(q9msg::bk_F3012, name);
        return nullptr;
    }
    // A structure returned by a call, for instance, has no address here and is refused.
    Node* base = address_of(e);
    if (!base) {
        report_diagnostic(q9msg::bk_F3013);
        return nullptr;
    }
    return member_node(member, offset, base);
}

Node* check_arrow(const char* name, Node* e)
{
    if (!e) return nullptr;
    if (!is_struct_type(e->type) || pointer_depth(e->type) < 1) {
        report_diagnostic(q9msg::bk_F3014);
        return nullptr;
    }
    int32_t offset = 0;
    TypeRecord* member = find_member(e->type->members, name, &offset);
    if (!member) {
        report_diagnostic(q9msg::bk_F3015, name);
        return nullptr;
    }
    // The pointer's value already is the structure's address, so e serves as the base directly.
    return member_node(member, offset, e);
}

// A constant operand of ++ or -- stays the constant it is.
static Node* same_constant(const Node* e)
{
    // Works on a copy, since e may be a shared constant. The mask brings a char into 0 to 255, so
    // -1 becomes 255.
    Node* n = new_node(e->kind, e->type);
    *n = *e;
    if (n->kind == CharConst) n->value &= 0xFF;
    return n;
}

Node* check_incdec(int op, Node* e)
{
    if (op != '+' && op != '-') report_diagnostic(q9msg::bk_S3010, op);
    if (!e) return nullptr;
    if (is_constant(e) || e->kind == StringConst) return same_constant(e);
    int32_t step = 1;
    if (is_arithmetic_type(e->type)) {
        if (!address_of(e)) {
            report_diagnostic(q9msg::bk_F3016, op, op);
            return nullptr;
        }
    } else if (is_pointer_type(e->type) && !is_function_type(e->type)) {
        // Pointers step by whole elements: 4 for a pointer to a 4-byte type.
        step = element_size(e->type);
        if (step == 0) {
            report_diagnostic(q9msg::bk_F3017, op, op);
            return nullptr;
        }
        if (!address_of(e)) {
            report_diagnostic(q9msg::bk_F3018, op, op);
            return nullptr;
        }
    } else {
        report_diagnostic(q9msg::bk_F3019, op, op);
        return nullptr;
    }
    Node* n = new_node(IncDec, op, e->type, address_of(e));
    n->aux = step;
    return n;
}

Node* check_addr_deref(int op, Node* e)
{
    // An S diagnostic throws, so a wrong op never gets past this line.
    if (op != '*' && op != '&') report_diagnostic(q9msg::bk_S3004, op);
    if (!e) return nullptr;
    if (op == '&') {
        // Taking an address builds no node: &*p gives back p itself.
        Node* a = address_of(e);
        if (!a) report_diagnostic(q9msg::bk_F3021, op);
        return a;
    }
    if (!is_pointer_type(e->type)) {
        report_diagnostic(q9msg::bk_F3022, op);
        return nullptr;
    }
    TypeRecord* elem = shared_element_type(e->type);
    // Through a void pointer there is no value of any kind to load; the
    // machine refuses an `ind` without one.
    bool void_value = elem && elem->base == BaseVoid && pointer_depth(elem) == 0 && !is_function_type(elem);
    if (!elem || void_value) {
        report_diagnostic(q9msg::bk_F3020, op);
        return nullptr;
    }
    Node* n = new_node(Deref, '*', elem, e);
    // Through a pointer to an array the result is the row, whose value is its
    // address: e itself, as a subscript gives it, not an int loaded from it.
    if (is_array_type(elem)) {
        *n = *e;
        n->type = elem;
        // The copy of a pointer variable is still a Deref, and address_of would return where the
        // pointer is stored. The mark prevents that.
        if (n->kind == Deref) n->aux = kRowValue;
    }
    return n;
}

Node* check_unary(int op, Node* e)
{
    if (op != '+' && op != '-' && op != '!' && op != '~') report_diagnostic(q9msg::bk_S3003, op);
    if (!e) return nullptr;
    if (op == '+') return e;
    if (e->kind == CharConst) {
        int32_t v = e->value;
        int32_t r = op == '!' ? (v == 0) : op == '-' ? -v : ~v;
        // The result stays a char constant, even for '!'.
        return make_char_constant(r);
    }
    if (e->kind == IntConst) {
        // Unsigned arithmetic lets the smallest int wrap to itself when negated, where signed
        // negation would overflow.
        uint32_t v = static_cast<uint32_t>(e->value);
        uint32_t r = op == '!' ? (v == 0) : op == '-' ? 0u - v : ~v;
        return make_int_constant(static_cast<int32_t>(r));
    }
    if (e->kind == DoubleConst) {
        double d = node_double(e);
        if (op == '~') {
            report_diagnostic(q9msg::bk_F3023, op);
            // The diagnostic has set the error flag; the zero only lets checking go on.
            return make_double_constant(0.0);
        }
        return make_double_constant(op == '!' ? (d == 0.0 ? 1.0 : 0.0) : -d);
    }
    // '~' needs an integer, '-' also takes doubles, and '!' takes pointers as well.
    bool ok = is_integer_type(e->type) ||
              (is_arithmetic_type(e->type) && (op == '-' || op == '!')) ||
              (is_pointer_type(e->type) && !is_function_type(e->type) && op == '!');
    if (!ok) {
        report_diagnostic(q9msg::bk_F3024, op);
        return nullptr;
    }
    return new_node(Unary, op, e->type, e);
}

Node* make_sizeof(TypeRecord* type)
{
    int32_t size = type ? type_size(type) : 0;
    if (size == 0) report_diagnostic(q9msg::bk_F3025);
    // After the error a constant 0 is still returned, so callers get a node in either case.
    return make_int_constant(size);
}

Node* make_sizeof_expr(Node* e)
{
    if (!e) return nullptr;
    // Only the type is used. The operand is never generated, so sizeof(i++) leaves i unchanged.
    return make_sizeof(e->type);
}

}  // namespace q9cc
