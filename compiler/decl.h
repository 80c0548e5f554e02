// Declarations: declarator trees become lists of type records, which are
// resolved, sized and entered in the name tables.
#pragma once
#include <cstdint>

#include "arena.h"
#include "types.h"

namespace q9cc {

struct Compilation;

// Declarator nodes (in the arena of the current function depth unless named).
DeclNode* decl_node(Compilation& c, DeclKind kind, DeclNode* left, DeclNode* right, Arena a);
DeclNode* decl_name(Compilation& c, const char* name, Arena a);
DeclNode* decl_basic(Compilation& c, int32_t base, Arena a);
DeclNode* decl_array(Compilation& c, int32_t dimension, DeclNode* inner, Arena a);
DeclNode* decl_struct(Compilation& c, TypeRecord* members, const char* tag, Arena a);
DeclNode* decl_type_name(Compilation& c, const char* name, Arena a);

const char* copy_name(Compilation& c, const char* name, Arena a);

// The records of one declaration in source order. The parameters of the
// function a declarator declares follow its record (linked by `next` and
// marked); deeper parameter lists (of a function-pointer parameter, member or
// return type) hang only off their own function item (Ctor::params).
TypeRecord* convert_declaration(Compilation& c, DeclNode* tree, Arena a);
void resolve_types(Compilation& c, TypeRecord* list);
void declare_variables(Compilation& c, TypeRecord* list);
void declare_type_names(Compilation& c, TypeRecord* list);
void reserve_tag(Compilation& c, const char* name);
void define_tag(Compilation& c, const char* name, TypeRecord* members);

int32_t local_frame_size(const Compilation& c);
int32_t global_size(const Compilation& c);
void reset_local_size(Compilation& c);   // at the end of every function definition

}  // namespace q9cc
