// Directives, conditional compilation and the expression evaluator.
#pragma once
#include <cstdint>

#include "state.h"

namespace q9pp {

struct ExprResult {
    int32_t value = 0;
    bool ok = true;  // false after a syntax error (already reported)
    int next = 0;    // kind of the token that followed the expression
};

// Evaluates one expression, reading its first token itself. A syntax error
// is reported here; the caller decides how to recover.
ExprResult evaluate_expression(State& st);
// The form of #if and #elif: the expression must fill the rest of the line.
ExprResult evaluate_line(State& st);

// Called in directive mode with the directive name just read.
void dispatch_directive(State& st, int kind);

// The conditional directives (conditional.cpp).
void do_if(State& st);
void do_ifdef(State& st, bool want_defined);
void do_elif_else(State& st);
void do_endif(State& st);
// At the end of a top-level file: the innermost level still open.
void report_open_level(State& st);

// Include search and #include (include.cpp).
void do_include(State& st);

}  // namespace q9pp
