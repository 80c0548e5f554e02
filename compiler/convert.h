// The type terms every expression rule is written in, node construction, and
// the conversion that the checks insert between operands of different kinds.
#pragma once
#include <cstdint>

#include "node.h"

namespace q9cc {

struct Compilation;

// Pointer constructors at the outer end of the chain; a run of adjacent array
// constructors counts once, parameter markers are skipped, and a function
// constructor ends the count.
int pointer_depth(const TypeRecord* t);
bool is_pointer_type(const TypeRecord* t);        // depth >= 1 (arrays too)
// A function type counts neither as integer nor as arithmetic: a function
// name used as a number would read the code as data.
bool is_integer_type(const TypeRecord* t);        // char or int at depth 0
bool is_arithmetic_type(const TypeRecord* t);     // char, int or double at depth 0
bool is_struct_type(const TypeRecord* t);         // a structure base at any depth
bool is_struct_value(const TypeRecord* t);        // a structure at depth 0
bool is_function_type(const TypeRecord* t);       // outermost constructor a function
bool is_function_pointer_type(const TypeRecord* t);  // function, then pointer, outermost
bool is_array_type(const TypeRecord* t);          // outermost constructor an array
bool same_kind(const TypeRecord* a, const TypeRecord* b);
// Of two arithmetic types the one with the larger base code, as a shared type.
TypeRecord* wider_type(Compilation& c, const TypeRecord* a, const TypeRecord* b);
// Element size of a pointer or array type; 0 when unknown or not a pointer.
int32_t element_size(Compilation& c, const TypeRecord* t);
// The instruction kind of a value of this type: 1 char, 4 int and every
// pointer, 8 double, 0 void and structures.
int value_kind(const TypeRecord* t);
// The size a value of this type takes when pushed as an argument or laid out
// as a parameter: pointers and arrays 4, char widened to 4.
int32_t slot_size(const TypeRecord* t);

// The code address of a named function as a value (its Address node), or
// nullptr after F4012 for a system function, which has no code address.
Node* function_address(Compilation& c, Node* function_name);

// What calling a function (or through a function pointer) yields: the type
// without its outermost function item and what lies outside it, so that a
// function returning a function pointer returns that pointer.
TypeRecord* function_result_type(Compilation& c, const TypeRecord* fn);

// The pointer-to type of a record, made once per record and shared: every
// reference to a variable needs it, and a copy each time would fill the
// local arena with identical records.
TypeRecord* shared_pointer_to(Compilation& c, const TypeRecord* t);
TypeRecord* shared_element_type(Compilation& c, const TypeRecord* t);
TypeRecord* shared_result_type(Compilation& c, const TypeRecord* fn);

// Nodes live in the local arena.
Node* new_node(Compilation& c, int32_t kind, TypeRecord* type);
Node* new_node(Compilation& c, int32_t kind, int32_t op, TypeRecord* type, Node* a, Node* b = nullptr);
// Char and int constants are shared: one node per kind and value.
Node* shared_constant(Compilation& c, int32_t kind, int32_t value);
Node* make_int_constant(Compilation& c, int32_t value);
Node* make_char_constant(Compilation& c, int32_t value);  // reduced to 0..255
bool is_constant(const Node* n);          // char, int, double
bool is_int_constant(const Node* n);      // char or int

}  // namespace q9cc
