// Case tables of switch statements and the dispatch code: the cases are
// compared one after another in source order, then the default is taken.
#include <cstring>

#include "diag.h"
#include "instr.h"
#include "labels.h"
#include "state.h"
#include "stmt.h"

namespace q9cc {
namespace {

// Only the entries below count are ever read (the default and the cases
// added so far); later ones are written before they are read. Copying those
// alone keeps nesting a switch from costing a whole table each time.
void copy_used(CaseTable& to, const CaseTable& from)
{
    int n = from.count < 1 ? 1 : from.count;
    std::memcpy(to.entries, from.entries, sizeof(CaseEntry) * n);
    to.count = from.count;
}

}  // namespace

void clear_case_table(Compilation& c)
{
    std::memset(c.cases.table.entries, 0, sizeof c.cases.table.entries);
    c.cases.table.count = 1;
}

void save_case_table(Compilation& c)
{
    if (c.cases.saved_count + 2 > SwitchState::kSaved) {
        report(c, Msg::bk_S4004);
        return;
    }
    std::unique_ptr<CaseTable>& slot = c.cases.saved[c.cases.saved_count++];
    if (!slot) slot = std::make_unique<CaseTable>();
    copy_used(*slot, c.cases.table);
}

void restore_case_table(Compilation& c)
{
    if (c.cases.saved_count == 0) {
        report(c, Msg::bk_S4005);
        return;
    }
    copy_used(c.cases.table, *c.cases.saved[--c.cases.saved_count]);
}

void add_case(Compilation& c, int32_t value, const char* name)
{
    if (c.cases.table.count + 2 > CaseTable::kEntries) {
        report(c, Msg::bk_S4006);
        return;
    }
    for (int i = 1; i < c.cases.table.count; ++i) {
        if (c.cases.table.entries[i].value == value) {
            report(c, Msg::bk_F4004, value);
            return;
        }
    }
    c.cases.table.entries[c.cases.table.count++] = CaseEntry{value, name};
}

void set_default(Compilation& c, const char* name)
{
    if (c.cases.table.entries[0].label) {
        report(c, Msg::bk_F4005);
        return;
    }
    c.cases.table.entries[0].label = name;
}

void gen_dispatch(Compilation& c)
{
    for (int i = 1; i < c.cases.table.count; ++i) {
        const CaseEntry& e = c.cases.table.entries[i];
        if (!e.label) {
            report(c, Msg::bk_S4007);
            return;
        }
        emit(c, OpMov, KindReg, 1, 0);
        if (Instr* in = emit(c, OpLoad, KindInt, 2, 0)) in->set_operand(e.value);
        emit(c, OpCeq, KindInt, 1, 2);
        emit_label_ref(c, OpRefJnz, e.label, KindNone, 1);
    }
    if (c.cases.table.entries[0].label) emit_label_ref(c, OpRefJmp, c.cases.table.entries[0].label, KindNone, 0);
}

}  // namespace q9cc
