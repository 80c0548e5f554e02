// Expression checks (each grammar production of an expression calls one of
// them) and the code emission that walks a finished expression tree.
//
// Every check takes operand trees that were already checked and returns a new
// node, or nullptr after a diagnostic. A missing operand (nullptr) gives
// nullptr without a further message, so each error is reported once.
// Operator characters are those the lexer delivers with the token.
#pragma once
#include <cstdint>

#include "node.h"

namespace q9cc {

struct Compilation;

// ---- names, constants, unary operations ----------------------------------

// kind 1 (char), 4 (int), 99 (string: value = data address) ...
Node* make_constant(Compilation& c, int32_t kind, int32_t value);
// ... and kind 8 (double).
Node* make_double_constant(Compilation& c, double value);
Node* make_variable_ref(Compilation& c, const char* name);
Node* make_sequence(Compilation& c, Node* a, Node* b);
Node* make_arg_list(Compilation& c, Node* list, Node* arg);
Node* check_index(Compilation& c, Node* array, Node* index);
Node* check_member(Compilation& c, const char* name, Node* e);
Node* check_arrow(Compilation& c, const char* name, Node* e);
Node* check_incdec(Compilation& c, int op, Node* e);
Node* check_addr_deref(Compilation& c, int op, Node* e);
Node* check_unary(Compilation& c, int op, Node* e);
// sizeof of a type name, and sizeof of an expression (only its type counts).
Node* make_sizeof(Compilation& c, TypeRecord* type);
Node* make_sizeof_expr(Compilation& c, Node* e);
// Casts and the conversions the checks insert.
Node* make_conversion(Compilation& c, TypeRecord* type, Node* e);

// The lvalue rule: the address of a Deref is its operand; an Assign is its
// own address; everything else has none (nullptr).
Node* address_of(Node* e);

// ---- binary operators, assignment, calls ----------------------------------

Node* check_call(Compilation& c, Node* callee, Node* args);  // args nullptr for "f()"
Node* check_multiplicative(Compilation& c, int op, Node* l, Node* r);
Node* check_additive(Compilation& c, int op, Node* l, Node* r);
Node* check_shift(Compilation& c, int op, Node* l, Node* r);
Node* check_relational(Compilation& c, int op, Node* l, Node* r);
Node* check_equality(Compilation& c, int op, Node* l, Node* r);
Node* check_bitwise(Compilation& c, int op, Node* l, Node* r);
Node* check_logical(Compilation& c, int op, Node* l, Node* r);
Node* make_conditional(Compilation& c, Node* cond, Node* t, Node* e);
// op '=' for plain assignment, else the compound operator's first character.
Node* check_assignment(Compilation& c, int op, Node* l, Node* r);
// A case label's value: true with *value set, or false after F3057.
bool check_case_value(Compilation& c, Node* e, int32_t* value);
// An array declarator's dimension; 1 after a diagnostic.
int32_t check_array_dimension(Compilation& c, Node* e);

// ---- code emission ---------------------------------------------------------

// Emits the code that leaves the node's value in register r. 0 or -1 (missing
// node, register 52 or above, buffer full, external function not in the
// system-function table).
int gen_expr(Compilation& c, int r, Node* e);
int gen_call(Compilation& c, int r, Node* call);
int gen_args(Compilation& c, int r, Node* args, int32_t* pushed_bytes);

// True once an expression needed more than the 52 registers since the last
// call of take_register_overflow(c), which clears it.
bool take_register_overflow(Compilation& c);


}  // namespace q9cc
