// Declarations: declarator trees become lists of type records, which are
// resolved, sized and entered in the name tables.
#pragma once
#include <cstdint>

#include "arena.h"
#include "types.h"

namespace q9cc {

// Declarator nodes (in the arena of the current function depth unless named).
DeclNode* decl_node(DeclKind kind, DeclNode* left, DeclNode* right, Arena a);
DeclNode* decl_name(const char* name, Arena a);
DeclNode* decl_basic(int32_t base, Arena a);
DeclNode* decl_array(int32_t dimension, DeclNode* inner, Arena a);
DeclNode* decl_struct(TypeRecord* members, const char* tag, Arena a);
DeclNode* decl_type_name(const char* name, Arena a);

const char* copy_name(const char* name, Arena a);

// The records of one declaration in source order. The parameters of the
// function a declarator declares follow its record (linked by `next` and
// marked); deeper parameter lists (of a function-pointer parameter, member or
// return type) hang only off their own function item (Ctor::params).
TypeRecord* convert_declaration(DeclNode* tree, Arena a);
void resolve_types(TypeRecord* list);
void declare_variables(TypeRecord* list);
void declare_type_names(TypeRecord* list);
void reserve_tag(const char* name);
void define_tag(const char* name, TypeRecord* members);

int32_t local_frame_size();
int32_t global_size();
void reset_local_size();   // at the end of every function definition
void decl_reset();

}  // namespace q9cc
