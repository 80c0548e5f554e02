// The S diagnostics that guard operator characters and internal stacks the
// parser never gets wrong: driven directly, each stops the compilation.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "codegen.h"
#include "diag.h"
#include "diag_state.h"
#include "stmt.h"
#include "support.h"

namespace {

using namespace q9cc;

// Runs `action` in the state a finished compilation leaves and returns the
// code of the diagnostic that stopped it.
std::string stop_code(const std::function<void()>& action)
{
    // A new compilation before each action keeps the rows apart: pop_label must find its stack
    // empty although the row two places earlier pushed labels.
    q9test::compile("int main() { return 0; }");
    // The diagnostic text is added to, so its length now marks where the action's own message will
    // begin.
    size_t before = g_diag.diagnostics.size();
    try {
        action();
    } catch (const CompileStop& stop) {
        EXPECT_EQ(stop.status, -1);
        std::string text = g_diag.diagnostics.substr(before);
        // The code is the five characters after the first colon and blank, such as S3001. Without
        // that separator the result is empty and matches no row.
        size_t at = text.find(": ");
        return at == std::string::npos ? "" : text.substr(at + 2, 5);
    }
    return "no stop";
}

Node* one()
{
    // A plain int constant is a harmless operand, which leaves the operator character as the
    // reason for the stop.
    return make_constant(IntConst, 1);
}

TEST(Guards, OperatorCharactersAndStacks)
{
    // The 512 pushes for S4002 must hit the limit by the last one at the latest; otherwise
    // stop_code returns "no stop" and the row fails.
    const std::pair<const char*, std::function<void()>> rows[] = {
        {"S3001", [] { check_additive('x', one(), one()); }},
        {"S3002", [] { check_multiplicative('x', one(), one()); }},
        {"S3003", [] { check_unary('x', one()); }},
        {"S3004", [] { check_addr_deref('x', one()); }},
        {"S3005", [] { check_shift('x', one(), one()); }},
        {"S3006", [] { check_relational('=', one(), one()); }},
        {"S3007", [] { check_equality('x', one(), one()); }},
        {"S3008", [] { check_bitwise('x', one(), one()); }},
        {"S3009", [] { check_logical('x', one(), one()); }},
        {"S3010", [] { check_incdec('x', one()); }},
        {"S3011", [] { check_assignment('x', one(), one()); }},
        {"S4002", [] { for (int i = 0; i < 512; ++i) push_label("@0"); }},
        {"S4003", [] { pop_label(); }},
        {"S4005", [] { restore_case_table(); }},
        {"S4007", [] { clear_case_table(); add_case(1, nullptr); gen_dispatch(); }},
    };
    for (const auto& [code, action] : rows) EXPECT_EQ(stop_code(action), code) << code;
}

TEST(Guards, MessageTextsCarryTheOperatorInHex)
{
    q9test::compile("int main() { return 0; }");
    size_t before = g_diag.diagnostics.size();
    try {
        // The character = has the code 0x3D, which the message must show as '3d' in lower case. If
        // nothing is thrown, the searches below find no text and fail.
        check_shift('=', one(), one());
    } catch (const CompileStop&) {
    }
    EXPECT_NE(g_diag.diagnostics.find("S3005 ", before), std::string::npos);
    EXPECT_NE(g_diag.diagnostics.find("'3d'", before), std::string::npos);
}

}  // namespace
