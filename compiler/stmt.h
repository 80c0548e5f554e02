// Functions and statements: code is generated while the parser reduces, so
// each grammar action of a function definition or statement calls one of
// these. Expressions arrive already checked (codegen.h).
#pragma once
#include <cstdint>

#include "node.h"

namespace q9cc {

// ---- functions and declarations ------------------------------------------

// Opens a function definition. `function` is the first record of the
// definition's converted and resolved declaration (the function, followed by
// its parameter records). Returns 0, or -1 when the definition is not opened
// (F4002); its body is still parsed and checked.
int begin_function(TypeRecord* function);
// Closes the open function (if any): ret, label resolution, listing, and the
// local scopes cleared.
void end_function();
// The function whose body is being compiled, or nullptr.
TypeRecord* current_function();
// `load sp` with the bytes of locals declared so far, after a declaration
// that declares variables (also at file level, with 0).
void emit_frame_size(int32_t local_size);

// ---- statements ------------------------------------------------------------

int gen_expr_stmt(Node* e);    // expr ;
void gen_return(Node* e);      // return ; (nullptr) and return e ;
// return expr ; whose expression may have failed (nullptr after its
// diagnostic): no second message about a missing value.
void gen_return_value(Node* e);

void gen_if_head(Node* cond);  // if ( expr )
void gen_if_end();             // if_head statement
void gen_else();               // if_head statement ELSE (before the else part)
void gen_if_else_end();        // ... ELSE statement

void gen_while_head(Node* cond);  // while ( expr ) (before the body)
void gen_while_end();

void gen_do_head();            // do (before the body)
void gen_do_end(Node* cond);   // ... while ( expr ) ;

void gen_for_init(Node* init);  // for ( opt_expr ;
void gen_for_cond(Node* cond);  // ... opt_expr ;
void gen_for_end(Node* next);   // ... opt_expr ) statement

void gen_switch_head(Node* value);  // switch ( expr ) (before the body)
void gen_switch_end();

void gen_label_stmt(const char* name);  // name :
void gen_case_label(Node* value);       // case const_expr :
void gen_default_label();               // default :
void gen_goto(const char* name);
void gen_continue();
void gen_break();

// ---- labels and case tables (the primitives of the layouts above) ----------

const char* new_label();
void define_label(const char* name);
void jump_to_label(int code, const char* name);  // code 100 jz, 101 jnz, 102 jmp
void resolve_labels();
void push_label(const char* name);
const char* pop_label();
void save_case_table();
void clear_case_table();
void restore_case_table();
void add_case(int32_t value, const char* name);
void set_default(const char* name);
void gen_dispatch();

// Functions, statements, labels and case tables back to their start state.
void stmt_reset();

}  // namespace q9cc
