// The host services: the recorded trace, the model's answers, and answers
// from the script filling results and output parameters.
#include <gtest/gtest.h>

#include "run_helper.h"
#include "services.h"

namespace {

// Arguments are pushed last first, and the sub sp after a call drops them: 24 for the six 4-byte
// arguments of q9CreateItem, and 24 for printf as well, 4 + 4 + 8 + 8 with its two doubles.
// Whatever ax holds at ret becomes the exit status, so the last call decides it.
const char* kProgram =
    "str prompt \"pick a point\"\nstr title \"OK\"\nstr fmt \"%d %g %g\\n\"\nvar pt 16\nvar buf 16\n"
    "func main\n"
    // q9CreateItem(1, ITEM_BUTTON, IDC_BUTTON1, 100, "OK", 40)
    "load int bx 40\npush int bx\nload str bx $title\npush int bx\nload int bx 100\npush int bx\n"
    "load int bx 5001\npush int bx\nload int bx 7\npush int bx\nload int bx 1\npush int bx\n"
    "call ex ax q9CreateItem\nsub sp 24\n"
    // r = q9GetPoint("pick a point", &pt); printf("%d %g %g\n", r, pt.x, pt.y)
    "load gl bx @pt\npush int bx\nload str bx $prompt\npush int bx\ncall ex ax q9GetPoint\nsub sp 8\n"
    "mov reg cx ax\nload gl dx @pt+8\nind dbl dx\npush dbl dx\nload gl dx @pt\nind dbl dx\npush dbl dx\n"
    "push int cx\nload str bx $fmt\npush int bx\ncall ex ax printf\nsub sp 24\n"
    // a line from NULL is refused: no object, no handle
    "load int bx 0\npush int bx\npush int bx\ncall ex ax q9MakeLineObject\nsub sp 8\n"
    "load int bx 0\npush int bx\npush int bx\ncall ex ax q9MakeLineObject\nsub sp 8\n"
    "ret\n";

TEST(Services, ModelAnswersAndTrace)
{
    auto r = q9test::run_asm(kProgram);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.out, "0 0 0\n");  // nobody picks: cancelled
    EXPECT_EQ(r.status, 0);
    // The trace shows pt by its address, so declaring other data ahead of pt in kProgram can
    // change the &00000120 here.
    EXPECT_EQ(r.services,
              "host: q9CreateItem(1, 7, 5001, 100, \"OK\", 40) = 1\n"
              "host: q9GetPoint(\"pick a point\", &00000120) = 0\n"
              "host: q9MakeLineObject(NULL, NULL) = 0\n"
              "host: q9MakeLineObject(NULL, NULL) = 0\n");
}

TEST(Services, ScriptedAnswers)
{
    q9host::RunOptions opt;
    // One answer for q9MakeLineObject against two calls: the first call gets 77 although both its
    // arguments are NULL, the second finds none left and the model refuses with 0, which is then
    // the exit status.
    opt.answers = "# a point is picked\nq9GetPoint 1 10.5 -2\nq9MakeLineObject 77\n";
    opt.answers_name = "answers.txt";
    auto r = q9test::run_asm(kProgram, opt);
    EXPECT_EQ(r.out, "1 10.5 -2\n");
    EXPECT_EQ(r.status, 0);  // the second line is the model's again: none from NULL
    EXPECT_NE(r.services.find("q9GetPoint(\"pick a point\", -> (10.5, -2)) = 1\n"), std::string::npos) << r.services;
    EXPECT_NE(r.services.find("q9MakeLineObject(NULL, NULL) = 77\n"), std::string::npos);
}

TEST(Services, ScriptErrors)
{
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"q9GetPoint 1 x2\n", "answers.txt line 1: cannot read the value 'x2'"},
        {"\nprintf 1\n", "answers.txt line 2: 'printf' is not a host service"},
        {"q9GetItemText 1 \"open\n", "answers.txt line 1: cannot read the value"},
    };
    for (const Case& c : cases) {
        q9host::RunOptions opt;
        opt.answers = c.script;
        opt.answers_name = "answers.txt";
        // The program is empty because a bad script already fails the load.
        auto r = q9test::run_asm("func main\nret\n", opt);
        EXPECT_FALSE(r.loaded);
        EXPECT_NE(r.load_error.find(c.message), std::string::npos) << r.load_error;
    }
}

TEST(Services, ProfileSettingsAreRemembered)
{
    // The first read finds nothing stored and returns its own default, 5, which is printed. After
    // 9 is set, the second read passes the same default 5 but leaves 9 in ax, and that comes back
    // as the status.
    auto r = q9test::run_asm(
        "str sec \"app\"\nstr key \"size\"\nstr d \"%d\\n\"\nfunc main\n"
        "load int bx 5\npush int bx\nload str bx $key\npush int bx\nload str bx $sec\npush int bx\ncall ex ax q9GetProfileInt\nsub sp 12\n"
        "mov reg cx ax\npush int cx\nload str bx $d\npush int bx\ncall ex ax printf\nsub sp 8\n"
        "load int bx 9\npush int bx\nload str bx $key\npush int bx\nload str bx $sec\npush int bx\ncall ex ax q9SetProfileInt\nsub sp 12\n"
        "load int bx 5\npush int bx\nload str bx $key\npush int bx\nload str bx $sec\npush int bx\ncall ex ax q9GetProfileInt\nsub sp 12\n"
        "ret\n");
    EXPECT_EQ(r.out, "5\n");
    EXPECT_EQ(r.status, 9);
}

}  // namespace
