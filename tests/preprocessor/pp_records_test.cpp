// Diagnostics as records (severity and id from the message table, place, text
// without its line end), and runs in one process that share nothing: a run
// after any other gives what it gives alone.
#include <gtest/gtest.h>

#include <stdexcept>

#include "pp_helpers.h"

namespace {

using pptest::run;
using q9pp::Msg;
using q9pp::Severity;

q9pp::Diagnostic record(Severity s, Msg id, bool located, const std::string& file, int line, const std::string& text)
{
    return q9pp::Diagnostic{s, id, located, file, line, text};
}

TEST(PreprocessorRecords, SeverityAndPlaceComeWithEachMessage)
{
    pptest::InFolder f;
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string input;
        std::vector<q9pp::Diagnostic> expected;
        int status;
    } cases[] = {
        {"warning from the table", {}, "#define X 1\n#define X 2\n",
         {record(Severity::Warning, Msg::Redefined, true, "", 2, "Warning: macro 'X' redefined")}, 2},
        {"-w drops the warning", {"-w"}, "#define X 1\n#define X 2\n", {}, 0},
        {"error at the directive's line", {}, "a\n#bogus\n",
         {record(Severity::Error, Msg::UnknownDirective, true, "", 2, "undefined stmt: #bogus")}, 1},
        {"Japanese text", {"-j"}, "#endif\n",
         {record(Severity::Error, Msg::MissingIf, true, "", 1, pptest::cp932("#if がありません"))}, 1},
        {"trace is a note", {"-xd"}, "#define A(x) x+1\n",
         {record(Severity::Note, Msg::TraceDefine, false, "", 0, "[debug] A(1) = {\x7f" "0+1}")}, 0},
        {"obsolete option is a note", {"-dA"}, "",
         {record(Severity::Note, Msg::ObsoleteD, false, "", 0, "cpp: Warning: -d is obsolete; use -D")}, 0},
        {"no place before any source", {"missing.c"}, "",
         {record(Severity::Error, Msg::CantOpen, false, "", 0, "can't open: 'missing.c'")}, 1},
        {"warning then error: status 1", {}, "#define X 1\n#define X 2\n#error stop\n",
         {record(Severity::Warning, Msg::Redefined, true, "", 2, "Warning: macro 'X' redefined"),
          record(Severity::Error, Msg::ErrorDirective, true, "", 3, "#error: stop")}, 1},
    };
    for (const Case& c : cases) {
        q9pp::RunResult r = run(c.args, c.input);
        EXPECT_EQ(r.diagnostics, c.expected) << c.what;
        EXPECT_EQ(r.status, c.status) << c.what;
    }
    // The rejected option, then the usage banner: one record whose two lines
    // keep their inner line end.
    q9pp::RunResult r = run({"-q"});
    ASSERT_EQ(r.diagnostics.size(), 2u);
    EXPECT_EQ(r.diagnostics[0], record(Severity::Error, Msg::BadOption, false, "", 0, "q9cpp: unrecognized option '-q'"));
    const q9pp::Diagnostic& banner = r.diagnostics[1];
    EXPECT_EQ(banner.severity, Severity::Error);
    EXPECT_EQ(banner.text.rfind("Q9 Macro Preprocessor Ver 1.02\nCopyright (C) 2000-", 0), 0u);
    EXPECT_NE(banner.text.back(), '\n');
    EXPECT_EQ(r.messages(), r.diagnostics[0].text + "\n" + banner.text + "\n");
}

// Every run ends in an outcome beside its exit status; nothing thrown
// inside, also by the caller's own sink, comes out of the call.
TEST(PreprocessorRecords, EachRunEndsInAnOutcome)
{
    pptest::InFolder f;
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string input;
        q9pp::RunOutcome outcome;
        int status;
    } cases[] = {
        {"nothing to say", {}, "a\n", q9pp::RunOutcome::ok, 0},
        {"a warning", {}, "#define X 1\n#define X 2\n", q9pp::RunOutcome::warnings, 2},
        {"an error, the run goes on", {}, "#bogus\nb\n", q9pp::RunOutcome::errors, 1},
        {"the usage stops the run", {"-q"}, "", q9pp::RunOutcome::stopped, 1},
    };
    for (const Case& c : cases) {
        q9pp::RunResult r = run(c.args, c.input);
        EXPECT_EQ(r.outcome, c.outcome) << c.what;
        EXPECT_EQ(r.status, c.status) << c.what;
    }
    const std::tm t = pptest::fixed_time();
    auto throwing = [](const q9pp::Diagnostic&) { throw std::runtime_error("sink failed"); };
    q9pp::RunResult r;
    EXPECT_NO_THROW(r = q9pp::preprocess({}, "#bogus\n", &t, {}, throwing));
    EXPECT_EQ(r.outcome, q9pp::RunOutcome::internal_error);
    EXPECT_EQ(r.status, 1);
    ASSERT_EQ(r.diagnostics.size(), 2u);
    EXPECT_EQ(r.diagnostics[0].id, Msg::UnknownDirective);
    EXPECT_EQ(r.diagnostics[1].id, Msg::Internal);
    EXPECT_NE(r.diagnostics[1].text.find("sink failed"), std::string::npos) << r.diagnostics[1].text;
}

// A message text past the message buffer is cut, and a text that carried its
// own line end loses it with the cut, as the program always wrote it.
TEST(PreprocessorRecords, LongTextIsCutLikeThePrintedPiece)
{
    std::string body(2000, 'b');
    q9pp::RunResult r = run({"-xd", "-s"}, "#define A " + body + "\n#define B 1\n");
    ASSERT_EQ(r.diagnostics.size(), 2u);
    EXPECT_EQ(r.diagnostics[0].text.size(), q9pp::kMessagePieceMax);
    std::string first = ("[debug] A(-1) = {" + body).substr(0, q9pp::kMessagePieceMax);
    EXPECT_EQ(r.messages(), first + "[debug] B(-1) = {1}\n");
}

// Runs that stop half way through (inside an include, an expansion, an open
// #if, pushed-back text, at the error limit, with options set) leave nothing
// behind: each later run gives exactly what it gives in a process of its own.
TEST(PreprocessorRecords, ARunLeavesNothingForTheNext)
{
    pptest::InFolder f;
    pptest::write_file("inc/deep.h", "#define FROM_HEADER 1\n#if 1\n#include \"deep.h\"\n");
    pptest::write_file("inc/open.h", "#if 1\n#define OPEN 1\n/* never closed");
    std::string many_errors;
    for (int i = 0; i < 150; ++i) many_errors += "#nonsense\n";
    struct Run {
        std::vector<std::string> args;
        std::string input;
    };
    const std::vector<Run> first = {
        {{"-DX=1", "-w", "-j", "-y", "-s", "-B", "-c", "-xd", "-Iinc"}, "#define Y 2\n#if 1\n#include <deep.h>\n"},
        {{"-Iinc"}, "#define F(a) a a\n#if 1\n#include \"inc/open.h\"\n"},
        {{}, "#define F(a) (a\nF(F(F(x))\n#if X\n"},
        {{}, many_errors},
        {{}, "#define L __LINE__\n#line 5000 \"elsewhere.c\"\nL\n#define G(x) x\nG(\"unclosed\n"},
        {{}, "#define E(x) __eval__(1/0) x\n#ifdef E\nE(E(E(\n"},
        {{"-o", "out.i$"}, "#define OUT 1\nOUT\n"},
    };
    const std::vector<Run> second = {
        {{}, "X Y F(1) FROM_HEADER OPEN OUT L G(2) E\n#if defined X || defined Y\nleak\n#endif\n"},
        {{}, "#endif\n\"\x95\\\" X\n// c /* d */\n"},
        {{"-Iinc"}, "#include <deep.h>\n"},
        {{}, "#nonsense\n#error one\n"},
        {{}, "#define X 1\n#define X 2\n__FILE__ __LINE__\n"},
    };
    for (const Run& b : second) {
        q9pp::RunResult alone = run(b.args, b.input);
        for (const Run& a : first) {
            run(a.args, a.input);
            q9pp::RunResult after = run(b.args, b.input);
            SCOPED_TRACE("after: " + a.input.substr(0, 40) + "  then: " + b.input.substr(0, 40));
            EXPECT_EQ(after.output, alone.output);
            EXPECT_EQ(after.diagnostics, alone.diagnostics);
            EXPECT_EQ(after.status, alone.status);
        }
    }
}

}  // namespace
