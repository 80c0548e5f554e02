// Case tables of switch statements and the dispatch code: the cases are
// compared one after another in source order, then the default is taken.
#include <cstring>

#include "back_msg.h"
#include "diag.h"
#include "instr.h"
#include "labels.h"
#include "stmt.h"

namespace q9cc {
namespace {

constexpr int kCaseEntries = 512;
constexpr int kSavedTables = 32;

struct CaseEntry {
    int32_t value;
    const char* label;
};

struct CaseTable {
    CaseEntry entries[kCaseEntries];  // entry 0: the default label
    int count;
};

CaseTable g_table;

// Only the entries below count are ever read (the default and the cases
// added so far); later ones are written before they are read. Copying those
// alone keeps nesting a switch from costing a whole table each time.
void copy_used(CaseTable& to, const CaseTable& from)
{
    int n = from.count < 1 ? 1 : from.count;
    std::memcpy(to.entries, from.entries, sizeof(CaseEntry) * n);
    to.count = from.count;
}
// Saved tables live on the heap only while switches nest, so a compilation
// without switches costs nothing here.
CaseTable* g_saved[kSavedTables];
int g_saved_count = 0;

}  // namespace

void clear_case_table()
{
    std::memset(g_table.entries, 0, sizeof g_table.entries);
    g_table.count = 1;
}

void save_case_table()
{
    if (g_saved_count + 2 > kSavedTables) {
        report_diagnostic(q9msg::bk_S4004);
        return;
    }
    CaseTable*& slot = g_saved[g_saved_count++];
    if (!slot) slot = new CaseTable;
    copy_used(*slot, g_table);
}

void restore_case_table()
{
    if (g_saved_count == 0) {
        report_diagnostic(q9msg::bk_S4005);
        return;
    }
    copy_used(g_table, *g_saved[--g_saved_count]);
}

void add_case(int32_t value, const char* name)
{
    if (g_table.count + 2 > kCaseEntries) {
        report_diagnostic(q9msg::bk_S4006);
        return;
    }
    for (int i = 1; i < g_table.count; ++i) {
        if (g_table.entries[i].value == value) {
            report_diagnostic(q9msg::bk_F4004, value);
            return;
        }
    }
    g_table.entries[g_table.count++] = CaseEntry{value, name};
}

void set_default(const char* name)
{
    if (g_table.entries[0].label) {
        report_diagnostic(q9msg::bk_F4005);
        return;
    }
    g_table.entries[0].label = name;
}

void gen_dispatch()
{
    for (int i = 1; i < g_table.count; ++i) {
        const CaseEntry& e = g_table.entries[i];
        if (!e.label) {
            report_diagnostic(q9msg::bk_S4007);
            return;
        }
        emit(OpMov, KindReg, 1, 0);
        if (Instr* in = emit(OpLoad, KindInt, 2, 0)) in->set_operand(e.value);
        emit(OpCeq, KindInt, 1, 2);
        emit_label_ref(OpRefJnz, e.label, KindNone, 1);
    }
    if (g_table.entries[0].label) emit_label_ref(OpRefJmp, g_table.entries[0].label, KindNone, 0);
}

void switch_reset()
{
    for (CaseTable*& t : g_saved) {
        delete t;
        t = nullptr;
    }
    g_saved_count = 0;
    clear_case_table();
}

}  // namespace q9cc
