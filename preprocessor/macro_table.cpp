/*
 * Keeps macros in hash chains, with one entry for each name. An entry can exist without being
 * defined: define fills in what find_or_add returns and sets kDefined, and lookup hides entries
 * lacking that flag.
 */
#include "macros.h"

#include <cstring>

#include "messages.h"

namespace q9pp {

namespace {

// The mask needs kMacroChains to be a power of two.
unsigned chain_of(std::string_view name)
{
    uint32_t h = 0;
    for (char c : name) h = h * 257u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    return h & (kMacroChains - 1);
}

Macro* find(State& st, std::string_view name, unsigned chain)
{
    for (Macro* m = st.chains[chain]; m; m = m->next)
        if (m->name.size() == name.size() && std::memcmp(m->name.data(), name.data(), name.size()) == 0)
            return m;
    return nullptr;
}

}  // namespace

Macro* lookup(State& st, std::string_view name)
{
    Macro* m = find(st, name, chain_of(name));
    // The flag is also cleared while a macro's own expansion is read, which stops it from
    // expanding itself.
    return m && (m->flags & kDefined) ? m : nullptr;
}

Macro* find_or_add(State& st, std::string_view name)
{
    unsigned chain = chain_of(name);
    if (Macro* m = find(st, name, chain)) return m;
    Macro& m = st.macros.emplace_back();
    m.name = name;
    m.next = st.chains[chain];
    // The chains keep this address, so entries must not move when st.macros grows.
    st.chains[chain] = &m;
    return &m;
}

void define(State& st, std::string_view name, std::string_view body, int nparams)
{
    Macro* m = find_or_add(st, name);
    if (m->flags & kDefined) {
        if ((m->flags & kBuiltin) || m->body != body) report_warning(st, Msg::Redefined, m->name.c_str());
    }
    m->body = body;
    m->builtin = nullptr;
    // Plain assignment also drops kBuiltin.
    m->flags = kDefined;
    m->nparams = nparams;
    if (st.trace_define) report(st, Msg::TraceDefine, nullptr, 0, m->name.c_str(), nparams, m->body.c_str());
}

void define_option(State& st, std::string_view arg)
{
    size_t eq = arg.find('=');
    std::string_view name = arg.substr(0, eq);
    if (name.size() > kDefineNameMax) name = name.substr(0, kDefineNameMax);
    // `X` alone gets the body 1, `X=` an empty one.
    std::string body = eq == std::string_view::npos ? std::string("1") : std::string(arg.substr(eq + 1));
    // A DEL byte would be read back as the end of an expansion; input files
    // never carry one either.
    std::erase(body, static_cast<char>(kMarker));
    define(st, name, body, -1);
}

}  // namespace q9pp
