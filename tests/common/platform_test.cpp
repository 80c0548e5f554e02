// The small platform services: own folder, last-write time, lead bytes.
#include "platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "atomic_output.h"
#include "bitmap_fixture.h"
#include "scratch.h"

namespace {

TEST(Platform, ProgramFolderIsTheExecutablesFolderWithSlash)
{
    std::string folder = q9::program_folder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    struct stat a, b;
    ASSERT_EQ(stat((folder + "common_tests").c_str(), &a), 0);
    ASSERT_EQ(stat("/proc/self/exe", &b), 0);
    EXPECT_EQ(a.st_ino, b.st_ino);
}

TEST(Platform, LastWriteTimeInNanosecondsOrZero)
{
    std::string path = q9test::scratch_folder() + "/f";
    EXPECT_EQ(q9::last_write_time(path), 0);
    ASSERT_TRUE(q9test::write_file(path, {'x'}));
    const timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 123456789}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_EQ(q9::last_write_time(path), 1700000000123456789LL);
}

TEST(Platform, ShiftJisLeadBytes)
{
    const std::pair<int, bool> cases[] = {{0x00, false}, {0x7F, false}, {0x80, false}, {0x81, true},
                                          {0x9F, true},  {0xA0, false}, {0xDF, false}, {0xE0, true},
                                          {0xFC, true},  {0xFD, false}, {0xFF, false}};
    for (auto [byte, lead] : cases) EXPECT_EQ(q9::is_sjis_lead(static_cast<unsigned char>(byte)), lead) << byte;
}

// The temporary beside the target has a short name of its own, so a target
// path as long as the system allows (PATH_MAX - 1 bytes) and a target name as
// long as a name may be are written too.
TEST(AtomicOutput, WritesTargetsOfTheLongestPathAndName)
{
    const std::string root = q9test::scratch_folder();
    ASSERT_FALSE(root.empty());
    std::string dir = root;
    const size_t longest = PATH_MAX - 1;
    // Folders until the name left to reach the longest path fits in a name.
    while (longest - dir.size() - 1 > 255) {
        dir += "/" + std::string(std::min<size_t>(200, longest - dir.size() - 1 - 101), 'd');
        ASSERT_EQ(mkdir(dir.c_str(), 0700), 0) << dir.size();
    }
    const std::string longest_path = dir + "/" + std::string(longest - dir.size() - 1, 'p');
    ASSERT_EQ(longest_path.size(), longest);
    const std::string longest_name = root + "/" + std::string(255, 'n');
    for (const std::string& target : {longest_path, longest_name}) {
        for (const char* text : {"first", "second"}) {  // made, then replaced
            q9::AtomicOutput out;
            ASSERT_TRUE(out.open(target)) << target.size();
            EXPECT_TRUE(out.write(text, std::strlen(text)));
            EXPECT_TRUE(out.commit());
            std::ifstream in(target);
            std::string got;
            std::getline(in, got);
            EXPECT_EQ(got, text) << target.size();
        }
        // Nothing but the target is left in its folder.
        const std::string folder = target.substr(0, target.rfind('/'));
        size_t entries = 0;
        for (const auto& e : std::filesystem::directory_iterator(folder)) entries += e.is_regular_file();
        EXPECT_EQ(entries, 1u);
    }
}

}  // namespace
