// The build plan: tool argument vectors, deleted files, result lines.
#include "build_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "scratch.h"

namespace {

using namespace q9dev;
using Args = std::vector<std::string>;

TEST(BuildPlan, StepsRunTheToolsWithTheirArguments)
{
    // The path is split into folder and base name. The tools are given names without the folder,
    // so these arguments are only right when the steps run in that folder.
    BuildPlan p = plan_build("/home/u/src/sample.c", "/opt/q9/", false);
    EXPECT_EQ(p.folder, "/home/u/src/");
    EXPECT_EQ(p.base, "sample");
    ASSERT_EQ(p.steps.size(), 3u);
    EXPECT_EQ(p.steps[0].argv, (Args{"q9cpp", "-B", "-j", "-I/opt/q9/include", "-osample.i$", "sample.c"}));
    EXPECT_EQ(p.steps[1].argv, (Args{"q9cc", "-osample.o$", "sample.i$"}));
    EXPECT_EQ(p.steps[2].argv, (Args{"q9bind", "sample.bmp", "sample.o$", "sample.q9p"}));
    EXPECT_EQ(p.steps[0].program, "/opt/q9/q9cpp");
    // A temporary file is listed with the step that reads it, not the one that writes it:
    // sample.i$ goes after the compiler and sample.o$ after the binder.
    EXPECT_EQ(p.steps[0].delete_after, Args{});
    EXPECT_EQ(p.steps[1].delete_after, Args{"sample.i$"});
    EXPECT_EQ(p.steps[2].delete_after, Args{"sample.o$"});

    BuildPlan l = plan_build("/home/u/src/sample.c", "/opt/q9/", true);
    ASSERT_EQ(l.steps.size(), 4u);
    EXPECT_EQ(l.steps[1].delete_after, Args{});  // the preprocessed source stays
    EXPECT_EQ(l.steps[3].argv, (Args{"q9dis", "sample.q9p", "sample.asm"}));
    // A step that does not count cannot make the build fail. The listing is an extra, made once
    // the package exists.
    EXPECT_FALSE(l.steps[3].counts);
}

TEST(BuildPlan, NamesThatLookLikeOptionsStayFileNames)
{
    // A source without a folder gives an empty folder, not "./" or "/", and the names are used as
    // they are.
    BuildPlan p = plan_build("無題.c", "/k/", false);
    EXPECT_EQ(p.folder, "");
    EXPECT_EQ(p.steps[1].argv, (Args{"q9cc", "-o無題.o$", "無題.i$"}));
    // A name that begins with a dash would be read as an option by the tools. The "./" in front
    // keeps it a file name, in the -o value too.
    BuildPlan dash = plan_build("/s/-I.c", "/k/", false);
    EXPECT_EQ(dash.steps[0].argv, (Args{"q9cpp", "-B", "-j", "-I/k/include", "-o./-I.i$", "./-I.c"}));
    EXPECT_EQ(dash.steps[2].argv, (Args{"q9bind", "./-I.bmp", "./-I.o$", "./-I.q9p"}));
    // The list of files to delete keeps the bare name, since it is never on a command line and is
    // joined to the folder later.
    EXPECT_EQ(dash.steps[1].delete_after, Args{"-I.i$"});
}

TEST(BuildPlan, OutcomesDecideWhatRunsAndWhatIsDeleted)
{
    struct Case {
        const char* name;
        bool listing;
        std::map<std::string, int> status;  // tool -> exit status (0 when absent)
        bool ok;
        Args ran;
        Args removed;
    } cases[] = {
        {"preprocessor error", false, {{"q9cpp", 1}}, false, {"q9cpp"}, {}},
        {"preprocessor warning", false, {{"q9cpp", 2}}, false, {"q9cpp"}, {}},
        {"compiler error", false, {{"q9cc", 1}}, false, {"q9cpp", "q9cc"}, {"/s/m.i$"}},
        {"compiler error with listing", true, {{"q9cc", 255}}, false, {"q9cpp", "q9cc"}, {}},
        {"binder error", false, {{"q9bind", 255}}, false, {"q9cpp", "q9cc", "q9bind"}, {"/s/m.i$", "/s/m.o$"}},
        {"success", false, {}, true, {"q9cpp", "q9cc", "q9bind"}, {"/s/m.i$", "/s/m.o$"}},
        {"listing", true, {}, true, {"q9cpp", "q9cc", "q9bind", "q9dis"}, {"/s/m.o$"}},
        {"no q9dis", true, {{"q9dis", -1}}, true, {"q9cpp", "q9cc", "q9bind", "q9dis"}, {"/s/m.o$"}},
        {"tool not started", false, {{"q9cc", -1}}, false, {"q9cpp", "q9cc"}, {"/s/m.i$"}},
    };
    // Any status but 0 ends the build at a step that counts, a warning's 2 and a failed start's -1
    // included. The failed step's files are still deleted, so a compiler error removes m.i$,
    // unless a listing was asked for.
    for (const auto& c : cases) {
        Args ran, removed;
        // run_build starts and deletes nothing itself. It calls the first function for each step
        // and the second for each file to remove, so the whole sequence can be tested without
        // tools or files.
        bool ok = run_build(
            plan_build("/s/m.c", "/k/", c.listing),
            [&](const BuildStep& s) {
                ran.push_back(s.argv[0]);
                auto it = c.status.find(s.argv[0]);
                // A tool that the case does not mention succeeds with 0.
                return it == c.status.end() ? 0 : it->second;
            },
            [&](const std::string& f) { removed.push_back(f); });
        EXPECT_EQ(ok, c.ok) << c.name;
        EXPECT_EQ(ran, c.ran) << c.name;
        // The removed names carry the folder, although the plan's delete_after lists hold only
        // file names.
        EXPECT_EQ(removed, c.removed) << c.name;
    }
}

// File names with a space stay one argument; only the listing's step does
// not count.
TEST(BuildPlan, NamesWithSpacesAreOneArgument)
{
    BuildPlan plain = plan_build("/w/a b.c", "/opt/kit/", false);
    ASSERT_EQ(plain.steps.size(), 3u);
    EXPECT_EQ(plain.steps[0].program, "/opt/kit/q9cpp");
    const Args& cpp = plain.steps[0].argv;
    // Searches for single arguments, so this test stays about spaces and does not depend on the
    // order or the other options.
    EXPECT_NE(std::find(cpp.begin(), cpp.end(), "-I/opt/kit/include"), cpp.end());
    EXPECT_NE(std::find(cpp.begin(), cpp.end(), "a b.c"), cpp.end());  // one argument, never split
    EXPECT_EQ(plain.steps[1].delete_after, Args{"a b.i$"});
    EXPECT_EQ(plain.steps[2].delete_after, Args{"a b.o$"});
    BuildPlan listing = plan_build("/w/a b.c", "/opt/kit/", true);
    ASSERT_EQ(listing.steps.size(), 4u);
    EXPECT_TRUE(listing.steps[1].delete_after.empty());  // the preprocessed source stays
    EXPECT_EQ(listing.steps[3].program, "/opt/kit/q9dis");
    EXPECT_FALSE(listing.steps[3].counts);
}

// The window's runner drives BuildRun one ended child at a time: a failed
// counted step ends the run after its files are deleted.
TEST(BuildPlan, ARunStepByStepStopsAtTheFirstCountedFailure)
{
    BuildRun run(plan_build("/s/m.c", "/k/", false));
    // next() only looks at the step that is due. Calling it twice gives the same step, and ended()
    // is what moves the run on.
    ASSERT_NE(run.next(), nullptr);
    EXPECT_EQ(run.next()->argv[0], "q9cpp");
    EXPECT_TRUE(run.ended(0).empty());
    EXPECT_EQ(run.next()->argv[0], "q9cc");
    // ended() returns the files to delete, with their folder, and leaves the deleting to the
    // caller. They come back on failure too, so the caller must handle the result before it drops
    // the run.
    EXPECT_EQ(run.ended(1), Args{"/s/m.i$"});
    EXPECT_EQ(run.next(), nullptr);
    EXPECT_FALSE(run.succeeded());
    EXPECT_TRUE(run.ended(0).empty());  // nothing runs any more

    BuildRun listing(plan_build("/s/m.c", "/k/", true));
    // The four statuses go to q9cpp, q9cc, q9bind and q9dis in turn. The -1 falls on the one step
    // that does not count, so the run ends as a success.
    for (int status : {0, 0, 0, -1}) listing.ended(status);  // q9dis did not start: no failure
    EXPECT_EQ(listing.next(), nullptr);
    EXPECT_TRUE(listing.succeeded());
}

// A run is q9host (the host window) or q9run -j (the console) in the
// source's folder; a debug run's adapter is q9host or q9run --dap -j.
TEST(BuildPlan, ARunAndAnAdapterRunInTheSourceFolder)
{
    struct Case {
        const char* name;
        BuildPlan plan;
        const char* program;
        Args argv;
    } cases[] = {
        {"host window", plan_run("/w/src/", "/opt/kit/", "a b.q9p", RunIn::host_window), "/opt/kit/q9host",
         {"q9host", "a b.q9p"}},
        {"console", plan_run("/w/src/", "/opt/kit/", "a b.q9p", RunIn::console), "/opt/kit/q9run",
         {"q9run", "-j", "a b.q9p"}},
        {"a package name like an option", plan_run("/w/src/", "/opt/kit/", "-s.q9p", RunIn::host_window),
         "/opt/kit/q9host", {"q9host", "./-s.q9p"}},
        {"the same on the console", plan_run("/w/src/", "/opt/kit/", "-j.q9p", RunIn::console), "/opt/kit/q9run",
         {"q9run", "-j", "./-j.q9p"}},
        {"adapter in the host window", plan_adapter("/w/src/", "/opt/kit/", RunIn::host_window),
         "/opt/kit/q9host", {"q9host", "--dap", "-j"}},
        {"adapter on the console", plan_adapter("/w/src/", "/opt/kit/", RunIn::console), "/opt/kit/q9run",
         {"q9run", "--dap", "-j"}},
    };
    // Runs and adapters are plans of a single step in the same form as a build, so one runner can
    // carry out all of them. With nothing to delete and a step that counts, the program's own
    // status decides the result.
    for (const Case& c : cases) {
        EXPECT_EQ(c.plan.folder, "/w/src/") << c.name;
        ASSERT_EQ(c.plan.steps.size(), 1u) << c.name;
        EXPECT_EQ(c.plan.steps[0].program, c.program) << c.name;
        // The package name gets "./" only when it begins with a dash. In the -j.q9p case the first
        // -j is the option and ./-j.q9p is the file.
        EXPECT_EQ(c.plan.steps[0].argv, c.argv) << c.name;
        EXPECT_TRUE(c.plan.steps[0].delete_after.empty()) << c.name;
        EXPECT_TRUE(c.plan.steps[0].counts) << c.name;
    }
}

// The runners and adapters are found as the build tools are: beside q9dev,
// else in the source's folder.
// The package Run and the debugger look for is the one the build's q9bind
// writes.
TEST(BuildPlan, ThePackageIsTheOneTheBuildWrites)
{
    // Only the last extension of the file name is replaced: x.y.c gives x.y.q9p. A dot in a folder
    // name does not count, so /s.d/m gets the extension added, and a capital .C is replaced like
    // .c.
    const std::pair<const char*, const char*> cases[] = {
        {"/s/m.c", "/s/m.q9p"}, {"/s/x.y.c", "/s/x.y.q9p"}, {"/s.d/m", "/s.d/m.q9p"},
        {"m.c", "m.q9p"},       {"/s/-I.c", "/s/-I.q9p"},   {"/s/a b.C", "/s/a b.q9p"},
    };
    for (const auto& [source, package] : cases) {
        EXPECT_EQ(package_of(source), package) << source;
        const BuildPlan plan = plan_build(source, "/k/", false);
        // Step 2 is q9bind, and the package it writes is its last argument.
        const std::string& written = plan.steps[2].argv.back();
        // Turns the argument back into a full path so that the two can be compared: ./-I.q9p loses
        // its "./" and with the folder /s/ becomes /s/-I.q9p.
        EXPECT_EQ(package_of(source), plan.folder + (written.starts_with("./") ? written.substr(2) : written))
            << source;
    }
}

// Run builds first when the package is missing or older than the source; a
// package as new as the source is of its text.
TEST(BuildPlan, ARunBuildsWhenThePackageIsMissingOrOlder)
{
    const struct {
        int64_t source, package;
        bool build;
    } cases[] = {{10, 0, true}, {10, 9, true}, {10, 10, false}, {10, 11, false}, {0, 0, true}};
    // A time of 0 stands for a missing file. Equal times normally mean no build, but 0 and 0 still
    // asks for one, so a missing package has to be checked before the times are compared.
    for (const auto& c : cases)
        EXPECT_EQ(package_build_needed(c.source, c.package), c.build) << c.source << " " << c.package;
}

TEST(BuildPlan, RunnersAreFoundBesideTheProgramThenInTheSourceFolder)
{
    namespace fs = std::filesystem;
    // The scratch folder plays the source's folder and kit the program's. Each holds just one of
    // the two runners, so both places of the search are used.
    const std::string dir = q9test::scratch_folder() + "/";
    fs::create_directory(dir + "kit");
    for (const char* f : {"q9host", "kit/q9run"}) {
        std::ofstream(dir + f) << "";
        // The files are empty but marked executable, as real tools would be. They are only looked
        // up here, not started.
        fs::permissions(dir + f, fs::perms::owner_all);
    }
    // q9host is not in the kit, so the one in the source folder is taken. q9run is found in the
    // kit.
    EXPECT_EQ(plan_run(dir, dir + "kit/", "m.q9p", RunIn::host_window).steps[0].program, dir + "q9host");
    EXPECT_EQ(plan_run(dir, dir + "kit/", "m.q9p", RunIn::console).steps[0].program, dir + "kit/q9run");
    EXPECT_EQ(plan_adapter(dir, dir + "kit/", RunIn::host_window).steps[0].program, dir + "q9host");
    EXPECT_EQ(plan_adapter(dir, dir + "kit/", RunIn::console).steps[0].program, dir + "kit/q9run");
}

TEST(BuildPlan, LinesAreTheExactBytes)
{
    EXPECT_EQ(build_start_line(), "\x83r\x83\x8b\x83h\x82\xf0\x8aJ\x8en\x82\xb5\x82\xdc\x82\xb7\x81\x42\n");
    // The batch line is the plain start line with a space and the source's name put in before the
    // line end.
    EXPECT_EQ(batch_start_line("a.c"), "\x83r\x83\x8b\x83h\x82\xf0\x8aJ\x8en\x82\xb5\x82\xdc\x82\xb7\x81\x42 a.c\n");
    // The name is converted as well, not copied: each of its two Japanese characters becomes two
    // bytes, while the ASCII ".c" stays.
    EXPECT_EQ(batch_start_line("無題.c"), "\x83r\x83\x8b\x83h\x82\xf0\x8aJ\x8en\x82\xb5\x82\xdc\x82\xb7\x81\x42 "
                                         "\x96\xb3\x91\xe8.c\n");
    EXPECT_EQ(build_result_line(true),
              "\x83r\x83\x8b\x83h\x82\xcd\x90\xb3\x8f\xed\x8fI\x97\xb9\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42\n");
    EXPECT_EQ(build_result_line(false), "\x83r\x83\x8b\x83h\x82\xcd\x83G\x83\x89\x81[\x82\xc5\x8fI\x97\xb9\x82"
                                        "\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42\n");
}

TEST(BuildPlan, BatchBuildTakesTheFolderSourcesInNameOrder)
{
    namespace fs = std::filesystem;
    std::string dir = q9test::scratch_folder() + "/";
    // Three of these are sources. The extension is compared without regard to case, so UP.C
    // counts, but x.cpp, c.h and notes.c.txt have other endings, and ".c" has no name before the
    // dot.
    for (const char* f : {"b.c", "a.c", "UP.C", "x.cpp", "c.h", ".c", "notes.c.txt"}) std::ofstream(dir + f) << "";
    // A folder whose name ends in .c must not be taken for a source.
    fs::create_directory(dir + "folder.c");
    // The order is by byte value, which puts the capitals of UP.C before a.c.
    EXPECT_EQ(batch_sources(dir), (Args{"UP.C", "a.c", "b.c"}));
    // A folder that does not exist gives an empty list and no exception.
    EXPECT_TRUE(batch_sources(dir + "none/").empty());
}

TEST(BuildPlan, ToolsAreFoundBesideTheProgramThenInTheSourceFolder)
{
    namespace fs = std::filesystem;
    std::string dir = q9test::scratch_folder() + "/";
    fs::create_directory(dir + "kit");
    // The temporary stream is closed at the end of the statement, so the file exists when its
    // permissions are set on the next line.
    std::ofstream(dir + "q9cc") << "";
    fs::permissions(dir + "q9cc", fs::perms::owner_all);
    std::ofstream(dir + "kit/q9cpp") << "";
    fs::permissions(dir + "kit/q9cpp", fs::perms::owner_all);
    // Each tool is looked up by itself, so one plan can mix both folders: q9cpp comes from the kit
    // and q9cc from the source folder.
    BuildPlan p = plan_build(dir + "m.c", dir + "kit/", false);
    EXPECT_EQ(p.steps[0].program, dir + "kit/q9cpp");
    EXPECT_EQ(p.steps[1].program, dir + "q9cc");
    EXPECT_EQ(p.steps[2].program, dir + "kit/q9bind");  // nowhere: where it belongs
}

}  // namespace

// The children read their messages' charset, language and form from the
// environment: q9dev hands on its own with CP932 messages in the tools' own
// form, whatever it was started with.
TEST(BuildPlan, ChildrenGetCp932MessagesInTheToolsOwnForm)
{
    struct Case {
        const char* name;
        std::vector<const char*> parent;
        Args child;
    } cases[] = {
        {"empty", {}, {"Q9_CHARSET=cp932"}},
        {"others kept in order",
         {"LANG=C.UTF-8", "HOME=/h", "PATH=/bin"},
         {"LANG=C.UTF-8", "HOME=/h", "PATH=/bin", "Q9_CHARSET=cp932"}},
        {"language and form dropped",
         {"Q9_LANG=en", "LANG=ja_JP.UTF-8", "Q9_DIAGNOSTICS=gnu"},
         {"LANG=ja_JP.UTF-8", "Q9_CHARSET=cp932"}},
        {"charset replaced, once", {"Q9_CHARSET=utf-8", "Q9_CHARSET=sjis"}, {"Q9_CHARSET=cp932"}},
        {"empty values dropped too", {"Q9_LANG=", "Q9_DIAGNOSTICS="}, {"Q9_CHARSET=cp932"}},
        {"names that only begin alike stay",
         {"Q9_LANGUAGE=x", "Q9_LAN=y", "Q9_CHARSETS=z", "XQ9_LANG=w"},
         {"Q9_LANGUAGE=x", "Q9_LAN=y", "Q9_CHARSETS=z", "XQ9_LANG=w", "Q9_CHARSET=cp932"}},
        {"entry without =", {"Q9_LANG", "ODD"}, {"ODD", "Q9_CHARSET=cp932"}},
    };
    // The loop variable is a non-const reference because each parent list still needs its closing
    // null pointer, the form in which a process environment is passed.
    for (auto& c : cases) {
        c.parent.push_back(nullptr);
        // The charset entry is always added at the end, once, even when the parent had it earlier
        // or twice. The dropped names are compared whole, so Q9_LANG goes while Q9_LANGUAGE and
        // Q9_LAN stay, and an entry without "=" is taken as a bare name.
        EXPECT_EQ(child_environment(c.parent.data()), c.child) << c.name;
    }
    // A null pointer instead of a list counts as an empty environment, so the child still gets its
    // charset.
    EXPECT_EQ(child_environment(nullptr), Args{"Q9_CHARSET=cp932"});
}

namespace {

// With the UTF-8 setting only q9cpp's command line changes, by one option
// after the others; the default command lines stay as they are.
TEST(BuildPlan, AUtf8SourceIsReadByQ9cppWithItsCharsetOption)
{
    // Run with and without the listing, since the two plans differ in their number of steps and in
    // what they delete.
    for (bool listing : {false, true}) {
        const BuildPlan plain = plan_build("/s/m.c", "/k/", listing);
        BuildPlan utf8 = plain;
        // Changes the plan in place, so the copy in plain is kept for comparing.
        read_source_as_utf8(utf8);
        ASSERT_EQ(utf8.steps.size(), plain.steps.size());
        // The option goes in after the include folder and before the output and source names,
        // which stay the last two arguments.
        EXPECT_EQ(utf8.steps[0].argv,
                  (Args{"q9cpp", "-B", "-j", "-I/k/include", "--input-charset=utf-8", "-om.i$", "m.c"}));
        EXPECT_EQ(utf8.steps[0].program, plain.steps[0].program);
        for (size_t k = 1; k < plain.steps.size(); ++k) EXPECT_EQ(utf8.steps[k].argv, plain.steps[k].argv);
    }
    // The charset option and the "./" for a leading dash have to work together: adding the one
    // must not disturb the other.
    BuildPlan dash = plan_build("/s/-I.c", "/k/", false);
    read_source_as_utf8(dash);
    EXPECT_EQ(dash.steps[0].argv,
              (Args{"q9cpp", "-B", "-j", "-I/k/include", "--input-charset=utf-8", "-o./-I.i$", "./-I.c"}));
    // The plan's only step is q9run, not q9cpp, so the call must leave it alone. A caller may thus
    // pass a run plan without checking its kind first.
    BuildPlan run = plan_run("/s/", "/k/", "m.q9p", RunIn::console);
    read_source_as_utf8(run);
    EXPECT_EQ(run.steps[0].argv, (Args{"q9run", "-j", "m.q9p"}));
}

}  // namespace
