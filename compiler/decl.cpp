// Converting declarator trees into records, resolving tags and type names,
// and placing variables. There is no alignment anywhere: sizes and offsets
// are plain sums.
#include "decl.h"

#include <cstring>
#include <vector>

#include "diag.h"
#include "inline_stack.h"
#include "state.h"
#include "symbols.h"

namespace q9cc {
namespace {

struct Walk {
    Compilation& c;
    Arena arena;
    int32_t base = BaseInt;
    TypeRecord* members = nullptr;
    const char* ref = nullptr;
    Ctor* chain = nullptr;   // pending constructors, base outward
    Ctor* chain_tail = nullptr;
    TypeRecord* head = nullptr;  // the list being produced
    TypeRecord* tail = nullptr;
};

Ctor* append_ctor(Walk& w, uint8_t kind, int32_t dimension)
{
    Ctor* ctor = arena_new<Ctor>(w.c, w.arena);
    ctor->kind = kind;
    ctor->dimension = dimension;
    if (w.chain_tail) w.chain_tail->next = ctor; else w.chain = ctor;
    w.chain_tail = ctor;
    return ctor;
}

void append_record(Walk& w, const char* name)
{
    TypeRecord* r = arena_new<TypeRecord>(w.c, w.arena);
    r->base = w.base;
    r->members = w.members;
    r->name = name;
    r->ref_name = w.ref;
    r->chain = w.chain;
    if (w.tail) w.tail->next = r; else w.head = r;
    w.tail = r;
    w.chain = w.chain_tail = nullptr;
}

// The walk runs on an explicit stack: left-recursive productions build trees
// of any depth (a declaration of 100,000 declarators, a declarator with
// 100,000 dimensions) that a recursive walk could not follow.
enum TaskKind { Visit, BeginParams, EndParams, EndParam, VarArgsRecord };

struct Task {
    TaskKind kind;
    DeclNode* node;
    Ctor* ctor;
};

// What a parameter node or a parameter list puts back when it is done.
struct Saved {
    int32_t base;
    TypeRecord* members;
    const char* ref;
    Ctor* chain;
    Ctor* chain_tail;
    TypeRecord* head;
    TypeRecord* tail;
};

using TaskStack = InlineStack<Task, 32>;
using SavedStack = InlineStack<Saved, 8>;

void visit(Walk& w, DeclNode* n, TaskStack& tasks, SavedStack& saved)
{
    switch (n->kind) {
    case DeclName:
        append_record(w, n->left.name);
        break;
    case DeclPointer:
        append_ctor(w, CtorPointer, 0);
        tasks.push_back({Visit, n->left.node, nullptr});
        break;
    case DeclFunction: {
        // A parameter list is produced as a list of its own and hung off its
        // function item, so nested lists never mix with the enclosing one.
        Ctor* f = append_ctor(w, CtorFunction, 0);
        tasks.push_back({EndParams, nullptr, f});
        tasks.push_back({Visit, n->right.node, nullptr});
        tasks.push_back({BeginParams, nullptr, nullptr});
        tasks.push_back({Visit, n->left.node, nullptr});
        break;
    }
    case DeclArray:
        append_ctor(w, CtorArray, n->left.number);
        tasks.push_back({Visit, n->right.node, nullptr});
        break;
    case DeclBasic:
        w.base = n->left.number;
        w.members = nullptr;
        w.ref = nullptr;
        break;
    case DeclStruct:
        w.members = n->left.record;
        w.ref = n->right.name;
        w.base = w.members ? BaseStruct : (w.ref ? BaseTag : BaseVoid);
        break;
    case DeclTypeName:
        w.base = BaseTypeName;
        w.members = nullptr;
        w.ref = n->left.name;
        break;
    case DeclParam:
        // Everything the parameter sets is put back afterwards, so a
        // parameter without a declarator cannot change the base type of the
        // declarators after it.
        saved.push_back({w.base, w.members, w.ref, w.chain, w.chain_tail, nullptr, nullptr});
        w.chain = w.chain_tail = nullptr;
        append_ctor(w, CtorParam, 0);
        tasks.push_back({EndParam, nullptr, nullptr});
        tasks.push_back({Visit, n->right.node, nullptr});
        tasks.push_back({Visit, n->left.node, nullptr});
        break;
    case DeclVarArgs:
        tasks.push_back({VarArgsRecord, nullptr, nullptr});
        tasks.push_back({Visit, n->left.node, nullptr});
        break;
    case DeclPair:
    case DeclList:
        tasks.push_back({Visit, n->right.node, nullptr});
        tasks.push_back({Visit, n->left.node, nullptr});
        break;
    }
}

void walk(Walk& w, DeclNode* root)
{
    TaskStack tasks;
    SavedStack saved;
    tasks.push_back({Visit, root, nullptr});
    while (!tasks.empty()) {
        Task t = tasks.back();
        tasks.pop_back();
        switch (t.kind) {
        case Visit:
            if (t.node) visit(w, t.node, tasks, saved);
            break;
        case BeginParams:
            saved.push_back({0, nullptr, nullptr, nullptr, nullptr, w.head, w.tail});
            w.head = w.tail = nullptr;
            break;
        case EndParams:
            t.ctor->params = w.head;
            w.head = saved.back().head;
            w.tail = saved.back().tail;
            saved.pop_back();
            break;
        case EndParam: {
            // A parameter without a declarator leaves its constructors here.
            const Saved& s = saved.back();
            w.base = s.base;
            w.members = s.members;
            w.ref = s.ref;
            w.chain = s.chain;
            w.chain_tail = s.chain_tail;
            saved.pop_back();
            break;
        }
        case VarArgsRecord: {
            int32_t base = w.base;
            TypeRecord* members = w.members;
            w.chain = w.chain_tail = nullptr;
            append_ctor(w, CtorParam, 0);
            w.base = BaseVoid;
            w.members = nullptr;
            append_record(w, "...");
            w.base = base;
            w.members = members;
            break;
        }
        }
    }
}

// The parameters of the function a declarator declares follow its record.
void splice_own_parameters(TypeRecord* list)
{
    for (TypeRecord* r = list; r;) {
        TypeRecord* after = r->next;
        Ctor* last = last_ctor(r);
        if (last && last->kind == CtorFunction && last->params) {
            TypeRecord* p = last->params;
            while (p->next) p = p->next;
            r->next = last->params;
            p->next = after;
        }
        r = after;
    }
}

void resolve_record(Compilation& c, TypeRecord* r, int depth);

void resolve_list(Compilation& c, TypeRecord* list, int depth)
{
    for (TypeRecord* r = list; r; r = r->next) resolve_record(c, r, depth);
}

void resolve_record(Compilation& c, TypeRecord* r, int depth)
{
    if (r->base == BaseTag && r->ref_name) {
        // Only a pointer may refer to a structure that was incomplete at the
        // declaration. A parameter marker is no constructor of the type.
        Ctor* first = r->chain;
        while (first && first->kind == CtorParam) first = first->next;
        if (!first || first->kind != CtorPointer) report(c, Msg::fr_F0011, r->name ? r->name : "");
        TypeRecord* members = nullptr;
        find_tag(c, r->ref_name, nullptr, &members);
        r->members = members;
        r->base = members ? BaseStruct : BaseVoid;
    }
    if (r->base == BaseTypeName && r->ref_name) {
        TypeRecord* t = find_type_name(c, r->ref_name);
        if (t) {
            Arena a = arena_of(c, r);
            Ctor* front = copy_chain(c, t->chain, a);
            if (front) {
                Ctor* last = front;
                while (last->next) last = last->next;
                last->next = r->chain;
                r->chain = front;
            }
            r->base = t->base;
            r->members = t->members;
        } else {
            r->base = BaseVoid;
        }
    }
    // Deeper parameter lists are part of this record's type. Each list is
    // resolved once: chains copied from a type name share the lists of the
    // type's own chain, and revisiting them would cost time exponential in
    // the nesting of such types.
    if (depth < 512)
        for (Ctor* f = r->chain; f; f = f->next)
            if (f->kind == CtorFunction && f->params && !f->params_resolved) {
                f->params_resolved = 1;
                resolve_list(c, f->params, depth + 1);
            }
    // A size past 32 bits would wrap (char g[65536][65536] to 0): it is as
    // wrong as an over-large dimension, and the dimensions count as 1.
    if (type_too_large(r)) {
        report(c, Msg::bk_F3002_dim);
        for (Ctor* a = r->chain; a; a = a->next)
            if (a->kind == CtorArray) a->dimension = 1;
    }
    r->size = type_size(r);
}

}  // namespace

DeclNode* decl_node(Compilation& c, DeclKind kind, DeclNode* left, DeclNode* right, Arena a)
{
    DeclNode* n = arena_new<DeclNode>(c, a);
    n->kind = kind;
    n->left.node = left;
    n->right.node = right;
    return n;
}

DeclNode* decl_name(Compilation& c, const char* name, Arena a)
{
    DeclNode* n = decl_node(c, DeclName, nullptr, nullptr, a);
    n->left.name = name;
    return n;
}

DeclNode* decl_basic(Compilation& c, int32_t base, Arena a)
{
    DeclNode* n = decl_node(c, DeclBasic, nullptr, nullptr, a);
    n->left.number = base;
    return n;
}

DeclNode* decl_array(Compilation& c, int32_t dimension, DeclNode* inner, Arena a)
{
    DeclNode* n = decl_node(c, DeclArray, nullptr, inner, a);
    n->left.number = dimension;
    return n;
}

DeclNode* decl_struct(Compilation& c, TypeRecord* members, const char* tag, Arena a)
{
    DeclNode* n = decl_node(c, DeclStruct, nullptr, nullptr, a);
    n->left.record = members;
    n->right.name = tag;
    return n;
}

DeclNode* decl_type_name(Compilation& c, const char* name, Arena a)
{
    DeclNode* n = decl_node(c, DeclTypeName, nullptr, nullptr, a);
    n->left.name = name;
    return n;
}

const char* copy_name(Compilation& c, const char* name, Arena a) { return arena_strdup(c, a, name); }

TypeRecord* convert_declaration(Compilation& c, DeclNode* tree, Arena a)
{
    Walk w{c, a};
    walk(w, tree);
    if (!w.head) append_record(w, nullptr);  // a type name: one nameless record
    splice_own_parameters(w.head);
    return w.head;
}

void resolve_types(Compilation& c, TypeRecord* list) { resolve_list(c, list, 0); }

void declare_variables(Compilation& c, TypeRecord* list)
{
    if (!list || !list->name) return;
    bool global = arena_of(c, list) == ArenaGlobal;
    for (TypeRecord* r = list; r; r = r->next) {
        if (is_parameter(r)) continue;
        if (is_function(r)) {
            // A function declared in a body is known past the body's end.
            if (!global) c.fn.records_escape = true;
            if (table_insert(c, TableGlobalVars, r->name, r) == Duplicate)
                report(c, Msg::fr_F6004, r->name);
            r->storage = StorageGlobal;
            r->address = 0;
        } else if (global) {
            if (table_insert(c, TableGlobalVars, r->name, r) == Duplicate)
                report(c, Msg::fr_F6004, r->name);
            r->storage = StorageGlobal;
            r->address = c.global_size;
            c.global_size = static_cast<int32_t>(static_cast<uint32_t>(c.global_size) +
                                                 static_cast<uint32_t>(r->size));
        } else {
            if (table_insert(c, TableLocalVars, r->name, r) == Duplicate)
                report(c, Msg::fr_F6005, r->name);
            r->storage = StorageLocal;
            r->address = c.local_size;
            c.local_size = static_cast<int32_t>(static_cast<uint32_t>(c.local_size) +
                                                static_cast<uint32_t>(r->size));
        }
    }
}

void declare_type_names(Compilation& c, TypeRecord* list)
{
    if (!list) return;
    bool global = arena_of(c, list) == ArenaGlobal;
    for (TypeRecord* r = list; r; r = r->next) {
        if (is_parameter(r) || !r->name) continue;
        if (table_insert(c, global ? TableGlobalTypes : TableLocalTypes, r->name, r) == Duplicate)
            report(c, global ? Msg::fr_F6007 : Msg::fr_F6008, r->name);
    }
}

void reserve_tag(Compilation& c, const char* name)
{
    bool local = c.parser.function_depth > 0;
    if (table_insert(c, local ? TableLocalTags : TableGlobalTags, name, nullptr) == Duplicate)
        report(c, local ? Msg::fr_F6002 : Msg::fr_F6001, name);
}

void define_tag(Compilation& c, const char* name, TypeRecord* members)
{
    bool local = c.parser.function_depth > 0;
    if (table_insert(c, local ? TableLocalTags : TableGlobalTags, name, members) == Duplicate)
        report(c, local ? Msg::fr_F6002 : Msg::fr_F6001, name);
}

int32_t local_frame_size(const Compilation& c) { return c.local_size; }
int32_t global_size(const Compilation& c) { return c.global_size; }
void reset_local_size(Compilation& c) { c.local_size = 0; }

}  // namespace q9cc
