// Binary operators, the conditional, assignment, case values and array
// dimensions, with the constant folding they share.
#include <cmath>
#include <cstdint>

#include "codegen.h"
#include "convert.h"
#include "diag.h"
#include "types.h"

namespace q9cc {
namespace {

// Folding works in three steps, each only when both operands qualify: both
// char constants (char result, low 8 bits), both char or int constants (int,
// 32-bit two's complement), both numeric with at least one double (double).
enum FoldStep { FoldNone, FoldChar, FoldInt, FoldDouble };

// The order of the tests sets the result type: 'a' + 'b' stops at the char step, 'a' + 1 goes on
// to the int step, and 'a' + 1.5 falls through to double. FoldNone sends the caller on to build a
// node for run time.
FoldStep fold_step(const Node* l, const Node* r)
{
    if (!is_constant(l) || !is_constant(r)) return FoldNone;
    if (l->kind == CharConst && r->kind == CharConst) return FoldChar;
    if (is_int_constant(l) && is_int_constant(r)) return FoldInt;
    return FoldDouble;
}

double as_double(const Node* n)
{
    return n->kind == DoubleConst ? node_double(n) : static_cast<double>(n->value);
}

// Folding goes through unsigned because signed overflow is undefined in C++, while unsigned
// arithmetic wraps modulo 2^32. With int_result turning the bits back, 2147483647 + 1 folds to
// -2147483648.
uint32_t u(const Node* n)
{
    return static_cast<uint32_t>(n->value);
}

Node* int_result(Compilation& c, uint32_t v)
{
    return make_int_constant(c, static_cast<int32_t>(v));
}

// Integer division and remainder that never trap: the most negative int
// divided by -1 wraps to itself, and its remainder is 0.
int32_t divide(int32_t a, int32_t b)
{
    // Negating in unsigned gives a = -2147483648 as 0 - 0x80000000 = 0x80000000, the same value
    // again, where a plain division would overflow. A zero b has to be ruled out by the caller, as
    // check_multiplicative does.
    if (b == -1) return static_cast<int32_t>(0u - static_cast<uint32_t>(a));
    return a / b;
}

int32_t remainder_of(int32_t a, int32_t b)
{
    if (b == -1) return 0;
    return a % b;
}

// Brings both operands to the common type before joining them, so the node's two children agree
// with its own type. A failed conversion comes back as null, which callers must pass on or test
// for.
Node* binary_node(Compilation& c, int32_t kind, int op, TypeRecord* type, Node* l, Node* r)
{
    Node* a = make_conversion(c, type, l);
    Node* b = make_conversion(c, type, r);
    if (!a || !b) return nullptr;
    return new_node(c, kind, op, type, a, b);
}

bool both_arithmetic(const Node* l, const Node* r)
{
    return is_arithmetic_type(l->type) && is_arithmetic_type(r->type);
}

bool both_integer(const Node* l, const Node* r)
{
    return is_integer_type(l->type) && is_integer_type(r->type);
}

bool is_plain_pointer(const TypeRecord* t)
{
    return is_pointer_type(t);
}

bool compare(int op, double a, double b)
{
    switch (op) {
    case '<': return a < b;
    case '>': return a > b;
    default: return false;
    }
}

// Two-character operators arrive as their first character, so '<' here means <= and '>' means >=,
// unlike in compare above. '!' is handled by the default case.
template <class T> bool compare_eq(int op, T a, T b)
{
    switch (op) {
    case '<': return a <= b;
    case '>': return a >= b;
    case '=': return a == b;
    default: return a != b;
    }
}

}  // namespace

// Folds constants first, then builds one Mul node for all three operators, told apart by op. Null
// operands yield null without a further message, so an error further down the expression is not
// reported twice here.
Node* check_multiplicative(Compilation& c, int op, Node* l, Node* r)
{
    if (op != '*' && op != '/' && op != '%') report(c, Msg::bk_S3002, op);
    if (!l || !r) return nullptr;
    switch (fold_step(l, r)) {
    case FoldChar:
    case FoldInt: {
        // Both integer steps share this code, so the operands are looked at again to choose the
        // message and the result's type.
        bool chars = l->kind == CharConst && r->kind == CharConst;
        // This test must come before divide and remainder_of, which handle a divisor of -1 but not
        // 0. The result is still a zero constant, so the caller has a node to go on with.
        if (op != '*' && r->value == 0) {
            report(c, chars ? Msg::bk_F3041 : Msg::bk_F3042);
            return chars ? make_char_constant(c, 0) : make_int_constant(c, 0);
        }
        // The product is taken in full and narrowed afterwards: for chars 100 * 3 = 300, of which
        // the low 8 bits leave 44.
        int32_t v = op == '*' ? static_cast<int32_t>(u(l) * u(r))
                    : op == '/' ? divide(l->value, r->value)
                                : remainder_of(l->value, r->value);
        return chars ? make_char_constant(c, v) : make_int_constant(c, v);
    }
    case FoldDouble: {
        double a = as_double(l), b = as_double(r);
        // A divisor this close to zero counts as zero: 1.0 / 1e-70 is reported and folds to 0.0
        // rather than to a huge number. The same limit covers '%'.
        if (op != '*' && std::fabs(b) < 1e-64) {
            report(c, Msg::bk_F3043);
            return make_double_constant(c, 0.0);
        }
        return make_double_constant(c, op == '*' ? a * b : op == '/' ? a / b : std::fmod(a, b));
    }
    case FoldNone:
        break;
    }
    if (both_arithmetic(l, r)) return binary_node(c, Mul, op, wider_type(c, l->type, r->type), l, r);
    report(c, Msg::bk_F3044, op);
    return nullptr;
}

// After folding, the operand types choose the form: pointer plus or minus integer, integer plus
// pointer, pointer minus pointer, or plain arithmetic. The pointer forms carry the element size in
// aux.
Node* check_additive(Compilation& c, int op, Node* l, Node* r)
{
    if (op != '+' && op != '-') report(c, Msg::bk_S3001, op);
    if (!l || !r) return nullptr;
    switch (fold_step(l, r)) {
    case FoldChar:
        return make_char_constant(c, op == '+' ? l->value + r->value : l->value - r->value);
    case FoldInt:
        return int_result(c, op == '+' ? u(l) + u(r) : u(l) - u(r));
    case FoldDouble:
        return make_double_constant(c, op == '+' ? as_double(l) + as_double(r)
                                              : as_double(l) - as_double(r));
    case FoldNone:
        break;
    }
    if (is_plain_pointer(l->type) && is_integer_type(r->type)) {
        int32_t size = element_size(c, l->type);
        // An element of size 0 gives nothing to scale the integer by, so the operation is refused.
        if (size == 0) {
            report(c, Msg::bk_F3026, op);
            return nullptr;
        }
        Node* n = new_node(c, PtrAdd, op, l->type, l, r);
        n->aux = size;
        return n;
    }
    // The operands are swapped so that PtrAdd has its pointer on the left in both forms. Integer
    // minus pointer is not accepted here and ends at the report at the bottom.
    if (op == '+' && is_integer_type(l->type) && is_plain_pointer(r->type)) {
        int32_t size = element_size(c, r->type);
        if (size == 0) {
            report(c, Msg::bk_F3027, op);
            return nullptr;
        }
        Node* n = new_node(c, PtrAdd, '+', r->type, r, l);
        n->aux = size;
        return n;
    }
    if (op == '-' && is_plain_pointer(l->type) && is_plain_pointer(r->type)) {
        // Elements of different kinds have no common unit to count in, so the check comes before
        // the size is asked for.
        if (!same_kind(l->type, r->type)) {
            report(c, Msg::bk_F3028, op);
            return nullptr;
        }
        int32_t size = element_size(c, l->type);
        if (size == 0) {
            report(c, Msg::bk_F3029, op);
            return nullptr;
        }
        // The difference counts elements: an int. Typed as the pointer it
        // would be scaled once more by whatever is added to it.
        Node* n = new_node(c, PtrDiff, '-', int_type(c), l, r);
        n->aux = size;
        return n;
    }
    if (both_arithmetic(l, r)) return binary_node(c, Add, op, wider_type(c, l->type, r->type), l, r);
    report(c, Msg::bk_F3040, op);
    return nullptr;
}

// The characters '<' and '>' stand for << and >> here. A double operand, constant or not, matches
// neither fold below, fails both_integer and is reported.
Node* check_shift(Compilation& c, int op, Node* l, Node* r)
{
    if (op != '<' && op != '>') report(c, Msg::bk_S3005, op);
    if (!l || !r) return nullptr;
    FoldStep step = fold_step(l, r);
    if (step == FoldChar) {
        // The mask makes a char's right shift fill with zeros: a char of -1 becomes 0xFF, and
        // shifted right by 1 it gives 127. The int case below keeps the sign instead.
        uint32_t a = u(l) & 0xFF, n = u(r) % 32;
        return make_char_constant(c, static_cast<int32_t>(op == '<' ? a << n : a >> n));
    }
    if (step == FoldInt) {
        // Taking the count modulo 32 keeps the host shift defined: 33 shifts by 1, and -1, read as
        // unsigned, shifts by 31.
        uint32_t n = u(r) % 32;
        if (op == '<') return int_result(c, u(l) << n);
        // Arithmetic right shift, spelled out so it does not depend on the host.
        uint32_t v = u(l) >> n;
        // Fills the vacated top bits with ones. For -8 >> 1, v is 0x7FFFFFFC and the mask
        // 0x80000000, which together make 0xFFFFFFFC, or -4.
        if (l->value < 0 && n) v |= ~(~0u >> n);
        return int_result(c, v);
    }
    if (both_integer(l, r)) return binary_node(c, Shift, op, wider_type(c, l->type, r->type), l, r);
    report(c, Msg::bk_F3045, op, op);
    return nullptr;
}

Node* check_relational(Compilation& c, int op, Node* l, Node* r)
{
    if (op != '<' && op != '>') report(c, Msg::bk_S3006, op);
    if (!l || !r) return nullptr;
    FoldStep step = fold_step(l, r);
    if (step == FoldChar || step == FoldInt)
        return make_int_constant(c, op == '<' ? l->value < r->value : l->value > r->value);
    if (step == FoldDouble) return make_int_constant(c, compare(op, as_double(l), as_double(r)));
    if (both_arithmetic(l, r)) {
        // The comparison is typed as its operands, so that both are compared in the wider type;
        // the conversion after it turns the outcome into an int.
        Node* n = binary_node(c, Compare, op, wider_type(c, l->type, r->type), l, r);
        return n ? make_conversion(c, int_type(c), n) : nullptr;
    }
    if (is_plain_pointer(l->type) && is_plain_pointer(r->type)) {
        if (!same_kind(l->type, r->type)) {
            report(c, Msg::bk_F3046, op);
            return nullptr;
        }
        // Pointers need no common type, so this node is an int from the start and skips the
        // conversion used above.
        return new_node(c, Compare, op, int_type(c), l, r);
    }
    report(c, Msg::bk_F3047, op);
    return nullptr;
}

// Works like check_relational, with op holding the first character of <=, >=, == or !=.
Node* check_equality(Compilation& c, int op, Node* l, Node* r)
{
    if (op != '<' && op != '>' && op != '=' && op != '!') report(c, Msg::bk_S3007, op);
    if (!l || !r) return nullptr;
    FoldStep step = fold_step(l, r);
    if (step == FoldChar || step == FoldInt) return make_int_constant(c, compare_eq(op, l->value, r->value));
    if (step == FoldDouble) return make_int_constant(c, compare_eq(op, as_double(l), as_double(r)));
    if (both_arithmetic(l, r)) {
        Node* n = binary_node(c, CompareEq, op, wider_type(c, l->type, r->type), l, r);
        return n ? make_conversion(c, int_type(c), n) : nullptr;
    }
    if (is_plain_pointer(l->type) && is_plain_pointer(r->type)) {
        if (!same_kind(l->type, r->type)) {
            report(c, Msg::bk_F3048, op);
            return nullptr;
        }
        return new_node(c, CompareEq, op, int_type(c), l, r);
    }
    report(c, Msg::bk_F3049, op);
    return nullptr;
}

Node* check_bitwise(Compilation& c, int op, Node* l, Node* r)
{
    if (op != '&' && op != '^' && op != '|') report(c, Msg::bk_S3008, op);
    if (!l || !r) return nullptr;
    FoldStep step = fold_step(l, r);
    if (step == FoldChar || step == FoldInt) {
        // Two chars stay a char and any other integer mix becomes an int. The work is done on all
        // 32 bits, and the char result is narrowed afterwards.
        uint32_t v = op == '&' ? u(l) & u(r) : op == '^' ? u(l) ^ u(r) : u(l) | u(r);
        return step == FoldChar ? make_char_constant(c, static_cast<int32_t>(v)) : int_result(c, v);
    }
    if (both_integer(l, r)) return binary_node(c, Bitwise, op, wider_type(c, l->type, r->type), l, r);
    report(c, Msg::bk_F3050, op);
    return nullptr;
}

// '&' and '|' stand for && and ||. Folding needs both sides constant, so a constant left side
// alone does not drop the right one. Operands keep their own types in the node, and doubles and
// pointers are refused.
Node* check_logical(Compilation& c, int op, Node* l, Node* r)
{
    if (op != '&' && op != '|') report(c, Msg::bk_S3009, op);
    if (!l || !r) return nullptr;
    FoldStep step = fold_step(l, r);
    if (step == FoldChar || step == FoldInt) {
        bool a = l->value != 0, b = r->value != 0;
        return make_int_constant(c, op == '&' ? (a && b) : (a || b));
    }
    if (both_integer(l, r)) return new_node(c, Logical, op, int_type(c), l, r);
    report(c, Msg::bk_F3051, op, op);
    return nullptr;
}

Node* make_conditional(Compilation& c, Node* cond, Node* t, Node* e)
{
    if (!cond || !t || !e) return nullptr;
    // Unless both branches are arithmetic, the first branch decides the type and the second is
    // converted to it.
    TypeRecord* type = both_arithmetic(t, e) ? wider_type(c, t->type, e->type) : t->type;
    // A comma expression in the middle has no type to convert to.
    Node* b = type ? make_conversion(c, type, t) : t;
    Node* cc = type ? make_conversion(c, type, e) : e;
    if (!b || !cc) return nullptr;
    // new_node takes two children, so the third is attached afterwards.
    Node* n = new_node(c, Cond, 0, type, cond, b);
    n->c = cc;
    return n;
}

// The size is given only for struct assignments and stays 0 for the others.
static Node* assign_node(Compilation& c, int op, TypeRecord* type, Node* target, Node* value, int32_t size = 0)
{
    Node* n = new_node(c, Assign, op, type, target, value);
    n->aux = size;
    return n;
}

Node* check_assignment(Compilation& c, int op, Node* l, Node* r)
{
    switch (op) {
    case '=': case '+': case '-': case '*': case '/': case '%':
    case '&': case '^': case '|': case '<': case '>':
        break;
    default:
        report(c, Msg::bk_S3011, op);
    }
    if (!l || !r) return nullptr;
    // The target's address is taken from l before a compound operator uses the same node as its
    // left operand. Having no address means l cannot be assigned to.
    Node* target = address_of(l);
    if (!target) {
        report(c, Msg::bk_F3052);
        return nullptr;
    }
    // A compound assignment is checked as the plain operation first, and its result then goes
    // through the same type rules as '='. For an int i, i += 1.5 makes a double sum, which is
    // warned about and converted back to int.
    switch (op) {
    case '=': break;
    case '+': case '-': r = check_additive(c, op, l, r); break;
    case '*': case '/': case '%': r = check_multiplicative(c, op, l, r); break;
    case '&': case '^': case '|': r = check_bitwise(c, op, l, r); break;
    default: r = check_shift(c, op, l, r); break;
    }
    if (!r) return nullptr;
    TypeRecord* lt = l->type;
    TypeRecord* rt = r->type;
    if (both_arithmetic(l, r)) {
        if (is_integer_type(lt) && !is_integer_type(rt)) report(c, Msg::bk_W3006);
        Node* v = make_conversion(c, lt, r);
        return v ? assign_node(c, op, lt, target, v) : nullptr;
    }
    if (is_integer_type(lt) && is_pointer_type(rt)) {
        report(c, Msg::bk_W3007);
        return assign_node(c, op, lt, target, r);
    }
    if (is_pointer_type(lt) && is_pointer_type(rt)) {
        // Differing pointer kinds only draw a warning and the value is stored as it is, whereas
        // differing structs below are refused.
        if (!same_kind(lt, rt)) report(c, Msg::bk_W3008);
        return assign_node(c, op, lt, target, r);
    }
    if (is_pointer_type(lt) && is_function_type(rt)) {
        TypeRecord* elem = shared_element_type(c, lt);
        if (!elem || !same_kind(elem, rt)) report(c, Msg::bk_W3009);
        // The function's address is loaded by reference and resolved by name
        // when the object file is written, so a function defined further
        // down the file is not stored as 0.
        Node* fn = function_address(c, r);
        return fn ? assign_node(c, op, lt, target, fn) : nullptr;
    }
    if (is_pointer_type(lt) && is_integer_type(rt)) {
        // The constant 0 is the null pointer and passes without a warning; other integers are
        // stored too, but with one.
        if (!(is_int_constant(r) && r->value == 0)) report(c, Msg::bk_W3010);
        return assign_node(c, op, lt, target, r);
    }
    // Every pairing allowed for scalars has returned by now, so both sides must be structs.
    if (!is_struct_type(lt) || !is_struct_type(rt)) {
        report(c, Msg::bk_F3056);
        return nullptr;
    }
    if (!same_kind(lt, rt)) {
        report(c, Msg::bk_F3053);
        return nullptr;
    }
    int32_t size = type_size(lt);
    if (size == 0) {
        report(c, Msg::bk_F3054);
        return nullptr;
    }
    // A struct is copied from an address. A call is passed on as the node itself, while other
    // sources must be addressable.
    Node* source = r->kind == Call ? r : address_of(r);
    if (!source) {
        report(c, Msg::bk_F3055);
        return nullptr;
    }
    return assign_node(c, op, lt, target, source, size);
}

// On failure *value is left untouched, so the caller must test the result before using it.
bool check_case_value(Compilation& c, Node* e, int32_t* value)
{
    if (!e) return false;
    if (!is_int_constant(e)) {
        report(c, Msg::bk_F3057);
        return false;
    }
    *value = e->value;
    return true;
}

// Each failure returns 1, so the caller gets a usable dimension even after an error. A null e
// gives 1 without a message.
int32_t check_array_dimension(Compilation& c, Node* e)
{
    if (!e) return 1;
    if (!is_int_constant(e)) {
        report(c, Msg::bk_F3001_dim);
        return 1;
    }
    // Both ends are allowed: 1 and 16776960 pass, 0 and 16776961 do not.
    if (e->value < 1 || e->value > 16776960) {
        report(c, Msg::bk_F3002_dim);
        return 1;
    }
    return e->value;
}

}  // namespace q9cc
