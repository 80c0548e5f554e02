// A private scratch folder per test, so tests of one program can run in
// parallel (ctest -j) without sharing sockets or files.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

namespace q9test {

// Folders removed when the test program ends with every test passed (a
// failing test keeps them to be looked at); tests/support/test_main.cpp.
void remove_at_exit_when_passed(const std::string& folder);

inline std::string scratch_folder()
{
    std::string tmpl = std::string(std::getenv("HOME") ? std::getenv("HOME") : "/tmp") + "/t-XXXXXX";
    char* made = mkdtemp(tmpl.data());
    if (made) remove_at_exit_when_passed(made);
    return made ? std::string(made) : std::string();
}

}  // namespace q9test
