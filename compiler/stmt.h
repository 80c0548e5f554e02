// Functions and statements: code is generated while the parser reduces, so
// each grammar action of a function definition or statement calls one of
// these. Expressions arrive already checked (codegen.h).
#pragma once
#include <cstdint>

#include "node.h"

namespace q9cc {

struct Compilation;

// ---- functions and declarations ------------------------------------------

// Opens a function definition. `function` is the first record of the
// definition's converted and resolved declaration (the function, followed by
// its parameter records). Returns 0, or -1 when the definition is not opened
// (F4002); its body is still parsed and checked.
int begin_function(Compilation& c, TypeRecord* function);
// Closes the open function (if any): ret, label resolution, listing, and the
// local scopes cleared.
void end_function(Compilation& c);
// `load sp` with the bytes of locals declared so far, after a declaration
// that declares variables (also at file level, with 0).
void emit_frame_size(Compilation& c, int32_t local_size);

// ---- statements ------------------------------------------------------------

int gen_expr_stmt(Compilation& c, Node* e);    // expr ;
void gen_return(Compilation& c, Node* e);      // return ; (nullptr) and return e ;
// return expr ; whose expression may have failed (nullptr after its
// diagnostic): no second message about a missing value.
void gen_return_value(Compilation& c, Node* e);

void gen_if_head(Compilation& c, Node* cond);  // if ( expr )
void gen_if_end(Compilation& c);             // if_head statement
void gen_else(Compilation& c);               // if_head statement ELSE (before the else part)
void gen_if_else_end(Compilation& c);        // ... ELSE statement

void gen_while_head(Compilation& c, Node* cond);  // while ( expr ) (before the body)
void gen_while_end(Compilation& c);

void gen_do_head(Compilation& c);            // do (before the body)
void gen_do_end(Compilation& c, Node* cond);   // ... while ( expr ) ;

void gen_for_init(Compilation& c, Node* init);  // for ( opt_expr ;
void gen_for_cond(Compilation& c, Node* cond);  // ... opt_expr ;
void gen_for_end(Compilation& c, Node* next);   // ... opt_expr ) statement

void gen_switch_head(Compilation& c, Node* value);  // switch ( expr ) (before the body)
void gen_switch_end(Compilation& c);

void gen_label_stmt(Compilation& c, const char* name);  // name :
void gen_case_label(Compilation& c, Node* value);       // case const_expr :
void gen_default_label(Compilation& c);               // default :
void gen_goto(Compilation& c, const char* name);
void gen_continue(Compilation& c);
void gen_break(Compilation& c);

// ---- labels and case tables (the primitives of the layouts above) ----------

const char* new_label(Compilation& c);
void define_label(Compilation& c, const char* name);
void jump_to_label(Compilation& c, int code, const char* name);  // code 100 jz, 101 jnz, 102 jmp
void resolve_labels(Compilation& c);
void push_label(Compilation& c, const char* name);
const char* pop_label(Compilation& c);
void save_case_table(Compilation& c);
void clear_case_table(Compilation& c);
void restore_case_table(Compilation& c);
void add_case(Compilation& c, int32_t value, const char* name);
void set_default(Compilation& c, const char* name);
void gen_dispatch(Compilation& c);

}  // namespace q9cc
