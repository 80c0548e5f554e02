// Fixtures of the debug engine's tests: a preprocessed source compiled with
// -g into a scratch folder of the build tree (the object and its debug
// file), and the line of the fixture that holds a text.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "compilation.h"

namespace q9test {

// A fresh folder <test home>/<group>/<name>: each test of a program has its
// own, so the tests can run side by side.
inline std::filesystem::path scratch_in(const std::string& group, const std::string& name)
{
    std::filesystem::path d = std::filesystem::path(Q9_TEST_HOME) / group / name;
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
}

// Compiles a preprocessed source with -g into dir/name.o$ and name.q9g;
// the object's path.
inline std::string compile_to(const std::filesystem::path& dir, const std::string& name, const std::string& source)
{
    q9cc::CompileOptions opts;
    opts.object_to_memory = true;
    opts.debug_info = true;
    q9cc::CompileResult r = q9cc::compile(source, opts);
    EXPECT_EQ(r.status, 0) << q9cc::diagnostic_lines(r);
    const std::filesystem::path obj = dir / (name + ".o$");
    std::ofstream(obj, std::ios::binary).write(reinterpret_cast<const char*>(r.object.data()), r.object.size());
    std::ofstream(dir / (name + ".q9g"), std::ios::binary) << r.debug;
    return obj.string();
}

// The line of the fixture that holds `text` (1 = the line after #line 1).
inline int line_of(const std::string& source, const std::string& text)
{
    std::istringstream in(source);
    int n = 0;
    for (std::string l; std::getline(in, l);) {
        if (l.rfind("#line", 0) == 0) continue;
        ++n;
        if (l.find(text) != std::string::npos) return n;
    }
    ADD_FAILURE() << "no line holds " << text;
    return 0;
}

}  // namespace q9test
