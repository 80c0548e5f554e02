// The file-backed registry store, each test in a config folder of its own.
#include "registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "bitmap_fixture.h"
#include "scratch.h"
#include "thumbnail.h"

namespace {

namespace fs = std::filesystem;
using q9::RegRoot;

// Gives each test an empty store. The store finds its folder through the environment, so SetUp
// points XDG_CONFIG_HOME into a new scratch folder before a test makes its first registry call.
class Registry : public testing::Test {
protected:
    void SetUp() override
    {
        base_ = q9test::scratch_folder();
        // The final 1 overwrites a value that is already set; without it a second test in the same
        // process would go on using the first test's folder.
        setenv("XDG_CONFIG_HOME", (base_ + "/config").c_str(), 1);
        hive_ = base_ + "/config/q9/registry/HKEY_CURRENT_USER";
    }
    std::string base_, hive_;
};

std::string text(const std::optional<std::vector<unsigned char>>& v)
{
    return v ? std::string(v->begin(), v->end()) : std::string("<none>");
}

TEST_F(Registry, HivesLieSideBySideUnderTheConfigFolder)
{
    EXPECT_EQ(q9::registry_folder(RegRoot::current_user), hive_);
    EXPECT_EQ(q9::registry_folder(RegRoot::local_machine), base_ + "/config/q9/registry/HKEY_LOCAL_MACHINE");
    EXPECT_EQ(q9::registry_folder(RegRoot::classes_root), base_ + "/config/q9/registry/HKEY_CLASSES_ROOT");
    // Without the variable the path falls back to .config under the home folder. The test only
    // asks for the path here and writes nothing there, and the next SetUp sets the variable again.
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(q9::registry_folder(RegRoot::current_user),
              std::string(std::getenv("HOME")) + "/.config/q9/registry/HKEY_CURRENT_USER");
}

TEST_F(Registry, ValuesAreFilesOfRawBytesUnderKeyFolders)
{
    EXPECT_FALSE(q9::reg_key_exists(RegRoot::current_user, "Software\\Q9\\q9dev"));
    ASSERT_TRUE(q9::reg_create_key(RegRoot::current_user, "Software\\Q9\\q9dev"));
    EXPECT_TRUE(fs::is_directory(hive_ + "/Software/Q9/q9dev"));
    // The length 3 carries the NUL and the 'b' behind it into the store; the file must then hold
    // just these three bytes, with no header or terminator.
    ASSERT_TRUE(q9::reg_write(RegRoot::current_user, "Software\\Q9\\q9dev", "q9Reg", std::string("a\0b", 3)));
    EXPECT_EQ(q9test::read_file(hive_ + "/Software/Q9/q9dev/q9Reg"), (std::vector<unsigned char>{'a', 0, 'b'}));
    // '/' and '\' both separate components.
    EXPECT_EQ(q9::reg_value_size(RegRoot::current_user, "Software/Q9/q9dev/", "q9Reg"), 3u);
    // A missing value has no size at all, which differs from the size 0 of an empty value.
    EXPECT_EQ(q9::reg_value_size(RegRoot::current_user, "Software/Q9/q9dev", "missing"), std::nullopt);
}

// The limit is inclusive: 64 bytes fit a limit of 64. With 63 the read gives nothing rather than
// the first 63 bytes. A missing value and a missing key give the same empty result, so a caller
// can't tell these cases apart by reg_read alone.
TEST_F(Registry, SizedReadRefusesValuesLargerThanTheBuffer)
{
    ASSERT_TRUE(q9::reg_write(RegRoot::current_user, "Software\\Q9\\Plset", "penno", std::string(64, 'p')));
    EXPECT_EQ(text(q9::reg_read(RegRoot::current_user, "Software\\Q9\\Plset", "penno", 64)), std::string(64, 'p'));
    EXPECT_EQ(text(q9::reg_read(RegRoot::current_user, "Software\\Q9\\Plset", "penno", 63)), "<none>");
    EXPECT_EQ(text(q9::reg_read(RegRoot::current_user, "Software\\Q9\\Plset", "other", 64)), "<none>");
    EXPECT_EQ(text(q9::reg_read(RegRoot::current_user, "Software\\Q9\\Nokey", "penno", 64)), "<none>");
}

TEST_F(Registry, OverwriteIsWholeAndLeavesNoTemporaryFiles)
{
    // The sizes fall from 1000 to 5 to 0 bytes, so a write that did not cut the old contents would
    // leave a tail and fail the comparison. Key "K" is not created first: reg_write makes the
    // missing folder itself.
    for (const std::string& v : {std::string(1000, 'x'), std::string("short"), std::string()}) {
        ASSERT_TRUE(q9::reg_write(RegRoot::current_user, "K", "v", v));
        EXPECT_EQ(text(q9::reg_read(RegRoot::current_user, "K", "v", 4096)), v);
    }
    size_t entries = 0;
    for (const auto& e : fs::directory_iterator(hive_ + "/K")) {
        EXPECT_EQ(e.path().filename(), "v");
        ++entries;
    }
    EXPECT_EQ(entries, 1u);
}

TEST_F(Registry, NamesThatStepOutOfTheStoreAreRefused)
{
    const std::string outside = base_ + "/outside";
    // A dot component is refused with either separator and at any depth, even "." alone, which
    // would not leave the hive.
    for (const char* key : {"..\\..\\..\\outside", "a/../../../../outside", "."}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(q9::reg_write(RegRoot::current_user, key, "v", "x"));
        EXPECT_FALSE(q9::reg_create_key(RegRoot::current_user, key));
    }
    // A value name must be a single file name. A slash divides components in a key but is refused
    // here, so "a/b" does not become value "b" of a subkey "a".
    for (const char* name : {"", ".", "..", "../v", "a/b"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(q9::reg_write(RegRoot::current_user, "K", name, "x"));
    }
    EXPECT_FALSE(fs::exists(outside));
}

TEST_F(Registry, LinksInsideTheStoreAreNotFollowed)
{
    const std::string outside = base_ + "/outside";
    fs::create_directories(outside + "/Sub");
    ASSERT_TRUE(q9test::write_file(outside + "/v", {'s', 'e', 'c'}));
    // Makes the real folder in the hive first, since the two links below are placed in it by hand.
    ASSERT_TRUE(q9::reg_create_key(RegRoot::current_user, "Software"));
    fs::create_directory_symlink(outside, hive_ + "/Software/Link");
    fs::create_symlink(outside + "/v", hive_ + "/Software/lv");

    // The link is tried as the last component of a key and then as a middle one; "Sub" really
    // exists behind it, so only the refusal to pass through the link can make the second write
    // fail.
    EXPECT_FALSE(q9::reg_write(RegRoot::current_user, "Software\\Link", "w", "x"));
    EXPECT_FALSE(q9::reg_write(RegRoot::current_user, "Software\\Link\\Sub", "w", "x"));
    EXPECT_EQ(text(q9::reg_read(RegRoot::current_user, "Software\\Link", "v", 64)), "<none>");
    EXPECT_EQ(text(q9::reg_read(RegRoot::current_user, "Software", "lv", 64)), "<none>");
    // A key that is itself a link can't be deleted by its own name; it goes only as an entry of
    // the tree above it, as shown below.
    EXPECT_FALSE(q9::reg_delete_tree(RegRoot::current_user, "Software\\Link"));

    // Deleting the tree that holds the links removes the links only.
    ASSERT_TRUE(q9::reg_write(RegRoot::current_user, "Software\\Q9\\deep\\er", "v", "1"));
    EXPECT_TRUE(q9::reg_delete_tree(RegRoot::current_user, "Software"));
    EXPECT_FALSE(fs::exists(hive_ + "/Software"));
    EXPECT_TRUE(fs::exists(outside + "/Sub"));
    EXPECT_EQ(q9test::read_file(outside + "/v"), (std::vector<unsigned char>{'s', 'e', 'c'}));
}

TEST_F(Registry, DeleteTreeTakesOnlyItsKey)
{
    ASSERT_TRUE(q9::reg_write(RegRoot::current_user, "Software\\Q9\\q9dev", "RecentFL", "r"));
    ASSERT_TRUE(q9::reg_write(RegRoot::current_user, "Software\\Q9\\Plset", "penno", "p"));
    // The same key path in another hive, to show that the deletion below stays within the root it
    // is given.
    ASSERT_TRUE(q9::reg_write(RegRoot::local_machine, "Software\\Q9\\q9dev", "x", "m"));
    EXPECT_TRUE(q9::reg_delete_tree(RegRoot::current_user, "Software\\Q9\\q9dev"));
    EXPECT_FALSE(q9::reg_key_exists(RegRoot::current_user, "Software\\Q9\\q9dev"));
    EXPECT_TRUE(q9::reg_key_exists(RegRoot::current_user, "Software\\Q9\\Plset"));
    EXPECT_TRUE(q9::reg_key_exists(RegRoot::local_machine, "Software\\Q9\\q9dev"));
    EXPECT_FALSE(q9::reg_delete_tree(RegRoot::current_user, "Software\\Q9\\q9dev"));  // gone already
    EXPECT_FALSE(q9::reg_delete_tree(RegRoot::current_user, ""));                     // never the hive
    EXPECT_TRUE(fs::exists(hive_));
}

}  // namespace

namespace {

// The pen palette the store holds, read with and without creating its key:
// 64 bytes decode, any other size gives the default palette.
TEST_F(Registry, ThePenPaletteIsReadFromTheStoreOrTheDefault)
{
    const std::string key = "Software\\Q9\\Plset";
    // Nothing is stored yet, so both modes return the default palette; they differ only in whether
    // the key exists afterwards. The leave call has to come first, as the create call makes the
    // key.
    EXPECT_EQ(q9::stored_pen_palette(q9::PaletteKey::leave), q9::kDefaultPenPalette);
    EXPECT_FALSE(q9::reg_key_exists(RegRoot::current_user, key)) << "a reading run creates nothing";
    EXPECT_EQ(q9::stored_pen_palette(q9::PaletteKey::create), q9::kDefaultPenPalette);
    EXPECT_TRUE(q9::reg_key_exists(RegRoot::current_user, key));

    std::string bytes(64, '\0');
    // Byte i holds the value i, so each entry shows which bytes it came from and in what order.
    // Entry 0 takes bytes 00 01 02 03, lowest first, and reads 0x03020100; entry 15 takes bytes 60
    // to 63, 3C to 3F.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i);
    ASSERT_TRUE(q9::reg_write(RegRoot::current_user, key, "penno", bytes));
    const q9::PenPalette p = q9::stored_pen_palette(q9::PaletteKey::leave);
    EXPECT_EQ(p[0], 0x03020100u);
    EXPECT_EQ(p[15], 0x3F3E3D3Cu);
    // One byte short: fifteen entries would still be whole, but no part of the value is used.
    ASSERT_TRUE(q9::reg_write(RegRoot::current_user, key, "penno", std::string_view(bytes).substr(0, 63)));
    EXPECT_EQ(q9::stored_pen_palette(q9::PaletteKey::leave), q9::kDefaultPenPalette);
}

}  // namespace
