// Names, constants, the comma, subscripts, members, increment and decrement,
// address and indirection, the unary operators and sizeof.
#include <cstdint>

#include "codegen.h"
#include "convert.h"
#include "diag.h"
#include "state.h"
#include "symbols.h"
#include "types.h"

namespace q9cc {

Node* make_constant(Compilation& c, int32_t kind, int32_t value)
{
    if (kind == CharConst || kind == IntConst) return shared_constant(c, kind, value);
    // Any other kind but a string is taken as an int constant.
    TypeRecord* type = kind == StringConst ? string_type(c) : int_type(c);
    if (kind != StringConst) kind = IntConst;
    Node* n = new_node(c, kind, type);
    n->value = value;
    return n;
}

Node* make_double_constant(Compilation& c, double value)
{
    Node* n = new_node(c, DoubleConst, double_type(c));
    set_node_double(n, value);
    return n;
}

// Nodes are never changed once built, so every reference to one variable
// can share the same two nodes (SharedRecords::variable_refs); functions are
// left out because their record may still change from declared to defined.
static Node* variable_ref(Compilation& c, TypeRecord* sym)
{
    Node* addr = new_node(c, Address, sym->storage, nullptr, nullptr);
    addr->aux = sym->address;
    addr->symbol = sym;
    // An array's value is its address; an array parameter holds a pointer.
    if (is_array_type(sym) && !is_parameter(sym)) {
        addr->type = sym;
        return addr;
    }
    addr->type = shared_pointer_to(c, sym);
    return new_node(c, Deref, sym->storage, sym, addr);
}

Node* make_variable_ref(Compilation& c, const char* name)
{
    TypeRecord* sym = find_variable(c, name);
    if (!sym) return nullptr;
    if (is_function_type(sym)) return variable_ref(c, sym);
    return shared_record(c, c.shared.variable_refs, sym, [&] { return variable_ref(c, sym); });
}

Node* make_sequence(Compilation& c, Node* a, Node* b)
{
    if (!a || !b) return nullptr;
    return new_node(c, Sequence, 0, nullptr, a, b);
}

Node* make_arg_list(Compilation& c, Node* list, Node* arg)
{
    if (!list || !arg) return nullptr;
    return new_node(c, ArgList, 0, nullptr, list, arg);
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

Node* check_index(Compilation& c, Node* array, Node* index)
{
    if (!array || !index) return nullptr;
    if (!is_integer_type(index->type)) {
        report(c, Msg::bk_F3008);
        return nullptr;
    }
    int32_t size = element_size(c, array->type);
    if (size == 0) {
        report(c, Msg::bk_F3009);
        return nullptr;
    }
    TypeRecord* elem = shared_element_type(c, array->type);
    if (!elem) {
        report(c, Msg::bk_F3010);
        return nullptr;
    }
    if (is_array_type(elem)) {
        Node* row = new_node(c, PtrAdd, 0, elem, array, index);
        row->aux = size;
        return row;
    }
    Node* at = new_node(c, PtrAdd, 0, array->type, array, index);
    at->aux = size;
    return new_node(c, Deref, 0, elem, at);
}

static Node* member_node(Compilation& c, TypeRecord* member, int32_t offset, Node* base)
{
    Node* off = make_int_constant(c, offset);
    if (is_array_type(member)) return new_node(c, Add, '+', member, base, off);
    Node* at = new_node(c, Add, '+', shared_pointer_to(c, member), base, off);
    return new_node(c, Deref, 0, member, at);
}

Node* check_member(Compilation& c, const char* name, Node* e)
{
    if (!e) return nullptr;
    if (!is_struct_value(e->type)) {
        report(c, Msg::bk_F3011);
        return nullptr;
    }
    int32_t offset = 0;
    TypeRecord* member = find_member(e->type->members, name, &offset);
    if (!member) {
        report(c, Msg::bk_F3012, name);
        return nullptr;
    }
    Node* base = address_of(e);
    if (!base) {
        report(c, Msg::bk_F3013);
        return nullptr;
    }
    return member_node(c, member, offset, base);
}

Node* check_arrow(Compilation& c, const char* name, Node* e)
{
    if (!e) return nullptr;
    if (!is_struct_type(e->type) || pointer_depth(e->type) < 1) {
        report(c, Msg::bk_F3014);
        return nullptr;
    }
    int32_t offset = 0;
    TypeRecord* member = find_member(e->type->members, name, &offset);
    if (!member) {
        report(c, Msg::bk_F3015, name);
        return nullptr;
    }
    return member_node(c, member, offset, e);
}

// A constant operand of ++ or -- stays the constant it is.
static Node* same_constant(Compilation& c, const Node* e)
{
    Node* n = new_node(c, e->kind, e->type);
    *n = *e;
    if (n->kind == CharConst) n->value &= 0xFF;
    return n;
}

Node* check_incdec(Compilation& c, int op, Node* e)
{
    if (op != '+' && op != '-') report(c, Msg::bk_S3010, op);
    if (!e) return nullptr;
    if (is_constant(e) || e->kind == StringConst) return same_constant(c, e);
    int32_t step = 1;
    if (is_arithmetic_type(e->type)) {
        if (!address_of(e)) {
            report(c, Msg::bk_F3016, op, op);
            return nullptr;
        }
    } else if (is_pointer_type(e->type) && !is_function_type(e->type)) {
        step = element_size(c, e->type);
        if (step == 0) {
            report(c, Msg::bk_F3017, op, op);
            return nullptr;
        }
        if (!address_of(e)) {
            report(c, Msg::bk_F3018, op, op);
            return nullptr;
        }
    } else {
        report(c, Msg::bk_F3019, op, op);
        return nullptr;
    }
    Node* n = new_node(c, IncDec, op, e->type, address_of(e));
    n->aux = step;
    return n;
}

Node* check_addr_deref(Compilation& c, int op, Node* e)
{
    if (op != '*' && op != '&') report(c, Msg::bk_S3004, op);
    if (!e) return nullptr;
    if (op == '&') {
        Node* a = address_of(e);
        if (!a) report(c, Msg::bk_F3021, op);
        return a;
    }
    if (!is_pointer_type(e->type)) {
        report(c, Msg::bk_F3022, op);
        return nullptr;
    }
    TypeRecord* elem = shared_element_type(c, e->type);
    // Through a void pointer there is no value of any kind to load; the
    // machine refuses an `ind` without one.
    bool void_value = elem && elem->base == BaseVoid && pointer_depth(elem) == 0 && !is_function_type(elem);
    if (!elem || void_value) {
        report(c, Msg::bk_F3020, op);
        return nullptr;
    }
    Node* n = new_node(c, Deref, '*', elem, e);
    // Through a pointer to an array the result is the row, whose value is its
    // address: e itself, as a subscript gives it, not an int loaded from it.
    if (is_array_type(elem)) {
        *n = *e;
        n->type = elem;
        if (n->kind == Deref) n->aux = kRowValue;
    }
    return n;
}

Node* check_unary(Compilation& c, int op, Node* e)
{
    if (op != '+' && op != '-' && op != '!' && op != '~') report(c, Msg::bk_S3003, op);
    if (!e) return nullptr;
    if (op == '+') return e;
    if (e->kind == CharConst) {
        int32_t v = e->value;
        int32_t r = op == '!' ? (v == 0) : op == '-' ? -v : ~v;
        return make_char_constant(c, r);
    }
    if (e->kind == IntConst) {
        uint32_t v = static_cast<uint32_t>(e->value);
        uint32_t r = op == '!' ? (v == 0) : op == '-' ? 0u - v : ~v;
        return make_int_constant(c, static_cast<int32_t>(r));
    }
    if (e->kind == DoubleConst) {
        double d = node_double(e);
        if (op == '~') {
            report(c, Msg::bk_F3023, op);
            return make_double_constant(c, 0.0);
        }
        return make_double_constant(c, op == '!' ? (d == 0.0 ? 1.0 : 0.0) : -d);
    }
    bool ok = is_integer_type(e->type) ||
              (is_arithmetic_type(e->type) && (op == '-' || op == '!')) ||
              (is_pointer_type(e->type) && !is_function_type(e->type) && op == '!');
    if (!ok) {
        report(c, Msg::bk_F3024, op);
        return nullptr;
    }
    return new_node(c, Unary, op, e->type, e);
}

Node* make_sizeof(Compilation& c, TypeRecord* type)
{
    int32_t size = type ? type_size(type) : 0;
    if (size == 0) report(c, Msg::bk_F3025);
    return make_int_constant(c, size);
}

Node* make_sizeof_expr(Compilation& c, Node* e)
{
    if (!e) return nullptr;
    return make_sizeof(c, e->type);
}

}  // namespace q9cc
