// Compiling snippets in memory and looking at what came out: the codes of the
// diagnostics, the instruction lines of the listing, the object's code bytes.
#pragma once
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "compilation.h"

namespace q9test {

inline q9cc::CompileResult compile(const std::string& src, bool listing = false)
{
    q9cc::CompileOptions o;
    o.listing = listing;
    o.object_to_memory = true;
    return q9cc::compile(src, o);
}

// "F3042 W3006" for the diagnostics of a compilation, in order.
inline std::string codes(const q9cc::CompileResult& r)
{
    std::istringstream in(q9cc::diagnostic_lines(r));
    std::string line, out;
    while (std::getline(in, line)) {
        size_t at = line.find(": ");
        if (at == std::string::npos) continue;
        if (!out.empty()) out += ' ';
        out += line.substr(at + 2, 5);
    }
    return out;
}

inline std::string codes(const std::string& src)
{
    return codes(compile(src));
}

inline bool is_symbol_line(const std::string& rest)
{
    for (const char* b : {"void     ", "char     ", "int      ", "double   "})
        if (rest.rfind(b, 0) == 0) return true;
    return rest.size() > 9 && rest[8] == ' ' && rest.find_first_not_of("0123456789ABCDEF") == 8;
}

// The instruction lines of a listing with every run of blanks and tabs made
// one blank: "00000101: load int ax 00000000".
inline std::vector<std::string> code_lines(const std::string& output)
{
    std::vector<std::string> out;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < 10 || line[8] != ':' || is_symbol_line(line.substr(10))) continue;
        std::string norm;
        bool blank = false;
        for (char c : line) {
            if (c == ' ' || c == '\t') {
                blank = true;
                continue;
            }
            if (blank && !norm.empty()) norm += ' ';
            blank = false;
            norm += c;
        }
        out.push_back(norm);
    }
    return out;
}

// The listing's instruction lines without their addresses, joined by " | ".
inline std::string code_of(const std::string& src)
{
    std::string out;
    for (const std::string& l : code_lines(compile(src, true).output)) {
        if (!out.empty()) out += " | ";
        out += l.substr(10);
    }
    return out;
}

// The code segment of an in-memory object file: 12-byte records from 256 up.
inline std::vector<uint8_t> code_segment(const std::vector<uint8_t>& obj)
{
    auto get32 = [&](size_t at) {
        return static_cast<int32_t>(obj[at] | obj[at + 1] << 8 | obj[at + 2] << 16 |
                                    static_cast<uint32_t>(obj[at + 3]) << 24);
    };
    size_t at = 48;
    if (obj.size() < at + 4) return {};
    at += 4 + static_cast<size_t>(get32(at));  // data segment
    at += 4 + static_cast<size_t>(get32(at));  // variable table
    at += 4 + static_cast<size_t>(get32(at));  // function table
    int32_t m = get32(at);
    at += 4;
    return std::vector<uint8_t>(obj.begin() + static_cast<long>(at), obj.begin() + static_cast<long>(at) + m);
}

}  // namespace q9test
