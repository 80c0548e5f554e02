// The host services on the host model: the object each q9Make... service
// leaves in the drawing from the structures in the macro's memory, the
// output arguments written back, the trace by value, the event loop that
// calls the macro's handler, the strict answers script, and q9run's --svg.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "run_helper.h"
#include "service_table.h"
#include "services.h"

namespace {

using namespace q9model;

// Builds small macro programs as assembler text, runs them on the VM with the drawing model as
// host, and checks the output, the trace of service calls, the way the run ended and the objects
// left in the drawing. Prog collects declarations and code and joins them into a main; run
// assembles, loads and executes that source and returns a Ran that outlives the machine. The event
// tests append a handler function after main and pass a script of answers that supplies the events
// and picks.
std::string num(double v)
{
    char b[40];
    // Seventeen significant digits carry any double through text unchanged; the six decimals of
    // std::to_string would not.
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}

// A test program: global variables filled with the values of the
// structures, then calls of host services with their arguments.
struct Prog {
    // Declarations and code are collected apart, so a variable may be added after other calls have
    // been written; text() still puts it ahead of main.
    std::string head, code;
    void var(const std::string& name, int size) { head += "var " + name + " " + std::to_string(size) + "\n"; }
    void str(const std::string& name, const std::string& text) { head += "str " + name + " \"" + text + "\"\n"; }
    // The store happens when the program runs, at this point in main, and overwrites cx and dx.
    // The position may be a name with an offset, such as s+40.
    void f64(const std::string& at, double v) { code += "load gl cx @" + at + "\nload dbl dx " + num(v) + "\nmov dbl cx dx\n"; }
    void i32(const std::string& at, int32_t v)
    {
        code += "load gl cx @" + at + "\nload int dx " + std::to_string(v) + "\nmov int cx dx\n";
    }
    void doubles(const std::string& v, std::initializer_list<double> values)
    {
        int off = 0;
        for (double d : values) f64(v + "+" + std::to_string(off), d), off += 8;
    }
    void ints(const std::string& v, std::initializer_list<int32_t> values)
    {
        int off = 0;
        for (int32_t i : values) i32(v + "+" + std::to_string(off), i), off += 4;
    }
    // A string's address into a pointer member.
    void pointer(const std::string& at, const std::string& s)
    {
        code += "load gl cx @" + at + "\nload str dx $" + s + "\nmov int cx dx\n";
    }
    // Arguments first to last: "@v" a variable's address, "$s" a string's,
    // "d1.5" a double, "fname" a function's address, else an int.
    void call(const std::string& service, std::vector<std::string> args)
    {
        int bytes = 0;
        for (auto it = args.rbegin(); it != args.rend(); ++it) {
            // The first character picks the kind, so an argument must not be empty. Doubles take 8
            // bytes on the stack and all else 4, and the sum is what the caller drops after the
            // call: @s, d1.5, @o makes 16.
            const std::string& a = *it;
            if (a[0] == '@') code += "load gl bx " + a + "\npush int bx\n", bytes += 4;
            else if (a[0] == '$') code += "load str bx " + a + "\npush int bx\n", bytes += 4;
            else if (a[0] == 'd') code += "load dbl bx " + a.substr(1) + "\npush dbl bx\n", bytes += 8;
            else if (a[0] == 'f') code += "load int bx " + a.substr(1) + "\npush int bx\n", bytes += 4;
            else code += "load int bx " + a + "\npush int bx\n", bytes += 4;
        }
        code += "call ex ax " + service + "\nsub sp " + std::to_string(bytes) + "\n";
    }
    // main ends without loading ax, so the result of the last service called becomes the exit
    // status that tests read. The extra text comes after main's ret, where main cannot run into
    // it.
    std::string text(const std::string& more = "") const { return head + "func main\n" + code + "ret\n" + more; }
};

struct Ran {
    q9host::RunResult run;
    std::string out, trace;
    Drawing drawing;
};

Ran run(const std::string& source, const std::string& answers = "")
{
    Ran r;
    q9host::Image image;
    std::vector<uint8_t> bytes = q9test::assemble(source);
    std::string error;
    // An ASSERT cannot be used in a function that returns a value, so a failed load is recorded
    // and the run goes on.
    EXPECT_TRUE(q9host::load_image(bytes.data(), bytes.size(), image, error)) << error;
    q9host::RunOptions opt;
    FILE* out = std::tmpfile();
    FILE* log = std::tmpfile();
    opt.out = out;
    opt.service_log = log;
    opt.answers = answers;
    opt.answers_name = "x.answers";
    {
        q9host::Machine m(image, opt);
        r.run = m.run();
        // Copied out while the machine still exists, so that tests can look at the drawing after
        // it is gone.
        r.drawing = m.services().drawing();
    }
    r.out = q9test::slurp(out);
    r.trace = q9test::slurp(log);
    return r;
}

// The structures of the header at the sizes the macro lays them out.
void attr(Prog& p, const std::string& v, Attr a) { p.ints(v, {a.layer, a.pen, a.ltype, a.lwidth}); }

TEST(ServiceModel, EachMakeServiceMakesTheObjectFromTheMacrosStructures)
{
    // No member equals its counterpart in the current attributes (0, 2, 0, 0), so an object that
    // got those instead would be noticed.
    const Attr given{3, 5, 1, 35};
    struct Case {
        const char* name;
        void (*fill)(Prog&);
        std::vector<std::string> args;
        ObjKind kind;
        Shape shape;
        bool current_attr;  // made with NULL attributes
    };
    // The angles decide the kind where one service makes two: from 0 to 360 gives a circle and
    // from 10 to 80 an arc, while an ellipse from 0 to 0 is whole and one from 90 to 180 is an
    // elliptic arc.
    const Case cases[] = {
        {"q9MakePontObject", [](Prog& p) { p.doubles("s", {1.5, -2}); }, {"@s", "@a"}, ObjKind::point, Point{1.5, -2}, false},
        {"q9MakeLineObject", [](Prog& p) { p.doubles("s", {1, 2, 3, 4}); }, {"@s", "0"}, ObjKind::line,
         Line{{1, 2}, {3, 4}}, true},
        {"q9MakeCrclObject", [](Prog& p) { p.doubles("s", {5, 6, 7, 10, 80}); }, {"@s", "@a"}, ObjKind::arc,
         Crcl{{5, 6}, 7, 10, 80}, false},
        {"q9MakeCrclObject", [](Prog& p) { p.doubles("s", {5, 6, 7, 0, 360}); }, {"@s", "@a"}, ObjKind::circle,
         Crcl{{5, 6}, 7, 0, 360}, false},
        {"q9MakeElipObject", [](Prog& p) { p.doubles("s", {1, 1, 4, 2, 30, 0, 0}); }, {"@s", "@a"}, ObjKind::ellipse,
         Elip{{1, 1}, 4, 2, 30, 0, 0}, false},
        {"q9MakeElipObject", [](Prog& p) { p.doubles("s", {1, 1, 4, 2, 30, 90, 180}); }, {"@s", "@a"}, ObjKind::earc,
         Elip{{1, 1}, 4, 2, 30, 90, 180}, false},
        {"q9MakeTextObject",
         [](Prog& p) {
             // Five doubles fill the first 40 bytes, then come the int style at 40 and the string
             // pointer at 44.
             p.doubles("s", {2, 3, 5, 2.5, 45});
             p.i32("s+40", 7);
             p.pointer("s+44", "t");
         },
         {"@s", "@a"}, ObjKind::text, Text{{2, 3}, 5, 2.5, 45, 7, "abc"}, false},
        {"q9MakePllnObject", [](Prog& p) { p.doubles("s", {0, 0, 10, 0, 10, 5}); }, {"@s", "3", "@a"},
         ObjKind::polyline, Points{{0, 0}, {10, 0}, {10, 5}}, false},
        {"q9MakePlgnObject", [](Prog& p) { p.doubles("s", {0, 0, 10, 0, 10, 5}); }, {"@s", "3", "0"}, ObjKind::polygon,
         Points{{0, 0}, {10, 0}, {10, 5}}, true},
        {"q9MakeBezrObject", [](Prog& p) { p.doubles("s", {0, 0, 1, 2, 3, 2, 4, 0}); }, {"@s", "4", "@a"},
         ObjKind::bezier, Points{{0, 0}, {1, 2}, {3, 2}, {4, 0}}, false},
    };
    for (const Case& c : cases) {
        Prog p;
        // The Bezier case needs the most room: four points of two doubles are 64 bytes.
        p.var("s", 64);
        p.var("a", 16);
        p.str("t", "abc");
        c.fill(p);
        attr(p, "a", given);
        p.call(c.name, c.args);
        Ran r = run(p.text());
        ASSERT_EQ(r.run.end, q9host::RunEnd::finished) << c.name << r.run.message;
        EXPECT_EQ(r.run.status, 1) << c.name << ": the first handle";
        ASSERT_EQ(r.drawing.objects().size(), 1u) << c.name;
        const Object& o = r.drawing.objects()[0];
        EXPECT_EQ(o.kind, c.kind) << c.name;
        EXPECT_TRUE(o.shape == c.shape) << c.name;
        EXPECT_EQ(o.attr, c.current_attr ? r.drawing.current_attr() : given) << c.name;
    }
}

TEST(ServiceModel, BoxesAndGroupsWriteAndReadHandleArrays)
{
    Prog p;
    p.var("r", 32);
    p.var("h", 16);
    p.var("pair", 8);
    p.doubles("r", {0, 0, 20, 10});
    p.call("q9MakeBoxObjects", {"@r", "0", "@h"});
    p.ints("pair", {2, 4});
    p.call("q9GroupObject", {"@pair", "2"});
    Ran r = run(p.text());
    EXPECT_EQ(r.run.status, 5);
    EXPECT_NE(r.trace.find("q9MakeBoxObjects(((0, 0), (20, 10)), NULL, -> [1, 2, 3, 4]) = 4\n"), std::string::npos)
        << r.trace;
    EXPECT_NE(r.trace.find("q9GroupObject([2, 4], 2) = 5\n"), std::string::npos) << r.trace;
    // Handles count from 1 and the list from 0, so handle 2 is entry 1 and the group, handle 5, is
    // entry 4.
    ASSERT_EQ(r.drawing.objects().size(), 5u);
    EXPECT_EQ(r.drawing.objects()[1].shape, Shape(Line{{20, 0}, {20, 10}}));  // the right side
    EXPECT_EQ(std::get<Members>(r.drawing.objects()[4].shape), (Members{2, 4}));
    EXPECT_EQ(r.drawing.objects()[1].parent, 5);
}

// Services that read objects write the caller's structures; the trace
// reads them back after the call, so it shows what the macro gets.
TEST(ServiceModel, OutputArgumentsAreWrittenInTheHeadersLayout)
{
    Prog p;
    p.var("c", 40);
    p.var("o", 64);
    p.var("o2", 16);
    // A quarter circle about (10, 20) with radius 5: it starts at (15, 20), ends at (10, 25), and
    // its envelope runs from the center to (15, 25).
    p.doubles("c", {10, 20, 5, 0, 90});
    p.call("q9MakeCrclObject", {"@c", "0"});
    p.call("q9NormCrclObject", {"1", "@o"});
    p.call("q9EnvelopeObject", {"1", "@o"});
    p.call("q9EndsObject", {"1", "@o", "@o2"});
    p.call("q9AttrObject", {"1", "@o"});
    p.call("q9GetLayerInfo", {"7", "@o"});
    p.call("q9NormLineObject", {"1", "@o"});  // a circle is not a line: nothing written
    Ran r = run(p.text());
    // The last entry is only the start of its line: an output that was not written appears with &
    // instead of an arrow and values.
    const char* lines[] = {
        "host: q9MakeCrclObject({center (10, 20), r 5, sa 0, ea 90}, NULL) = 1\n",
        "host: q9NormCrclObject(1, -> {center (10, 20), r 5, sa 0, ea 90}) = 1\n",
        "host: q9EnvelopeObject(1, -> ((10, 20), (15, 25))) = 1\n",
        "host: q9EndsObject(1, -> (15, 20), -> (10, 25)) = 1\n",
        "host: q9AttrObject(1, -> {layer 0, pen 2, ltype 0, lwidth 0}) = 1\n",
        "host: q9GetLayerInfo(7, -> {no 7, visible 1, locked 0, name \"7\"}) = 1\n",
        "host: q9NormLineObject(1, &",
    };
    for (const char* l : lines) EXPECT_NE(r.trace.find(l), std::string::npos) << l << "\n" << r.trace;
}

TEST(ServiceModel, TraceShowsStructuresByValue)
{
    struct Case {
        const char* service;
        void (*fill)(Prog&);
        std::vector<std::string> args;
        const char* line;
    };
    // Two arguments often share the variable s, the second passed as an offset into it. In the
    // tangent case the last argument leaves room for one point, so one is shown while the result
    // still counts both; it lies at x = 1/2, y = sqrt(3)/2 for a unit circle seen from (2, 0). The
    // polygon case shows a long array cut after eight points, with its count; the extra zero
    // points repeat the first corner and leave the area at 1.
    const Case cases[] = {
        {"q9Gm2PointLength", [](Prog& p) { p.doubles("s", {0, 0, 3, 4}); }, {"@s", "@s+16"},
         "q9Gm2PointLength((0, 0), (3, 4)) = 5"},
        {"q9GmPointInRect", [](Prog& p) { p.doubles("s", {1, 1, 0, 0, 2, 2}); }, {"@s", "@s+16"},
         "q9GmPointInRect((1, 1), ((0, 0), (2, 2))) = 1"},
        {"q9GmOfsetCrcl", [](Prog& p) { p.doubles("s", {1, 2, 3, 0, 0}); }, {"@s", "d1.5", "@o"},
         "q9GmOfsetCrcl({center (1, 2), r 3, sa 0, ea 0}, 1.5, -> {center (1, 2), r 4.5, sa 0, ea 0}) = 1"},
        {"q9GmElipInRect", [](Prog& p) { p.doubles("s", {0, 0, 2, 1, 90, 0, 0, -5, -5, 5, 5}); }, {"@s", "@s+56"},
         "q9GmElipInRect({center (0, 0), rx 2, ry 1, tilt 90, sa 0, ea 0}, ((-5, -5), (5, 5))) = 1"},
        {"q9GmTrAfinPont", [](Prog& p) { p.doubles("s", {0, -1, 0, 1, 0, 0, 1, 0}); }, {"@s", "@s+48"},
         "q9GmTrAfinPont({a 0, b -1, c 0, d 1, e 0, f 0}, (1, 0) -> (0, 1)) = 1"},
        {"q9GmPolylineLength", [](Prog& p) { p.doubles("s", {0, 0, 3, 4, 3, 0}); }, {"@s", "3"},
         "q9GmPolylineLength([(0, 0), (3, 4), (3, 0)], 3) = 9"},
        {"q9DrawText",
         [](Prog& p) {
             // The style at s+40 is not written and reads as the 0 that globals start with.
             p.doubles("s", {1, 2, 3, 4, 0});
             p.pointer("s+44", "t");
         },
         {"@s", "6"}, "q9DrawText({pos (1, 2), height 3, width 4, angle 0, style 0, text \"abc\"}, 6) = 0"},
        {"q9SetObjAttr", [](Prog& p) { p.ints("s", {1, 2, 3, 4}); }, {"9", "@s"},
         "q9SetObjAttr(9, {layer 1, pen 2, ltype 3, lwidth 4}) = 0"},
        {"q9GmTangPontToCrcl", [](Prog& p) { p.doubles("s", {2, 0, 0, 0, 1, 0, 0}); }, {"@s", "@s+16", "@o", "1"},
         "q9GmTangPontToCrcl((2, 0), {center (0, 0), r 1, sa 0, ea 0}, -> [(0.5, 0.866025)], 1) = 2"},
        {"q9GmPolygonSquare", [](Prog& p) { p.doubles("s", {0, 0, 1, 0, 1, 1, 0, 1, 0, 0}); }, {"@s", "9"},
         "q9GmPolygonSquare([(0, 0), (1, 0), (1, 1), (0, 1), (0, 0), (0, 0), (0, 0), (0, 0), ... 9 in all], 9) = 1"},
    };
    for (const Case& c : cases) {
        Prog p;
        p.var("s", 128);
        p.var("o", 64);
        p.str("t", "abc");
        c.fill(p);
        p.call(c.service, c.args);
        Ran r = run(p.text());
        EXPECT_EQ(r.trace, std::string("host: ") + c.line + "\n") << c.service;
    }
}

// A handler that prints how the host called it, and answers the id.
const char* kHandler =
    "func handler\n"
    "load lo ax -24\nind int ax\npush int ax\nload lo ax -20\nind int ax\npush int ax\n"
    "load lo ax -16\nind int ax\npush int ax\nload str bx $fmt\npush int bx\ncall ex ax printf\nsub sp 16\n"
    "load lo ax -20\nind int ax\nret\n";

Prog bar_program(bool with_handler)
{
    Prog p;
    // kHandler prints through this string, so a program that includes that handler must declare
    // it.
    p.str("fmt", "on(%d, %d, %d)\\n");
    p.str("ok", "OK");
    p.str("e", "1");
    // Three entries, which the events number from 0: choosing 2 picks c, and 3 is not there.
    p.str("l", "a\\nb\\nc");
    p.str("c", "Mirror");
    p.call("q9CreateItem", {"1", "2", "1001", "10", "$e", "30"});
    p.call("q9CreateItem", {"1", "4", "3001", "50", "$c", "0"});
    p.call("q9CreateItem", {"1", "5", "4001", "80", "$l", "30"});
    p.call("q9CreateItem", {"1", "7", "5001", "120", "$ok", "40"});
    p.call("q9EnableItem", {"1", "5002", "0"});
    // The name is fixed here, so the code a test appends must call its function handler.
    if (with_handler) p.call("q9SetProc", {"0", "fhandler"});
    return p;
}

TEST(ServiceModel, EachEventCallsTheHandlerInOrderUntilTheBarCloses)
{
    struct Case {
        const char* name;
        const char* answers;
        const char* out;
        q9host::RunEnd end;
    };
    // An event that is dropped still counts as used, so the run ends finished. Events left after
    // @close do not, and give unused_answers. The handler's third number is 1 for the edit and the
    // list, 0 for the button and the check.
    const Case cases[] = {
        {"click, edit, check, choose", "@click IDC_BUTTON1\n@edit IDC_EDIT1 \"12\"\n@check IDC_CHECK1 1\n@choose IDC_LIST1 2\n",
         "on(1, 5001, 0)\non(1, 1001, 1)\non(1, 3001, 0)\non(1, 4001, 1)\n", q9host::RunEnd::finished},
        {"an event on no item is dropped", "@click 77\n@click IDC_BUTTON1\n", "on(1, 5001, 0)\n",
         q9host::RunEnd::finished},
        {"a list entry that is not there is dropped", "@choose IDC_LIST1 3\n", "", q9host::RunEnd::finished},
        {"close ends the loop; what follows was never used", "@click IDC_BUTTON1\n@close\n@click IDC_BUTTON1\n",
         "on(1, 5001, 0)\n", q9host::RunEnd::unused_answers},
        {"no events: main alone", "", "", q9host::RunEnd::finished},
    };
    for (const Case& c : cases) {
        Ran r = run(bar_program(true).text(kHandler), c.answers);
        EXPECT_EQ(r.run.end, c.end) << c.name << ": " << r.run.message;
        EXPECT_EQ(r.out, c.out) << c.name;
    }
    Ran r = run(bar_program(true).text(kHandler), "@edit IDC_EDIT1 \"12\"\n@close\n@click IDC_BUTTON1\n");
    EXPECT_EQ(r.run.message, "x.answers line 3: '@click' was never used");
    // The event is traced before the handler call it causes; the 1001 after the equals sign is the
    // id the handler returns.
    EXPECT_NE(r.trace.find("host: @edit 1001 \"12\"\nhost: handler(1, 1001, 1) = 1001\nhost: @close\n"),
              std::string::npos)
        << r.trace;
}

TEST(ServiceModel, WithoutAHandlerTheEventsAreNeverUsed)
{
    Ran r = run(bar_program(false).text(kHandler), "# the user\n@click IDC_BUTTON1\n@pick 1 2\n");
    EXPECT_EQ(r.run.end, q9host::RunEnd::unused_answers);
    EXPECT_EQ(r.run.message,
              "x.answers line 2: '@click' was never used\nx.answers line 3: '@pick' was never used");
    EXPECT_EQ(r.out, "");
}

// The handler leaves at once unless the id at -20 is 5001, so the edit events only change the
// item. On a click it keeps the number in cx while q9GetPoint fills pt, then pushes y, x, the
// number and the format: 8 + 8 + 4 + 4 = 24 bytes to drop.
TEST(ServiceModel, TheHandlerReadsTheItemsTheEventsChangedAndPicks)
{
    // handler: on the button, read the edit's number and pick a point.
    const std::string handler =
        "func handler\nload lo ax -20\nind int ax\nload int bx 5001\ncne int ax bx\njnz ax &skip\n"
        "load int bx 1001\npush int bx\nload int bx 1\npush int bx\ncall ex ax q9GetItemInt\nsub sp 8\n"
        "mov reg cx ax\n"
        "load gl bx @pt\npush int bx\nload str bx $fmt\npush int bx\ncall ex ax q9GetPoint\nsub sp 8\n"
        "load gl dx @pt+8\nind dbl dx\npush dbl dx\nload gl dx @pt\nind dbl dx\npush dbl dx\npush int cx\n"
        "load str bx $show\npush int bx\ncall ex ax printf\nsub sp 24\nskip:\nload int ax 0\nret\n";
    Prog p = bar_program(true);
    p.var("pt", 16);
    p.str("show", "%d at %g %g\\n");
    // @pick follows the first @click because the handler asks for the point while that click is
    // being handled.
    Ran r = run(p.text(handler), "@edit IDC_EDIT1 \"6\"\n@click IDC_BUTTON1\n@pick 3 4\n@edit IDC_EDIT1 \"7\"\n"
                                 "@click IDC_BUTTON1\n");
    EXPECT_EQ(r.run.end, q9host::RunEnd::finished) << r.run.message;
    EXPECT_EQ(r.out, "6 at 3 4\n7 at 3 4\n");  // the second pick is cancelled (none left): pt stays
}

TEST(ServiceModel, EveryHostServiceHasAShapeForEachParameter)
{
    for (const q9::SysFunc& f : q9::kSysFuncs) {
        // Only entries numbered from 1000 up are looked up as host services; the rest are passed
        // over.
        if (f.number < 1000) continue;
        const q9host::ServiceDef* d = q9host::find_service(f.number);
        ASSERT_NE(d, nullptr) << f.name;
        // Tokens in a shape are separated by single spaces, so there is one more token than
        // spaces, except that an empty shape has none.
        size_t tokens = *d->shape ? 1 : 0;
        for (const char* c = d->shape; *c; ++c) tokens += *c == ' ';
        EXPECT_EQ(tokens, std::strlen(f.params)) << f.name << ": " << d->shape;
    }
}

TEST(ServiceModel, HeaderKindBitsAreTheModels)
{
    std::ifstream in(Q9_SOURCE_DIR "kit/include/q9macro.h");
    std::stringstream text;
    text << in.rdbuf();
    const std::pair<const char*, ObjKind> kinds[] = {
        {"OBJ_POINT", ObjKind::point},     {"OBJ_LINE", ObjKind::line},         {"OBJ_CIRCLE", ObjKind::circle},
        {"OBJ_ARC", ObjKind::arc},         {"OBJ_ELLIPSE", ObjKind::ellipse},   {"OBJ_EARC", ObjKind::earc},
        {"OBJ_POLYLINE", ObjKind::polyline}, {"OBJ_POLYGON", ObjKind::polygon}, {"OBJ_BEZIER", ObjKind::bezier},
        {"OBJ_TEXT", ObjKind::text},       {"OBJ_GROUP", ObjKind::group},
    };
    for (const auto& [name, kind] : kinds) {
        std::string want = std::string("#define ") + name;
        size_t at = text.str().find(want + " ");
        ASSERT_NE(at, std::string::npos) << name;
        // stoi skips the blanks before the value, stops at what follows and reads base 10, so the
        // header has to give the bits in decimal.
        EXPECT_EQ(std::stoi(text.str().substr(at + want.size())), kind_bit(kind)) << name;
    }
}

}  // namespace
