// Expression nodes: what every expression check builds and what code emission
// walks once the statement holding the tree is complete.
#pragma once
#include <cstdint>

namespace q9cc {

struct TypeRecord;  // the type record, which is also the symbol (types.h)

// The constant kinds equal the base codes of char, int and double and the
// constant kinds the lexer attaches to a CONSTANT token.
enum NodeKind : int32_t {
    Sequence = 0,     // a, then b; no type
    CharConst = 1,
    IntConst = 4,
    DoubleConst = 8,
    StringConst = 99,  // value = data-segment address of the first byte
    Assign = 106,      // a = target address, b = value; aux = structure size
    Unary = 107,       // op '-', '!', '~' on a
    Bitwise = 109,     // op '&', '^', '|'
    Shift = 110,       // op '<' or '>'
    IncDec = 111,      // op '+' or '-'; a = address; aux = step
    Add = 113,         // op '+' or '-' on arithmetic values (and address + offset)
    PtrAdd = 114,      // a = pointer, b = integer, aux = element size
    PtrDiff = 115,     // a - b, aux = element size
    Mul = 117,         // op '*', '/', '%'
    Logical = 118,     // op '&' or '|'
    Compare = 119,     // op '<' or '>'
    CompareEq = 120,   // op '<' (<=), '>' (>=), '=' (==), '!' (!=)
    Call = 121,        // a = argument tree; type = return type (carries the callee's name)
    Convert = 122,     // a converted to type
    Deref = 124,       // value at address a
    Address = 125,     // address of a named variable or function
    Cond = 126,        // a ? b : c
    ArgList = 127,     // a = earlier arguments, b = last argument; no type
};

struct Node {
    int32_t kind = 0;
    // Operator character; for Address and for the Deref built over it for a
    // named variable, the variable's storage class.
    int32_t op = 0;
    // Element size (PtrAdd, PtrDiff), step (IncDec), structure size (Assign),
    // variable address (Address).
    int32_t aux = 0;
    // Constants: the int value, the string's data address, or the low word
    // of a double.
    int32_t value = 0;
    TypeRecord* type = nullptr;
    Node* a = nullptr;
    Node* b = nullptr;
    // Which member is in use follows from the kind; nodes stay small because
    // every one of them lives until the compilation ends.
    union {
        Node* c = nullptr;     // Cond: the else operand
        TypeRecord* symbol;    // Address: the named variable or function;
                               // Call: the function or function pointer called
        int32_t value_hi;      // DoubleConst: the high word
    };
};
static_assert(sizeof(void*) != 8 || sizeof(Node) == 48);

// A constant's double value (DoubleConst) from its two words, and back.
double node_double(const Node* n);
void set_node_double(Node* n, double d);

}  // namespace q9cc
