// Test main shared by every test program: points HOME and the XDG folders at a
// scratch folder of the build tree before any test runs, so no test can touch
// the real user's files, whether it runs under ctest or by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    const std::string home = Q9_TEST_HOME;
    const std::pair<const char*, std::string> vars[] = {
        {"HOME", home},
        {"XDG_CONFIG_HOME", home + "/.config"},
        {"XDG_DATA_HOME", home + "/.local/share"},
        {"XDG_CACHE_HOME", home + "/.cache"},
        {"XDG_RUNTIME_DIR", home + "/run"},
    };
    for (const auto& [name, value] : vars) {
        std::filesystem::create_directories(value);
        setenv(name, value.c_str(), 1);
    }
    std::filesystem::permissions(home + "/run", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
