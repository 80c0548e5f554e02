/*
 * Turns macro source into a package by running the kit's programs as child processes and capturing
 * what they print. build_macro writes the source, then chains preprocessor, compiler and binder
 * through run_program, each reading the file the previous one left in the same folder, and stops
 * at the first nonzero status. run_program exchanges data with a child through files in that
 * folder, so folder paths must end with '/', as Scratch makes them. Runs that share a folder
 * overwrite each other's captured streams.
 */
#include "pipeline.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

extern char** environ;

namespace q9e2e {

// No separator is added, so Q9_KIT_DIR has to end with its own.
std::string kit(const std::string& program) { return std::string(Q9_KIT_DIR) + program; }

std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_text(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

Scratch::Scratch()
{
    std::string tmpl = std::filesystem::temp_directory_path().string() + "/q9e2e-XXXXXX";
    char* made = mkdtemp(tmpl.data());
    dir = std::string(made ? made : "/tmp") + "/";
}

Scratch::~Scratch()
{
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(dir, ec);
}

namespace {

// The environment with each of `settings` in place of a variable of its name.
std::vector<std::string> environment_with(const std::vector<std::string>& settings)
{
    std::vector<std::string> env(settings);
    for (char** e = environ; *e; ++e) {
        std::string_view var(*e);
        bool replaced = false;
        // Names are compared with their '=' included, so a setting PATH=x replaces PATH=y but
        // leaves PATHS=z alone.
        for (const std::string& s : settings)
            replaced = replaced || var.substr(0, var.find('=') + 1) == s.substr(0, s.find('=') + 1);
        if (!replaced) env.emplace_back(var);
    }
    return env;
}

}  // namespace

Ran run_program(const std::vector<std::string>& argv, const std::string& dir, const std::string& input,
                const std::vector<std::string>& settings)
{
    Ran r;
    std::string in_path = dir + ".stdin", out_path = dir + ".stdout", err_path = dir + ".stderr";
    write_text(in_path, input);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, in_path.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Actions run in the order they were added, so the three files above are opened before the
    // folder changes and a relative dir still resolves.
    posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> env = environment_with(settings);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, args[0], &fa, nullptr, args.data(), envp.data()) == 0) {
        int st = 0;
        waitpid(pid, &st, 0);
        // A child killed by signal 11 gives 139; a failed spawn leaves -1.
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    }
    posix_spawn_file_actions_destroy(&fa);
    r.out = read_text(out_path);
    r.err = read_text(err_path);
    return r;
}

Build build_macro(const std::string& dir, const std::string& name, const std::string& source)
{
    Build b;
    write_text(dir + name + ".c", source);
    // Bare names suffice here because each tool runs with dir as its working folder.
    const std::string i = name + ".i$", o = name + ".o$";
    Ran cpp = run_program({kit("q9cpp"), "-I" + kit("include"), "-o" + i, name + ".c"}, dir);
    if (cpp.status != 0) {
        b.messages = "q9cpp: " + cpp.err + cpp.out;
        return b;
    }
    Ran cc = run_program({kit("q9cc"), "-o" + o, i}, dir);
    if (cc.status != 0) {
        b.messages = "q9cc: " + cc.out + cc.err;
        return b;
    }
    Ran bind = run_program({kit("q9bind"), name + ".bmp", o, name + ".q9p"}, dir);
    if (bind.status != 0) {
        b.messages = "q9bind: " + bind.out + bind.err;
        return b;
    }
    b.ok = true;
    b.package = dir + name + ".q9p";
    b.object = dir + o;
    return b;
}

}  // namespace q9e2e
