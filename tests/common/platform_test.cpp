// The small platform services: own folder, last-write time, lead bytes.
#include "cp932.h"
#include "file_places.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "atomic_output.h"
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

// The suffix of the last name only; a dot in a folder's name or at the start
// of the last name is no suffix.
TEST(Platform, WithSuffixReplacesTheLastNamesSuffix)
{
    const std::pair<const char*, const char*> cases[] = {
        {"X.o$", "X.q9g"},          {"dir/X.q9p", "dir/X.q9g"}, {"X", "X.q9g"},
        {"d.x/X", "d.x/X.q9g"},     {".hidden", ".hidden.q9g"}, {"/w/.x", "/w/.x.q9g"},
        {"a.b.o$", "a.b.q9g"},      {"dir.d/", "dir.d/.q9g"},  {"", ".q9g"},
        {"/w/a b.q9p", "/w/a b.q9g"}, {"x.", "x.q9g"},
    };
    for (const auto& [path, named] : cases) EXPECT_EQ(q9::with_suffix(path, ".q9g"), named) << path;
}

TEST(Platform, ShiftJisLeadBytes)
{
    const std::pair<int, bool> cases[] = {{0x00, false}, {0x7F, false}, {0x80, false}, {0x81, true},
                                          {0x9F, true},  {0xA0, false}, {0xDF, false}, {0xE0, true},
                                          {0xFC, true},  {0xFD, false}, {0xFF, false}};
    for (auto [byte, lead] : cases) EXPECT_EQ(q9::cp932::is_lead(static_cast<unsigned char>(byte)), lead) << byte;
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

std::string file_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

mode_t file_mode(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The names in a folder, sorted.
std::vector<std::string> folder_names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The whole-bytes form: a new file, a replaced one keeping its bits, bits
// given, and a link that stays while the file it leads to is replaced.
TEST(AtomicOutput, WritesWholeFilesWithTheirPermissionBits)
{
    const std::string root = q9test::scratch_folder();
    ASSERT_FALSE(root.empty());
    const std::string file = root + "/a.txt";
    ASSERT_TRUE(q9::write_file_atomic(file, "one").ok());
    EXPECT_EQ(file_text(file), "one");
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(q9::write_file_atomic(file, "two").ok());
    EXPECT_EQ(file_text(file), "two");
    EXPECT_EQ(file_mode(file), 0640u);
    ASSERT_TRUE(q9::write_file_atomic(file, "three", q9::FileMode::exactly(0755)).ok());
    EXPECT_EQ(file_mode(file), 0755u);
    ASSERT_EQ(symlink("a.txt", (root + "/link").c_str()), 0);
    ASSERT_TRUE(q9::write_file_atomic(root + "/link", "four").ok());
    EXPECT_EQ(file_text(file), "four");
    struct stat st;
    ASSERT_EQ(lstat((root + "/link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(folder_names(root), (std::vector<std::string>{"a.txt", "link"}));
}

// Failures are values naming the step and errno; the old file stays.
TEST(AtomicOutput, ReportsWhatFailed)
{
    const std::string root = q9test::scratch_folder();
    ASSERT_FALSE(root.empty());
    q9::WriteResult r = q9::write_file_atomic(root + "/missing/a.txt", "x");
    EXPECT_EQ(r.error, q9::WriteError::create);
    EXPECT_EQ(r.sys_errno, ENOENT);
    r = q9::write_file_atomic(root, "x");  // a folder
    EXPECT_EQ(r.error, q9::WriteError::create);
    const std::string input = root + "/in.c";
    ASSERT_TRUE(q9::write_file_atomic(input, "source").ok());
    q9::AtomicOutput out;
    EXPECT_FALSE(out.open(input, {input}));
    EXPECT_EQ(out.result().error, q9::WriteError::same_as_input);
    EXPECT_EQ(file_text(input), "source");
    // Writing to a closed output fails and says so.
    q9::AtomicOutput never;
    EXPECT_FALSE(never.commit());
    EXPECT_FALSE(never.result().ok());
    EXPECT_EQ(folder_names(root), (std::vector<std::string>{"in.c"}));
}

// In a folder given by descriptor nothing is followed: a link named as the
// target is itself replaced, and the file it led to is untouched.
TEST(AtomicOutput, InAFolderDescriptorReplacesTheEntryItself)
{
    const std::string root = q9test::scratch_folder();
    ASSERT_FALSE(root.empty());
    ASSERT_TRUE(q9::write_file_atomic(root + "/other", "kept").ok());
    ASSERT_EQ(symlink("other", (root + "/entry").c_str()), 0);
    int dir = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir, 0);
    EXPECT_TRUE(q9::write_file_atomic_in(dir, "entry", "new", q9::FileMode::exactly(0600)).ok());
    q9::AtomicOutput out;
    ASSERT_TRUE(out.open_in(dir, "streamed", q9::FileMode::exactly(0644)));
    close(dir);  // the output keeps a folder descriptor of its own
    EXPECT_TRUE(out.write("a", 1));
    EXPECT_TRUE(out.write("b", 1));
    EXPECT_TRUE(out.commit());
    EXPECT_EQ(file_text(root + "/other"), "kept");
    struct stat st;
    ASSERT_EQ(lstat((root + "/entry").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(file_text(root + "/entry"), "new");
    EXPECT_EQ(file_text(root + "/streamed"), "ab");
    EXPECT_EQ(file_mode(root + "/streamed"), 0644u);
    EXPECT_EQ(folder_names(root), (std::vector<std::string>{"entry", "other", "streamed"}));
}

}  // namespace
