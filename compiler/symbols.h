// The seven name tables: open addressing with a fixed step, no growth.
#pragma once
#include <cstdint>

namespace q9cc {

struct Compilation;
struct TypeRecord;

enum Table : int {
    TableGlobalTags = 0,   // 1021 slots, record = first member
    TableLocalTags,        // 1021
    TableGlobalVars,       // 4093, record = TypeRecord
    TableLocalVars,        // 4093
    TableGlobalTypes,      // 1021
    TableLocalTypes,       // 1021
    TableLabels,           // 1021, record = label record (codegen's)
    TableCount
};

struct SymbolEntry {
    const char* name;
    void* record;      // none: a reserved name
};

uint32_t name_hash(const char* name);
int table_slots(Table t);

enum InsertResult { Inserted, Duplicate };
// Inserts or defines a reserved name; on a full table reports S6001.
// The caller reports the duplicate message of its table.
InsertResult table_insert(Compilation& c, Table t, const char* name, void* record);
// The slot holding name, or none.
SymbolEntry* table_find(Compilation& c, Table t, const char* name);

// Scoped lookups (local first, taking the local entry even when reserved).
TypeRecord* find_variable(Compilation& c, const char* name);        // reports F6006 when missing
TypeRecord* find_global(Compilation& c, const char* name);          // no message
TypeRecord* find_type_name(Compilation& c, const char* name);       // no message
// Reports F6003 when missing. Returns whether the tag exists; *stored_name
// and *members receive the entry (members none for a reserved tag).
bool find_tag(Compilation& c, const char* name, const char** stored_name, TypeRecord** members);
void* find_label(Compilation& c, const char* name);

// Every occupied slot of a table in slot order (the object file walks the
// global variables this way).
template <class F> void table_each(Compilation& c, Table t, F f);
// The entry in a table's slot, or none.
SymbolEntry* table_slot_entry(Compilation& c, Table t, int slot);

// Empties the local tags, local type names, local variables and labels.
void clear_local_scopes(Compilation& c);
// Sets up the empty tables of a new compilation.
void symbols_init(Compilation& c);

template <class F> void table_each(Compilation& c, Table t, F f)
{
    for (int i = 0, n = table_slots(t); i < n; ++i)
        if (SymbolEntry* e = table_slot_entry(c, t, i)) f(*e);
}

}  // namespace q9cc
