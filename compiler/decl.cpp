// Converting declarator trees into records, resolving tags and type names,
// and placing variables. There is no alignment anywhere: sizes and offsets
// are plain sums.
#include "decl.h"

#include <cstring>
#include <vector>

#include "compilation.h"
#include "diag.h"
#include "back_msg.h"
#include "front_msg.h"
#include "symbols.h"

namespace q9cc {
namespace {

int32_t g_global_size = 0;
int32_t g_local_size = 0;

struct Walk {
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
    Ctor* c = arena_new<Ctor>(w.arena);
    c->kind = kind;
    c->dimension = dimension;
    if (w.chain_tail) w.chain_tail->next = c; else w.chain = c;
    w.chain_tail = c;
    return c;
}

void append_record(Walk& w, const char* name)
{
    TypeRecord* r = arena_new<TypeRecord>(w.arena);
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

void visit(Walk& w, DeclNode* n, std::vector<Task>& tasks, std::vector<Saved>& saved)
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
    std::vector<Task> tasks;
    std::vector<Saved> saved;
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

void resolve_record(TypeRecord* r, int depth);

void resolve_list(TypeRecord* list, int depth)
{
    for (TypeRecord* r = list; r; r = r->next) resolve_record(r, depth);
}

void resolve_record(TypeRecord* r, int depth)
{
    if (r->base == BaseTag && r->ref_name) {
        // Only a pointer may refer to a structure that was incomplete at the
        // declaration. A parameter marker is no constructor of the type.
        Ctor* first = r->chain;
        while (first && first->kind == CtorParam) first = first->next;
        if (!first || first->kind != CtorPointer) report_diagnostic(q9msg::fr_F0011, r->name ? r->name : "");
        TypeRecord* members = nullptr;
        find_tag(r->ref_name, nullptr, &members);
        r->members = members;
        r->base = members ? BaseStruct : BaseVoid;
    }
    if (r->base == BaseTypeName && r->ref_name) {
        TypeRecord* t = find_type_name(r->ref_name);
        if (t) {
            Arena a = arena_of(r);
            Ctor* front = copy_chain(t->chain, a);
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
        for (Ctor* c = r->chain; c; c = c->next)
            if (c->kind == CtorFunction && c->params && !c->params_resolved) {
                c->params_resolved = 1;
                resolve_list(c->params, depth + 1);
            }
    // A size past 32 bits would wrap (char g[65536][65536] to 0): it is as
    // wrong as an over-large dimension, and the dimensions count as 1.
    if (type_too_large(r)) {
        report_diagnostic(q9msg::bk_F3002_dim);
        for (Ctor* c = r->chain; c; c = c->next)
            if (c->kind == CtorArray) c->dimension = 1;
    }
    r->size = type_size(r);
}

}  // namespace

DeclNode* decl_node(DeclKind kind, DeclNode* left, DeclNode* right, Arena a)
{
    DeclNode* n = arena_new<DeclNode>(a);
    n->kind = kind;
    n->left.node = left;
    n->right.node = right;
    return n;
}

DeclNode* decl_name(const char* name, Arena a)
{
    DeclNode* n = decl_node(DeclName, nullptr, nullptr, a);
    n->left.name = name;
    return n;
}

DeclNode* decl_basic(int32_t base, Arena a)
{
    DeclNode* n = decl_node(DeclBasic, nullptr, nullptr, a);
    n->left.number = base;
    return n;
}

DeclNode* decl_array(int32_t dimension, DeclNode* inner, Arena a)
{
    DeclNode* n = decl_node(DeclArray, nullptr, inner, a);
    n->left.number = dimension;
    return n;
}

DeclNode* decl_struct(TypeRecord* members, const char* tag, Arena a)
{
    DeclNode* n = decl_node(DeclStruct, nullptr, nullptr, a);
    n->left.record = members;
    n->right.name = tag;
    return n;
}

DeclNode* decl_type_name(const char* name, Arena a)
{
    DeclNode* n = decl_node(DeclTypeName, nullptr, nullptr, a);
    n->left.name = name;
    return n;
}

const char* copy_name(const char* name, Arena a) { return arena_strdup(a, name); }

TypeRecord* convert_declaration(DeclNode* tree, Arena a)
{
    Walk w;
    w.arena = a;
    walk(w, tree);
    if (!w.head) append_record(w, nullptr);  // a type name: one nameless record
    splice_own_parameters(w.head);
    return w.head;
}

void resolve_types(TypeRecord* list) { resolve_list(list, 0); }

void declare_variables(TypeRecord* list)
{
    if (!list || !list->name) return;
    bool global = arena_of(list) == ArenaGlobal;
    for (TypeRecord* r = list; r; r = r->next) {
        if (is_parameter(r)) continue;
        if (is_function(r)) {
            if (table_insert(TableGlobalVars, r->name, r) == Duplicate)
                report_diagnostic(q9msg::fr_F6004, r->name);
            r->storage = StorageGlobal;
            r->address = 0;
        } else if (global) {
            if (table_insert(TableGlobalVars, r->name, r) == Duplicate)
                report_diagnostic(q9msg::fr_F6004, r->name);
            r->storage = StorageGlobal;
            r->address = g_global_size;
            g_global_size = static_cast<int32_t>(static_cast<uint32_t>(g_global_size) +
                                                 static_cast<uint32_t>(r->size));
        } else {
            if (table_insert(TableLocalVars, r->name, r) == Duplicate)
                report_diagnostic(q9msg::fr_F6005, r->name);
            r->storage = StorageLocal;
            r->address = g_local_size;
            g_local_size = static_cast<int32_t>(static_cast<uint32_t>(g_local_size) +
                                                static_cast<uint32_t>(r->size));
        }
    }
}

void declare_type_names(TypeRecord* list)
{
    if (!list) return;
    bool global = arena_of(list) == ArenaGlobal;
    for (TypeRecord* r = list; r; r = r->next) {
        if (is_parameter(r) || !r->name) continue;
        if (table_insert(global ? TableGlobalTypes : TableLocalTypes, r->name, r) == Duplicate)
            report_diagnostic(global ? q9msg::fr_F6007 : q9msg::fr_F6008, r->name);
    }
}

void reserve_tag(const char* name)
{
    bool local = function_depth() > 0;
    if (table_insert(local ? TableLocalTags : TableGlobalTags, name, nullptr) == Duplicate)
        report_diagnostic(local ? q9msg::fr_F6002 : q9msg::fr_F6001, name);
}

void define_tag(const char* name, TypeRecord* members)
{
    bool local = function_depth() > 0;
    if (table_insert(local ? TableLocalTags : TableGlobalTags, name, members) == Duplicate)
        report_diagnostic(local ? q9msg::fr_F6002 : q9msg::fr_F6001, name);
}

int32_t local_frame_size() { return g_local_size; }
int32_t global_size() { return g_global_size; }
void reset_local_size() { g_local_size = 0; }

void decl_reset()
{
    g_global_size = 0;
    g_local_size = 0;
}

}  // namespace q9cc
