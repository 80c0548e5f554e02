// The lexer: tokens for the parser, and the data segment that string
// literals are stored into as they are read.
#pragma once
#include <cstdint>
#include <string_view>

#include "macro_machine.h"

namespace q9cc {

struct DeclNode;
struct Node;

// The value of a token or grammar symbol. The parser copies values on every
// shift and reduction, so it is kept small: each symbol uses one member of
// the union.
struct ParseValue {
    int32_t op = 0;       // operator character, base code, or constant kind
    int32_t ival = 0;     // int and char constants, string addresses
    union {
        double dval = 0;     // double constants
        const char* name;    // identifiers: the first 31 bytes (lexer's ring)
        DeclNode* decl;
        Node* expr;
        const char* text;    // an arena copy of a name
    };
};

using q9::kDataLimit;
using q9::kFirstDataAddress;

void lexer_reset(std::string_view source);
void lexer_release();  // frees the scanner's buffers

// The data segment: addresses 0 to data_size() - 1, the first 256 unused.
int32_t data_size();
const uint8_t* data_bytes();

// Decodes one character of literal text by the escape rules; *span receives
// the bytes used.
int escape_value(const char* text, int* span);

}  // namespace q9cc
