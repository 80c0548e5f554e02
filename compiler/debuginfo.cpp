// The -g debug file: collected while the code is generated (line markers as
// they are emitted, functions as they end) and written as lines of
// tab-separated fields once the object image is laid out.
#include "debuginfo.h"

#include <algorithm>
#include <cstdio>

#include "arena.h"
#include "convert.h"
#include "diag.h"
#include "file_places.h"
#include "instr.h"
#include "lexer.h"
#include "macro_machine.h"
#include "state.h"
#include "symbols.h"
#include "types.h"

namespace q9cc {
namespace {

constexpr char kHeader[] = "q9 debug 1\n";

bool wanted(const Compilation& c) { return c.opts.debug_info; }

// A file name as the text holds it: the separators and the escape
// character escaped, every other byte (a CP932 pair too) as it is.
std::string escaped(const std::string& s)
{
    std::string out;
    for (char ch : s) {
        switch (ch) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += ch;
        }
    }
    return out;
}

bool in_local_arena(const Compilation& c, const void* p)
{
    const MappedPages& pages = c.arenas[ArenaLocal].pages;
    const char* b = pages.data();
    const char* q = static_cast<const char*>(p);
    return b && q >= b && q < b + pages.size();
}

int struct_id(Compilation& c, const TypeRecord* members);

// A type as base then constructors from the base outward: "int*[3]" is an
// array of three pointers to int, "struct:2*" a pointer to structure 2,
// "int()*" a pointer to a function returning int.
std::string type_text(Compilation& c, const TypeRecord* t)
{
    std::string s;
    switch (t->base) {
    case BaseVoid: s = "void"; break;
    case BaseChar: s = "char"; break;
    case BaseInt: s = "int"; break;
    case BaseDouble: s = "double"; break;
    case BaseStruct: s = "struct:" + std::to_string(struct_id(c, t->members)); break;
    default: s = "opaque"; break;  // a structure never defined
    }
    for (const Ctor* k = t->chain; k; k = k->next) {
        switch (k->kind) {
        case CtorPointer: s += '*'; break;
        case CtorArray: s += '[' + std::to_string(k->dimension) + ']'; break;
        case CtorFunction: s += "()"; break;
        default: break;  // the parameter marker is no part of the type
        }
    }
    return s;
}

// The tag a member list was defined under, or "-" for one without.
std::string tag_of(Compilation& c, const TypeRecord* members)
{
    std::string tag = "-";
    for (Table t : {TableLocalTags, TableGlobalTags})
        table_each(c, t, [&](SymbolEntry& e) {
            if (e.record == members && tag == "-") tag = e.name;
        });
    return tag;
}

int struct_id(Compilation& c, const TypeRecord* members)
{
    DebugInfoState& d = c.debug;
    auto& ids = in_local_arena(c, members) ? d.local_struct_ids : d.struct_ids;
    if (auto it = ids.find(members); it != ids.end()) return it->second;
    const int id = static_cast<int>(d.structs.size());
    ids.emplace(members, id);  // before the members: a member may point back
    d.structs.emplace_back();
    std::string body;
    int32_t offset = 0;
    for (const TypeRecord* m = members; m; m = m->next) {
        body += "member\t" + std::string(m->name ? m->name : "-") + '\t' + std::to_string(offset) + '\t' +
                type_text(c, m) + '\n';
        offset = static_cast<int32_t>(static_cast<uint32_t>(offset) + static_cast<uint32_t>(m->size));
    }
    d.structs[static_cast<size_t>(id)] =
        "struct\t" + std::to_string(id) + '\t' + tag_of(c, members) + '\t' + std::to_string(offset) + '\n' + body;
    return id;
}

bool is_ellipsis(const TypeRecord* p) { return p->name && std::string_view(p->name) == "..."; }

std::string variable_line(Compilation& c, const char* what, const TypeRecord* r, int64_t address)
{
    return std::string(what) + '\t' + r->name + '\t' + std::to_string(address) + '\t' + type_text(c, r) + '\n';
}

// Records of one table (type names or variables) by name, for a stable order.
std::vector<const TypeRecord*> named_records(Compilation& c, Table t)
{
    std::vector<const TypeRecord*> out;
    table_each(c, t, [&](SymbolEntry& e) {
        if (e.record && e.name) out.push_back(static_cast<const TypeRecord*>(e.record));
    });
    return out;
}

}  // namespace

void debug_note_line(Compilation& c, int32_t address)
{
    if (!wanted(c)) return;
    DebugInfoState& d = c.debug;
    const std::string file = current_file_name(c);
    auto [it, added] = d.file_index.emplace(file, static_cast<int>(d.files.size()));
    if (added) d.files.push_back(file);
    d.lines.push_back({address, it->second, current_line(c)});
}

void debug_note_function(Compilation& c)
{
    if (!wanted(c)) return;
    TypeRecord* fn = c.fn.function;
    DebugInfoState& d = c.debug;
    if (fn && fn->name && fn->address >= kFirstCodeAddress) {
        d.functions += "func\t" + std::string(fn->name) + '\t' + std::to_string(fn->address) + '\t' +
                       std::to_string(code_count(c)) + '\t' + std::to_string(c.local_size) + '\t' +
                       type_text(c, function_result_type(c, fn)) + '\n';
        for (TypeRecord* p = function_params(fn); p; p = next_param(p))
            if (p->name && !is_ellipsis(p)) d.functions += variable_line(c, "param", p, p->address);
        std::vector<const TypeRecord*> locals;
        for (const TypeRecord* r : named_records(c, TableLocalVars))
            if (r->storage == StorageLocal && !is_parameter(r)) locals.push_back(r);
        std::stable_sort(locals.begin(), locals.end(),
                         [](const TypeRecord* a, const TypeRecord* b) { return a->address < b->address; });
        for (const TypeRecord* r : locals) d.functions += variable_line(c, "local", r, r->address);
        std::vector<const TypeRecord*> types = named_records(c, TableLocalTypes);
        std::sort(types.begin(), types.end(),
                  [](const TypeRecord* a, const TypeRecord* b) { return std::string_view(a->name) < b->name; });
        for (const TypeRecord* t : types)
            d.typedefs += "typedef\t" + std::string(t->name) + '\t' + type_text(c, t) + '\t' + fn->name + '\n';
    }
    d.local_struct_ids.clear();
}

std::string debug_file_text(Compilation& c)
{
    DebugInfoState& d = c.debug;
    // Globals and type names of the file scope, described before the
    // structures are written: they may add layouts.
    std::string globals;
    std::vector<const TypeRecord*> vars;
    for (const TypeRecord* r : named_records(c, TableGlobalVars))
        if (!is_function(r) && r->storage == StorageGlobal) vars.push_back(r);
    std::stable_sort(vars.begin(), vars.end(),
                     [](const TypeRecord* a, const TypeRecord* b) { return a->address < b->address; });
    for (const TypeRecord* r : vars)
        globals += variable_line(c, "global", r, int64_t(data_size(c)) + r->address);
    std::string typedefs;
    std::vector<const TypeRecord*> types = named_records(c, TableGlobalTypes);
    std::sort(types.begin(), types.end(),
              [](const TypeRecord* a, const TypeRecord* b) { return std::string_view(a->name) < b->name; });
    for (const TypeRecord* t : types) typedefs += "typedef\t" + std::string(t->name) + '\t' + type_text(c, t) + "\t-\n";

    std::string out = kHeader;
    const int32_t count = code_count(c);
    const size_t n = static_cast<size_t>(count - kFirstCodeAddress) * kInstrSize;
    const uint64_t digest = code_digest(count > kFirstCodeAddress ? code_at(c, kFirstCodeAddress).bytes : nullptr, n);
    const TypeRecord* main_fn = find_global(c, "main");
    char buf[96];
    std::snprintf(buf, sizeof buf, "object\t%d\t%d\t%016llx\n", count, main_fn ? main_fn->address : 0,
                  static_cast<unsigned long long>(digest));
    out += buf;
    for (size_t i = 0; i < d.files.size(); ++i) out += "file\t" + std::to_string(i) + '\t' + escaped(d.files[i]) + '\n';
    for (const DebugInfoState::Line& l : d.lines)
        out += "line\t" + std::to_string(l.address) + '\t' + std::to_string(l.file) + '\t' + std::to_string(l.line) + '\n';
    for (const std::string& s : d.structs) out += s;
    out += d.functions;
    out += typedefs;
    out += d.typedefs;
    out += globals;
    return out;
}

std::string debug_file_name(const std::string& object_name)
{
    return q9::with_suffix(object_name, ".q9g");
}

uint64_t code_digest(const uint8_t* bytes, size_t n)
{
    q9::CodeDigest d;
    for (size_t i = 0; i < n; ++i) d.add(bytes[i]);
    return d.value;
}

}  // namespace q9cc
