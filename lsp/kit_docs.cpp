// The built-in kit header and guide texts, read into tables.
#include "kit_docs.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "content_length.h"
#include "sysfunc_table.h"

namespace q9ls::embedded {
extern const char q9macro_h[];
extern const std::size_t q9macro_h_size;
extern const char functions_txt[];
extern const std::size_t functions_txt_size;
}  // namespace q9ls::embedded

namespace q9ls {

namespace {

using q9::trim_blanks;

// Each "a | b | c" line that is not a comment, split at its bars.
std::vector<std::vector<std::string_view>> table_lines(std::string_view text)
{
    std::vector<std::vector<std::string_view>> rows;
    while (!text.empty()) {
        size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        if (trim_blanks(line).empty() || trim_blanks(line).front() == '#') continue;
        std::vector<std::string_view> cells;
        size_t from = 0;
        for (size_t k = 0; k <= line.size(); ++k) {
            // A bar written \| inside a cell is no separator.
            if (k == line.size() || (line[k] == '|' && (k == 0 || line[k - 1] != '\\'))) {
                cells.push_back(trim_blanks(line.substr(from, k - from)));
                from = k + 1;
            }
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

}  // namespace

int KitDocs::system_number(std::string_view name)
{
    const q9::SysFunc* f = q9::find_sysfunc_named(name);
    return f ? f->number : 0;
}

const KitDocs& kit_docs()
{
    static const KitDocs docs = [] {
        KitDocs d;
        d.header = index_file("", std::string(embedded::q9macro_h, embedded::q9macro_h_size), {});
        for (const auto& row : table_lines(std::string_view(embedded::functions_txt, embedded::functions_txt_size)))
            if (row.size() >= 2) d.function_docs.emplace(std::string(row[0]), std::string(row[1]));
        return d;
    }();
    return docs;
}

}  // namespace q9ls
