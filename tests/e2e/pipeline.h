// Runs the kit's programs as a user does: q9cpp, q9cc and q9bind build a
// macro in a scratch folder, q9run runs the package.
#pragma once
#include <string>
#include <vector>

namespace q9e2e {

struct Ran {
    int status = -1;
    std::string out, err;
};

// Runs a program (argv[0] is a path) in `dir` with `input` on standard input,
// in the test's environment with `settings` ("NAME=value") put over it.
Ran run_program(const std::vector<std::string>& argv, const std::string& dir, const std::string& input = "",
                const std::vector<std::string>& settings = {});

// A scratch folder removed when the object goes.
struct Scratch {
    Scratch();
    ~Scratch();
    std::string dir;  // ends with '/'
};

struct Build {
    bool ok = false;
    std::string messages;  // what the failing tool printed (CP932 as is)
    std::string package;   // path of X.q9p
    std::string object;    // path of X.o$ (kept)
};

// Writes `source` as <dir>/<name>.c and builds it; the object file is kept.
Build build_macro(const std::string& dir, const std::string& name, const std::string& source);

std::string kit(const std::string& program);
std::string read_text(const std::string& path);
void write_text(const std::string& path, const std::string& text);

}  // namespace q9e2e
