// Open addressing with the fixed step 127 and no growth: a full table is a
// system error, and nothing is removed one entry at a time, so every probe
// sequence stays valid until its whole table is emptied.
#include "symbols.h"

#include <vector>

#include "diag.h"
#include "state.h"
#include "types.h"

namespace q9cc {
namespace {

constexpr int kSlots[TableCount] = {1021, 1021, 4093, 4093, 1021, 1021, 1021};
constexpr int kStep = 127;

// The lexer asks for every identifier whether it names a type, and hardly any
// does: a set bit for the first two bytes of every type name entered since the
// compilation started answers most of those questions without a lookup.
uint64_t type_name_bit(const char* name)
{
    unsigned first = static_cast<unsigned char>(name[0]);
    unsigned second = first ? static_cast<unsigned char>(name[1]) : 0;
    return uint64_t(1) << ((first * 7 + second) & 63);
}

}  // namespace

uint32_t name_hash(const char* name)
{
    uint32_t h = 0;
    int shift = 0;  // (5 * i) mod 24
    for (int i = 0; name[i]; ++i) {
        int32_t c = static_cast<signed char>(name[i]);
        h = (h + (static_cast<uint32_t>(c) << shift)) & 0x7FFFFFFFu;
        shift += 5;
        if (shift >= 24) shift -= 24;
    }
    return (h * 1103515243u + 12345u) & 0x7FFFFFFFu;
}

int table_slots(Table t) { return kSlots[t]; }

namespace {

// The first slot a name's probe sequence tries. The tables have one of two
// sizes; a division by a constant is a multiplication, by a loaded size a
// division of some twenty cycles on every lookup.
int first_slot(Table t, uint32_t hash)
{
    static_assert(kSlots[TableGlobalVars] == 4093 && kSlots[TableLocalVars] == 4093);
    return static_cast<int>(kSlots[t] == 4093 ? hash % 4093u : hash % 1021u);
}

// Names are short: compared in line, without a library call.
bool same_name(const char* a, const char* b)
{
    while (*a == *b) {
        if (!*a) return true;
        ++a, ++b;
    }
    return false;
}

}  // namespace

SymbolEntry* table_slot_entry(Compilation& c, Table t, int slot)
{
    uint32_t at = c.symbols.slots[t][slot];
    return at ? &c.symbols.entries[t][at - 1] : nullptr;
}

InsertResult table_insert(Compilation& c, Table t, const char* name, void* record)
{
    SymbolTables& tables = c.symbols;
    uint32_t* slots = tables.slots[t];
    int n = kSlots[t];
    int i = first_slot(t, name_hash(name));
    for (int probe = 0; probe < n; ++probe) {
        if (!slots[i]) {
            if (t == TableGlobalTypes || t == TableLocalTypes) tables.type_name_bits |= type_name_bit(name);
            tables.entries[t][tables.filled[t].size()] = SymbolEntry{name, record};
            tables.filled[t].push_back(i);
            slots[i] = static_cast<uint32_t>(tables.filled[t].size());
            return Inserted;
        }
        SymbolEntry& e = tables.entries[t][slots[i] - 1];
        if (same_name(e.name, name)) {
            if (e.record) return Duplicate;
            e.record = record;
            return Inserted;
        }
        i = (i + kStep) % n;
    }
    report(c, Msg::fr_S6001);
    return Duplicate;
}

// The scoped lookups try two tables with one hash.
static SymbolEntry* find_hashed(const SymbolTables& tables, Table t, const char* name, uint32_t hash)
{
    const uint32_t* slots = tables.slots[t];
    int n = kSlots[t];
    int i = first_slot(t, hash);
    for (int probe = 0; probe < n; ++probe) {
        if (!slots[i]) return nullptr;
        SymbolEntry& e = tables.entries[t][slots[i] - 1];
        if (same_name(e.name, name)) return &e;
        i += kStep;
        if (i >= n) i -= n;
    }
    return nullptr;
}

// Every identifier the lexer reads is looked up as a type name, and most
// functions declare no local type: an empty table needs no hash.
static bool table_empty(const SymbolTables& tables, Table t) { return tables.filled[t].empty(); }

static SymbolEntry* find_scoped(const SymbolTables& tables, Table local, Table global, const char* name)
{
    if (table_empty(tables, local) && table_empty(tables, global)) return nullptr;
    uint32_t h = name_hash(name);
    SymbolEntry* e = table_empty(tables, local) ? nullptr : find_hashed(tables, local, name, h);
    return e || table_empty(tables, global) ? e : find_hashed(tables, global, name, h);
}

SymbolEntry* table_find(Compilation& c, Table t, const char* name)
{
    return find_hashed(c.symbols, t, name, name_hash(name));
}

TypeRecord* find_variable(Compilation& c, const char* name)
{
    SymbolEntry* e = find_scoped(c.symbols, TableLocalVars, TableGlobalVars, name);
    if (!e || !e->record) {
        if (!e) report(c, Msg::fr_F6006, name);
        return nullptr;
    }
    return static_cast<TypeRecord*>(e->record);
}

TypeRecord* find_global(Compilation& c, const char* name)
{
    SymbolEntry* e = table_find(c, TableGlobalVars, name);
    return e ? static_cast<TypeRecord*>(e->record) : nullptr;
}

TypeRecord* find_type_name(Compilation& c, const char* name)
{
    if (!(c.symbols.type_name_bits & type_name_bit(name))) return nullptr;
    SymbolEntry* e = find_scoped(c.symbols, TableLocalTypes, TableGlobalTypes, name);
    return e ? static_cast<TypeRecord*>(e->record) : nullptr;
}

bool find_tag(Compilation& c, const char* name, const char** stored_name, TypeRecord** members)
{
    SymbolEntry* e = find_scoped(c.symbols, TableLocalTags, TableGlobalTags, name);
    if (!e) {
        report(c, Msg::fr_F6003, name);
        if (stored_name) *stored_name = nullptr;
        if (members) *members = nullptr;
        return false;
    }
    if (stored_name) *stored_name = e->name;
    if (members) *members = static_cast<TypeRecord*>(e->record);
    return true;
}

void* find_label(Compilation& c, const char* name)
{
    SymbolEntry* e = table_find(c, TableLabels, name);
    return e ? e->record : nullptr;
}

static void empty_table(SymbolTables& tables, Table t)
{
    for (int i : tables.filled[t]) tables.slots[t][i] = 0;
    tables.filled[t].clear();
}

void clear_local_scopes(Compilation& c)
{
    empty_table(c.symbols, TableLocalTags);
    empty_table(c.symbols, TableLocalTypes);
    empty_table(c.symbols, TableLocalVars);
    empty_table(c.symbols, TableLabels);
}

void symbols_init(Compilation& c)
{
    // All seven tables in one mapping: its pages read as empty slots and
    // cost nothing until a name lands on them.
    size_t total = 0;
    for (int t = 0; t < TableCount; ++t)
        total += (sizeof(SymbolEntry) + sizeof(uint32_t)) * static_cast<size_t>(kSlots[t]);
    c.symbols.pages.reserve(total);
    char* at = c.symbols.pages.data();
    for (int t = 0; t < TableCount; ++t) {
        c.symbols.entries[t] = reinterpret_cast<SymbolEntry*>(at);
        at += sizeof(SymbolEntry) * static_cast<size_t>(kSlots[t]);
    }
    for (int t = 0; t < TableCount; ++t) {
        c.symbols.slots[t] = reinterpret_cast<uint32_t*>(at);
        at += sizeof(uint32_t) * static_cast<size_t>(kSlots[t]);
    }
}

}  // namespace q9cc
