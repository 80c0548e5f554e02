// The type record, which is also the symbol, its constructor chain, and the
// declarator tree the parser builds before a declaration is converted.
#pragma once
#include <cstdint>

namespace q9cc {

// Base codes. A structure's base is BaseStruct with `members` set; the two
// "unresolved" codes only live between conversion and resolve_types.
enum : int32_t {
    BaseVoid = 0,
    BaseChar = 1,
    BaseInt = 4,
    BaseDouble = 8,
    BaseTag = 9,        // a structure known only by its tag name
    BaseTypeName = 10,  // a type name not yet resolved
    BaseStruct = 100,   // `members` holds the first member record
};

// Storage codes.
enum : int32_t {
    StorageNone = 0,
    StorageGlobal = 1,
    StorageExternal = 2,
    StorageLocal = 4,
};

// Constructor item kinds.
enum : uint8_t {
    CtorPointer = 1,
    CtorArray = 2,
    CtorFunction = 3,
    CtorParam = 4,  // parameter marker
};

struct TypeRecord;
struct Compilation;

struct Ctor {
    uint8_t kind;
    uint8_t params_resolved;  // function items: `params` went through resolve_types
    int32_t dimension;   // arrays only; 0 for []
    Ctor* next;          // the next constructor further out
    // Function items: the first parameter record of this parameter list
    // (records linked by `next` while they carry a parameter marker), or none.
    // Every function item keeps its own list, so the names of a
    // function-pointer parameter never mix with the enclosing function's.
    TypeRecord* params;
};

struct TypeRecord {
    int32_t base;             // Base* code
    TypeRecord* members;      // first member when base == BaseStruct
    const char* name;         // declared name; "..." for the ellipsis; or none
    const char* ref_name;     // tag or type name the base was written with
    int32_t storage;          // Storage* code
    int32_t address;          // global offset, frame offset, or code address
    int32_t size;             // set by resolve_types
    TypeRecord* next;         // next record of the same list
    Ctor* chain;              // constructors from the base outward
};

// Declarator node kinds.
enum DeclKind : int32_t {
    DeclPair = 0,
    DeclList = 1,
    DeclName = 2,
    DeclPointer = 3,
    DeclFunction = 4,
    DeclArray = 5,
    DeclBasic = 6,
    DeclStruct = 7,
    DeclTypeName = 9,
    DeclParam = 10,
    DeclVarArgs = 11,
};

// A side is a node, a name, a number or nothing, by the kind's own rule.
struct DeclNode {
    DeclKind kind;
    union Side {
        DeclNode* node;
        const char* name;
        TypeRecord* record;  // DeclStruct left: first member
        int32_t number;      // DeclBasic left: base code; DeclArray left: dimension
    } left, right;
};

// --- The compilation's shared basic types --------------------------------
TypeRecord* char_type(Compilation& c);
TypeRecord* int_type(Compilation& c);
TypeRecord* double_type(Compilation& c);
TypeRecord* string_type(Compilation& c);  // char with one pointer item

// --- Queries over the chain ---------------------------------------------
Ctor* last_ctor(const TypeRecord* t);             // the outermost item (markers skipped), or none
bool is_function(const TypeRecord* t);            // outermost item is a function
bool is_parameter(const TypeRecord* t);           // any parameter marker in the chain
bool same_base(const TypeRecord* a, const TypeRecord* b);
// The function item whose parameter list a call through `t` uses: the
// outermost function item of the chain (for `int (*fp)(int)` the one before
// the pointer). None when the chain holds no function item.
Ctor* outer_function(const TypeRecord* t);
TypeRecord* function_params(const TypeRecord* t);  // outer_function(t)->params
TypeRecord* next_param(const TypeRecord* p);       // p->next if it is a parameter

// --- Sizes and copies (types.cpp) ----------------------------------------
int32_t type_size(const TypeRecord* t);  // also sets nothing; pure
// True when the type's size does not fit the 32-bit sizes (F3002).
bool type_too_large(const TypeRecord* t);
// Member lookup: the first member of that name and its byte offset.
TypeRecord* find_member(TypeRecord* first_member, const char* name, int32_t* offset);
Ctor* copy_chain(Compilation& c, const Ctor* chain, int arena);  // arena: ArenaGlobal/ArenaLocal
TypeRecord* copy_type(Compilation& c, const TypeRecord* t);      // local arena, with chain copy
TypeRecord* element_type(Compilation& c, const TypeRecord* t);   // without the last item; none at depth 0
TypeRecord* pointer_to(Compilation& c, const TypeRecord* t);     // with one more pointer item

}  // namespace q9cc
