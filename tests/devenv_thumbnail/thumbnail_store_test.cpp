// Thumbnail files: the path beside the source, the pen palette from the
// registry store, loading with fallbacks and messages, the exact saved bytes.
#include "thumbnail_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <utime.h>

#include "../common/bitmap_fixture.h"
#include "../common/scratch.h"
#include "registry.h"

namespace {

using namespace q9dev;
namespace fs = std::filesystem;

TEST(ThumbnailPath, ReplacesOrAddsTheExtension)
{
    const struct { const char* source; const char* bitmap; } cases[] = {
        {"/src/sample.c", "/src/sample.bmp"},
        {"/src/a.tar.c", "/src/a.tar.bmp"},
        {"/src.d/sample", "/src.d/sample.bmp"},
        {"sample", "sample.bmp"},
        {"", ".bmp"},
    };
    for (const auto& c : cases) EXPECT_EQ(thumbnail_path(c.source), c.bitmap) << c.source;
}

// Removes the stored palette after each test, so that a later test does not read pens written
// here.
class PenPaletteTest : public ::testing::Test {
protected:
    void TearDown() override { q9::reg_delete_tree(q9::RegRoot::current_user, "Software\\Q9\\Plset"); }
};

// The value is sixteen entries of four bytes: red, green, blue and 0. Read as a number, red is the
// lowest byte, so entry 5 with the bytes 5, 10, 15 becomes 0x0F0A05.
TEST_F(PenPaletteTest, SixtyFourBytesOrTheDefault)
{
    // Relies on no palette being stored yet, so it has to come before the first write.
    EXPECT_EQ(read_pen_palette(), q9::kDefaultPenPalette);
    EXPECT_EQ(q9::kDefaultPenPalette[11], 0x0B86B8u);  // 184, 134, 11
    std::string bytes;
    for (int i = 0; i < 16; ++i) bytes += {char(i), char(2 * i), char(3 * i), 0};
    ASSERT_TRUE(q9::reg_write(q9::RegRoot::current_user, "Software\\Q9\\Plset", "penno", bytes));
    q9::PenPalette p = read_pen_palette();
    EXPECT_EQ(p[5], 0x0F0A05u);
    // One byte short: the value is refused as a whole, not read for the fifteen entries that are
    // still complete.
    ASSERT_TRUE(q9::reg_write(q9::RegRoot::current_user, "Software\\Q9\\Plset", "penno", bytes.substr(0, 63)));
    EXPECT_EQ(read_pen_palette(), q9::kDefaultPenPalette);
}

// The members depend on their order: default_bmp is built from dir, and doc from default_bmp. C++
// initialises them as declared, so moving doc up would hand it a string that does not exist yet.
class ThumbnailFiles : public ::testing::Test {
protected:
    std::string dir = q9test::scratch_folder();
    std::string default_bmp = dir + "/default.bmp";
    ThumbnailDocument doc{default_bmp};

    void TearDown() override { fs::remove_all(dir); }
};

// Three outcomes are told apart: the bitmap beside the source is good, it is missing, or it is
// there but refused. Only a missing one brings in the default thumbnail; a refused one leaves the
// picture blank and is reported.
TEST_F(ThumbnailFiles, LoadFallsBackToTheDefaultOnlyWhenMissing)
{
    // A different seed gives pixels unlike those of the default thumbnail, so the checks below can
    // tell which file was loaded.
    q9test::BitmapSpec other;
    other.seed = 5;
    ASSERT_TRUE(q9test::write_file(default_bmp, q9test::make_bitmap(q9test::BitmapSpec{})));
    ASSERT_TRUE(q9test::write_file(dir + "/own.bmp", q9test::make_bitmap(other)));
    q9test::BitmapSpec small;
    small.width = small.height = 32;
    ASSERT_TRUE(q9test::write_file(dir + "/small.bmp", q9test::make_bitmap(small)));
    auto pixels_of = [](unsigned seed) {
        std::vector<unsigned char> v = q9test::fixture_pixels(2048, seed);
        q9::ThumbnailPixels p{};
        std::copy(v.begin(), v.end(), p.begin());
        return p;
    };

    EXPECT_EQ(doc.load(dir + "/own.c").error, q9::ThumbnailError::none);
    EXPECT_EQ(doc.picture.pixels(), pixels_of(5));
    EXPECT_NE(doc.stamp(), 0);

    // The picture now comes from the default thumbnail, but the stamp stays 0 because the source
    // has no bitmap of its own to watch.
    EXPECT_EQ(doc.load(dir + "/missing.c").error, q9::ThumbnailError::none);
    EXPECT_EQ(doc.picture.pixels(), pixels_of(1));
    EXPECT_EQ(doc.stamp(), 0);

    // The path in the problem is that of the bitmap, not of the source given to load. The pixels
    // of the previous load must be gone as well, or they would seem to belong to this source.
    ThumbnailProblem bad = doc.load(dir + "/small.c");
    EXPECT_EQ(bad.error, q9::ThumbnailError::size);
    EXPECT_EQ(bad.path, dir + "/small.bmp");
    EXPECT_EQ(bad.message(), q9::thumbnail_message(q9::ThumbnailError::size, dir + "/small.bmp"));
    EXPECT_EQ(doc.picture.pixels(), q9::ThumbnailPixels{});

    // A bad default thumbnail is reported under its own path; a missing one is not.
    ASSERT_TRUE(q9test::write_file(default_bmp, q9test::make_bitmap(small)));
    EXPECT_EQ(doc.load(dir + "/missing.c").path, default_bmp);
    // With both files missing the load still succeeds and gives an empty picture.
    fs::remove(default_bmp);
    EXPECT_EQ(doc.load(dir + "/missing.c").error, q9::ThumbnailError::none);
    EXPECT_EQ(doc.picture.pixels(), q9::ThumbnailPixels{});
}

// The size is 14 bytes of file header, 40 of info header, 16 colours of 4 bytes and 64 * 32 bytes
// of pixels: 14 + 40 + 64 + 2048 = 2166. The pixels therefore start at 118 and the colour table at
// 54.
TEST_F(ThumbnailFiles, SaveWritesTheExact2166Bytes)
{
    // The colour table is written from the stored pens, so a palette left in the registry would
    // change the expected bytes.
    q9::reg_delete_tree(q9::RegRoot::current_user, "Software\\Q9\\Plset");
    // Two opposite corners, with a different colour in each, would show a picture saved upside
    // down or mirrored.
    doc.picture.set_pixel({0, 0}, 14);
    doc.picture.set_pixel({63, 63}, 9);
    ASSERT_EQ(doc.save(dir + "/m.c"), ThumbnailSave::ok);
    std::vector<unsigned char> bytes = q9test::read_file(dir + "/m.bmp");
    ASSERT_EQ(bytes.size(), q9::kThumbFileBytes);
    EXPECT_EQ(bytes, q9::thumbnail_file_bytes(doc.picture.pixels(), q9::kDefaultPenPalette));
    // The picture is already kept in the bottom-up order of a bitmap file, so its bytes go out
    // unchanged.
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 118, bytes.end()),
              std::vector<unsigned char>(doc.picture.pixels().begin(), doc.picture.pixels().end()));
    // Colour table: blue, green, red, 0 of each pen colour (index 1 is 0, 149, 149).
    EXPECT_EQ(bytes[54 + 4], 149);
    EXPECT_EQ(bytes[54 + 6], 0);
    // The temporary file is gone and the saved file reads back under the rules.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    q9::ThumbnailPixels back{};
    EXPECT_EQ(q9::load_thumbnail(dir + "/m.bmp", back), q9::ThumbnailError::none);
    EXPECT_EQ(back, doc.picture.pixels());
}

// The save goes through a temporary file, which starts with a mode of its own; the mode of the old
// bitmap has to be carried over to it.
TEST_F(ThumbnailFiles, SaveKeepsTheModeOfTheFileItReplaces)
{
    ASSERT_EQ(doc.save(dir + "/m.c"), ThumbnailSave::ok);
    // 0640 is not what a new file gets under the common umask of 022, which would be 0644, so the
    // check cannot pass by chance.
    ASSERT_EQ(chmod((dir + "/m.bmp").c_str(), 0640), 0);
    ASSERT_EQ(doc.save(dir + "/m.c"), ThumbnailSave::ok);
    struct stat st;
    ASSERT_EQ(stat((dir + "/m.bmp").c_str(), &st), 0);
    // st_mode also holds the file type; the mask leaves the permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// The folder does not exist, so the save stops before anything is written. The stamp must not move
// either, as it stands for the file last loaded or saved.
TEST_F(ThumbnailFiles, AFailedSaveChangesNothing)
{
    int64_t before = doc.stamp();
    EXPECT_EQ(doc.save(dir + "/no/such/folder/m.c"), ThumbnailSave::create_failed);
    EXPECT_EQ(doc.stamp(), before);
}

// The stamp taken by load and save is compared with the time of the file on disk. A save takes the
// new time at once, so the document's own write does not count as a change.
TEST_F(ThumbnailFiles, ChangedOnDiskOnlyAfterAnotherWrite)
{
    EXPECT_FALSE(doc.changed_on_disk());  // no file, no stamp
    ASSERT_EQ(doc.save(dir + "/m.c"), ThumbnailSave::ok);
    EXPECT_FALSE(doc.changed_on_disk());
    // The fields are the access time and the modification time. 12345 seconds after 1970 is
    // earlier than the save, so a file that has become older counts as changed too, as when a
    // backup is copied back.
    struct utimbuf later {0, 12345};
    ASSERT_EQ(utime((dir + "/m.bmp").c_str(), &later), 0);
    EXPECT_TRUE(doc.changed_on_disk());
    // Loading takes over the time now on disk, which settles the difference.
    doc.load(dir + "/m.c");
    EXPECT_FALSE(doc.changed_on_disk());
    // A bitmap that has been deleted is not reported as changed, although a stamp is still held.
    fs::remove(dir + "/m.bmp");
    EXPECT_FALSE(doc.changed_on_disk());
}

// After a refused load, saving would overwrite a file the user never got to see. The answer is yes
// only while that same bitmap is still there, and a successful save ends it.
TEST_F(ThumbnailFiles, ARejectedBitmapIsKnownUntilSavedOver)
{
    q9test::BitmapSpec eight;
    eight.bit_count = 8;
    // The default thumbnail is good here, so the error below can only come from x.bmp.
    ASSERT_TRUE(q9test::write_file(default_bmp, q9test::make_bitmap(q9test::BitmapSpec{})));
    ASSERT_TRUE(q9test::write_file(dir + "/x.bmp", q9test::make_bitmap(eight)));
    EXPECT_NE(doc.load(dir + "/x.c").error, q9::ThumbnailError::none);
    EXPECT_TRUE(doc.replaces_rejected(dir + "/x.c"));
    EXPECT_FALSE(doc.replaces_rejected(dir + "/other.c"));  // Save As elsewhere replaces nothing
    ASSERT_EQ(doc.save(dir + "/x.c"), ThumbnailSave::ok);
    EXPECT_FALSE(doc.replaces_rejected(dir + "/x.c"));
    // A good or missing bitmap, and a bad default thumbnail, are not the user's rejected file.
    ASSERT_TRUE(q9test::write_file(dir + "/y.bmp", q9test::make_bitmap(eight)));
    doc.load(dir + "/y.c");
    fs::remove(dir + "/y.bmp");
    EXPECT_FALSE(doc.replaces_rejected(dir + "/y.c"));  // gone meanwhile
    // The save above left a good bitmap at this path, so loading it again gives nothing to
    // protect.
    doc.load(dir + "/x.c");
    EXPECT_FALSE(doc.replaces_rejected(dir + "/x.c"));
    ASSERT_TRUE(q9test::write_file(default_bmp, q9test::make_bitmap(eight)));
    // This error belongs to the default thumbnail. A save for missing.c writes missing.bmp and
    // would not touch the bad file.
    EXPECT_NE(doc.load(dir + "/missing.c").error, q9::ThumbnailError::none);
    EXPECT_FALSE(doc.replaces_rejected(dir + "/missing.c"));
}

// A reset puts the tools back, drops the stamp and loads as for a document without a path.
TEST_F(ThumbnailFiles, ResetShowsTheDefaultThumbnail)
{
    ASSERT_TRUE(q9test::write_file(default_bmp, q9test::make_bitmap(q9test::BitmapSpec{})));
    doc.picture.left_colour = 5;
    doc.reset();
    EXPECT_EQ(doc.picture.left_colour, 1);
    EXPECT_EQ(doc.stamp(), 0);
    // ".bmp" names no file here, so the default thumbnail shows.
    EXPECT_NE(doc.picture.pixels(), q9::ThumbnailPixels{});
}

}  // namespace
