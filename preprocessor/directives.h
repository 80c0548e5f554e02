// Directives, conditional compilation and the expression evaluator.
#pragma once
#include <cstdint>

namespace q9pp {

struct ExprResult {
    int32_t value = 0;
    bool ok = true;  // false after a syntax error (already reported)
    int next = 0;    // kind of the token that followed the expression
};

// Evaluates one expression, reading its first token itself. A syntax error
// is reported here; the caller decides how to recover.
ExprResult evaluate_expression();
// The form of #if and #elif: the expression must fill the rest of the line.
ExprResult evaluate_line();

// Called in directive mode with the directive name just read.
void dispatch_directive(int kind);

// The conditional directives (conditional.cpp).
void do_if();
void do_ifdef(bool want_defined);
void do_elif_else();
void do_endif();
// At the end of a top-level file: the innermost level still open.
void report_open_level();

// Include search and #include (include.cpp).
void do_include();

}  // namespace q9pp
