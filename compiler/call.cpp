// Function calls and the checks of their arguments against the callee's own
// parameter list.
#include <cstdint>
#include <cstring>
#include <utility>

#include "codegen.h"
#include "convert.h"
#include "diag.h"
#include "inline_stack.h"
#include "types.h"

namespace q9cc {
namespace {

bool is_void_value(const TypeRecord* t)
{
    return t && t->base == BaseVoid && pointer_depth(t) == 0 && !is_function_type(t);
}

bool is_ellipsis(const TypeRecord* p)
{
    return p && p->name && std::strcmp(p->name, "...") == 0;
}

// The named function or function-pointer variable a call goes through: a
// function name, a function-pointer variable, or `*` applied to one. Nothing
// else has an instruction to call it.
TypeRecord* callee_symbol(const Node* callee)
{
    const Node* n = callee;
    if (n->kind == Deref && n->op == '*' && n->a) n = n->a;
    if (n->kind != Deref || !n->a || n->a->kind != Address || !n->a->symbol) return nullptr;
    TypeRecord* sym = n->a->symbol;
    if (is_function_type(sym)) return n == callee ? sym : nullptr;
    if (is_function_pointer_type(sym)) return sym;
    return nullptr;
}

// The argument slots of an argument tree, in source order. The tree leans
// left (each list node holds the list before it and one more argument) and
// is as deep as the call has arguments, so its spine is walked, not recursed:
// a call of some 130,000 arguments ran the stack out.
using ArgSlots = InlineStack<Node**, 16>;

void collect_args(Node*& tree, ArgSlots& out)
{
    Node** at = &tree;
    for (; (*at)->kind == ArgList; at = &(*at)->a) out.push_back(&(*at)->b);
    out.push_back(at);
    for (size_t i = 0, j = out.size() - 1; i < j; ++i, --j) std::swap(out[i], out[j]);
}

// A structure value passed by value travels as its address, typed with the
// structure so that it is pushed as a block.
Node* struct_block(Compilation& c, Node* arg)
{
    Node* at = address_of(arg);
    if (!at) {
        report(c, Msg::bk_F3005);
        return nullptr;
    }
    // Through `*p` the address is the pointer's value, a load: retyping that
    // load as the structure would make it the address of `p` itself. The
    // argument as it stands already evaluates to the address it denotes.
    if (at->kind == Deref) return arg;
    Node* block = new_node(c, at->kind, at->type);
    *block = *at;
    block->type = arg->type;
    return block;
}

// The conversions of an argument that is not passed to a function-pointer
// parameter; `param` is none for the ellipsis.
Node* convert_argument(Compilation& c, Node* arg, const TypeRecord* param)
{
    if (is_function_type(arg->type)) return function_address(c, arg);
    if (arg->type && arg->type->base == BaseChar) arg = make_conversion(c, int_type(c), arg);
    if (!arg) return nullptr;
    if (param && (param->base == BaseChar || param->base == BaseInt))
        return make_conversion(c, int_type(c), arg);
    if (param && param->base == BaseDouble)
        return make_conversion(c, pointer_depth(param) == 0 ? double_type(c) : int_type(c), arg);
    if (is_struct_value(arg->type)) return struct_block(c, arg);
    return arg;
}

// Checks one argument against a parameter that is not the ellipsis; returns
// the argument as it is to be pushed, or nullptr after an F diagnostic.
Node* check_argument(Compilation& c, Node* arg, const TypeRecord* p, int number)
{
    const TypeRecord* at = arg->type;
    int pdepth = pointer_depth(p);
    if (is_function_pointer_type(p)) {
        if (!at || at->base != p->base) report(c, Msg::bk_W3002, number);
        // A function name passes its code address; a function-pointer
        // variable passes the pointer it holds.
        if (is_function_type(at)) return function_address(c, arg);
        return convert_argument(c, arg, nullptr);
    }
    bool arg_pointer = is_pointer_type(at);
    bool arg_void = at && at->base == BaseVoid;
    switch (p->base) {
    case BaseChar:
    case BaseInt:
        if (pdepth == 0) {
            if (!is_arithmetic_type(at)) {
                report(c, Msg::bk_F3002_arg, number);
                return nullptr;
            }
            if (at->base == BaseDouble) report(c, Msg::bk_W3001, number);
        } else if (!arg_pointer || (at->base != p->base && !arg_void)) {
            report(c, Msg::bk_W3003, number);
        }
        break;
    case BaseDouble:
        if (pdepth == 0) {
            if (!is_arithmetic_type(at)) {
                report(c, Msg::bk_F3003, number);
                return nullptr;
            }
        } else if (!arg_pointer || (at->base != p->base && !arg_void)) {
            report(c, Msg::bk_W3004, number);
        }
        break;
    default:
        if (pdepth == 0) {
            if (!same_kind(at, p)) {
                report(c, Msg::bk_F3004, number);
                return nullptr;
            }
        } else if (!arg_pointer || (!same_kind(at, p) && !arg_void)) {
            report(c, Msg::bk_W3005, number);
        }
        break;
    }
    return convert_argument(c, arg, p);
}

}  // namespace

Node* function_address(Compilation& c, Node* fn)
{
    Node* a = address_of(fn);
    if (a && a->kind == Address && a->op == StorageExternal) {
        report(c, Msg::bk_F4012, a->symbol && a->symbol->name ? a->symbol->name : "");
        return nullptr;
    }
    return a;
}

Node* check_call(Compilation& c, Node* callee, Node* args)
{
    if (!callee) return nullptr;
    TypeRecord* sym = callee_symbol(callee);
    if (!sym) {
        report(c, Msg::bk_F3059);
        return nullptr;
    }
    if (args) {
        ArgSlots slots;
        collect_args(args, slots);
        const TypeRecord* p = function_params(sym);
        bool failed = false;
        for (size_t i = 0; i < slots.size(); ++i) {
            int number = static_cast<int>(i) + 1;
            Node* arg = *slots[i];
            if (!p) {
                report(c, Msg::bk_F3001_args);
                return nullptr;
            }
            // A comma expression has no type to check or push.
            if (arg->kind == Sequence) {
                report(c, Msg::bk_F3060, number);
                failed = true;
            } else {
                Node* checked = is_ellipsis(p) ? convert_argument(c, arg, nullptr) : check_argument(c, arg, p, number);
                // A void value (a void function's result, `*` of a void
                // pointer) has nothing to push.
                if (checked && is_void_value(checked->type)) {
                    report(c, Msg::bk_F3061, number);
                    checked = nullptr;
                }
                if (!checked) failed = true;
                *slots[i] = checked;
            }
            if (!is_ellipsis(p)) p = next_param(p);
        }
        if (p && !is_ellipsis(p)) report(c, Msg::bk_F3006);
        if (failed) return nullptr;
    }
    TypeRecord* rt = shared_result_type(c, sym);
    if (is_struct_value(rt) && type_size(rt) == 0) report(c, Msg::bk_F3007);
    Node* n = new_node(c, Call, 0, rt, args);
    n->symbol = sym;
    return n;
}

}  // namespace q9cc
