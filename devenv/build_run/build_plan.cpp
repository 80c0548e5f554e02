// The steps of a build and the build lines.
#include "build_plan.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cp932_text.h"
#include "devenv_text_msg.h"
#include "thumbnail.h"

namespace q9dev {

namespace {

bool executable(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string tool_path(std::string_view program_folder, const std::string& folder, const std::string& name)
{
    std::string beside = std::string(program_folder) + name;
    if (program_folder.empty() || !executable(beside)) {
        std::string local = (folder.empty() ? std::string("./") : folder) + name;
        if (executable(local)) return local;
    }
    return beside;
}

// A file name as a tool argument: one that begins with '-' would be read as
// an option, so it is given as ./name.
std::string file_arg(const std::string& name)
{
    return !name.empty() && name[0] == '-' ? "./" + name : name;
}

// The source's folder (with its '/', "" for none) and its name without the
// extension: where a build works and what it names its files.
void split_source(std::string_view source_path, BuildPlan& plan)
{
    const size_t slash = source_path.rfind('/');
    plan.folder = slash == std::string_view::npos ? std::string() : std::string(source_path.substr(0, slash + 1));
    const std::string_view name = source_path.substr(plan.folder.size());
    plan.base = std::string(name.substr(0, name.rfind('.')));
}

}  // namespace

std::string package_of(std::string_view source_path)
{
    BuildPlan names;
    split_source(source_path, names);
    return names.folder + names.base + ".q9p";
}

BuildPlan plan_build(std::string_view source_path, std::string_view program_folder, bool listing, bool debug)
{
    BuildPlan plan;
    split_source(source_path, plan);
    const std::string b = file_arg(plan.base);
    const std::string i = plan.base + ".i$", o = plan.base + ".o$";
    auto step = [&](const char* tool, std::vector<std::string> args, std::vector<std::string> del, bool counts) {
        args.insert(args.begin(), tool);
        plan.steps.push_back({tool_path(program_folder, plan.folder, tool), std::move(args), std::move(del), counts});
    };
    step("q9cpp", {"-B", "-j", "-I" + std::string(program_folder) + "include", "-o" + b + ".i$", b + ".c"}, {}, true);
    std::vector<std::string> cc = {"-o" + b + ".o$", b + ".i$"};
    if (debug) cc.insert(cc.begin(), "-g");
    step("q9cc", std::move(cc), listing ? std::vector<std::string>{} : std::vector<std::string>{i},
         true);
    step("q9bind", {b + ".bmp", b + ".o$", b + ".q9p"}, {o}, true);
    if (listing) step("q9dis", {b + ".q9p", b + ".asm"}, {}, false);
    return plan;
}

void read_source_as_utf8(BuildPlan& plan)
{
    for (BuildStep& step : plan.steps) {
        // q9cpp's argument vector ends with -o X.i$ and the source.
        if (step.argv.empty() || step.argv[0] != "q9cpp" || step.argv.size() < 3) continue;
        step.argv.insert(step.argv.end() - 2, kUtf8InputOption);
    }
}

bool package_build_needed(int64_t source, int64_t package) { return package == 0 || package < source; }

const BuildStep* BuildRun::next() const
{
    return failed_ || at_ >= plan_.steps.size() ? nullptr : &plan_.steps[at_];
}

std::vector<std::string> BuildRun::ended(int status)
{
    std::vector<std::string> removed;
    if (!next()) return removed;  // the run is over
    const BuildStep& step = plan_.steps[at_++];
    for (const std::string& f : step.delete_after) removed.push_back(plan_.folder + f);
    if (step.counts && status != 0) failed_ = true;
    return removed;
}

namespace {

BuildPlan plan_of_tool(std::string_view folder, std::string_view program_folder, const char* tool,
                       std::vector<std::string> args)
{
    BuildPlan plan;
    plan.folder = std::string(folder);
    args.insert(args.begin(), tool);
    plan.steps.push_back({tool_path(program_folder, plan.folder, tool), std::move(args), {}, true});
    return plan;
}

}  // namespace

BuildPlan plan_run(std::string_view folder, std::string_view program_folder, std::string_view package_name,
                   RunIn where)
{
    const std::string package = file_arg(std::string(package_name));
    if (where == RunIn::host_window) return plan_of_tool(folder, program_folder, "q9host", {package});
    return plan_of_tool(folder, program_folder, "q9run", {"-j", package});
}

BuildPlan plan_adapter(std::string_view folder, std::string_view program_folder, RunIn where)
{
    return plan_of_tool(folder, program_folder, where == RunIn::host_window ? "q9host" : "q9run", {"--dap", "-j"});
}

std::vector<std::string> child_environment(const char* const* parent)
{
    // Names whose entries q9dev does not hand on.
    constexpr std::string_view kDropped[] = {"Q9_CHARSET", "Q9_LANG", "Q9_DIAGNOSTICS"};
    std::vector<std::string> env;
    for (const char* const* e = parent; e && *e; ++e) {
        const std::string_view entry(*e);
        const std::string_view name = entry.substr(0, entry.find('='));
        if (std::find(std::begin(kDropped), std::end(kDropped), name) == std::end(kDropped))
            env.emplace_back(entry);
    }
    env.emplace_back(kChildCharset);
    return env;
}

std::string build_start_line()
{
    return q9msg::build_start;
}

std::string batch_start_line(std::string_view name)
{
    return q9::format_message(q9msg::build_start_named, utf8_to_cp932(name).bytes);
}

std::string build_result_line(bool succeeded)
{
    return succeeded ? q9msg::build_succeeded : q9msg::build_failed;
}

std::vector<std::string> batch_sources(const std::string& folder)
{
    std::vector<std::string> names;
    const std::string dir = folder.empty() ? "." : folder;
    DIR* d = opendir(dir.c_str());
    if (!d) return names;
    while (const dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n.size() < 3 || n[n.size() - 2] != '.' || (n.back() != 'c' && n.back() != 'C')) continue;
        struct stat st;
        if (stat((dir + "/" + n).c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(n);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace q9dev
