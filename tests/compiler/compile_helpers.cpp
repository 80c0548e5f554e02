#include "compile_helpers.h"

#include <cstdio>
#include <sstream>

#include "symbols.h"

namespace q9test {

q9cc::CompileResult compile_source(std::string_view src, bool object, bool listing)
{
    q9cc::CompileOptions o;
    o.listing = listing;
    o.object_to_memory = object;
    return q9cc::compile(src, o);
}

KeptCompilation::KeptCompilation(std::string_view src, bool object) : source(src)
{
    opts.object_to_memory = object;
    c = std::make_unique<q9cc::Compilation>(source, opts);
    q9cc::run_compilation(*c);
}

q9cc::TypeRecord* KeptCompilation::global(const char* name)
{
    return q9cc::find_global(*c, name);
}

std::string diagnostic_codes(const q9cc::CompileResult& r)
{
    std::istringstream in(q9cc::diagnostic_lines(r));
    std::string line, out;
    while (std::getline(in, line)) {
        // "<file> <line>: <code>..." - the file name may be empty.
        size_t colon = line.find(": ");
        size_t blank = line.rfind(' ', colon);
        if (colon == std::string::npos || blank == std::string::npos) continue;
        if (!out.empty()) out += ' ';
        out += line.substr(blank + 1, colon - blank - 1) + ":" + line.substr(colon + 2, 5);
    }
    return out;
}

std::string hex(const void* data, size_t n)
{
    const auto* p = static_cast<const unsigned char*>(data);
    std::string s;
    char b[4];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, i ? " %02x" : "%02x", p[i]);
        s += b;
    }
    return s;
}

static int32_t get32(const std::vector<uint8_t>& v, size_t at)
{
    // Low byte first; the bytes are widened to unsigned so that the shift by 24 can't overflow a
    // signed int.
    return static_cast<int32_t>(uint32_t(v[at]) | uint32_t(v[at + 1]) << 8 | uint32_t(v[at + 2]) << 16 |
                                uint32_t(v[at + 3]) << 24);
}

ObjectParts split_object(const std::vector<uint8_t>& obj)
{
    ObjectParts p;
    if (obj.size() < 48) return p;
    p.header.assign(obj.begin(), obj.begin() + 48);
    size_t at = 48;
    for (auto* part : {&p.data, &p.vars, &p.funcs, &p.code}) {
        if (at + 4 > obj.size()) return p;
        size_t n = static_cast<size_t>(get32(obj, at));
        at += 4;
        if (at + n > obj.size()) return p;
        part->assign(obj.begin() + at, obj.begin() + at + n);
        at += n;
    }
    // True only if all four sections fit and nothing follows them. An early return leaves ok false
    // but keeps the sections already read.
    p.ok = at == obj.size();
    return p;
}

std::vector<int32_t> operands_of(const std::vector<uint8_t>& code, int opcode)
{
    std::vector<int32_t> out;
    // Instructions are 12 bytes, with the opcode in byte 0 and the operand at byte 4. An
    // incomplete tail is ignored.
    for (size_t i = 0; i + 12 <= code.size(); i += 12)
        if (code[i] == opcode) out.push_back(get32(code, i + 4));
    return out;
}

}  // namespace q9test
