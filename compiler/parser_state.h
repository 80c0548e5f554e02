// Parser-wide state that the grammar's actions share.
#pragma once

namespace q9cc {

struct ParserState {
    int function_depth = 0;
    bool typedef_flag = false;
};

extern ParserState g_parser;

// Runs the parser over the lexer's input: 0 accepted, 1 stopped at a syntax
// error (already reported).
int parse_translation_unit();

}  // namespace q9cc
