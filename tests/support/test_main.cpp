// Test main shared by every test program: points HOME and the XDG folders at a
// scratch folder of the build tree before any test runs, so no test can touch
// the real user's files, whether it runs under ctest or by hand.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace q9test {

namespace {
std::vector<std::string>& scratch_folders()
{
    static std::vector<std::string> folders;
    return folders;
}
}  // namespace

void remove_at_exit_when_passed(const std::string& folder)
{
    scratch_folders().push_back(folder);
}

}  // namespace q9test

int main(int argc, char** argv)
{
    // ctest runs the tests of one program side by side in separate processes:
    // each process gets a home of its own, so two never meet in one settings
    // store or on one channel socket.
    const std::string home = std::string(Q9_TEST_HOME) + "/home-" + std::to_string(getpid());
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
    int result = RUN_ALL_TESTS();
    q9test::remove_at_exit_when_passed(home);
    if (result == 0) {
        std::error_code ec;
        for (const std::string& folder : q9test::scratch_folders()) std::filesystem::remove_all(folder, ec);
    }
    return result;
}
