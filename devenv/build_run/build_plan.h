// What a build does, as data: the tool runs in order with their argument
// vectors (no shell is involved), the files deleted after each run, and the
// lines the output pane shows. BuildRun holds the rule of running a plan:
// each step's program starts in the plan's folder, the step's files are
// deleted when it has ended whatever its exit status, and the run stops at
// the first counted step that does not exit with 0. The window's runner
// starts the children; BuildRun tells it what comes next.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace q9dev {

struct BuildStep {
    std::string program;             // the tool's path: next to q9dev, else in the folder
    std::vector<std::string> argv;   // argv[0] is the tool's name
    std::vector<std::string> delete_after;  // files (relative to the folder) removed after it ran
    bool counts = true;              // a non-zero exit fails the build (q9dis does not count)
};

struct BuildPlan {
    std::string folder;     // the source's folder: the tools' working folder ("" = current)
    std::string base;       // the source's name without folder and extension
    std::vector<BuildStep> steps;
};

// The build of source path for a normal build (listing false, F7) or one
// with listing (true, Shift+F7: the preprocessed source stays and q9dis
// writes base.asm). program_folder ends with '/'. Tools are looked for in
// program_folder first, then in the source's folder. A debug build (debug
// true, the debugger's Start) compiles with -g: the debug file base.q9g
// beside the package stays for q9run --dap.
BuildPlan plan_build(std::string_view source_path, std::string_view program_folder, bool listing,
                     bool debug = false);

// The package a build of source_path writes: plan_build's folder and base
// with ".q9p" ("/s/m.c" builds "/s/m.q9p").
std::string package_of(std::string_view source_path);

// A build of a source kept as UTF-8 (the UTF-8 setting): q9cpp reads it
// with --input-charset=utf-8, after its other options. Every other step,
// and a plan without q9cpp, stays as it was.
inline constexpr char kUtf8InputOption[] = "--input-charset=utf-8";
void read_source_as_utf8(BuildPlan& plan);

// Running a plan one step at a time, as the children end.
class BuildRun {
public:
    explicit BuildRun(BuildPlan plan) : plan_(std::move(plan)) {}

    const BuildPlan& plan() const { return plan_; }
    // The step to start now; nullptr when the run is over.
    const BuildStep* next() const;
    // The running step ended with this exit status (-1: it did not start or
    // was killed). Returns the files to delete now (the folder's path
    // before each name).
    std::vector<std::string> ended(int status);
    // Whether every counted step that ran exited with 0 and none is left.
    bool succeeded() const { return !failed_ && at_ >= plan_.steps.size(); }

private:
    BuildPlan plan_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

// Runs a plan with run(step) giving the tool's exit status (-1 when it could
// not start) and remove(path) deleting a file; true when the build succeeded.
template <class Run, class Remove>
bool run_build(const BuildPlan& plan, Run&& run, Remove&& remove)
{
    BuildRun r(plan);
    while (const BuildStep* step = r.next()) {
        const int status = run(*step);
        for (const std::string& f : r.ended(status)) remove(f);
    }
    return r.succeeded();
}

// Whether a run must build first, from the files' modification stamps (0:
// the file is missing): the package is missing or older than the source.
bool package_build_needed(int64_t source, int64_t package);

// Where a package runs: in the host window (q9host, its drawing shown) or
// on the console (q9run -j, its output in the pane only).
enum class RunIn { host_window, console };

// The run of a package in the source's folder, its exit status counted:
// q9host package, or q9run -j package. The program is found as the build
// tools are: beside q9dev (program_folder), else in the folder.
BuildPlan plan_run(std::string_view folder, std::string_view program_folder, std::string_view package_name,
                   RunIn where);

// The debug adapter of a debug run in the source's folder: q9host --dap -j
// (the macro in the host window) or q9run --dap -j, found as the tools are.
// -j: the adapter's own texts (a run-time error, the exception filter) reach
// the protocol in Japanese, as q9dev shows them.
BuildPlan plan_adapter(std::string_view folder, std::string_view program_folder, RunIn where);

// The environment every build step and run gets: q9dev's own with
// Q9_CHARSET=cp932 in place of any Q9_CHARSET, and without Q9_LANG and
// Q9_DIAGNOSTICS. The output pane reads the tools' own lines ("file 12: ...",
// q9run's "(12行)") in CP932 whatever q9dev's locale, language and
// diagnostics settings are. parent is an environ-style list ending in nullptr.
inline constexpr char kChildCharset[] = "Q9_CHARSET=cp932";
std::vector<std::string> child_environment(const char* const* parent);

// The output lines (CP932) around a build.
std::string build_start_line();                          // F7 / Shift+F7
std::string batch_start_line(std::string_view name);     // name as UTF-8 (the file system's)
std::string build_result_line(bool succeeded);

// Batch build: the sources of a folder, the names of its regular files that
// end in ".c" or ".C" (and have a name before it), sorted by their bytes.
std::vector<std::string> batch_sources(const std::string& folder);

}  // namespace q9dev
