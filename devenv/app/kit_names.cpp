// Reads the kit header's function, type and constant names for the colouring.
#include "kit_names.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace q9dev {
namespace {

// Collects names from a C header for colouring, by looking at one line at a time instead of
// parsing. load_kit_names reads the file, scan_kit_header cuts it into lines, and scan_line sorts
// each line by how it begins and takes one name at most. A declaration spread over several lines
// is therefore recognised just by what a single line shows.
bool is_ident_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The last identifier before position end (skipping blanks), or "".
std::string ident_before(std::string_view s, size_t end)
{
    while (end > 0 && (s[end - 1] == ' ' || s[end - 1] == '\t')) --end;
    size_t b = end;
    while (b > 0 && is_ident_char(s[b - 1])) --b;
    // An empty result means there is no name here, such as after ']' or for a number; callers must
    // check for it before inserting.
    if (b == end || std::isdigit(static_cast<unsigned char>(s[b]))) return {};
    return std::string(s.substr(b, end - b));
}

// The first identifier at or after position p.
std::string ident_after(std::string_view s, size_t p)
{
    while (p < s.size() && !is_ident_char(s[p])) ++p;
    size_t b = p;
    while (p < s.size() && is_ident_char(s[p])) ++p;
    return std::string(s.substr(b, p - b));
}

void scan_line(std::string_view line, KitNames& names)
{
    // The tests below look at the start of the line, so indentation is removed first. Their order
    // matters: a function-pointer typedef also has '(' and ';' and would otherwise pass as a
    // function.
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) return;
    line.remove_prefix(first);
    if (line.starts_with("#define")) {
        std::string n = ident_after(line, 7);
        if (!n.empty() && n.find("_H") == std::string::npos) names.constants.insert(n);
        return;
    }
    if (line.starts_with("typedef")) {
        size_t semi = line.rfind(';');
        // "typedef struct {" has no semicolon and yields nothing here; its name comes from the
        // closing "} NAME;" line.
        if (semi == std::string_view::npos) return;
        // typedef int (*NAME)(); names the pointer type inside the parentheses.
        size_t star = line.find("(*");
        std::string n = star != std::string_view::npos ? ident_after(line, star + 2)
                                                       : ident_before(line, semi);
        if (!n.empty()) names.types.insert(n);
        return;
    }
    if (line.starts_with("}")) {  // the end of a typedef struct: "} NAME;"
        size_t semi = line.rfind(';');
        if (semi != std::string_view::npos) {
            std::string n = ident_before(line, semi);
            if (!n.empty()) names.types.insert(n);
        }
        return;
    }
    if (line.starts_with("/*") || line.starts_with("*")) return;
    size_t paren = line.find('(');
    // The name is what stands before the first '(', so "int foo(int a);" gives foo. A line without
    // ';' is passed over.
    if (paren == std::string_view::npos || line.find(';') == std::string_view::npos) return;
    std::string n = ident_before(line, paren);
    if (!n.empty()) names.functions.insert(n);
}

}  // namespace

KitNames scan_kit_header(std::string_view text)
{
    KitNames names;
    size_t start = 0;
    // The comparison includes the end of the text, so a last line without a newline is scanned
    // too. There nl becomes text.size() and start moves one past it, which ends the loop.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) nl = text.size();
        scan_line(text.substr(start, nl - start), names);
        start = nl + 1;
    }
    return names;
}

KitNames load_kit_names(const std::string& program_folder)
{
    // The folder must end in '/', as the relative path is appended directly.
    std::ifstream in(program_folder + "include/q9macro.h", std::ios::binary);
    if (!in) return {};
    std::ostringstream all;
    all << in.rdbuf();
    return scan_kit_header(all.str());
}

}  // namespace q9dev
