// The thumbnail bitmap rules, one fixture per row; every fixture is checked
// from memory and from a file, and the pixels of accepted ones are compared.
#include "thumbnail.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bitmap_fixture.h"
#include "scratch.h"

namespace {

using q9::ThumbnailError;
using q9test::BitmapSpec;

// Makes a table row from the default bitmap by changing only the fields that matter to it. The
// lambdas capture nothing, so they convert to a plain function pointer.
BitmapSpec shape(void (*change)(BitmapSpec&))
{
    BitmapSpec s;
    change(s);
    return s;
}

// One fixture with the single error it must give. Where a bitmap breaks several rules, expected
// names the one that is checked first.
struct Case {
    const char* name;
    BitmapSpec bitmap;
    ThumbnailError expected;
};

// A case is shown by its name: printing its bytes put memory addresses into
// the test names, which then changed from build to build.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// The default layout is 14 + 40 bytes of headers and 16 * 4 of colour table, so pixels start at
// 118 and take 2048 bytes. The cuts fall one byte short of a part: 13, 53, 117, 118 + 2047, and 25
// for the 14 + 12 bytes of the core form. Rows with two faults fix the order: compression before
// bit count, bit count before size. Bit counts of 1, 8 and 24 give colour_mode, but 16 and 32 give
// header. With 2^31 colours, the table size of 2^33 bytes would wrap to 0 in 32 bits.
const Case kCases[] = {
    {"valid 4-bit", BitmapSpec{}, ThumbnailError::none},
    {"signature not examined", shape([](BitmapSpec& s) { s.signature = "XY"; }), ThumbnailError::none},
    {"OS/2 core 4-bit", shape([](BitmapSpec& s) { s.info_size = 12; }), ThumbnailError::none},
    {"colours used 20", shape([](BitmapSpec& s) { s.colours_used = 20; }), ThumbnailError::none},
    {"colours used 0", shape([](BitmapSpec& s) { s.colours_used = 0; }), ThumbnailError::none},
    {"colours used 256", shape([](BitmapSpec& s) { s.colours_used = 256; }), ThumbnailError::none},
    {"pixels far behind the table", shape([](BitmapSpec& s) { s.pixel_offset = 5000; }), ThumbnailError::none},
    {"8-bit", shape([](BitmapSpec& s) { s.bit_count = 8; }), ThumbnailError::colour_mode},
    {"1-bit", shape([](BitmapSpec& s) { s.bit_count = 1; }), ThumbnailError::colour_mode},
    {"24-bit", shape([](BitmapSpec& s) { s.bit_count = 24; s.colours_used = 0; }), ThumbnailError::colour_mode},
    {"OS/2 core 8-bit", shape([](BitmapSpec& s) { s.info_size = 12; s.bit_count = 8; }), ThumbnailError::colour_mode},
    {"RLE4 with 4 bits", shape([](BitmapSpec& s) { s.compression = 2; }), ThumbnailError::compressed},
    {"RLE8 before bit count", shape([](BitmapSpec& s) { s.compression = 1; s.bit_count = 8; }), ThumbnailError::compressed},
    {"32 x 32", shape([](BitmapSpec& s) { s.width = s.height = 32; }), ThumbnailError::size},
    {"64 x -64 top-down", shape([](BitmapSpec& s) { s.height = -64; }), ThumbnailError::size},
    {"65 x 64", shape([](BitmapSpec& s) { s.width = 65; }), ThumbnailError::size},
    {"OS/2 core 32 x 32", shape([](BitmapSpec& s) { s.info_size = 12; s.width = s.height = 32; }), ThumbnailError::size},
    {"bit count checked before size", shape([](BitmapSpec& s) { s.bit_count = 8; s.width = 3; }), ThumbnailError::colour_mode},
    {"V4 header 108", shape([](BitmapSpec& s) { s.info_size = 108; }), ThumbnailError::header},
    {"header size 0", shape([](BitmapSpec& s) { s.info_size = 0; }), ThumbnailError::header},
    {"16-bit", shape([](BitmapSpec& s) { s.bit_count = 16; }), ThumbnailError::header},
    {"32-bit", shape([](BitmapSpec& s) { s.bit_count = 32; }), ThumbnailError::header},
    {"OS/2 core 2-bit", shape([](BitmapSpec& s) { s.info_size = 12; s.bit_count = 2; }), ThumbnailError::header},
    {"colours used 2^31", shape([](BitmapSpec& s) { s.colours_used = 0x80000000u; s.table_entries = 16; }), ThumbnailError::header},
    {"colours used 257", shape([](BitmapSpec& s) { s.colours_used = 257; s.table_entries = 257; }), ThumbnailError::header},
    {"colours used 20, table cut", shape([](BitmapSpec& s) { s.colours_used = 20; s.table_entries = 20; s.cut_to = 54 + 19 * 4; }), ThumbnailError::header},
    {"empty file", shape([](BitmapSpec& s) { s.cut_to = 0; }), ThumbnailError::header},
    {"cut in file header", shape([](BitmapSpec& s) { s.cut_to = 13; }), ThumbnailError::header},
    {"cut before header size", shape([](BitmapSpec& s) { s.cut_to = 16; }), ThumbnailError::header},
    {"cut in info header", shape([](BitmapSpec& s) { s.cut_to = 53; }), ThumbnailError::header},
    {"cut in core header", shape([](BitmapSpec& s) { s.info_size = 12; s.cut_to = 25; }), ThumbnailError::header},
    {"cut in colour table", shape([](BitmapSpec& s) { s.cut_to = 117; }), ThumbnailError::header},
    {"cut in pixels", shape([](BitmapSpec& s) { s.cut_to = 118 + 2047; }), ThumbnailError::pixels},
    {"offset beyond the file", shape([](BitmapSpec& s) { s.pixel_offset = 1u << 30; }), ThumbnailError::pixels},
    {"offset 0xFFFFFFFF", shape([](BitmapSpec& s) { s.pixel_offset = 0xFFFFFFFFu; }), ThumbnailError::pixels},
};

class Rules : public testing::TestWithParam<Case> {};

// Runs each row through both entry points, parse_thumbnail on the bytes and load_thumbnail on a
// file holding the same bytes, and expects the same result from both. Pixels are compared only for
// accepted bitmaps.
TEST_P(Rules, FirstFailingRuleOrPixels)
{
    const Case& c = GetParam();
    std::vector<unsigned char> file = q9test::make_bitmap(c.bitmap);
    q9::ThumbnailPixels from_memory{}, from_file{};
    EXPECT_EQ(q9::parse_thumbnail(file.data(), file.size(), from_memory), c.expected);

    std::string path = q9test::scratch_folder() + "/t.bmp";
    ASSERT_TRUE(q9test::write_file(path, file));
    EXPECT_EQ(q9::load_thumbnail(path, from_file), c.expected);

    if (c.expected == ThumbnailError::none) {
        // The pixel offset is little-endian in bytes 10 to 13: 88 13 00 00 gives 136 + 4864 =
        // 5000. The last byte is widened before its shift, because as an int a value of 128 or
        // more would run into the sign bit.
        uint32_t offset = file[10] | file[11] << 8 | file[12] << 16 | uint32_t(file[13]) << 24;
        // Must stop the test on failure, as the memcmp below would otherwise read past the end of
        // the vector.
        ASSERT_LE(offset + 2048u, file.size());
        // The 2048 bytes are 64 rows of 32, expected in the order the file stores them, with no
        // rows turned over.
        EXPECT_EQ(0, std::memcmp(from_file.data(), file.data() + offset, 2048));
        EXPECT_EQ(from_file, from_memory);
    }
}

// GoogleTest takes only letters, digits and underscores in these names, so "64 x -64 top-down"
// becomes 64_x__64_top_down. Two case names that differ only in punctuation would clash, since the
// results must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Thumbnail, Rules, testing::ValuesIn(kCases), [](const auto& info) {
    std::string n;
    // The cast is needed because isalnum is undefined for negative char values other than EOF.
    for (const char* p = info.param.name; *p; ++p) n += std::isalnum((unsigned char)*p) ? *p : '_';
    return n;
});

// What is not a regular file never opens: no read, no wait on a FIFO.
TEST(Thumbnail, OnlyRegularFilesOpen)
{
    std::string dir = q9test::scratch_folder();
    // Nothing opens the other end for writing, so an ordinary blocking open for reading would hang
    // the test here.
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
    q9::ThumbnailPixels px;
    EXPECT_EQ(q9::load_thumbnail(dir + "/missing.bmp", px), ThumbnailError::not_found);
    EXPECT_EQ(q9::load_thumbnail(dir, px), ThumbnailError::not_found);
    EXPECT_EQ(q9::load_thumbnail(dir + "/fifo", px), ThumbnailError::not_found);
    // A device that can be opened and read without end, so it is the kind of file, not a failed
    // read, that must rule it out.
    EXPECT_EQ(q9::load_thumbnail("/dev/zero", px), ThumbnailError::not_found);
    EXPECT_EQ(q9::load_thumbnail("", px), ThumbnailError::not_found);
}

TEST(Thumbnail, UnreadableFileIsNotFound)
{
    // Permission bits do not stop root from reading, so the file below would load and the
    // expectation could not hold.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    std::string path = q9test::scratch_folder() + "/locked.bmp";
    // The bitmap is a valid one, which leaves the missing read permission as the only cause of an
    // error.
    ASSERT_TRUE(q9test::write_file(path, q9test::make_bitmap({})));
    chmod(path.c_str(), 0);
    q9::ThumbnailPixels px;
    EXPECT_EQ(q9::load_thumbnail(path, px), ThumbnailError::not_found);
}

// The messages are CP932 bytes, byte for byte.
TEST(Thumbnail, MessagesAreCp932Lines)
{
    // Each message is the path, a space, the text and a newline. The bytes are written in octal
    // because such an escape ends after three digits: in "\203C" the C is a character of its own,
    // while a hexadecimal escape would take it as a further digit.
    const std::pair<ThumbnailError, const char*> cases[] = {
        {ThumbnailError::not_found, "a.bmp \203t\203@\203C\203\213\202\252\214\251\202\302\202\251\202\350\202\334\202\271\202\361\201B\n"},
        {ThumbnailError::header, "a.bmp \203w\203b\203_\201[\202\314\223\307\202\335\202\261\202\335\202\305\203G\203\211\201[\202\252\224\255\220\266\202\265\202\334\202\265\202\275\201B\n"},
        {ThumbnailError::compressed, "a.bmp RLE\210\263\217k\203t\203@\203C\203\213\202\315\203T\203|\201[\203g\202\265\202\304\202\242\202\334\202\271\202\361\201B\n"},
        {ThumbnailError::colour_mode, "a.bmp 16\220F\203\202\201[\203h\210\310\212O\202\314\211\346\221\234\203\202\201[\203h\202\315\203T\203|\201[\203g\202\265\202\304\202\242\202\334\202\271\202\361\201B\n"},
        {ThumbnailError::size, "a.bmp \211\346\221\234\203T\203C\203Y\202\252(64\201~64)\210\310\212O\202\314\211\346\221\234\202\315\203T\203|\201[\203g\202\265\202\304\202\242\202\334\202\271\202\361\201B\n"},
        {ThumbnailError::pixels, "a.bmp \211\346\221\234\202\314\223\307\202\335\202\261\202\335\202\305\203G\203\211\201[\202\252\224\255\220\266\202\265\202\334\202\265\202\275\201B\n"},
    };
    for (const auto& [error, bytes] : cases) EXPECT_EQ(q9::thumbnail_message(error, "a.bmp"), bytes);
    // A path with '%' in it is copied, not taken as a format.
    EXPECT_EQ(q9::thumbnail_message(ThumbnailError::not_found, "%s%n.bmp").rfind("%s%n.bmp ", 0), 0u);
}

TEST(Thumbnail, PixelDataSizeByBitCount)
{
    // Each row is rounded up to a multiple of four bytes before it is multiplied by the height. At
    // 8 bits, 63 pixels take 64 bytes, and two rows 128; at 24 bits, 5 pixels are 15 bytes, stored
    // as 16, and three rows make 48.
    EXPECT_EQ(q9::dib_pixel_bytes(4, 64, 64), 2048u);
    EXPECT_EQ(q9::dib_pixel_bytes(1, 64, 64), 512u);
    EXPECT_EQ(q9::dib_pixel_bytes(8, 63, 2), 128u);
    EXPECT_EQ(q9::dib_pixel_bytes(24, 5, 3), 48u);
    // In 32 bits, 4 * 0xFFFFFFFF + 31 would wrap to 27, which holds no whole 32-bit word and so
    // would give a row of 0 bytes.
    EXPECT_EQ(q9::dib_pixel_bytes(4, 0xFFFFFFFFu, 0xFFFFFFFFu) > 0, true);  // no overflow to 0
    // A bit count without support gives 0, not an estimate.
    EXPECT_EQ(q9::dib_pixel_bytes(16, 64, 64), 0u);
}

// The editor's file form, and the kit's default thumbnail written in it.
TEST(Thumbnail, EditorFileFormAndDefaultBitmap)
{
    q9::ThumbnailPixels px;
    // The values run from 0 to 255 and start again, so neighbouring rows differ and a shifted or
    // reversed row order would show in the round trip below.
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<unsigned char>(i);
    std::vector<unsigned char> f = q9::thumbnail_file_bytes(px, q9::kDefaultPenPalette);
    // 14 + 40 bytes of headers, 64 of palette and 2048 of pixels.
    ASSERT_EQ(f.size(), 2166u);
    // Numbers are stored lowest byte first: 76 08 is the file size 0x0876 = 2166, and 0, 8 in the
    // third row is the pixel size 0x0800 = 2048.
    const unsigned char head[] = {'B', 'M', 0x76, 0x08, 0, 0, 0, 0, 0, 0, 118, 0, 0, 0,
                                  40, 0, 0, 0, 64, 0, 0, 0, 64, 0, 0, 0, 1, 0, 4, 0,
                                  0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                  16, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<unsigned char>(f.begin(), f.begin() + 54), std::vector<unsigned char>(head, head + 54));
    // Palette entries are blue, green, red, 0: pen 1 is (0, 149, 149), pen 11 (184, 134, 11).
    EXPECT_EQ(std::vector<unsigned char>(f.begin() + 58, f.begin() + 62), (std::vector<unsigned char>{149, 149, 0, 0}));
    // Entry n starts at 54 + 4 * n, so pen 11 is at 98.
    EXPECT_EQ(std::vector<unsigned char>(f.begin() + 98, f.begin() + 102), (std::vector<unsigned char>{11, 134, 184, 0}));
    q9::ThumbnailPixels back;
    ASSERT_EQ(q9::parse_thumbnail(f.data(), f.size(), back), ThumbnailError::none);
    EXPECT_EQ(back, px);

    // The folder macro has to end in a slash, since the rest of the path is joined to it directly.
    std::vector<unsigned char> bmp = q9test::read_file(std::string(Q9_SOURCE_DIR) + "kit/default.bmp");
    ASSERT_EQ(bmp.size(), 2166u);
    // Only the headers and the palette are compared, 118 bytes; the pixels in f are the test
    // pattern from above.
    EXPECT_EQ(std::vector<unsigned char>(bmp.begin(), bmp.begin() + 118),
              std::vector<unsigned char>(f.begin(), f.begin() + 118));
}

}  // namespace
