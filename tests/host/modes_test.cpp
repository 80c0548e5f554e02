// The fused run and the step-by-step run (-t) of the same program: the same
// output, status, run-time error and step count, and a step limit that stops
// both at the same instruction, whatever the limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "run_helper.h"

using q9test::RunResult;

namespace {

// Runs a table of small assembly programs in the fused and the stepped mode and demands equal
// results. The texts up to markers() are building blocks which kPrograms joins into whole
// programs; run() assembles and executes one of them in a chosen mode, and expect_same() compares
// a pair of results. One test lets each program run to its own end, the other cuts it off at many
// step limits. Each run gets a machine and temporary files of its own, so the only thing the two
// runs of a pair share is the source text.
const char* kFormats = "str d \"%d\\n\"\n";

// Gives the instructions that print register r as a decimal number and a newline. They refer to
// the string d, so a program using them has to start with kFormats.
std::string print_int(const std::string& r)
{
    // Arguments go on the stack last one first: the number, then the format's address, 4 bytes
    // each, which `sub sp 8` releases after the call. The number is pushed before bx is loaded
    // with the format, so r may be bx itself; after the sequence bx no longer holds the caller's
    // value.
    return "push int " + r + "\nload str bx $d\npush int bx\ncall ex ax printf\nsub sp 8\n";
}

// Code as the compiler writes it: line markers, `nop` at labels, address
// loads whose store follows, fused sequences, calls.
const std::string kFib =
    "func fib\nline 5\nload lo ax -16\nind int ax\nload int bx 2\nclt int ax bx\njz int ax &rec\nline 6\n"
    "load lo ax -16\nind int ax\nret\nrec:\nnop\nline 7\nload lo bx -16\nind int bx\nload int cx 1\nsub int bx cx\n"
    "push int bx\ncall co ax &fib\nsub sp 4\npush reg ax\nload lo cx -16\nind int cx\nload int dx 2\nsub int cx dx\n"
    "push int cx\ncall co bx &fib\nmov reg bx ax\nsub sp 4\npop reg ax\nadd int ax bx\nret\nret\n"
    "func main\nline 12\nload int cx 7\npush int cx\ncall co bx &fib\nmov reg cx ax\nsub sp 4\n" +
    print_int("cx") + "line 13\nload int ax 0\nret\n";

// Marks the composites below 40 in comp, with i in the local at 0 and j in the local at 4. For
// each i not yet marked, j starts at i + i and goes up by i. With comp clear at the start, i = 3
// is unmarked when its turn comes, so j takes 6, 9, 12 and so on to 39, and the program ends by
// printing comp[39] as 1. Both loop heads are jump targets with a `nop` on them, and most address
// loads stand well ahead of the store that uses them.
const std::string kSieve =
    "var comp 40\nfunc main 8\nload sp 8\nline 3\nload lo ax 0\nload int bx 2\nmov int ax bx\n"
    "outer:\nnop\nline 3\nload lo ax 0\nind int ax\nload int bx 40\nclt int ax bx\njz int ax &done\nline 4\n"
    "load gl ax @comp\nload lo bx 0\nind int bx\nadd ptr ax bx 1\nind chr ax\nnot chr ax\njz int ax &next\nline 5\n"
    "load lo ax 4\nload lo bx 0\nind int bx\nload lo cx 0\nind int cx\nadd int bx cx\nmov int ax bx\n"
    "inner:\nnop\nline 5\nload lo ax 4\nind int ax\nload int bx 40\nclt int ax bx\njz int ax &next\nline 6\n"
    "load gl ax @comp\nload lo bx 4\nind int bx\nadd ptr ax bx 1\nload int bx 1\ncstc int bx\nmov chr ax bx\nnop\nline 6\n"
    "load lo ax 4\nload lo bx 4\nind int bx\nload lo cx 0\nind int cx\nadd int bx cx\nmov int ax bx\njmp int ax &inner\n"
    "next:\nnop\nnop\nline 7\nload lo ax 0\ninc int ax 1\njmp int ax &outer\ndone:\nnop\nline 8\n"
    "load gl cx @comp\nload int dx 39\nadd ptr cx dx 1\nind chr cx\n" + print_int("cx") + "load int ax 0\nret\n";

// A comparison function called back by qsort.
const std::string kQsort =
    "var arr 20\nfunc cmp\nline 2\nload lo ax -16\nind int ax\nind int ax\nload lo bx -20\nind int bx\nind int bx\n"
    "sub int ax bx\nret\nfunc main\nline 9\nload gl cx @arr\nload int dx 5\nmov int cx dx\nload gl cx @arr+8\n"
    "load int dx -3\nmov int cx dx\nload gl cx @arr+16\nload int dx 2\nmov int cx dx\n"
    "load co cx &cmp\npush int cx\nload int cx 4\npush int cx\nload int cx 5\npush int cx\nload gl cx @arr\n"
    "push int cx\ncall ex ax qsort\nsub sp 16\nline 10\nload gl cx @arr+16\nind int cx\n" + print_int("cx") +
    "load int ax 0\nret\n";

// Builds n instructions that do no work but count as steps, so a run of them moves the step count
// without touching a register.
std::string markers(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += i % 2 ? "nop\n" : "line 4\n";
    return s;
}

// Assembles and runs src once, stepped or fused, and hands back its output, status, error and step
// count. A limit of 0 is for runs that should reach the program's own end. The trace text is
// copied out only when the caller passes a string for it.
RunResult run(const std::string& src, bool stepped, uint64_t limit = 0, std::string* trace = nullptr)
{
    // run_asm() replaces the output, input and service log streams with its own files, but leaves
    // the options set here as they are.
    q9host::RunOptions opt;
    opt.step_limit = limit;
    opt.trace = stepped;
    // The small stack brings the overflow programs to their fault quickly. A level of the
    // recursive ones takes 16 bytes, so 4096 bytes are used up within about 256 levels, and the
    // loop that pushes 4 bytes a turn is done within 1024 turns. A release of 4000000 bytes, in
    // either direction, lands far outside it.
    opt.stack_size = 4096;
    // The trace gets a file apart from the program's output. Otherwise the stepped run's trace
    // lines would end up in r.out and the comparison with the fused run would fail.
    FILE* t = std::tmpfile();
    opt.trace_out = t;
    RunResult r = q9test::run_asm(src, opt);
    // slurp() rewinds the file, reads it and closes it, so t must not be used after this. It is
    // called even when nobody wants the trace, because it is also what closes the file; the limit
    // test calls run() a great many times.
    std::string text = q9test::slurp(t);
    if (trace) *trace = text;
    return r;
}

// Uses EXPECT throughout, so one differing pair shows all its differences at once. The error texts
// are compared whole: a fused handler that covers several instructions must still name the same
// address and source line as the single instruction that fails when stepped.
void expect_same(const RunResult& fused, const RunResult& stepped, const std::string& what)
{
    EXPECT_EQ(fused.out, stepped.out) << what;
    EXPECT_EQ(fused.status, stepped.status) << what;
    EXPECT_EQ(fused.error, stepped.error) << what;
    EXPECT_EQ(fused.steps, stepped.steps) << what;
}

// One row of the table: src is the complete assembler text, and name appears in the failure
// messages to tell which program went wrong.
struct Program {
    const char* name;
    std::string src;
    const char* error;  // part of the run-time error it ends with, or ""
};

// The rows put ordinary programs beside ones aimed at a single fused sequence: registers read
// after it, a jump or return into it, or a fault partway through. A printed register makes a
// wrongly dropped write visible in the output. For example, when the loop bounded by 10 is left,
// ax holds the failed compare's 0 and bx the bound, so ex prints 0 and fx prints 10. A new fused
// sequence needs a row that reads its registers afterwards, and one that faults inside it if it
// can fault.
const Program kPrograms[] = {
    {"recursion", std::string(kFormats) + kFib, ""},
    {"loops with elided address loads", std::string(kFormats) + kSieve, ""},
    {"callback from qsort", std::string(kFormats) + kQsort, ""},
    // Registers a fused handler writes that a later one reads: the writes
    // left out as dead must be only those nothing reads.
    {"registers of a stored constant read after the store",
     std::string(kFormats) + "var a 8\nfunc main 4\nload sp 4\nline 2\nload lo ax 0\nload int bx 3\nmov int ax bx\n"
         "load gl ax @a\nload lo bx 0\nind int bx\nadd ptr ax bx 1\nload int cx 7\ncstc int cx\nmov chr ax cx\n" +
         print_int("cx") + "load gl ax @a\nload lo bx 0\nind int bx\nadd ptr ax bx 1\nload int cx 9\ncstc int cx\n"
         "mov chr ax cx\nmov reg dx ax\n" + print_int("dx") + "load int ax 0\nret\n", ""},
    {"registers of a loop's sum and compare read after the loop",
     std::string(kFormats) + "func main 8\nload sp 8\nline 2\nload lo ax 0\nload int bx 0\nmov int ax bx\n"
         "loop:\nnop\nload lo ax 0\nind int ax\nload int bx 10\nclt int ax bx\njz int ax &done\n"
         "load lo ax 4\nload lo bx 0\nind int bx\nload lo cx 0\nind int cx\nadd int bx cx\nmov int ax bx\n"
         "load lo ax 0\ninc int ax 1\njmp int ax &loop\ndone:\nnop\nmov reg ex ax\nmov reg fx bx\n" +
         print_int("ex") + print_int("fx") + print_int("cx") + "load int ax 0\nret\n", ""},
    {"a sum's registers read in the loop body",
     std::string(kFormats) + "func main 8\nload sp 8\nline 2\nload lo ax 0\nload int bx 0\nmov int ax bx\n"
         "loop:\nnop\nload lo ax 0\nind int ax\nload int bx 3\nclt int ax bx\njz int ax &done\n"
         "load lo ax 4\nload lo bx 0\nind int bx\nload int cx 5\nadd int bx cx\nmov int ax bx\n" +
         print_int("ax") + print_int("cx") + "load lo ax 0\ninc int ax 1\njmp int ax &loop\ndone:\nnop\n"
         "load int ax 0\nret\n", ""},
    {"a compare's registers written again by loads, pops and pushes on both ways",
     std::string(kFormats) + "func main 8\nload sp 8\nline 2\nload lo ax 0\nload int bx 0\nmov int ax bx\n"
         "loop:\nnop\nload lo ax 0\nind int ax\nload int bx 4\nclt int ax bx\njz int ax &done\n"
         "load int cx 2\npush reg cx\npop reg bx\nmov reg dx ax\n" + print_int("dx") + print_int("cx") +
         "load lo ax 0\ninc int ax 1\njmp int ax &loop\ndone:\nnop\nmov sp ex\nload int bx 9\n" + print_int("bx") +
         "mov reg fx ax\n" + print_int("fx") + "load int ax 0\nret\n", ""},
    {"long runs of markers at a jump target", "func main\nload int cx 3\nloop:\n" + markers(300) +
         "load int dx 1\nsub int cx dx\njnz int cx &loop\n" + markers(260) + "load int ax 0\nret\n", ""},
    {"a constant added to a local stays in its register",
     std::string(kFormats) + "func main 4\nload sp 4\nline 2\nload lo ax 0\nind int ax\nload int bx 7\nadd int ax bx\n" +
         print_int("bx") + "load int ax 0\nret\n", ""},
    {"return into the middle of an elided store",
     // g() returns to the `load int bx 5` of main, whose store then goes
     // through the register g left behind: to @v, not to main's local.
     std::string(kFormats) + "var v 4\nfunc g\nload lo ax -12\nload int bx &back\nmov int ax bx\nload gl ax @v\nret\n"
         "func main 4\nload sp 4\nline 3\ncall co ax &g\nload lo ax 0\nback:\nload int bx 5\nmov int ax bx\n"
         "load gl cx @v\nind int cx\n" + print_int("cx") + "load int ax 0\nret\n", ""},
    {"a fault in the middle of a path",
     "func main\nline 2\nload int cx 1\nload int dx 2\nadd int cx dx\nline 3\nload int ax 0\nind int ax\n"
     "load int cx 4\nret\n", "(line 3): bad address"},
    {"a fault in a fused array read",
     "var a 8\nfunc main 4\nload sp 4\nline 2\nload lo ax 0\nload int bx 99999999\nmov int ax bx\nline 3\n"
     "load gl ax @a\nload lo bx 0\nind int bx\nadd ptr ax bx 4\nind int ax\nret\n", "(line 3): bad address"},
    {"a fault in a constant stored into an array",
     "var a 8\nfunc main 4\nload sp 4\nline 2\nload lo ax 0\nload int bx 99999999\nmov int ax bx\nline 3\n"
     "load gl ax @a\nload lo bx 0\nind int bx\nadd ptr ax bx 1\nload int cx 1\ncstc int cx\nmov chr ax cx\nret\n",
     "(line 3): bad address"},
    {"a fault in an int constant stored into an array",
     "var a 8\nfunc main 4\nload sp 4\nline 2\nload lo ax 0\nload int bx -5\nmov int ax bx\nline 3\n"
     "load gl ax @a\nload lo bx 0\nind int bx\nadd ptr ax bx 4\nload int cx 7\nmov int ax cx\nret\n",
     "(line 3): bad address"},
    // Each level pushes 4 bytes and 12 of linkage: with the stack's room a
    // multiple of 16 the argument's push finds it full, four bytes further
    // on the call does.
    {"stack overflow in an argument pushed before a call",
     "func f\nline 2\nload lo ax -16\nind int ax\nload int bx 1\nadd int ax bx\npush int ax\ncall co cx &f\nret\n"
     "func main\nline 5\nload int ax 0\npush int ax\ncall co cx &f\nret\n", "stack overflow"},
    {"stack overflow in a call after its argument",
     "func f\nline 2\nload lo ax -16\nind int ax\nload int bx 1\nadd int ax bx\npush int ax\ncall co cx &f\nret\n"
     "func main\nline 5\nload int ax 0\npush int ax\npush int ax\ncall co cx &f\nret\n", "stack overflow"},
    {"a fault in a negated array read",
     "var a 8\nfunc main 4\nload sp 4\nline 2\nload lo ax 0\nload int bx 99999999\nmov int ax bx\nline 3\n"
     "load gl ax @a\nload lo bx 0\nind int bx\nadd ptr ax bx 1\nind chr ax\nnot chr ax\njz int ax &out\nout:\nret\n",
     "(line 3): bad address"},
    {"negations tested both ways",
     std::string(kFormats) + "var a 8\nfunc main 4\nload sp 4\nline 2\nload lo ax 0\nload int bx 1\nmov int ax bx\n"
         "load gl ax @a+1\nload int bx 5\ncstc int bx\nmov chr ax bx\n"
         "load gl ax @a\nload lo bx 0\nind int bx\nadd ptr ax bx 1\nind chr ax\nnot chr ax\njnz int ax &zero\n" +
         print_int("ax") + "zero:\nnop\nload gl ax @a\nload lo bx 0\nind int bx\nadd ptr ax bx 1\nind chr ax\n"
         "not chr ax\njz int ax &set\n" + print_int("bx") + "set:\nnop\n" + print_int("ax") +
         "load int cx 0\nnot int cx\njz int cx &end\n" + print_int("cx") + "load int dx 4\nnot int dx\njnz int dx &end\n" +
         print_int("dx") + "end:\nnop\nload int ax 0\nret\n", ""},
    {"a null pointer read through a local",
     "func main 4\nload sp 4\nline 2\nload lo ax 0\nind int ax\nind int ax\nret\n", "(line 2): bad address 00000000"},
    {"stack underflow before a pop", "func main\nline 2\nload int ax 1\nsub sp 4000000\npop reg bx\nret\n",
     "below the stack"},
    {"stack overflow from a negative release before a pop",
     "func main\nline 2\nload int ax 1\nsub sp -4000000\npop reg bx\nret\n", "stack overflow"},
    {"stack overflow from a negative release before a push",
     "func main\nline 2\nload int ax 1\nsub sp -4000000\npush reg ax\nret\n", "stack overflow"},
    {"stack underflow after a move", "func main\nline 2\nload int ax 1\nmov reg bx ax\nsub sp 4000000\npop reg cx\nret\n",
     "below the stack"},
    {"a bad saved register after a move",
     "func main\nline 2\nload int ax 7\npush int ax\npush int ax\npush int ax\nmov reg bx ax\nsub sp 0\npop reg cx\nret\n",
     "damaged stack"},
    {"stack overflow in a fused push",
     "func main 4\nload sp 4\nline 2\nloop:\nload lo ax 0\nind int ax\nload int bx 1\nadd int ax bx\npush int ax\n"
     "jmp int ax &loop\n", "stack overflow"},
    {"a failing return after a local is read",
     "func main 4\nload sp 4\nline 2\nload lo ax -12\nload int bx 5\nmov int ax bx\nload lo ax 0\nind int ax\nret\n",
     "return linkage"},
    // A `line` or `nop` marker ahead of a fused release of the stack: the
    // fault names the release, not the marker, and counts the marker's step.
    {"stack underflow before a pop, behind a line marker",
     "func main\nline 2\nload int ax 1\nline 3\nsub sp 4000000\npop reg bx\nret\n", "below the stack"},
    {"stack underflow after a move, behind a line marker",
     "func main\nline 2\nload int ax 1\nline 3\nmov reg bx ax\nsub sp 4000000\npop reg cx\nret\n", "below the stack"},
    {"stack underflow before a push, behind markers",
     "func main\nline 2\nload int ax 1\nline 3\nnop\nsub sp 4000000\npush reg ax\nret\n", "below the stack"},
    {"stack underflow before a branch, behind a line marker",
     "func main\nline 2\nload int ax 1\nline 3\nsub sp 4000000\njz int ax &out\nout:\nret\n", "below the stack"},
    {"stack underflow at a jump target behind a marker",
     "func main\nline 2\nload int ax 1\njmp int ax &there\nthere:\nnop\nline 3\nsub sp 4000000\npop reg bx\nret\n",
     "below the stack"},
    {"running off the end of the code", "func main\nline 2\nload int ax 1\nnop\nline 3\nnop\n", "past the end of the code"},
};

// Lets each program run without a limit in both modes. The stepped run is the reference: its error
// is checked against the table and its step count against the trace.
TEST(Modes, FusedAndSteppedRunsAgree)
{
    for (const Program& p : kPrograms) {
        std::string trace;
        // Only this run's trace is kept, since it is the one written instruction by instruction.
        RunResult stepped = run(p.src, true, 0, &trace);
        RunResult fused = run(p.src, false);
        // A program that does not load leaves a result with its default values, and two of those
        // would compare equal without anything having been run. ASSERT leaves the whole test here,
        // so the programs after it are not tried.
        ASSERT_TRUE(fused.loaded) << p.name << ": " << fused.load_error;
        // Checked on the stepped run alone; expect_same() below then requires the identical error
        // text of the fused run.
        EXPECT_NE(stepped.error.find(p.error), std::string::npos) << p.name << ": " << stepped.error;
        expect_same(fused, stepped, p.name);
        // A step is an instruction run, markers included: one trace line each.
        EXPECT_EQ(stepped.steps, static_cast<uint64_t>(std::count(trace.begin(), trace.end(), '\n'))) << p.name;
    }
}

// Compares the modes at a limit that may fall inside a fused sequence, where the fused run has to
// stop between two instructions that it would normally handle as one.
TEST(Modes, EveryStepLimitStopsBothAtTheSameInstruction)
{
    for (const Program& p : kPrograms) {
        // The full length of the unlimited run, which for a faulting program is the count up to
        // its fault. It sets the range of limits to try.
        const uint64_t steps = run(p.src, true).steps;
        // Going to steps + 1 includes the limit equal to the program's length and one it never
        // reaches. Up to 241 steps each limit is tried. The program with long marker runs takes 1
        // + 3 * 303 + 260 + 2 = 1172 steps: it is tried at 1 to 200, at the multiples of 53 from
        // 212 to 1113, and from 1132 to 1173. Without the sampling, a long program would cost two
        // runs for each of its steps.
        for (uint64_t limit = 1; limit <= steps + 1; ++limit) {
            // every limit near the start and the end, a sample in between
            if (limit > 200 && limit + 40 < steps && limit % 53) continue;
            RunResult stepped = run(p.src, true, limit);
            RunResult fused = run(p.src, false, limit);
            const std::string what = std::string(p.name) + ", limit " + std::to_string(limit);
            expect_same(fused, stepped, what);
            // Below the full length the limit has to be what ends the run, after exactly that many
            // steps. For a limit equal to the length nothing is fixed here except that both modes
            // agree, which expect_same() has already checked.
            if (limit < steps) {
                // Looking at the fused result is enough, as the stepped one was just compared with
                // it. Without these two checks, modes that both ignored the limit would pass.
                EXPECT_NE(fused.error.find("step limit"), std::string::npos) << what;
                EXPECT_EQ(fused.steps, limit) << what;
            }
            // Stops at the first limit that differs, after all its checks have reported.
            // HasFailure() also sees EXPECT failures, and one wrong handler would otherwise repeat
            // its message for hundreds of limits.
            if (::testing::Test::HasFailure()) return;
        }
    }
}

}  // namespace
