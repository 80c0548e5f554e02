// The settings record and the recent-file list: byte layout, defaults, the
// registry round trip and the list's rules.
#include "settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "ascii_case.h"
#include "layout.h"

#include "registry.h"
#include "scratch.h"

namespace {

using namespace q9dev;

// The registry store is kept under XDG_CONFIG_HOME. Pointing it at a scratch folder before each
// test keeps the user's real settings out of reach and lets the tests begin with nothing stored.
class SettingsStore : public testing::Test {
protected:
    void SetUp() override { setenv("XDG_CONFIG_HOME", (q9test::scratch_folder() + "/config").c_str(), 1); }
    // Writes raw bytes past write_settings, which is how the tests plant damaged or older values.
    // A failed ASSERT here ends only this helper, not the test that called it.
    static void store(const char* name, const std::string& bytes)
    {
        ASSERT_TRUE(q9::reg_write(q9::RegRoot::current_user, "Software\\Q9\\q9dev", name, bytes));
    }
};

// Each byte is made unsigned before it is widened. A plain char may be signed, and a byte such as
// 0xF8 would then fill the upper bits with ones.
int32_t le32(const std::string& b, size_t at)
{
    return static_cast<int32_t>(uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
                                uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24);
}

// The 340 bytes are five 32-bit numbers (0 to 19), the font (20 to 79, with its 32-byte face name
// at 48) and the folder (80 to 339). Stored records depend on these offsets, so a field cannot be
// moved or resized without losing them.
TEST(SettingsRecord, FieldsLieAtTheirOffsets)
{
    Settings s;
    s.left = -8;
    s.top = 20;
    s.right = 1000;
    s.bottom = 700;
    s.output_height = 150;
    s.font.height = -13;
    s.font.weight = 400;
    s.font.italic = 1;
    s.font.char_set = 128;
    s.font.pitch_and_family = 0x31;
    // The literal is split before the b because a hex escape takes every hex digit that follows;
    // "\x83b" would be read as one number.
    const std::string face = "\x82l\x82r \x83S\x83V\x83" "b\x83N";
    s.font.set_face_name(face);  // MS Gothic in CP932
    s.open_folder = "/home/u/src/";
    std::string b = settings_bytes(s);
    ASSERT_EQ(b.size(), 340u);
    EXPECT_EQ(le32(b, 0), -8);
    EXPECT_EQ(le32(b, 4), 20);
    EXPECT_EQ(le32(b, 8), 1000);
    EXPECT_EQ(le32(b, 12), 700);
    EXPECT_EQ(le32(b, 16), 150);
    EXPECT_EQ(le32(b, 20), -13);  // lfHeight
    EXPECT_EQ(le32(b, 36), 400);  // lfWeight
    EXPECT_EQ(b[40], 1);          // lfItalic
    EXPECT_EQ(uint8_t(b[43]), 128);  // lfCharSet
    EXPECT_EQ(uint8_t(b[47]), 0x31); // lfPitchAndFamily
    // The name is 13 bytes, so 14 includes its closing NUL.
    EXPECT_EQ(b.substr(48, 14), face + std::string(1, '\0'));
    EXPECT_EQ(b.substr(80, 13), std::string("/home/u/src/\0", 13));
    // The unused tail of the folder field is zeroed, so equal settings give equal bytes.
    EXPECT_EQ(b.substr(93), std::string(340 - 93, '\0'));
    EXPECT_EQ(parse_settings(b), s);
}

// The size is the only mark of a valid record. One byte less or more gives the defaults for every
// field, not a mix of stored and default values.
TEST(SettingsRecord, AnyOtherSizeGivesTheDefaults)
{
    Settings defaults;
    // No number here equals its default, so a record that was read in part would show up in the
    // comparison.
    std::string b = settings_bytes(Settings{1, 2, 3, 4, 5, {}, "x"});
    for (size_t n : {0u, 339u, 341u}) {
        std::string cut = b;
        cut.resize(n, '\7');
        Settings s = parse_settings(cut);
        EXPECT_EQ(s, defaults) << n;
    }
    EXPECT_EQ(defaults.right - defaults.left, 640);
    EXPECT_EQ(defaults.bottom - defaults.top, 480);
    EXPECT_EQ(defaults.output_height, 96);
    EXPECT_EQ(defaults.font.height, 0);
}

// With no NUL in the whole record, each text ends one byte before its field does: 31 of 32 for the
// face name, 259 of 260 for the folder. Neither may run on into the bytes behind it.
TEST(SettingsRecord, FieldsWithoutTheirNulStopAtTheirLastByte)
{
    std::string b(340, 'A');
    Settings s = parse_settings(b);
    EXPECT_EQ(s.font.face_name(), std::string(31, 'A'));
    EXPECT_EQ(s.open_folder, std::string(259, 'A'));
    // A folder too long for its field is not stored rather than cut.
    Settings t;
    // 260 bytes would fill the field and leave no room for the NUL. A cut path would name some
    // other folder, so the field stays empty.
    t.open_folder = std::string(260, 'f');
    EXPECT_EQ(parse_settings(settings_bytes(t)).open_folder, "");
}

// A stored record of the default shape with one 32-bit field set to v.
std::string record_with(size_t at, int32_t v, size_t at2 = 0, int32_t v2 = 0)
{
    // Starting from the defaults means that a difference in the result comes from the field that
    // was set.
    std::string b = settings_bytes(Settings{});
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(uint32_t(v) >> (8 * i));
    // Offset 0 stands for no second field, so the left edge can only be passed as the first one.
    if (at2) for (int i = 0; i < 4; ++i) b[at2 + i] = static_cast<char>(uint32_t(v2) >> (8 * i));
    return b;
}

// Plain arithmetic on these values would overflow: INT_MIN has no positive counterpart, and
// INT_MAX - INT_MIN does not fit an int. Position, size and font height must be limited without
// passing through such a result. A right edge before the left gives width 0, not -400.
TEST(SettingsRecord, ExtremeValuesAreTakenWithinTheirLimits)
{
    constexpr int32_t kMin = INT32_MIN, kMax = INT32_MAX;
    constexpr int L = kWindowCoordinateLimit;
    const Frame frame{26, 20, 800, 600};
    struct Case {
        const char* name;
        std::string record;
        WindowPlace place;
        int font_pixels;
        int output_height;
    } cases[] = {
        {"defaults", settings_bytes(Settings{}), {0, 0, 640, 480}, 0, 96},
        {"font height INT_MIN", record_with(20, kMin), {0, 0, 640, 480}, kMaxFontPixels, 96},
        {"font height INT_MAX", record_with(20, kMax), {0, 0, 640, 480}, kMaxFontPixels, 96},
        {"font height -13", record_with(20, -13), {0, 0, 640, 480}, 13, 96},
        {"left INT_MIN, right INT_MAX", record_with(0, kMin, 8, kMax), {-L, 0, L, 480}, 0, 96},
        {"right before left", record_with(0, 500, 8, 100), {500, 0, 0, 480}, 0, 96},
        {"top INT_MAX, bottom INT_MIN", record_with(4, kMax, 12, kMin), {0, L, 640, 0}, 0, 96},
        {"output height INT_MIN", record_with(16, kMin), {0, 0, 640, 480}, 0, 0},
        {"output height INT_MAX", record_with(16, kMax), {0, 0, 640, 480}, 0, 545},
        {"output height -50", record_with(16, -50), {0, 0, 640, 480}, 0, -50},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message; the record itself is mostly unprintable bytes.
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.record.size(), kSettingsBytes);
        const Settings s = parse_settings(c.record);
        EXPECT_EQ(window_place(s), c.place);
        EXPECT_EQ(font_pixel_size(s.font), c.font_pixels);
        const Layout l = layout_window(frame, s.output_height);
        // The 0 in the table marks the case far below zero and is not an expected height; that
        // case is checked by a bound instead.
        if (c.output_height == 0) {
            // Far below 0: the output pane is empty and lies under the window.
            EXPECT_LE(l.output_height, -kOutputHeightLimit + 1000);
            // A negative output height must not reach the rectangle as a negative size.
            EXPECT_EQ(l.output.height, 0);
        } else {
            EXPECT_EQ(l.output_height, c.output_height);
        }
        // Holds for every stored height, the extreme ones included.
        EXPECT_GE(l.pane.height, kMinWorkspace);
    }
}

// Reading copes with an empty store, a good record and a damaged one, and gives full defaults
// unless the record is good. The key is found here with forward slashes though it is stored with
// backslashes, so both spellings reach the same one.
TEST_F(SettingsStore, ReadsWhatWasWrittenAndDefaultsOtherwise)
{
    EXPECT_EQ(read_settings(), Settings{});  // nothing stored yet
    EXPECT_TRUE(q9::reg_key_exists(q9::RegRoot::current_user, "Software/Q9/q9dev"));  // the read made the key
    Settings s;
    s.output_height = 33;
    s.open_folder = "/tmp/x/";
    ASSERT_TRUE(write_settings(s));
    EXPECT_EQ(read_settings(), s);
    // One byte short of a record, and filled with 1 so that a partial read would not look like the
    // defaults.
    store("q9Reg", std::string(339, '\1'));
    EXPECT_EQ(read_settings(), Settings{});
}

// The UTF-8 setting is a value of its own: the record keeps its 340 bytes
// whatever it says, and a record from before it reads as off.
TEST_F(SettingsStore, TheUtf8SettingLiesBesideTheRecord)
{
    // The height of 50 is not the default, so the later checks can tell a record that was read
    // from one that was dropped.
    Settings on;
    on.output_height = 50;
    on.utf8_sources = true;
    Settings off = on;
    off.utf8_sources = false;
    // If the flag went into the record, the two would differ.
    EXPECT_EQ(settings_bytes(on), settings_bytes(off));
    EXPECT_EQ(settings_bytes(on).size(), kSettingsBytes);
    EXPECT_EQ(source_utf8_bytes(true), std::string("\1\0\0\0", 4));
    EXPECT_EQ(source_utf8_bytes(false), std::string(4, '\0'));

    store("q9Reg", settings_bytes(off));  // as an older q9dev left it
    EXPECT_EQ(read_settings(), off);
    ASSERT_TRUE(write_settings(on));
    EXPECT_EQ(read_settings(), on);
    EXPECT_EQ(q9::reg_value_size(q9::RegRoot::current_user, "Software\\Q9\\q9dev", "q9Reg"), kSettingsBytes);
    // Changes this value alone; the comparison with off also covers the height in the record.
    ASSERT_TRUE(write_source_utf8(false));
    EXPECT_EQ(read_settings(), off);

    // On takes exactly four bytes holding the number 1. Any other number or length, even one that
    // begins with 1, reads as off.
    const struct {
        std::string bytes;
        bool on;
    } stored[] = {
        {std::string("\1\0\0\0", 4), true},   {std::string(4, '\0'), false},
        {std::string("\2\0\0\0", 4), false},  {std::string("\1\0\0\0\0", 5), false},
        {std::string("\1", 1), false},          {std::string(), false},
    };
    for (const auto& c : stored) {
        store("SourceUtf8", c.bytes);
        EXPECT_EQ(read_settings().utf8_sources, c.on) << c.bytes.size();
        EXPECT_EQ(read_settings().output_height, 50);  // the record is read all the same
    }
}

// Whether runs show the host window is a value of its own too, on by
// default: a store from before it, or a damaged value, keeps the host window.
TEST_F(SettingsStore, TheHostWindowSettingLiesBesideTheRecordAndIsOnByDefault)
{
    EXPECT_TRUE(Settings{}.host_window_run);
    EXPECT_TRUE(read_settings().host_window_run);  // nothing stored yet
    // Off is the case worth storing here, since on is also what a missing value gives.
    Settings console;
    console.output_height = 60;
    console.host_window_run = false;
    Settings host = console;
    host.host_window_run = true;
    EXPECT_EQ(settings_bytes(console), settings_bytes(host));
    EXPECT_EQ(host_window_run_bytes(true), std::string("\1\0\0\0", 4));
    EXPECT_EQ(host_window_run_bytes(false), std::string(4, '\0'));

    // The record cannot say that the host window was off, so the setting read back is on and
    // equals host.
    store("q9Reg", settings_bytes(console));  // as an older q9dev left it
    EXPECT_EQ(read_settings(), host);
    ASSERT_TRUE(write_settings(console));
    EXPECT_EQ(read_settings(), console);
    EXPECT_EQ(q9::reg_value_size(q9::RegRoot::current_user, "Software\\Q9\\q9dev", "q9Reg"), kSettingsBytes);
    ASSERT_TRUE(write_host_window_run(true));
    EXPECT_EQ(read_settings(), host);
    ASSERT_TRUE(write_source_utf8(true));  // the two values do not touch each other
    EXPECT_TRUE(read_settings().host_window_run);

    // The opposite rule to SourceUtf8: only four zero bytes turn it off. Anything else, such as a
    // single zero byte or five of them, counts as damaged and keeps the default.
    const struct {
        std::string bytes;
        bool on;
    } stored[] = {
        {std::string("\1\0\0\0", 4), true}, {std::string(4, '\0'), false},
        {std::string("\2\0\0\0", 4), true}, {std::string(5, '\0'), true},
        {std::string(1, '\0'), true},        {std::string(), true},
    };
    for (const auto& c : stored) {
        // Each value replaces the one before. The UTF-8 setting written above has to stay on
        // through all of them.
        store("HostWindowRun", c.bytes);
        EXPECT_EQ(read_settings().host_window_run, c.on) << c.bytes.size();
        EXPECT_EQ(read_settings().output_height, 60);
        EXPECT_TRUE(read_settings().utf8_sources);
    }
}

// The ten adds leave m9 to m0, newest first. Adding /SRC/M3.C takes out m3 and puts the new
// spelling in front, so the count stays 10. The new path then pushes out m0, which leaves m1 last.
TEST(RecentFiles, AddMovesToTheFrontIgnoringAsciiCaseAndKeepsTen)
{
    RecentList l;
    for (int i = 0; i < 10; ++i) l.add("/src/m" + std::to_string(i) + ".c");
    EXPECT_EQ(l.paths.front(), "/src/m9.c");
    l.add("/SRC/M3.C");  // the same entry but for case: moved, not doubled
    ASSERT_EQ(l.paths.size(), 10u);
    EXPECT_EQ(l.paths[0], "/SRC/M3.C");
    EXPECT_EQ(l.paths[1], "/src/m9.c");
    EXPECT_EQ(std::count(l.paths.begin(), l.paths.end(), "/src/m3.c"), 0);
    l.add("/src/new.c");  // the eleventh distinct path drops the oldest
    EXPECT_EQ(l.paths.size(), 10u);
    EXPECT_EQ(l.paths.back(), "/src/m1.c");
    // Case folding is ASCII only: other bytes must match exactly.
    EXPECT_TRUE(q9::equals_ignoring_case("/A\x82\xa0.c", "/a\x82\xa0.C"));
    // These are the full-width A and a in CP932. They differ by case to a reader, but their trail
    // bytes are not ASCII letters and so are not folded.
    EXPECT_FALSE(q9::equals_ignoring_case("/\x82\x60", "/\x82\x81"));
    // Removing ignores ASCII case in the same way as adding.
    l.remove("/src/NEW.c");
    EXPECT_EQ(l.paths.front(), "/SRC/M3.C");
    EXPECT_EQ(l.paths.size(), 9u);
}

// A slot in the stored block has 260 bytes, one of them for the NUL, so 259 is the longest path.
// What is refused here could not be read back as it was given.
TEST(RecentFiles, PathsThatDoNotFitAreNotAdded)
{
    RecentList l;
    l.add("/a.c");
    l.add(std::string(260, 'x'));
    l.add("");
    // The length is passed because the literal would otherwise end at its NUL. Stored, this path
    // would come back as /a, a different file.
    l.add(std::string("/a\0b.c", 6));
    EXPECT_EQ(l.paths, std::vector<std::string>{"/a.c"});
    l.add("/" + std::string(258, 'y'));  // 259 bytes fit
    EXPECT_EQ(l.paths.size(), 2u);
    // The 259-byte path fills its slot to the last usable byte and must survive the round trip
    // whole.
    EXPECT_EQ(parse_recent(recent_bytes(l)).paths, l.paths);
}

// The block is a 32-bit count and ten slots of 260 bytes: 4 + 10 * 260 = 2604. Slot i starts at 4
// + 260 * i, so the second path is at 264 and the unused slots at 524. A stored count is held
// between 0 and 10 before any slot is read, so that it cannot lead past the end.
TEST(RecentFiles, BlockLayoutAndStoredCountsOutsideTheRange)
{
    RecentList l;
    l.add("/b.c");
    l.add("/a.c");
    std::string b = recent_bytes(l);
    ASSERT_EQ(b.size(), 2604u);
    EXPECT_EQ(le32(b, 0), 2);
    EXPECT_EQ(b.substr(4, 5), std::string("/a.c\0", 5));
    EXPECT_EQ(b.substr(264, 5), std::string("/b.c\0", 5));
    EXPECT_EQ(b.substr(524), std::string(2604 - 524, '\0'));

    struct Case {
        int32_t count;
        size_t expected;
    } cases[] = {{0, 0}, {2, 2}, {10, 10}, {11, 10}, {0x7fffffff, 10}, {-1, 0}, {-2147483647 - 1, 0}};
    for (const Case& c : cases) {
        std::string block = b;
        // Only the count changes. With 10 the eight blank slots are counted as entries too.
        for (int i = 0; i < 4; ++i) block[i] = static_cast<char>(uint32_t(c.count) >> (8 * i));
        EXPECT_EQ(parse_recent(block).paths.size(), c.expected) << c.count;
    }
    // As with the settings record, a block of another size is dropped whole, although its first
    // two slots are intact.
    EXPECT_TRUE(parse_recent(b.substr(0, 2603)).paths.empty());
}

// Each add works on the list in the registry, so three separate calls build on one another. The
// third is the first path in another case: it moves to the front and its new spelling is kept.
TEST_F(SettingsStore, RecentListLivesInTheRegistry)
{
    EXPECT_TRUE(read_recent().paths.empty());
    ASSERT_TRUE(add_recent("/w/one.c"));
    ASSERT_TRUE(add_recent("/w/two.c"));
    ASSERT_TRUE(add_recent("/W/ONE.c"));
    EXPECT_EQ(read_recent().paths, (std::vector<std::string>{"/W/ONE.c", "/w/two.c"}));
    store("RecentFL", std::string(100, '\0'));
    EXPECT_TRUE(read_recent().paths.empty());
}

}  // namespace
