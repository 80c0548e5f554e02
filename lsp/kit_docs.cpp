// The built-in kit header and guide texts, read into tables.
#include "kit_docs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "sysfunc_table.h"

namespace q9ls::embedded {
extern const char q9macro_h[];
extern const std::size_t q9macro_h_size;
extern const char functions_txt[];
extern const std::size_t functions_txt_size;
extern const char diagnostics_txt[];
extern const std::size_t diagnostics_txt_size;
}  // namespace q9ls::embedded

namespace q9ls {

namespace {

std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Each "a | b | c" line that is not a comment, split at its bars.
std::vector<std::vector<std::string_view>> table_lines(std::string_view text)
{
    std::vector<std::vector<std::string_view>> rows;
    while (!text.empty()) {
        size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        if (trim(line).empty() || trim(line).front() == '#') continue;
        std::vector<std::string_view> cells;
        size_t from = 0;
        for (size_t k = 0; k <= line.size(); ++k) {
            // A bar written \| inside a cell is no separator.
            if (k == line.size() || (line[k] == '|' && (k == 0 || line[k - 1] != '\\'))) {
                cells.push_back(trim(line.substr(from, k - from)));
                from = k + 1;
            }
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

void read_meanings(KitDocs& d, std::string_view text)
{
    for (const auto& row : table_lines(text)) {
        if (row.size() < 2) continue;
        std::string_view key = row[0];
        std::string meaning(row[1]);
        // "F3020-F3024" covers every code between.
        if (key.size() == 11 && key[5] == '-' && key[0] == key[6]) {
            int a = std::atoi(std::string(key.substr(1, 4)).c_str());
            int b = std::atoi(std::string(key.substr(7, 4)).c_str());
            for (int k = a; k <= b && k - a < 1000; ++k) {
                char code[8];
                std::snprintf(code, sizeof code, "%c%04d", key[0], k);
                d.meanings.emplace(code, meaning);
            }
        } else {
            d.meanings.emplace(std::string(key), meaning);
        }
    }
}

}  // namespace

int KitDocs::system_number(std::string_view name)
{
    for (const q9::SysFunc& f : q9::kSysFuncs)
        if (name == f.name) return f.number;
    return 0;
}

const KitDocs& kit_docs()
{
    static const KitDocs docs = [] {
        KitDocs d;
        d.header = index_file("", std::string(embedded::q9macro_h, embedded::q9macro_h_size), {});
        for (const auto& row : table_lines(std::string_view(embedded::functions_txt, embedded::functions_txt_size)))
            if (row.size() >= 2) d.function_docs.emplace(std::string(row[0]), std::string(row[1]));
        read_meanings(d, std::string_view(embedded::diagnostics_txt, embedded::diagnostics_txt_size));
        return d;
    }();
    return docs;
}

}  // namespace q9ls
