// Source text between disk and editor: line ends, item lines, and saving
// through a temporary file.
#include "text_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "file_places.h"
#include "scratch.h"

namespace {

using namespace q9dev;
namespace fs = std::filesystem;

// A small item model: item lines begin with "q9CreateItem", headers with
// "int on_initdlg"; the block names the items taken, in order.
class FakeItems : public ItemLines {
public:
    // A small capacity lets a test reach table_full with a few lines.
    explicit FakeItems(size_t capacity = 256) : capacity_(capacity) {}
    bool is_item_line(std::string_view l) const override
    {
        // Leading spaces and tabs are skipped, so "  q9CreateItem(1)" counts and "//
        // q9CreateItem(3)" does not. A blank line gives npos, which must be tested first because
        // substr would throw on it.
        size_t i = l.find_first_not_of(" \t");
        return i != std::string_view::npos && l.substr(i, 12) == "q9CreateItem";
    }
    // The header must start in the first column. The compared text is 14 characters long, so
    // whatever follows the name, such as "(x)" or "(HWND hwnd)", does not matter.
    bool is_init_header(std::string_view l) const override { return l.substr(0, 14) == "int on_initdlg"; }
    void clear_items() override { items.clear(); }
    ItemTake take_item_line(std::string_view l) override
    {
        // The full table is checked first, so a BAD line that meets a full table counts as
        // table_full, not as ignored.
        if (items.size() == capacity_) return ItemTake::table_full;
        if (l.find("BAD") != std::string_view::npos) return ItemTake::ignored;
        // Keeps the text from the opening parenthesis on, so "  q9CreateItem(1)" is stored as
        // "(1)". The line must contain a parenthesis, since substr throws when find returns npos.
        items.emplace_back(l.substr(l.find('(')));
        return ItemTake::taken;
    }
    std::vector<std::string> generate_block() override
    {
        std::vector<std::string> block;
        // Puts back what take_item_line cut off, with a fixed indent of four spaces. The indent of
        // the original line is not remembered, which lets tests tell a generated line from a kept
        // one.
        for (const std::string& i : items) block.push_back("    q9CreateItem" + i);
        return block;
    }
    std::vector<std::string> items;

private:
    size_t capacity_;
};

std::string slurp(const std::string& path)
{
    // Binary mode keeps CR LF as it is on disk. A file that cannot be opened reads as an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(TextLines, FileLinesEndAtLfWithOrWithoutCr)
{
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},              // last line without a line end
        {"\r\n", {""}},
        {"\n\n", {"", ""}},
        {"a\rb\r\r\n", {"a\rb\r"}},        // only the CR before LF goes
        {"\x83\x5c\r\n", {"\x83\x5c"}},    // trail byte 0x5C is just a byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(split_file_lines(c.bytes), c.lines) << c.bytes;
        // The way back starts from the expected lines, not from the bytes. A CR inside a line must
        // survive it, and no lines at all must stay different from one empty line.
        EXPECT_EQ(split_editor_lines(join_editor_text(c.lines)), c.lines);
    }
}

// The table has two slots. "(old)" is cleared, (1) and (2) fill the slots, BAD is ignored, the
// commented line is not an item line, and (4) finds the table full. The text keeps every line
// regardless, and the last one gains its LF.
TEST(TextLines, LoadPassTakesItemLinesIntoAFreshTable)
{
    FakeItems items(2);
    items.items = {"(old)"};
    LoadedText t = load_pass("int x;\r\n  q9CreateItem(1)\r\nq9CreateItem(BAD)\nq9CreateItem(2)\n"
                             "// q9CreateItem(3)\nq9CreateItem(4)",
                             items);
    EXPECT_EQ(t.text, "int x;\n  q9CreateItem(1)\nq9CreateItem(BAD)\nq9CreateItem(2)\n// q9CreateItem(3)\n"
                      "q9CreateItem(4)\n");
    EXPECT_EQ(items.items, (std::vector<std::string>{"(1)", "(2)"}));
    // Only (4) counts as dropped; the ignored BAD line does not.
    EXPECT_EQ(t.items_dropped, 1u);
    // An empty source must still clear the table, or items of the previous source would stay in
    // it.
    EXPECT_EQ(load_pass("", items).text, "");
    EXPECT_TRUE(items.items.empty());
}

// On saving, the table decides the item lines and not the text. In the replacing row, (b) and (a)
// from the text vanish, (one) and (two) take the place of the first of them, and the header gets
// no second block.
TEST(TextLines, SavePassWritesCrLfAndTheItemBlock)
{
    struct Case {
        const char* name;
        std::string text;
        std::string file;
    } cases[] = {
        {"empty", "", ""},
        {"ends with line end", "a\nb\n", "a\r\nb\r\n"},
        {"last line without end", "a\nb", "a\r\nb\r\n"},
        {"a CR is part of its line", "a\r\nb\r", "a\r\r\nb\r\r\n"},
        {"block replaces the first item line",
         "int on_initdlg(HWND hwnd)\n{\n q9CreateItem(b)\n x;\n q9CreateItem(a)\n}\n",
         "int on_initdlg(HWND hwnd)\r\n{\r\n    q9CreateItem(one)\r\n    q9CreateItem(two)\r\n x;\r\n}\r\n"},
        {"block follows every header without item lines",
         "int on_initdlg(HWND hwnd)\n{\n}\nint on_initdlg(x)\n",
         "int on_initdlg(HWND hwnd)\r\n    q9CreateItem(one)\r\n    q9CreateItem(two)\r\n{\r\n}\r\n"
         "int on_initdlg(x)\r\n    q9CreateItem(one)\r\n    q9CreateItem(two)\r\n"},
        {"neither: no block", "int main()\n", "int main()\r\n"},
    };
    for (const auto& c : cases) {
        // Each row gets its own table with the same two items. The last row shows that they are
        // not written when the text has neither a header nor an item line.
        FakeItems items;
        items.items = {"(one)", "(two)"};
        EXPECT_EQ(save_pass(c.text, items), c.file) << c.name;
    }
}

TEST(TextLines, LongLinesAreSavedWhole)
{
    std::string line(1500, 'x');
    // One differing character far into the line makes the comparison notice a piece lost or moved,
    // not just a wrong length.
    line[1200] = 'y';
    KeepItemLines keep;
    EXPECT_EQ(save_pass(line + "\n", keep), line + "\r\n");
}

TEST(TextLines, ReparseRebuildsTheTableAndKeepsTheText)
{
    // One slot only: "(stale)" is cleared, (x) takes the slot and (y) is refused.
    FakeItems table(1);
    table.items = {"(stale)"};
    EXPECT_EQ(rebuild_items("q9CreateItem(x)\nq9CreateItem(y)\n", table), 1u);
    EXPECT_EQ(table.items, std::vector<std::string>{"(x)"});

    FakeItems items;
    KeepItemLines keep;
    // The two-space indent survives, so the line was kept as typed and not generated from a table,
    // whose block would indent by four. As with a load, the last line gains an LF.
    LoadedText t = reparse_text("int on_initdlg()\n{\n  q9CreateItem(new)\n}", keep, items);
    EXPECT_EQ(t.text, "int on_initdlg()\n{\n  q9CreateItem(new)\n}\n");
    EXPECT_EQ(items.items, std::vector<std::string>{"(new)"});
}

class TextFiles : public testing::Test {
protected:
    // Every test gets its folder from scratch_folder. The entries() checks rely on it holding
    // nothing but what the test itself put there.
    void SetUp() override { dir_ = q9test::scratch_folder(); }
    std::string path(const char* name) const { return dir_ + "/" + name; }
    void put(const char* name, const std::string& bytes) const
    {
        // The stream is a temporary, so it is closed at the end of this statement and the bytes
        // can be read once put returns.
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    // Counts the direct entries, folders included, but does not go into them.
    size_t entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {})); }
    std::string dir_;
};

TEST_F(TextFiles, SaveAndLoadGoThroughTheDisk)
{
    FakeItems items;
    items.items = {"(a)"};
    SaveOutcome s = save_text(path("m.c"), "int on_initdlg()\n{\n}\n", items);
    ASSERT_TRUE(s.result.ok());
    // The returned stamp has to equal the file's own write time. Otherwise the next change check
    // would take the program's own save for an outside change.
    EXPECT_EQ(s.stamp, q9::last_write_time(path("m.c")));
    EXPECT_NE(s.stamp, 0);
    // The text had a header but no item line, so the block was put in straight after the header.
    EXPECT_EQ(slurp(path("m.c")), "int on_initdlg()\r\n    q9CreateItem(a)\r\n{\r\n}\r\n");
    EXPECT_EQ(entries(), 1u);  // no temporary file left behind

    FakeItems loaded;
    LoadOutcome l = load_text(path("m.c"), loaded);
    ASSERT_TRUE(l.result.ok());
    EXPECT_EQ(l.loaded.text, "int on_initdlg()\n    q9CreateItem(a)\n{\n}\n");
    EXPECT_EQ(loaded.items, std::vector<std::string>{"(a)"});
    EXPECT_EQ(l.stamp, s.stamp);
}

// The reported error names the step that failed. A missing folder stops the save at create; a
// folder in the target's place lets the temporary file be made and stops it only at rename.
TEST_F(TextFiles, AFailedSaveLeavesTheOldFileAndReportsWhy)
{
    KeepItemLines keep;
    SaveOutcome s = save_text(path("missing/m.c"), "x\n", keep);
    EXPECT_EQ(s.result.error, FileError::create);
    EXPECT_EQ(s.result.sys_errno, ENOENT);
    EXPECT_EQ(s.stamp, 0);

    fs::create_directory(path("folder.c"));  // a folder where the file should go
    SaveOutcome r = save_text(path("folder.c"), "x\n", keep);
    EXPECT_EQ(r.result.error, FileError::rename);
    EXPECT_TRUE(fs::is_directory(path("folder.c")));
    // The one entry is folder.c itself, so the temporary file was removed after the failed rename.
    EXPECT_EQ(entries(), 1u);

    if (geteuid() != 0) {  // root writes anywhere
        put("old.c", "old\r\n");
        // Without write permission on the folder no temporary file can be made in it, so the save
        // fails at create although old.c itself may be written. That is what keeps the old content
        // whole.
        chmod(dir_.c_str(), 0500);
        EXPECT_EQ(save_text(path("old.c"), "new\n", keep).result.error, FileError::create);
        // Write permission has to come back, or the entries of the scratch folder could not be
        // removed later.
        chmod(dir_.c_str(), 0700);
        EXPECT_EQ(slurp(path("old.c")), "old\r\n");
    }
}

// Saving through a temporary file puts both at risk: a rename onto link.c would turn the link into
// a plain file, and a new file would come with its own mode. So the link must be followed and the
// old mode carried over.
TEST_F(TextFiles, ASaveKeepsLinksAndPermissions)
{
    put("real.c", "old\r\n");
    chmod(path("real.c").c_str(), 0640);
    // A relative target is looked up from the link's own folder, so the bare name is enough.
    fs::create_symlink("real.c", path("link.c"));
    ASSERT_TRUE(write_whole_file(path("link.c"), "new\r\n").ok());
    EXPECT_TRUE(fs::is_symlink(path("link.c")));
    EXPECT_EQ(slurp(path("real.c")), "new\r\n");
    struct stat st;
    ASSERT_EQ(stat(path("real.c").c_str(), &st), 0);
    // st_mode also holds the file type; the mask leaves only the permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(TextFiles, OnlyRegularFilesAreRead)
{
    std::string out;
    EXPECT_EQ(read_file(path("none.c"), out).error, FileError::open);
    // A plain open of a FIFO for reading waits until a writer turns up, and here none ever does.
    // The read has to refuse it without waiting, or the test would hang.
    ASSERT_EQ(mkfifo(path("fifo.c").c_str(), 0600), 0);
    EXPECT_EQ(read_file(path("fifo.c"), out).error, FileError::open);  // returns at once
    EXPECT_EQ(read_file(dir_, out).error, FileError::open);
    FakeItems items;
    items.items = {"(kept)"};
    EXPECT_FALSE(load_text(path("none.c"), items).result.ok());
    EXPECT_EQ(items.items, std::vector<std::string>{"(kept)"});  // a failed load changes nothing
    put("empty.c", "");
    LoadOutcome l = load_text(path("empty.c"), items);
    EXPECT_TRUE(l.result.ok());
    EXPECT_EQ(l.loaded.text, "");
    // An empty file is a successful load, so unlike the failed load above it does clear the table.
    EXPECT_TRUE(items.items.empty());
}

// Sources just over a limit are refused before anything is taken; just
// under it they load.
TEST_F(TextFiles, SourcesPastALimitAreRefused)
{
    const std::string item = "q9CreateItem(hwnd, ITEM_BUTTON, IDC_BUTTON1, 100, \"OK\", 40);\r\n";
    auto repeat = [](const std::string& s, size_t n) {
        std::string r;
        r.reserve(s.size() * n);
        for (size_t i = 0; i < n; ++i) r += s;
        return r;
    };
    // The rows sit on both sides of each limit. kMaxSourceBytes - 2 characters plus CR LF make
    // exactly the limit, and one character more is refused. A last line without a line end counts
    // as a line too.
    struct Case {
        const char* name;
        std::string bytes;
        SourceLimit limit;
    } cases[] = {
        {"bytes at the limit", std::string(kMaxSourceBytes - 2, 'x') + "\r\n", SourceLimit::none},
        {"one byte more", std::string(kMaxSourceBytes - 1, 'x') + "\r\n", SourceLimit::bytes},
        {"lines at the limit", repeat("\n", kMaxSourceLines), SourceLimit::none},
        {"a line more, without its end", repeat("\n", kMaxSourceLines) + "x", SourceLimit::lines},
        {"item lines at the limit", repeat(item, kMaxItemLines), SourceLimit::none},
        {"an item line more", repeat(item, kMaxItemLines) + item, SourceLimit::item_lines},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put("big.c", c.bytes);
        // The table has room for 1048576 items, far more than the item line limit, so the outcome
        // is decided by the limit and not by a full table.
        FakeItems items(1u << 20);
        items.items = {"(kept)"};
        LoadOutcome l = load_text(path("big.c"), items);
        EXPECT_EQ(l.limit, c.limit);
        if (c.limit == SourceLimit::none) {
            EXPECT_TRUE(l.result.ok());
            // Compares sizes only: loading drops the CR of each CR LF. For "ab\r\n" the left side
            // is 3 + 1 and the right side 4 + 1 - 1, both 4. The last term allows for an LF added
            // at the end; it is 0 for the rows that get here.
            EXPECT_EQ(l.loaded.text.size() + std::count(l.loaded.text.begin(), l.loaded.text.end(), '\n'),
                      c.bytes.size() + std::count(c.bytes.begin(), c.bytes.end(), '\n') -
                          std::count(c.bytes.begin(), c.bytes.end(), '\r') + (c.bytes.back() != '\n'));
        } else {
            // The error is the same for every limit; l.limit is what tells them apart.
            EXPECT_EQ(l.result.error, FileError::too_large);
            EXPECT_EQ(items.items, std::vector<std::string>{"(kept)"});  // nothing was taken
        }
    }
    EXPECT_EQ(source_limit_value(SourceLimit::bytes), kMaxSourceBytes);
    EXPECT_EQ(source_limit_value(SourceLimit::item_lines), kMaxItemLines);
    // A reader's own limit.
    put("five.c", "12345");
    std::string out;
    // The third argument is the largest size still accepted: five bytes fail with 4 and pass with
    // 5.
    EXPECT_EQ(read_file(path("five.c"), out, 4).error, FileError::too_large);
    EXPECT_TRUE(read_file(path("five.c"), out, 5).ok());
}

}  // namespace

namespace {

// A source kept as UTF-8: read into the same CP932 text a CP932 file gives,
// written back as UTF-8 with the CR LF line ends the save pass writes.
TEST_F(TextFiles, Utf8SourcesAreConvertedAtTheFilesEdge)
{
    const std::string utf8 = "int on_initdlg()\r\n{\r\n    q9CreateItem(\"表示\");\r\n}\r\n// ｱｲｳ ①\n";
    // The second byte of the first character is 0x5C, the same value as a backslash. It must pass
    // through loading and item taking as part of the character.
    const std::string cp932 =
        "int on_initdlg()\n{\n    q9CreateItem(\"\x95\x5c\x8e\xa6\");\n}\n// \xb1\xb2\xb3 \x87\x40\n";
    put("u.c", utf8);
    FakeItems items;
    LoadOutcome l = load_text(path("u.c"), items, SourceCharset::utf8);
    ASSERT_TRUE(l.result.ok());
    EXPECT_EQ(l.charset_line, 0);
    EXPECT_EQ(l.loaded.text, cp932);
    // The item holds CP932 bytes, so the conversion is done before the lines are handed to the
    // table.
    EXPECT_EQ(items.items, std::vector<std::string>{"(\"\x95\x5c\x8e\xa6\");"});

    // The same table writes the block, and the source already used its four-space indent, so the
    // item line comes back unchanged.
    ASSERT_TRUE(save_text(path("u2.c"), l.loaded.text, items, SourceCharset::utf8).result.ok());
    // The last line's lone LF is written CR LF, as in a CP932 source.
    EXPECT_EQ(slurp(path("u2.c")), "int on_initdlg()\r\n{\r\n    q9CreateItem(\"表示\");\r\n}\r\n// ｱｲｳ ①\r\n");

    // Without the setting the same file is CP932 bytes, kept byte for byte.
    FakeItems raw;
    LoadOutcome r = load_text(path("u.c"), raw);
    ASSERT_TRUE(r.result.ok());
    EXPECT_NE(r.loaded.text, cp932);
    // raw still holds the item from u.c, but this text has no header and no item line, so nothing
    // is added to it.
    ASSERT_TRUE(save_text(path("u3.c"), "\x95\x5c\n", raw).result.ok());
    EXPECT_EQ(slurp(path("u3.c")), "\x95\x5c\r\n");
}

// A line that is not UTF-8, or holds a character CP932 lacks or writes as
// another one, refuses the load and names the line; nothing is taken.
TEST_F(TextFiles, Utf8SourcesCp932CannotHoldAreRefusedAtTheirLine)
{
    // Lines are counted from 1. The cut sequence has two bytes of a character that needs three,
    // and C0 AF is a slash written in two bytes, which UTF-8 forbids.
    const struct {
        const char* name;
        std::string bytes;
        int line;
    } cases[] = {
        {"CP932 bytes", "int a;\r\n// \x95\x5c\x8e\xa6\r\n", 2},
        {"cut sequence at the end", "a\nb\nc \xe8\xa1", 3},
        {"overlong slash", "\xc0\xaf\n", 1},
        {"a character CP932 lacks", "x\n\"\xf0\x9f\x98\x80\"\n", 2},
        {"yen sign, written back as a backslash", "a\nb\n\"\xc2\xa5\"\n", 3},
        {"wave dash that comes back as a fullwidth tilde", "\xe3\x80\x9c\n", 1},
        {"byte-order mark", "\xef\xbb\xbfint a;\r\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put("bad.c", c.bytes);
        FakeItems items;
        items.items = {"(kept)"};
        LoadOutcome l = load_text(path("bad.c"), items, SourceCharset::utf8);
        EXPECT_EQ(l.result.error, FileError::read);
        // EILSEQ sets a source with unusable characters apart from a real read failure, which has
        // the same FileError.
        EXPECT_EQ(l.result.sys_errno, EILSEQ);
        EXPECT_EQ(l.charset_line, c.line);
        EXPECT_EQ(items.items, std::vector<std::string>{"(kept)"});
        EXPECT_EQ(cp932_from_utf8_source(c.bytes).bad_line, c.line);
        // A refusal returns no bytes at all, not the part converted before the bad line.
        EXPECT_EQ(cp932_from_utf8_source(c.bytes).bytes, "");
    }
    EXPECT_EQ(cp932_from_utf8_source("").bad_line, 0);
    // The converter adds no line end; completing the last line is left to the load pass.
    EXPECT_EQ(cp932_from_utf8_source("no end of line").bytes, "no end of line");
    // CR LF also passes through unchanged on the way back to UTF-8.
    EXPECT_EQ(utf8_from_cp932_source("a\r\n\x82\xa0\r\n"), "a\r\nあ\r\n");
}

}  // namespace
