// The small platform services: own folder, last-write time, lead bytes.
#include "platform.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bitmap_fixture.h"
#include "scratch.h"

namespace {

// Checks three services against values known from elsewhere: the kernel's link to the running
// program, a file time set by hand, and the edges of the lead byte ranges.
TEST(Platform, ProgramFolderIsTheExecutablesFolderWithSlash)
{
    std::string folder = q9::program_folder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    struct stat a, b;
    ASSERT_EQ(stat((folder + "common_tests").c_str(), &a), 0);
    ASSERT_EQ(stat("/proc/self/exe", &b), 0);
    // Equal inode numbers show that the file found in that folder is the running program, however
    // its path is spelt.
    EXPECT_EQ(a.st_ino, b.st_ino);
}

TEST(Platform, LastWriteTimeInNanosecondsOrZero)
{
    std::string path = q9test::scratch_folder() + "/f";
    EXPECT_EQ(q9::last_write_time(path), 0);
    ASSERT_TRUE(q9test::write_file(path, {'x'}));
    // The first entry is the access time, left alone; the second is the write time.
    const timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 123456789}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_EQ(q9::last_write_time(path), 1700000000123456789LL);
}

TEST(Platform, ShiftJisLeadBytes)
{
    // Both sides of each edge are listed: 81 to 9F and E0 to FC are lead bytes.
    const std::pair<int, bool> cases[] = {{0x00, false}, {0x7F, false}, {0x80, false}, {0x81, true},
                                          {0x9F, true},  {0xA0, false}, {0xDF, false}, {0xE0, true},
                                          {0xFC, true},  {0xFD, false}, {0xFF, false}};
    for (auto [byte, lead] : cases) EXPECT_EQ(q9::is_sjis_lead(static_cast<unsigned char>(byte)), lead) << byte;
}

}  // namespace
