// What a build does, as data: the tool runs in order with their argument
// vectors (no shell is involved), the files deleted after each run, and the
// lines the output pane shows. The window's runner starts each step's
// program in the plan's folder, waits for it, deletes the step's files
// whatever its exit status, and stops at the first counted step that does
// not exit with 0.
#pragma once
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
// program_folder first, then in the source's folder.
BuildPlan plan_build(std::string_view source_path, std::string_view program_folder, bool listing);

// Runs a plan with run(step) giving the tool's exit status (-1 when it could
// not start) and remove(path) deleting a file; true when the build succeeded.
template <class Run, class Remove>
bool run_build(const BuildPlan& plan, Run&& run, Remove&& remove)
{
    for (const BuildStep& step : plan.steps) {
        int status = run(step);
        for (const std::string& f : step.delete_after) remove(plan.folder + f);
        if (step.counts && status != 0) return false;
    }
    return true;
}

// The output lines (CP932) around a build.
std::string build_start_line();                          // F7 / Shift+F7
std::string batch_start_line(std::string_view name);     // name as UTF-8 (the file system's)
std::string build_result_line(bool succeeded);

// Batch build: the sources of a folder, the names of its regular files that
// end in ".c" or ".C" (and have a name before it), sorted by their bytes.
std::vector<std::string> batch_sources(const std::string& folder);

}  // namespace q9dev
