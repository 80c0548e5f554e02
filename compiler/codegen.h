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

// ---- names, constants, unary operations ----------------------------------

// kind 1 (char), 4 (int), 99 (string: value = data address) ...
Node* make_constant(int32_t kind, int32_t value);
// ... and kind 8 (double).
Node* make_double_constant(double value);
Node* make_variable_ref(const char* name);
Node* make_sequence(Node* a, Node* b);
Node* make_arg_list(Node* list, Node* arg);
Node* check_index(Node* array, Node* index);
Node* check_member(const char* name, Node* e);
Node* check_arrow(const char* name, Node* e);
Node* check_incdec(int op, Node* e);
Node* check_addr_deref(int op, Node* e);
Node* check_unary(int op, Node* e);
// sizeof of a type name, and sizeof of an expression (only its type counts).
Node* make_sizeof(TypeRecord* type);
Node* make_sizeof_expr(Node* e);
// Casts and the conversions the checks insert.
Node* make_conversion(TypeRecord* type, Node* e);

// The lvalue rule: the address of a Deref is its operand; an Assign is its
// own address; everything else has none (nullptr).
Node* address_of(Node* e);

// ---- binary operators, assignment, calls ----------------------------------

Node* check_call(Node* callee, Node* args);  // args nullptr for "f()"
Node* check_multiplicative(int op, Node* l, Node* r);
Node* check_additive(int op, Node* l, Node* r);
Node* check_shift(int op, Node* l, Node* r);
Node* check_relational(int op, Node* l, Node* r);
Node* check_equality(int op, Node* l, Node* r);
Node* check_bitwise(int op, Node* l, Node* r);
Node* check_logical(int op, Node* l, Node* r);
Node* make_conditional(Node* c, Node* t, Node* e);
// op '=' for plain assignment, else the compound operator's first character.
Node* check_assignment(int op, Node* l, Node* r);
// A case label's value: true with *value set, or false after F3057.
bool check_case_value(Node* e, int32_t* value);
// An array declarator's dimension; 1 after a diagnostic.
int32_t check_array_dimension(Node* e);

// ---- code emission ---------------------------------------------------------

// Emits the code that leaves the node's value in register r. 0 or -1 (missing
// node, register 52 or above, buffer full, external function not in the
// system-function table).
int gen_expr(int r, Node* e);
int gen_call(int r, Node* call);
int gen_args(int r, Node* args, int32_t* pushed_bytes);

// True once an expression needed more than the 52 registers since the last
// call of take_register_overflow(), which clears it.
bool take_register_overflow();

// Everything of the expression and emission side back to its start state.
void codegen_reset();

}  // namespace q9cc
