// The kit's debugger exercise, src/sort_fault.c, walked as a user walks it in
// q9dev: a debug build by q9dev's plan, then q9run --dap driven by q9dev's own
// session: a breakpoint on list's qsort line, F5 twice (the watched array
// sorted by name in between), F11 into the comparison function, its
// parameters a and b opened in the Variables pane, F10 to the next
// comparison, Shift+F11 out of the sort, where the array shows whether it
// was sorted. The same walk over the exercise with its comparison mended
// shows that the value seen is the one the fault makes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "dap_session_run.h"
#include "debug_session.h"

namespace {

using namespace q9dev;

constexpr char kFaultyLine[] = "    return a->stock > b->stock;";
constexpr char kMendedLine[] = "    return a->stock - b->stock;";

std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The 1-based line of text that holds `part`; 0 when none does.
int line_of(const std::string& text, const std::string& part)
{
    std::istringstream in(text);
    int n = 0;
    for (std::string l; std::getline(in, l);) {
        ++n;
        if (l.find(part) != std::string::npos) return n;
    }
    return 0;
}

// The exercise built as q9dev's F5 builds it; the package.
std::string debug_build(const std::string& source) { return q9test::debug_build("sort_fault", source); }

// q9dev's session over q9run --dap, with the watches and the parameters'
// members as the walk reads them.
struct Walk : q9test::DapSessionRun {
    Walk(const std::string& package, const std::vector<std::string>& watches, int breakpoint)
        : DapSessionRun(package, {breakpoint}, true, watches)
    {
    }
    std::string watch(const std::string& expression) const
    {
        for (const DebugWatch& w : session.watches())
            if (w.expression == expression) return w.ok ? w.value : "(" + w.value + ")";
        return "(not watched)";
    }
    // A member of a pointer parameter, opened as the Variables pane opens it.
    std::string member(const std::string& parameter, const std::string& name)
    {
        const std::size_t params = 1;
        if (session.scopes().size() <= params) return "(no parameters)";
        const auto& vars = session.scopes()[params].children;
        for (std::size_t i = 0; i < vars.size(); ++i) {
            if (vars[i].name != parameter) continue;
            if (!vars[i].loaded) {
                events.clear();
                session.expand({params, i});
                EXPECT_TRUE(until([&] { return seen(SessionEvent::inspected); }));
            }
            for (const DebugVariable& m : session.variable({params, i})->children)
                if (m.name == name) return m.value;
            return "(no member " + name + ")";
        }
        return "(no parameter " + parameter + ")";
    }
};

const char* const kListing =
    "by name:\n"
    "  bolt      120     0.40\n"
    "  bracket    45     1.20\n"
    "  hinge      12     3.75\n"
    "  nut       300     0.10\n"
    "  washer    900     0.05\n";

TEST(FaultWalkthrough, TheDebuggerShowsWhyTheListingIsOutOfOrder)
{
    const std::string shipped = read_text(std::string(Q9_SOURCE_DIR) + "kit/src/sort_fault.c");
    ASSERT_NE(shipped.find(kFaultyLine), std::string::npos) << "the exercise keeps its fault";
    std::string mended = shipped;
    mended.replace(mended.find(kFaultyLine), sizeof kFaultyLine - 1, kMendedLine);

    struct Case {
        const char* name;
        std::string source;
        const char* first_after_sort;  // parts[0].stock once the sort by stock is over
        const char* by_stock;          // what the run then prints
    } cases[] = {
        {"the exercise as the kit ships it", shipped, "120",
         "by stock:\n  bolt      120     0.40\n  bracket    45     1.20\n  hinge      12     3.75\n"
         "  nut       300     0.10\n  washer    900     0.05\n"},
        {"its comparison mended", mended, "12",
         "by stock:\n  hinge      12     3.75\n  bracket    45     1.20\n  bolt      120     0.40\n"
         "  nut       300     0.10\n  washer    900     0.05\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string package = debug_build(c.source);
        const int sort_line = line_of(c.source, "qsort(parts, 5");
        const int compare_line = line_of(c.source, "return a->stock ");
        const int after_sort = line_of(c.source, "printf(\"%s:\\n\", title);");
        ASSERT_GT(sort_line * compare_line * after_sort, 0);
        Walk w(package, {"parts[0].name", "parts[0].stock", "a->stock > b->stock", "a->stock - b->stock"}, sort_line);

        // F5: the first list, before its sort: the array as main filled it.
        ASSERT_EQ(w.stop(), sort_line);
        EXPECT_EQ(w.session.frames()[0].name, "list");
        EXPECT_EQ(w.watch("parts[0].name"), "[12] \"washer\"");
        EXPECT_EQ(w.watch("parts[0].stock"), "900");
        EXPECT_FALSE(w.session.watches()[2].ok) << "no a outside the comparison";

        // F5 again: the second list; the first sort has changed the array.
        w.session.resume(Step::go);
        ASSERT_EQ(w.stop(), sort_line);
        EXPECT_EQ(w.watch("parts[0].name"), "[12] \"bolt\"");
        EXPECT_EQ(w.watch("parts[0].stock"), "120");
        EXPECT_EQ(w.out, kListing);

        // F11: into the comparison qsort calls; a (bracket) has less stock
        // than b (bolt), yet the faulty line answers 0, "equal".
        w.session.resume(Step::into);
        ASSERT_EQ(w.stop(), compare_line);
        EXPECT_EQ(w.session.frames()[0].name, "by_stock");
        EXPECT_EQ(w.member("a", "stock"), "45");
        EXPECT_EQ(w.member("b", "stock"), "120");
        EXPECT_EQ(w.member("a", "name"), "[12] \"bracket\"");
        EXPECT_EQ(w.watch("a->stock > b->stock"), "0");
        EXPECT_EQ(w.watch("a->stock - b->stock"), "-75");

        // F10: the line returns, and the next stop is the next comparison.
        w.session.resume(Step::over);
        ASSERT_EQ(w.stop(), compare_line);
        EXPECT_EQ(w.member("a", "stock"), "300");
        EXPECT_EQ(w.member("b", "stock"), "12");
        EXPECT_EQ(w.watch("a->stock > b->stock"), "1");

        // Shift+F11: out of the comparison and of the sort, back in list.
        w.session.resume(Step::out);
        ASSERT_EQ(w.stop(), after_sort);
        EXPECT_EQ(w.session.frames()[0].name, "list");
        EXPECT_EQ(w.watch("parts[0].stock"), c.first_after_sort);

        // F5 to the end: the listing shows what the watch showed.
        w.session.resume(Step::go);
        EXPECT_EQ(w.stop(), 0);
        EXPECT_EQ(w.session.exit_code(), 0);
        EXPECT_EQ(w.out, std::string(kListing) + c.by_stock);
    }
}

// Shift+F5 at the stop in the comparison ends the run there: the second
// listing is never printed.
TEST(FaultWalkthrough, StopEndsTheRunInTheComparison)
{
    const std::string source = read_text(std::string(Q9_SOURCE_DIR) + "kit/src/sort_fault.c");
    Walk w(debug_build(source), {}, line_of(source, "return a->stock "));
    ASSERT_EQ(w.stop(), line_of(source, "return a->stock "));
    w.session.stop();
    EXPECT_TRUE(w.until([&] { return w.session.state() == SessionState::ended; }));
    EXPECT_TRUE(w.session.stopped_by_user());
    EXPECT_EQ(w.out, kListing);
}

}  // namespace
