// q9run as a program: a strict answers script refuses a bad line or an
// answer never used with status 65, and --svg writes the drawing in the
// registry's pen colours, or fails with 73 when the file cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "drawing.h"
#include "mini_asm.h"
#include "pipeline.h"
#include "registry.h"
#include "svg.h"
#include "thumbnail.h"

namespace {

namespace fs = std::filesystem;

using q9e2e::Ran;
using q9e2e::read_text;
using q9e2e::write_text;

// Starts the q9run program on a small assembled macro that draws one line, and checks its exit
// status, its messages and the SVG file it writes. SetUp() puts the macro into a scratch folder,
// and q9run() starts the program there, so the tests pass bare file names and read the results
// back through dir_. The expected picture is built in this process with the drawing model and
// compared as text. The palette in the registry is state shared with the started program, so
// TearDown() removes it along with the folder.
class Q9runDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        dir_ = fs::temp_directory_path() / ("q9run-drawing-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        // One line from (10, 20) to (110, 20) with pen 2, then main returns 0.
        std::vector<uint8_t> obj = q9test::assemble(
            "var l 32\nfunc main\n"
            "load gl cx @l\nload dbl dx 10\nmov dbl cx dx\nload gl cx @l+8\nload dbl dx 20\nmov dbl cx dx\n"
            "load gl cx @l+16\nload dbl dx 110\nmov dbl cx dx\nload gl cx @l+24\nload dbl dx 20\nmov dbl cx dx\n"
            "load int bx 0\npush int bx\nload gl bx @l\npush int bx\ncall ex ax q9MakeLineObject\nsub sp 8\n"
            "load int ax 0\nret\n");
        write_text(dir_ / "line.o$", std::string(obj.begin(), obj.end()));
    }
    void TearDown() override
    {
        fs::remove_all(dir_);
        // The SVG test stores a palette under this key. Left behind, it would change the pen
        // colours in later runs, whose first picture is expected in the default palette.
        q9::reg_delete_tree(q9::RegRoot::current_user, "Software\\Q9\\Plset");
    }
    // q9run run in the scratch folder.
    Ran q9run(std::vector<std::string> args)
    {
        args.insert(args.begin(), Q9_KIT_DIR "q9run");
        return q9e2e::run_program(args, dir_.string() + "/");
    }
    fs::path dir_;
};

TEST_F(Q9runDrawing, StrictAnswersStopWithStatus65NamingFileAndLine)
{
    struct Case {
        const char* script;
        const char* err;
    };
    const Case cases[] = {
        {"# first\nq9GetPoint 1 2\n", "q9run: a.txt line 2: 'q9GetPoint' needs more values\n"},
        {"q9MakeLineObject 1 2\n", "q9run: a.txt line 1: 'q9MakeLineObject' takes fewer values\n"},
        {"q9GetItemText \"x\"\n", "q9run: a.txt line 1: the value '\"x\"' is not of the kind expected here\n"},
        {"q9MakeLineObject 7\nq9GetPoint 1 0 0\n\n@pick 1 1\n",
         "q9run: a.txt line 2: 'q9GetPoint' was never used\nq9run: a.txt line 4: '@pick' was never used\n"},
    };
    for (const Case& c : cases) {
        write_text(dir_ / "a.txt", c.script);
        Ran e = q9run({"-q", "-a", "a.txt", "line.o$"});
        EXPECT_EQ(e.status, 65) << c.script;
        EXPECT_EQ(e.err, c.err) << c.script;
    }
}

TEST_F(Q9runDrawing, SvgIsTheModelsPictureInTheRegistrysPenColours)
{
    Ran e = q9run({"-q", "--svg", "out.svg", "line.o$"});
    ASSERT_EQ(e.status, 0) << e.err;
    q9model::Drawing d;
    d.make_line({{10, 20}, {110, 20}}, d.current_attr());
    EXPECT_EQ(read_text(dir_ / "out.svg"), q9model::write_svg(d, q9::kDefaultPenPalette));

    // Pen 2 in the store's palette: 0x00BBGGRR, little-endian.
    std::string palette(64, '\0');
    // An entry takes 4 bytes, so pen 2 starts at byte 8. The bytes 12 34 56 00 read as 0x00563412,
    // whose lowest byte is red, giving #123456 in the SVG.
    palette[8] = '\x12', palette[9] = '\x34', palette[10] = '\x56';
    ASSERT_TRUE(q9::reg_write(q9::RegRoot::current_user, "Software\\Q9\\Plset", "penno", palette));
    e = q9run({"-q", "--svg=out.svg", "line.o$"});
    ASSERT_EQ(e.status, 0) << e.err;
    EXPECT_NE(read_text(dir_ / "out.svg").find("stroke=\"#123456\""), std::string::npos) << read_text(dir_ / "out.svg");
}

TEST_F(Q9runDrawing, SvgThatCannotBeWrittenIs73)
{
    Ran e = q9run({"-q", "--svg", "no/such/folder/out.svg", "line.o$"});
    EXPECT_EQ(e.status, 73);
    EXPECT_EQ(e.err, "q9run: cannot write 'no/such/folder/out.svg'\n");
    e = q9run({"-q", "--svg", "line.o$", "line.o$"});  // never over the program it runs
    EXPECT_EQ(e.status, 73);
    // The refusal must come before the file is opened for writing, since opening would already
    // have emptied it.
    EXPECT_FALSE(read_text(dir_ / "line.o$").empty());
    // A missing file name is an error in the command line, hence 64 and not 73.
    e = q9run({"-q", "--svg"});
    EXPECT_EQ(e.status, 64);
}

}  // namespace
