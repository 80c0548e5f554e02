/*
 * Keeps the macros in a hash table: the entries live in g->macros and are linked into chains
 * through their next pointers. Every search goes through chain_of and find, which also see entries
 * of names not defined at the moment; the kDefined flag decides whether lookup returns one.
 * Command-line definitions are split into name and body and then take the same path through
 * define.
 */
#include "macros.h"

#include <cstring>

#include "messages.h"

namespace q9pp {

namespace {

// The mask selects a valid chain only while kMacroChains is a power of two.
unsigned chain_of(std::string_view name)
{
    uint32_t h = 0;
    for (char c : name) h = h * 257u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    return h & (kMacroChains - 1);
}

Macro* find(std::string_view name, unsigned chain)
{
    for (Macro* m = g->chains[chain]; m; m = m->next)
        if (m->name.size() == name.size() && std::memcmp(m->name.data(), name.data(), name.size()) == 0)
            return m;
    return nullptr;
}

}  // namespace

Macro* lookup(std::string_view name)
{
    Macro* m = find(name, chain_of(name));
    return m && (m->flags & kDefined) ? m : nullptr;
}

Macro* find_or_add(std::string_view name)
{
    unsigned chain = chain_of(name);
    if (Macro* m = find(name, chain)) return m;
    // The chains point into g->macros, so adding an entry must not move the existing ones.
    Macro& m = g->macros.emplace_back();
    m.name = name;
    m.next = g->chains[chain];
    g->chains[chain] = &m;
    return &m;
}

// Redefining with an equal body gives no warning unless the macro is a built-in. Resetting builtin
// and the flags turns a built-in into an ordinary macro.
void define(std::string_view name, std::string_view body, int nparams)
{
    Macro* m = find_or_add(name);
    if (m->flags & kDefined) {
        if ((m->flags & kBuiltin) || m->body != body) report_warning(Msg::Redefined, m->name.c_str());
    }
    m->body = body;
    m->builtin = nullptr;
    m->flags = kDefined;
    m->nparams = nparams;
    if (g->trace_define) print_piece("[debug] %s(%d) = {%s}\n", m->name.c_str(), nparams, m->body.c_str());
}

// "X" gets the body 1, "X=" an empty body, and "A=B=C" defines A as "B=C".
void define_option(std::string_view arg)
{
    size_t eq = arg.find('=');
    std::string_view name = arg.substr(0, eq);
    if (name.size() > kDefineNameMax) name = name.substr(0, kDefineNameMax);
    std::string body = eq == std::string_view::npos ? std::string("1") : std::string(arg.substr(eq + 1));
    // A DEL byte would be read back as the end of an expansion; input files
    // never carry one either.
    std::erase(body, static_cast<char>(kMarker));
    define(name, body, -1);
}

}  // namespace q9pp
