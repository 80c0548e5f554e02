// The S diagnostics that guard operator characters and internal stacks the
// parser never gets wrong: driven directly, each stops the compilation.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "codegen.h"
#include "diag.h"
#include "state.h"
#include "stmt.h"
#include "support.h"

namespace {

using namespace q9cc;

// Runs `action` in the state a finished compilation leaves and returns the
// code of the diagnostic that stopped it.
std::string stop_code(const std::function<void(Compilation&)>& action)
{
    CompileOptions opts;
    Compilation c("int main() { return 0; }", opts);
    // The complete run comes first so that the guards are called on tables and stacks that a
    // normal compilation has set up and emptied again.
    run_compilation(c);
    // Remembering the count makes index before the first diagnostic the action adds, whatever the
    // run itself reported.
    size_t before = c.result.diagnostics.size();
    try {
        action(c);
    } catch (const CompileStop& stop) {
        // An S diagnostic stops with -1. EXPECT lets the helper go on, so the code is still
        // returned when the status is wrong.
        EXPECT_EQ(stop.status, -1);
        // A stop without a message gives an empty string, distinct from the "no stop" of an action
        // that returned normally.
        if (c.result.diagnostics.size() <= before) return "";
        std::string text = format_diagnostic(c.result.diagnostics[before]);
        size_t at = text.find(": ");
        // The code is the five characters after the first colon and blank.
        return at == std::string::npos ? "" : text.substr(at + 2, 5);
    }
    return "no stop";
}

Node* one(Compilation& c)
{
    return make_constant(c, IntConst, 1);
}

TEST(Guards, OperatorCharactersAndStacks)
{
    // Only the first added diagnostic counts, so S3011 must come before the F3052 that assigning
    // to a constant draws. The S4002 row shows that 512 pushes reach the limit, not at which push.
    const std::pair<const char*, std::function<void(Compilation&)>> rows[] = {
        {"S3001", [](Compilation& c) { check_additive(c, 'x', one(c), one(c)); }},
        {"S3002", [](Compilation& c) { check_multiplicative(c, 'x', one(c), one(c)); }},
        {"S3003", [](Compilation& c) { check_unary(c, 'x', one(c)); }},
        {"S3004", [](Compilation& c) { check_addr_deref(c, 'x', one(c)); }},
        {"S3005", [](Compilation& c) { check_shift(c, 'x', one(c), one(c)); }},
        {"S3006", [](Compilation& c) { check_relational(c, '=', one(c), one(c)); }},
        {"S3007", [](Compilation& c) { check_equality(c, 'x', one(c), one(c)); }},
        {"S3008", [](Compilation& c) { check_bitwise(c, 'x', one(c), one(c)); }},
        {"S3009", [](Compilation& c) { check_logical(c, 'x', one(c), one(c)); }},
        {"S3010", [](Compilation& c) { check_incdec(c, 'x', one(c)); }},
        {"S3011", [](Compilation& c) { check_assignment(c, 'x', one(c), one(c)); }},
        {"S4002", [](Compilation& c) { for (int i = 0; i < 512; ++i) push_label(c, "@0"); }},
        {"S4003", [](Compilation& c) { pop_label(c); }},
        {"S4005", [](Compilation& c) { restore_case_table(c); }},
        {"S4007", [](Compilation& c) { clear_case_table(c); add_case(c, 1, nullptr); gen_dispatch(c); }},
    };
    for (const auto& [code, action] : rows) EXPECT_EQ(stop_code(action), code) << code;
}

TEST(Guards, MessageTextsCarryTheOperatorInHex)
{
    CompileOptions opts;
    Compilation c("int main() { return 0; }", opts);
    run_compilation(c);
    size_t before = c.result.diagnostics.size();
    try {
        check_shift(c, '=', one(c), one(c));
    } catch (const CompileStop&) {
    }
    std::string text;
    for (size_t i = before; i < c.result.diagnostics.size(); ++i) text += format_diagnostic(c.result.diagnostics[i]);
    EXPECT_NE(text.find("S3005 "), std::string::npos);
    // '=' is 3D in ASCII, and the message prints it in lower case.
    EXPECT_NE(text.find("'3d'"), std::string::npos);
}

}  // namespace
