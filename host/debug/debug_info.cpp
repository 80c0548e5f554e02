// Reading the debug file: one record a line, fields split at tabs, each
// record checked before it is kept.
#include "debug_info.h"

#include <algorithm>
#include <charconv>

#include "file_places.h"
#include "macro_machine.h"

namespace q9debug {
namespace {

// Turns the text of a debug file into a DebugInfo and answers look-ups on it. parse_debug_info
// cuts the text into lines and fields, hands type texts to parse_type, and appends the records
// that pass its checks to the vectors of the DebugInfo. The look-ups lean on those checks: the
// binary searches in function_at, line_at and marker_at need the ascending order the parser
// enforces, and file and structure numbers serve directly as vector indexes. Parsing alone does
// not tie the file to a program; matches does that and belongs between parsing and use.
std::vector<std::string_view> fields_of(std::string_view line)
{
    std::vector<std::string_view> f;
    size_t start = 0;
    while (true) {
        size_t tab = line.find('\t', start);
        // Empty fields are kept, so "a\t\tb" gives three fields and an empty text gives one empty
        // field. The parser can therefore read f[0] without a test, and its exact field counts
        // notice a doubled tab.
        f.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    return f;
}

// The whole field must be the number: from_chars stops at the first foreign character, so "12x"
// fails on the end test, and a value too large for T fails through ec. A failed call may already
// have written to out.
template <class T> bool number(std::string_view s, T& out)
{
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Exactly 16 digits are wanted, so a digest written without its leading zeros is refused. A "0x"
// prefix fails too, because from_chars stops at the x.
bool hex64(std::string_view s, uint64_t& out)
{
    if (s.size() != 16) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out, 16);
    return ec == std::errc() && p == s.data() + s.size();
}

// A file name with a tab or line end in it could not be a field otherwise. Backslash and t become
// a tab, a doubled backslash becomes one, and a lone backslash at the very end stays as it is.
std::string unescaped(std::string_view s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        char n = s[++i];
        out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    }
    return out;
}

// Tabs need no test here, since fields_of has already split at them.
bool is_name(std::string_view s) { return !s.empty() && s.find_first_of(" \r\n") == std::string_view::npos; }

// Whether every structure a type names exists.
bool types_known(const DType& t, size_t structs) { return t.base != DType::Struct || (t.struct_id >= 0 && size_t(t.struct_id) < structs); }

}  // namespace

// The items after the base are read left to right, from the base outward: "int*[3]" gives base Int
// and ctors {-1, 3}, an array of three pointers, because the last item is the outermost. When the
// result is false, out may hold the part read so far.
bool parse_type(std::string_view text, DType& out)
{
    out = DType{};
    size_t i = 0;
    // This tests a prefix only and leaves i behind it. What follows the base must then parse as
    // items, so "integer" passes here and fails in the loop at the "e".
    auto base_is = [&](std::string_view b) {
        if (text.substr(0, b.size()) != b) return false;
        i = b.size();
        return true;
    };
    if (base_is("void")) out.base = DType::Void;
    else if (base_is("char")) out.base = DType::Char;
    else if (base_is("int")) out.base = DType::Int;
    else if (base_is("double")) out.base = DType::Double;
    else if (base_is("opaque")) out.base = DType::Opaque;
    else if (base_is("struct:")) {
        out.base = DType::Struct;
        size_t j = i;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
        // With no digit after the colon the field is empty and number refuses it. Whether the
        // structure exists is not known yet; parse_debug_info checks that at its end.
        if (!number(text.substr(i, j - i), out.struct_id)) return false;
        i = j;
    } else {
        return false;
    }
    while (i < text.size()) {
        if (out.ctors.size() >= kMaxTypeItems) return false;
        if (text[i] == '*') {
            out.ctors.push_back(DType::kPointer);
            ++i;
        } else if (text.substr(i, 2) == "()") {
            out.ctors.push_back(DType::kFunction);
            i += 2;
        } else if (text[i] == '[') {
            size_t close = text.find(']', i);
            int32_t n = 0;
            // A negative dimension must not get through: -1 and -2 in ctors mean pointer and
            // function, so "[-1]" would turn into a pointer. Zero is accepted, while "[]" fails as
            // an empty number.
            if (close == std::string_view::npos || !number(text.substr(i + 1, close - i - 1), n) || n < 0) return false;
            out.ctors.push_back(n);
            i = close + 1;
        } else {
            return false;
        }
    }
    return true;
}

// The result is built directly in out, so after a failure it holds the records read up to then and
// the caller has to discard it, as Engine::load does.
DebugLoadResult parse_debug_info(std::string_view text, DebugInfo& out)
{
    out = DebugInfo{};
    size_t pos = 0;
    int line_no = 0;
    size_t records = 0;
    // A last line without a line end still counts as a line. line_no moves on with each line,
    // blank ones included, so that an error names the line as an editor shows it.
    auto next_line = [&](std::string_view& line) {
        if (pos >= text.size()) return false;
        size_t nl = text.find('\n', pos);
        line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        ++line_no;
        return true;
    };
    std::string_view line;
    if (!next_line(line) || line != "q9 debug 1") return {DebugLoad::bad_header, 1};
    // Member, param and local records do not name what they belong to; they join the latest
    // structure or function. A typedef or global closes that owner, so a member after one is
    // refused, while file and line records leave it open.
    enum class Owner { none, structure, function } owner = Owner::none;
    bool have_object = false;
    while (next_line(line)) {
        if (line.empty()) continue;
        // Records of unknown kinds count towards the limit as well, blank lines do not.
        if (++records > kMaxDebugRecords) return {DebugLoad::too_many, line_no};
        const std::vector<std::string_view> f = fields_of(line);
        const DebugLoadResult bad{DebugLoad::bad_record, line_no};
        const std::string_view kind = f[0];
        auto type_at = [&](size_t i, DType& t) { return f.size() > i && parse_type(f[i], t); };
        if (kind == "object") {
            if (f.size() != 4 || !number(f[1], out.code_end) || !number(f[2], out.main_address) || !hex64(f[3], out.digest))
                return bad;
            have_object = true;
        } else if (kind == "file") {
            size_t index = 0;
            // The number must equal the count so far, which makes it the index in out.files: the
            // third file has to carry 2. Line records can then use their file number without a
            // search.
            if (f.size() != 3 || !number(f[1], index) || index != out.files.size()) return bad;
            out.files.push_back(unescaped(f[2]));
        } else if (kind == "line") {
            DLine l;
            // The file must have been declared before, and addresses must strictly rise. Two
            // entries for one address are refused, since line_at and marker_at search by halves
            // and expect one answer.
            if (f.size() != 4 || !number(f[1], l.address) || !number(f[2], l.file) || !number(f[3], l.line) ||
                l.file < 0 || size_t(l.file) >= out.files.size() || (!out.lines.empty() && l.address <= out.lines.back().address))
                return bad;
            out.lines.push_back(l);
        } else if (kind == "struct") {
            size_t id = 0;
            DStruct s;
            // Structures are numbered like files, 0 first and without gaps, so that struct_id
            // indexes out.structs.
            if (f.size() != 4 || !number(f[1], id) || id != out.structs.size() || !is_name(f[2]) || !number(f[3], s.size) ||
                s.size < 0)
                return bad;
            s.tag = std::string(f[2]);
            out.structs.push_back(std::move(s));
            owner = Owner::structure;
        } else if (kind == "member") {
            DMember m;
            // The member's type may name a structure that comes later in the file, as two
            // structures pointing at each other need, so its number is not checked against the
            // list here.
            if (owner != Owner::structure || f.size() != 4 || !is_name(f[1]) || !number(f[2], m.offset) || m.offset < 0 ||
                !type_at(3, m.type))
                return bad;
            m.name = std::string(f[1]);
            out.structs.back().members.push_back(std::move(m));
        } else if (kind == "func") {
            DFunc fn;
            // A function may not start before the previous one ends. The ranges are thus sorted
            // and do not overlap, which lets function_at look at a single candidate. start equal
            // to end is allowed and holds no address.
            if (f.size() != 6 || !is_name(f[1]) || !number(f[2], fn.start) || !number(f[3], fn.end) || !number(f[4], fn.frame) ||
                fn.start > fn.end || fn.frame < 0 || !type_at(5, fn.result) ||
                (!out.funcs.empty() && fn.start < out.funcs.back().end))
                return bad;
            fn.name = std::string(f[1]);
            out.funcs.push_back(std::move(fn));
            owner = Owner::function;
        } else if (kind == "param" || kind == "local") {
            DVar v;
            if (owner != Owner::function || f.size() != 4 || !is_name(f[1]) || !number(f[2], v.where) || !type_at(3, v.type))
                return bad;
            v.name = std::string(f[1]);
            (kind == "param" ? out.funcs.back().params : out.funcs.back().locals).push_back(std::move(v));
        } else if (kind == "typedef") {
            DTypedef t;
            if (f.size() != 4 || !is_name(f[1]) || !type_at(2, t.type) || !is_name(f[3])) return bad;
            t.name = std::string(f[1]);
            t.function = std::string(f[3]);
            out.typedefs.push_back(std::move(t));
            owner = Owner::none;
        } else if (kind == "global") {
            DVar v;
            if (f.size() != 4 || !is_name(f[1]) || !number(f[2], v.where) || !type_at(3, v.type)) return bad;
            v.name = std::string(f[1]);
            out.globals.push_back(std::move(v));
            owner = Owner::none;
        }
        // any other record: a later version's, skipped
    }
    // Without an object record there is no code end, main address or digest to compare with the
    // program, so the file is refused even if the rest is sound.
    if (!have_object) return {DebugLoad::bad_record, line_no};
    // Every structure a type names must exist.
    const size_t n = out.structs.size();
    // This waits until the whole file is read because types may refer forward. The line is
    // reported as 0, as the records no longer know where they stood.
    for (const DStruct& s : out.structs)
        for (const DMember& m : s.members)
            if (!types_known(m.type, n)) return {DebugLoad::bad_record, 0};
    for (const DFunc& fn : out.funcs) {
        if (!types_known(fn.result, n)) return {DebugLoad::bad_record, 0};
        for (const auto* list : {&fn.params, &fn.locals})
            for (const DVar& v : *list)
                if (!types_known(v.type, n)) return {DebugLoad::bad_record, 0};
    }
    for (const DVar& v : out.globals)
        if (!types_known(v.type, n)) return {DebugLoad::bad_record, 0};
    for (const DTypedef& t : out.typedefs)
        if (!types_known(t.type, n)) return {DebugLoad::bad_record, 0};
    return {};
}

// upper_bound finds the first function starting after pc, and the one before it is the candidate.
// With functions at 10 to 20 and 30 to 40, pc 25 steps back to the first and fails its end test,
// so the gap gives none. The end itself is outside.
const DFunc* DebugInfo::function_at(int32_t pc) const
{
    auto it = std::upper_bound(funcs.begin(), funcs.end(), pc, [](int32_t a, const DFunc& f) { return a < f.start; });
    if (it == funcs.begin()) return nullptr;
    --it;
    return pc < it->end ? &*it : nullptr;
}

const DFunc* DebugInfo::function_named(std::string_view name) const
{
    for (const DFunc& f : funcs)
        if (f.name == name) return &f;
    return nullptr;
}

// The nearest marker before pc may belong to the function in front. If pc is 32 in a function
// starting at 30 and the last marker is at 18, the result is none rather than a line of the wrong
// function.
const DLine* DebugInfo::line_at(int32_t pc) const
{
    auto it = std::upper_bound(lines.begin(), lines.end(), pc, [](int32_t a, const DLine& l) { return a < l.address; });
    if (it == lines.begin()) return nullptr;
    --it;
    const DFunc* f = function_at(pc);
    if (f && it->address < f->start) return nullptr;
    return &*it;
}

const DLine* DebugInfo::marker_at(int32_t address) const
{
    auto it = std::lower_bound(lines.begin(), lines.end(), address, [](const DLine& l, int32_t a) { return l.address < a; });
    return it != lines.end() && it->address == address ? &*it : nullptr;
}

int64_t DebugInfo::size_of(const DType& t) const
{
    int64_t size = 0;
    switch (t.base) {
    case DType::Char: size = 1; break;
    case DType::Int: size = 4; break;
    case DType::Double: size = 8; break;
    case DType::Struct:
        size = t.struct_id >= 0 && size_t(t.struct_id) < structs.size() ? structs[size_t(t.struct_id)].size : 0;
        break;
    default: size = 0;
    }
    // The items apply from the base outward, so their order decides: char with {3, pointer} goes
    // 1, 3, 4, and char with {pointer, 3} goes 1, 4, 12. A pointer discards the size of what it
    // points to.
    for (int32_t c : t.ctors) {
        if (c == DType::kPointer) size = 4;
        else if (c == DType::kFunction) size = 0;
        else size = std::min<int64_t>(size * c, int64_t(1) << 40);
    }
    return size;
}

std::string DebugInfo::type_name(const DType& t) const
{
    std::string base;
    switch (t.base) {
    case DType::Void: base = "void"; break;
    case DType::Char: base = "char"; break;
    case DType::Int: base = "int"; break;
    case DType::Double: base = "double"; break;
    case DType::Opaque: base = "struct ?"; break;
    case DType::Struct: {
        const std::string& tag = t.struct_id >= 0 && size_t(t.struct_id) < structs.size() ? structs[size_t(t.struct_id)].tag : "-";
        base = tag == "-" ? "struct" : "struct " + tag;
        break;
    }
    }
    // C's declarator, built from the name outward: the outermost item sits
    // next to the name, and a pointer inside an array or function needs
    // parentheses.
    std::string decl;
    int prev = 0;  // 0 none, 1 pointer, 2 array/function
    // Traced for int with {function, pointer}: the pointer comes first and gives "*", then the
    // function finds prev at 1 and gives "(*)()", so the text is "int (*)()". For {pointer, 3} it
    // is "[3]", then "*[3]", with no parentheses.
    for (auto it = t.ctors.rbegin(); it != t.ctors.rend(); ++it) {
        const int32_t c = *it;
        if (c == DType::kPointer) {
            decl = "*" + decl;
            prev = 1;
        } else {
            if (prev == 1) decl = "(" + decl + ")";
            decl += c == DType::kFunction ? "()" : "[" + std::to_string(c) + "]";
            prev = 2;
        }
    }
    return decl.empty() ? base : base + " " + decl;
}

// The records go in by code order, so the same instructions in another order give another digest.
uint64_t image_digest(const q9host::Image& image)
{
    q9::CodeDigest d;
    for (const q9host::RawInstr& in : image.code) d.add_record(in.op, in.kind, in.r1, in.r2, in.operand, in.operand2);
    return d.value;
}

bool matches(const DebugInfo& info, const q9host::Image& image)
{
    // The two cheap comparisons stand first; the walk over the code is made only when both agree.
    return info.code_end == image.code_end() && info.main_address == image.main_address && info.digest == image_digest(image);
}

std::string debug_file_for(const std::string& program) { return q9::with_suffix(program, ".q9g"); }

}  // namespace q9debug
