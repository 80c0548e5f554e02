// Open addressing with the fixed step 127 and no growth: a full table is a
// system error, and nothing is removed one entry at a time, so every probe
// sequence stays valid until its whole table is emptied.
#include "symbols.h"

#include <cstring>
#include <vector>

#include "diag.h"
#include "front_msg.h"
#include "types.h"

namespace q9cc {
namespace {

constexpr int kSlots[TableCount] = {1021, 1021, 4093, 4093, 1021, 1021, 1021};
constexpr int kStep = 127;

SymbolEntry g_global_tags[1021];
SymbolEntry g_local_tags[1021];
SymbolEntry g_global_vars[4093];
SymbolEntry g_local_vars[4093];
SymbolEntry g_global_types[1021];
SymbolEntry g_local_types[1021];
SymbolEntry g_labels[1021];

SymbolEntry* const kTables[TableCount] = {g_global_tags, g_local_tags, g_global_vars,
                                          g_local_vars, g_global_types, g_local_types,
                                          g_labels};

// Slots filled since the table was last emptied, so emptying costs what
// was used rather than the whole table.
std::vector<int> g_filled[TableCount];

// The lexer asks for every identifier whether it names a type, and hardly any
// does: a set bit for the first two bytes of every type name entered since the
// compilation started answers most of those questions without a lookup.
uint64_t g_type_name_bits = 0;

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

SymbolEntry* table_slots_begin(Table t) { return kTables[t]; }

InsertResult table_insert(Table t, const char* name, void* record)
{
    SymbolEntry* slots = kTables[t];
    int n = kSlots[t];
    int i = static_cast<int>(name_hash(name) % static_cast<uint32_t>(n));
    for (int probe = 0; probe < n; ++probe) {
        SymbolEntry& e = slots[i];
        if (!e.name) {
            if (t == TableGlobalTypes || t == TableLocalTypes) g_type_name_bits |= type_name_bit(name);
            e.name = name;
            e.record = record;
            g_filled[t].push_back(i);
            return Inserted;
        }
        if (std::strcmp(e.name, name) == 0) {
            if (e.record) return Duplicate;
            e.record = record;
            return Inserted;
        }
        i = (i + kStep) % n;
    }
    report_diagnostic(q9msg::fr_S6001);
    return Duplicate;
}

// The scoped lookups try two tables with one hash.
static SymbolEntry* find_hashed(Table t, const char* name, uint32_t hash)
{
    SymbolEntry* slots = kTables[t];
    int n = kSlots[t];
    int i = static_cast<int>(hash % static_cast<uint32_t>(n));
    for (int probe = 0; probe < n; ++probe) {
        SymbolEntry& e = slots[i];
        if (!e.name) return nullptr;
        if (e.name[0] == name[0] && std::strcmp(e.name, name) == 0) return &e;
        i += kStep;
        if (i >= n) i -= n;
    }
    return nullptr;
}

// Every identifier the lexer reads is looked up as a type name, and most
// functions declare no local type: an empty table needs no hash.
static bool table_empty(Table t) { return g_filled[t].empty(); }

static SymbolEntry* find_scoped(Table local, Table global, const char* name)
{
    if (table_empty(local) && table_empty(global)) return nullptr;
    uint32_t h = name_hash(name);
    SymbolEntry* e = table_empty(local) ? nullptr : find_hashed(local, name, h);
    return e || table_empty(global) ? e : find_hashed(global, name, h);
}

SymbolEntry* table_find(Table t, const char* name)
{
    return find_hashed(t, name, name_hash(name));
}

TypeRecord* find_variable(const char* name)
{
    SymbolEntry* e = find_scoped(TableLocalVars, TableGlobalVars, name);
    if (!e || !e->record) {
        if (!e) report_diagnostic(q9msg::fr_F6006, name);
        return nullptr;
    }
    return static_cast<TypeRecord*>(e->record);
}

TypeRecord* find_global(const char* name)
{
    SymbolEntry* e = table_find(TableGlobalVars, name);
    return e ? static_cast<TypeRecord*>(e->record) : nullptr;
}

TypeRecord* find_type_name(const char* name)
{
    if (!(g_type_name_bits & type_name_bit(name))) return nullptr;
    SymbolEntry* e = find_scoped(TableLocalTypes, TableGlobalTypes, name);
    return e ? static_cast<TypeRecord*>(e->record) : nullptr;
}

bool find_tag(const char* name, const char** stored_name, TypeRecord** members)
{
    SymbolEntry* e = find_scoped(TableLocalTags, TableGlobalTags, name);
    if (!e) {
        report_diagnostic(q9msg::fr_F6003, name);
        if (stored_name) *stored_name = nullptr;
        if (members) *members = nullptr;
        return false;
    }
    if (stored_name) *stored_name = e->name;
    if (members) *members = static_cast<TypeRecord*>(e->record);
    return true;
}

void* find_label(const char* name)
{
    SymbolEntry* e = table_find(TableLabels, name);
    return e ? e->record : nullptr;
}

static void empty_table(Table t)
{
    for (int i : g_filled[t]) kTables[t][i] = SymbolEntry{};
    g_filled[t].clear();
}

void clear_local_scopes()
{
    empty_table(TableLocalTags);
    empty_table(TableLocalTypes);
    empty_table(TableLocalVars);
    empty_table(TableLabels);
}

void symbols_reset()
{
    for (int t = 0; t < TableCount; ++t) empty_table(static_cast<Table>(t));
    g_type_name_bits = 0;
}

}  // namespace q9cc
