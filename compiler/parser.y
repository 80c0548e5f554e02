%{
// The grammar of the macro language. Code is generated while the parser
// reduces: the actions declare names, check expressions and emit the code of
// statements, some of them at points in the middle of a production.
#include <cstring>

#include "arena.h"
#include "codegen.h"
#include "compilation.h"
#include "decl.h"
#include "diag.h"
#include "lexer.h"
#include "listing.h"
#include "state.h"
#include "stmt.h"
#include "symbols.h"

using namespace q9cc;

// The stacks hold 500 entries; the parser needs one free entry above the
// top, so the shift or goto that would need a 501st entry stops the parse.
#define YYINITDEPTH 501
#define YYMAXDEPTH 501
#define YYSTACK_USE_ALLOCA 0

// The scanner hands over each token's value through the pure parser's own
// yylval.
int q9cc_scan(q9cc::ParseValue* value, void* scanner);
static int q9yylex(q9cc::ParseValue* value, q9cc::Compilation& c) { return q9cc_scan(value, c.lex.scanner); }
static void q9yyerror(q9cc::Compilation& c, const char* message);

namespace {

Arena cur(Compilation& c) { return current_arena(c); }

DeclNode* pair(Compilation& c, DeclNode* a, DeclNode* b) { return decl_node(c, DeclPair, a, b, cur(c)); }

// Converts, resolves and opens the function whose definition starts here.
void open_function(Compilation& c, DeclNode* specs, DeclNode* declarator)
{
    DeclNode* tree = specs ? decl_node(c, DeclPair, specs, declarator, ArenaGlobal) : declarator;
    TypeRecord* list = convert_declaration(c, tree, ArenaGlobal);
    resolve_types(c, list);
    begin_function(c, list);
    ++c.parser.function_depth;
}

void close_function(Compilation& c)
{
    end_function(c);
    --c.parser.function_depth;
}

// A definition with parameter declarations between declarator and body.
void open_old_style(Compilation& c)
{
    report(c, Msg::fr_F2004_oldstyle);
    ++c.parser.function_depth;
}

void close_old_style(Compilation& c)
{
    // No function was opened; what its body declared must not reach the next.
    clear_local_scopes(c);
    reset_local_size(c);
    --c.parser.function_depth;
}

void extern_declaration(Compilation& c, DeclNode* specs, DeclNode* decls)
{
    TypeRecord* list = convert_declaration(c, pair(c, specs, decls), cur(c));
    if (c.parser.typedef_flag) {
        report(c, Msg::fr_F2002);
    } else if (is_function(list)) {
        resolve_types(c, list);
        declare_variables(c, list);
        list->storage = StorageExternal;
        list_symbols(c, list);
    } else {
        report(c, Msg::fr_F2003);
    }
    c.parser.typedef_flag = false;
}

void plain_declaration(Compilation& c, DeclNode* specs, DeclNode* decls)
{
    TypeRecord* list = convert_declaration(c, pair(c, specs, decls), cur(c));
    resolve_types(c, list);
    if (c.parser.typedef_flag) {
        declare_type_names(c, list);
    } else {
        declare_variables(c, list);
        emit_frame_size(c, local_frame_size(c));
        list_symbols(c, list);
    }
    c.parser.typedef_flag = false;
}

DeclNode* struct_body(Compilation& c, DeclNode* body, const char* tag)
{
    TypeRecord* members = convert_declaration(c, body, cur(c));
    DeclNode* n = decl_struct(c, members, nullptr, cur(c));
    if (tag) define_tag(c, tag, members);
    resolve_types(c, members);
    list_symbols(c, members);
    return n;
}

DeclNode* struct_ref(Compilation& c, const char* tag)
{
    const char* stored = nullptr;
    TypeRecord* members = nullptr;
    find_tag(c, tag, &stored, &members);
    return decl_struct(c, members, stored, cur(c));
}

TypeRecord* type_name_record(Compilation& c, DeclNode* tree)
{
    TypeRecord* t = convert_declaration(c, tree, ArenaLocal);
    resolve_types(c, t);
    return t;
}

Node* constant(Compilation& c, const ParseValue& v)
{
    if (v.op == DoubleConst) return make_double_constant(c, v.dval);
    return make_constant(c, v.op, v.ival);
}

}  // namespace
%}

%code requires {
#include "lexer.h"
}

%code provides {
namespace q9cc {
// Runs the parser over the compilation's source: 0 accepted, 1 stopped at a
// syntax error (already reported).
int parse_translation_unit(Compilation& c);
}
}

%define api.prefix {q9yy}
%define api.pure full
%define api.value.type {q9cc::ParseValue}
%parse-param {q9cc::Compilation& c}
%lex-param {q9cc::Compilation& c}
%define parse.error simple
%define lr.default-reduction most
%expect 1

%token TYPEDEF 257 EXTERN 258 TYPE 260 TYPEDEF_NAME 261 STRUCT 262
%token ELSE 263 CASE 264 DEFAULT 265 BREAK 266 CONTINUE 267 IF 268 FOR 269
%token WHILE 270 DO 271 SWITCH 272 GOTO 273 RETURN 274
%token LPAREN 275 RPAREN 276 LBRACE 277 RBRACE 278 LBRACKET 279 RBRACKET 280
%token COMMA 281 SEMI 282 ADDOP 283 STAR 284 DIVOP 285 ASSIGN 286 ASSIGNOP 287
%token INCDEC 288 EQOP 289 RELOP 290 RELEQOP 291 ARROW 292 DOT 293 ELLIPSIS 294
%token QUESTION 295 COLON 296 SIZEOF 297 AMP 298 BITOR 299 XOR 300 TILDE 301
%token SHIFTOP 302 NOT 303 ANDAND 304 OROR 305 IDENT 306 CONSTANT 307

%start translation_unit

%%

translation_unit
    : external_decl
    | translation_unit external_decl
    ;

external_decl
    : function_def
    | declaration
    ;

function_def
    : declarator { open_function(c, nullptr, $1.decl); } compound_stmt { close_function(c); }
    | decl_specs declarator { open_function(c, $1.decl, $2.decl); } compound_stmt { close_function(c); }
    | declarator decl_list { open_old_style(c); } compound_stmt { close_old_style(c); }
    | decl_specs declarator decl_list { open_old_style(c); } compound_stmt { close_old_style(c); }
    ;

declaration
    : EXTERN decl_specs init_decl_list SEMI { extern_declaration(c, $2.decl, $3.decl); }
    | decl_specs SEMI {
          if (c.parser.typedef_flag) report(c, Msg::fr_F2002);
          c.parser.typedef_flag = false;
      }
    | decl_specs init_decl_list SEMI { plain_declaration(c, $1.decl, $2.decl); }
    ;

decl_specs
    : typedef_kw decl_specs { $$ = $2; }
    | type_spec
    ;

typedef_kw
    : TYPEDEF {
          if (c.parser.typedef_flag) report(c, Msg::fr_F2002);
          else c.parser.typedef_flag = true;
      }
    ;

init_decl_list
    : init_decl
    | init_decl_list COMMA init_decl { $$.decl = decl_node(c, DeclList, $1.decl, $3.decl, cur(c)); }
    ;

init_decl
    : declarator
    | declarator ASSIGN initializer { report(c, Msg::fr_F2001_init); $$ = $1; }
    ;

initializer
    : assign
    | LBRACE initializer_list RBRACE
    | LBRACE initializer_list COMMA RBRACE
    ;

initializer_list
    : initializer
    | initializer_list COMMA initializer
    ;

type_spec
    : TYPE { $$.decl = decl_basic(c, $1.op, cur(c)); }
    | TYPEDEF_NAME { $$.decl = decl_type_name(c, copy_name(c, $1.name, cur(c)), cur(c)); }
    | struct_spec
    ;

struct_spec
    : STRUCT LBRACE struct_decl_list RBRACE { $$.decl = struct_body(c, $3.decl, nullptr); }
    | STRUCT struct_tag_def LBRACE struct_decl_list RBRACE {
          $$.decl = struct_body(c, $4.decl, $2.text);
      }
    | STRUCT struct_tag_ref { $$.decl = struct_ref(c, $2.text); }
    ;

struct_tag_def
    : IDENT { $$.text = copy_name(c, $1.name, cur(c)); reserve_tag(c, $$.text); }
    ;

struct_tag_ref
    : IDENT { $$.text = copy_name(c, $1.name, cur(c)); }
    ;

struct_decl_list
    : struct_decl
    | struct_decl_list struct_decl { $$.decl = pair(c, $1.decl, $2.decl); }
    ;

struct_decl
    : spec_list struct_declarator_list SEMI { $$.decl = pair(c, $1.decl, $2.decl); }
    ;

spec_list
    : type_spec
    | type_spec spec_list { $$.decl = pair(c, $1.decl, $2.decl); }
    ;

struct_declarator_list
    : declarator
    | struct_declarator_list COMMA declarator { $$.decl = pair(c, $1.decl, $3.decl); }
    ;

declarator
    : direct_decl
    | pointer direct_decl { $$.decl = pair(c, $1.decl, $2.decl); }
    ;

direct_decl
    : IDENT { $$.decl = decl_name(c, copy_name(c, $1.name, cur(c)), cur(c)); }
    | LPAREN declarator RPAREN { $$ = $2; }
    | direct_decl LBRACKET RBRACKET { $$.decl = decl_array(c, 0, $1.decl, cur(c)); }
    | direct_decl LBRACKET const_expr RBRACKET {
          $$.decl = decl_array(c, check_array_dimension(c, $3.expr), $1.decl, cur(c));
      }
    | direct_decl LPAREN param_type_list RPAREN {
          $$.decl = decl_node(c, DeclFunction, $1.decl, $3.decl, ArenaGlobal);
      }
    | direct_decl LPAREN RPAREN { $$.decl = decl_node(c, DeclFunction, $1.decl, nullptr, ArenaGlobal); }
    ;

pointer
    : STAR { $$.decl = decl_node(c, DeclPointer, nullptr, nullptr, cur(c)); }
    | STAR pointer { $$.decl = decl_node(c, DeclPointer, $2.decl, nullptr, cur(c)); }
    ;

param_type_list
    : param_list
    | param_list COMMA ELLIPSIS { $$.decl = decl_node(c, DeclVarArgs, $1.decl, nullptr, cur(c)); }
    ;

param_list
    : param_decl
    | param_list COMMA param_decl { $$.decl = pair(c, $1.decl, $3.decl); }
    ;

param_decl
    : decl_specs declarator { $$.decl = decl_node(c, DeclParam, $1.decl, $2.decl, cur(c)); }
      /* Kept inside a parameter node, so that its specifier cannot become the
         base type of the declarators after the parameter list. */
    | decl_specs { $$.decl = decl_node(c, DeclParam, $1.decl, nullptr, cur(c)); }
    | decl_specs abstract_decl { $$.decl = decl_node(c, DeclParam, $1.decl, $2.decl, cur(c)); }
    ;

type_name
    : spec_list
    | spec_list abstract_decl { $$.decl = pair(c, $1.decl, $2.decl); }
    ;

abstract_decl
    : pointer
    | direct_abstract_decl
    | pointer direct_abstract_decl { $$.decl = pair(c, $1.decl, $2.decl); }
    ;

direct_abstract_decl
    : LPAREN abstract_decl RPAREN { $$ = $2; }
    | LBRACKET RBRACKET { $$.decl = decl_array(c, 0, nullptr, cur(c)); }
    | LBRACKET const_expr RBRACKET {
          $$.decl = decl_array(c, check_array_dimension(c, $2.expr), nullptr, cur(c));
      }
    | direct_abstract_decl LBRACKET RBRACKET { $$.decl = decl_array(c, 0, $1.decl, cur(c)); }
    | direct_abstract_decl LBRACKET const_expr RBRACKET {
          $$.decl = decl_array(c, check_array_dimension(c, $3.expr), $1.decl, cur(c));
      }
    | LPAREN RPAREN { $$.decl = decl_node(c, DeclFunction, nullptr, nullptr, cur(c)); }
    | LPAREN param_type_list RPAREN { $$.decl = decl_node(c, DeclFunction, nullptr, $2.decl, cur(c)); }
    | direct_abstract_decl LPAREN RPAREN { $$.decl = decl_node(c, DeclFunction, $1.decl, nullptr, cur(c)); }
    | direct_abstract_decl LPAREN param_type_list RPAREN {
          $$.decl = decl_node(c, DeclFunction, $1.decl, $3.decl, cur(c));
      }
    ;

statement
    : labeled_stmt
    | block
    | expr_stmt
    | selection_stmt
    | iteration_stmt
    | jump_stmt
    ;

labeled_stmt
    : IDENT COLON { gen_label_stmt(c, copy_name(c, $1.name, ArenaLocal)); } statement
    | CASE const_expr COLON { gen_case_label(c, $2.expr); } statement
    | DEFAULT COLON { gen_default_label(c); } statement
    ;

compound_stmt
    : LBRACE RBRACE
    | LBRACE decl_list RBRACE
    | LBRACE stmt_list RBRACE
    | LBRACE decl_list stmt_list RBRACE
    ;

block
    : LBRACE RBRACE
    | LBRACE stmt_list RBRACE
    ;

decl_list
    : declaration
    | decl_list declaration
    ;

stmt_list
    : statement
    | stmt_list statement
    ;

expr_stmt
    : SEMI
    | expr SEMI { gen_expr_stmt(c, $1.expr); }
    ;

selection_stmt
    : if_stmt
    | switch_stmt
    ;

if_stmt
    : if_head statement { gen_if_end(c); }
    | if_head statement ELSE { gen_else(c); } statement { gen_if_else_end(c); }
    ;

if_head
    : IF LPAREN expr RPAREN { gen_if_head(c, $3.expr); }
    ;

switch_stmt
    : SWITCH LPAREN expr RPAREN { gen_switch_head(c, $3.expr); } statement { gen_switch_end(c); }
    ;

iteration_stmt
    : while_stmt
    | do_stmt
    | for_stmt
    ;

while_stmt
    : WHILE LPAREN expr RPAREN { gen_while_head(c, $3.expr); } statement { gen_while_end(c); }
    ;

do_stmt
    : DO { gen_do_head(c); } statement WHILE LPAREN expr RPAREN SEMI { gen_do_end(c, $6.expr); }
    ;

for_stmt
    : FOR LPAREN opt_expr SEMI { gen_for_init(c, $3.expr); }
      opt_expr SEMI { gen_for_cond(c, $6.expr); }
      opt_expr RPAREN statement { gen_for_end(c, $9.expr); }
    ;

opt_expr
    : %empty { $$.expr = nullptr; }
    | expr
    ;

jump_stmt
    : GOTO IDENT SEMI { gen_goto(c, copy_name(c, $2.name, ArenaLocal)); }
    | CONTINUE SEMI { gen_continue(c); }
    | BREAK SEMI { gen_break(c); }
    | RETURN SEMI { gen_return(c, nullptr); }
    | RETURN expr SEMI { gen_return_value(c, $2.expr); }
    ;

primary
    : IDENT { $$.expr = make_variable_ref(c, $1.name); }
    | CONSTANT { $$.expr = constant(c, $1); }
    | LPAREN expr RPAREN { $$ = $2; }
    ;

postfix
    : primary
    | postfix LPAREN RPAREN { $$.expr = check_call(c, $1.expr, nullptr); }
    | postfix LPAREN arg_list RPAREN { $$.expr = check_call(c, $1.expr, $3.expr); }
    | postfix LBRACKET expr RBRACKET { $$.expr = check_index(c, $1.expr, $3.expr); }
    | postfix DOT IDENT { $$.expr = check_member(c, $3.name, $1.expr); }
    | postfix ARROW IDENT { $$.expr = check_arrow(c, $3.name, $1.expr); }
    | postfix INCDEC { $$.expr = check_incdec(c, $2.op, $1.expr); }
    ;

arg_list
    : assign
    | arg_list COMMA assign { $$.expr = make_arg_list(c, $1.expr, $3.expr); }
    ;

unary
    : postfix
    | INCDEC unary { $$.expr = check_incdec(c, $1.op, $2.expr); }
    | unop_amp_star cast { $$.expr = check_addr_deref(c, $1.op, $2.expr); }
    | unop_arith cast { $$.expr = check_unary(c, $1.op, $2.expr); }
    | SIZEOF unary { $$.expr = make_sizeof_expr(c, $2.expr); }
    | SIZEOF LPAREN type_name RPAREN { $$.expr = make_sizeof(c, type_name_record(c, $3.decl)); }
    ;

unop_amp_star
    : AMP
    | STAR
    ;

unop_arith
    : ADDOP
    | TILDE
    | NOT
    ;

cast
    : unary
    | LPAREN type_name RPAREN cast { $$.expr = make_conversion(c, type_name_record(c, $2.decl), $4.expr); }
    ;

mul
    : cast
    | mul STAR cast { $$.expr = check_multiplicative(c, $2.op, $1.expr, $3.expr); }
    | mul DIVOP cast { $$.expr = check_multiplicative(c, $2.op, $1.expr, $3.expr); }
    ;

add
    : mul
    | add ADDOP mul { $$.expr = check_additive(c, $2.op, $1.expr, $3.expr); }
    ;

shift
    : add
    | shift SHIFTOP add { $$.expr = check_shift(c, $2.op, $1.expr, $3.expr); }
    ;

rel
    : shift
    | rel RELOP shift { $$.expr = check_relational(c, $2.op, $1.expr, $3.expr); }
    | rel RELEQOP shift { $$.expr = check_equality(c, $2.op, $1.expr, $3.expr); }
    ;

eq
    : rel
    | eq EQOP rel { $$.expr = check_equality(c, $2.op, $1.expr, $3.expr); }
    ;

and
    : eq
    | and AMP eq { $$.expr = check_bitwise(c, '&', $1.expr, $3.expr); }
    ;

xor
    : and
    | xor XOR and { $$.expr = check_bitwise(c, '^', $1.expr, $3.expr); }
    ;

or
    : xor
    | or BITOR xor { $$.expr = check_bitwise(c, '|', $1.expr, $3.expr); }
    ;

land
    : or
    | land ANDAND or { $$.expr = check_logical(c, $2.op, $1.expr, $3.expr); }
    ;

lor
    : land
    | lor OROR land { $$.expr = check_logical(c, $2.op, $1.expr, $3.expr); }
    ;

cond
    : lor
    | lor QUESTION expr COLON cond { $$.expr = make_conditional(c, $1.expr, $3.expr, $5.expr); }
    ;

assign
    : cond
    | unary assign_op assign { $$.expr = check_assignment(c, $2.op, $1.expr, $3.expr); }
    ;

assign_op
    : ASSIGNOP
    | ASSIGN
    ;

expr
    : assign
    | expr COMMA assign { $$.expr = make_sequence(c, $1.expr, $3.expr); }
    ;

const_expr
    : cond
    ;

%%

namespace q9cc {
int parse_translation_unit(Compilation& c) { return q9yyparse(c) == 0 ? 0 : 1; }
}

static void q9yyerror(q9cc::Compilation& c, const char* message)
{
    if (std::strcmp(message, "memory exhausted") == 0) report(c, Msg::fr_S0001);
    report(c, Msg::fr_F0001);
}
