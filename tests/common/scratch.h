// A private scratch folder per test, so tests of one program can run in
// parallel (ctest -j) without sharing sockets or files.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

namespace q9test {

inline std::string scratch_folder()
{
    std::string tmpl = std::string(std::getenv("HOME") ? std::getenv("HOME") : "/tmp") + "/t-XXXXXX";
    char* made = mkdtemp(tmpl.data());
    return made ? std::string(made) : std::string();
}

}  // namespace q9test
