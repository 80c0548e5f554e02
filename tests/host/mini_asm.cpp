/*
 * Turns small assembly texts into the bytes of a macro object file, which can then be wrapped as a
 * package, so that tests can run code or feed the loader damaged input. The source is read twice:
 * the first pass lays out strings, variables and code addresses, and the second encodes
 * instructions, so a label may be used before it is defined. Both passes must agree on which lines
 * are instructions, or labels would point to the wrong place. Finally the header, data, symbol
 * tables and code are written in that order, each part after the header preceded by its length.
 */
#include "mini_asm.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>

#include "sysfunc_table.h"

namespace q9test {

namespace {

// Opcode 2 has no mnemonic of its own: it is reached by writing "load sp". The name "str" is also
// the directive that defines a string.
const std::map<std::string, int> kOps = {
    {"load", 1}, {"mov", 3}, {"inc", 4}, {"dec", 5}, {"str", 6}, {"ind", 7}, {"neg", 8},
    {"not", 9}, {"inv", 10}, {"cstc", 11}, {"csti", 12}, {"cstd", 13}, {"add", 14},
    {"sub", 15}, {"mul", 16}, {"div", 17}, {"mod", 18}, {"shl", 19}, {"shr", 20},
    {"clt", 21}, {"cgt", 22}, {"cle", 23}, {"cge", 24}, {"ceq", 25}, {"cne", 26},
    {"and", 27}, {"or", 28}, {"xor", 29}, {"land", 30}, {"lor", 31}, {"cond", 32},
    {"jz", 33}, {"jnz", 34}, {"jmp", 35}, {"call", 36}, {"push", 37}, {"pop", 38},
    {"ret", 39}, {"nop", 40}, {"line", 41},
};

// A kind name right after "str" marks the line as an instruction, so a string can't be given one
// of these names.
const std::map<std::string, int> kKinds = {
    {"none", 0}, {"chr", 1}, {"int", 4}, {"dbl", 8}, {"ptr", 10}, {"str", 11},
    {"reg", 12}, {"gl", 13}, {"lo", 14}, {"ex", 15}, {"co", 16}, {"sp", 32},
};

// One instruction, written out as 12 bytes. Operands that are not set keep the filler 0x30303030,
// which the loader accepts in unused places.
struct Instr {
    uint8_t op = 0, kind = 0, r1 = 0, r2 = 0;
    int32_t operand = 0x30303030, operand2 = 0x30303030;
    bool has_operand = false;
};

// Splits a line at white space. A quoted text becomes one word that keeps its opening quote and
// loses the closing one. A semicolon starts a comment only at the beginning of a word.
std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size() || line[i] == ';') break;
        if (line[i] == '"') {
            std::string s = "\"";
            ++i;
            while (i < line.size() && line[i] != '"') {
                char c = line[i++];
                if (c == '\\' && i < line.size()) {
                    char e = line[i++];
                    // An escape not listed here stands for the character itself, so \" puts a
                    // quote into the text without ending it.
                    c = e == 'n' ? '\n' : e == 't' ? '\t' : e == '0' ? '\0' : e;
                }
                s += c;
            }
            ++i;
            out.push_back(s);
            continue;
        }
        size_t s = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        out.push_back(line.substr(s, i - s));
    }
    return out;
}

// Maps ax to zx onto 0 to 25 and Ax to Zx onto 26 to 51, and gives -1 for other words, which is
// how the caller finds the end of the register list.
int reg_of(const std::string& w)
{
    if (w.size() != 2 || w[1] != 'x') return -1;
    if (w[0] >= 'a' && w[0] <= 'z') return w[0] - 'a';
    if (w[0] >= 'A' && w[0] <= 'Z') return 26 + w[0] - 'A';
    return -1;
}

// Symbols gathered by the first pass and read by the second. Variable offsets count from the end
// of the data, while string and code addresses are final when stored.
struct Assembler {
    std::vector<uint8_t> data;
    std::map<std::string, int32_t> strings, labels, var_offsets;
    std::vector<std::pair<std::string, int32_t>> vars;   // name, size
    std::vector<std::pair<std::string, int32_t>> funcs;  // name, size
    int32_t global_size = 0;
    int line_no = 0;

    [[noreturn]] void bad(const std::string& why)
    {
        throw std::runtime_error("asm line " + std::to_string(line_no) + ": " + why);
    }

    // Resolves an operand word and may be called only after the first pass, since "@name+8"
    // depends on the final data size: 256 + data size + offset + 8. An unmarked word is tried as a
    // system function before a label, so a macro function of the same name needs the & form.
    int32_t value(const std::string& w)
    {
        if (w.empty()) bad("missing operand");
        std::string rest = w.substr(1);
        if (w[0] == '$') {
            if (!strings.count(rest)) bad("no string " + rest);
            return strings[rest];
        }
        if (w[0] == '@') {
            size_t plus = rest.find('+');
            std::string name = rest.substr(0, plus);
            if (!var_offsets.count(name)) bad("no variable " + name);
            int32_t off = plus == std::string::npos ? 0 : std::stoi(rest.substr(plus + 1));
            return 256 + static_cast<int32_t>(data.size()) + var_offsets[name] + off;
        }
        if (w[0] == '&') {
            if (!labels.count(rest)) bad("no label " + rest);
            return labels[rest];
        }
        for (int i = 0; i < q9::kSysFuncCount; ++i)
            if (w == q9::kSysFuncs[i].name) return q9::kSysFuncs[i].number;
        if (labels.count(w)) return labels[w];
        // Base 0 accepts decimal and 0x numbers. A word that is neither a known name nor a number
        // makes stoll throw, without the line number that bad() adds.
        return static_cast<int32_t>(std::stoll(w, nullptr, 0));
    }
};

}  // namespace

// Stores the value low byte first, so 300 becomes 2C 01 00 00. The four bytes must already exist
// in the vector.
void put_i32(std::vector<uint8_t>& b, size_t at, int32_t v)
{
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(u >> (8 * i));
}

static void append_i32(std::vector<uint8_t>& b, int32_t v)
{
    b.resize(b.size() + 4);
    put_i32(b, b.size() - 4, v);
}

std::vector<uint8_t> assemble(const std::string& source)
{
    Assembler as;
    std::vector<std::string> lines;
    std::istringstream in(source);
    for (std::string l; std::getline(in, l);) lines.push_back(l);

    // Pass 1: strings, variables, labels and function addresses.
    int32_t pc = 256;
    for (const std::string& l : lines) {
        ++as.line_no;
        auto w = words(l);
        if (w.empty()) continue;
        // Tells a string definition from the instruction "str ptr ax bx 4" by the word that
        // follows.
        if (w[0] == "str" && !(w.size() > 1 && kKinds.count(w[1]))) {
            // Drops the quote that words() left in front; a definition without text gives an empty
            // string.
            std::string text = w.size() > 2 ? w[2].substr(1) : "";
            size_t len = text.size();
            as.data.push_back(static_cast<uint8_t>(len));
            as.data.push_back(static_cast<uint8_t>(len >> 8));
            // The address is taken after the two length bytes, so it points at the first
            // character: the first string of a source is at 258.
            as.strings[w[1]] = 256 + static_cast<int32_t>(as.data.size());
            as.data.insert(as.data.end(), text.begin(), text.end());
            as.data.push_back(0);
        } else if (w[0] == "var") {
            // Only the offset is kept, because a later string can still enlarge the data and move
            // every variable.
            as.var_offsets[w[1]] = as.global_size;
            int32_t size = std::stoi(w[2]);
            as.vars.push_back({w[1], size});
            as.global_size += size;
        } else if (w[0] == "func") {
            as.labels[w[1]] = pc;
            as.funcs.push_back({w[1], w.size() > 2 ? std::stoi(w[2]) : 4});
        } else if (w[0].back() == ':') {
            as.labels[w[0].substr(0, w[0].size() - 1)] = pc;
        } else {
            // Each instruction counts as one address, whatever its size in bytes, and labels and
            // directives take none.
            ++pc;
        }
    }

    // Pass 2: instructions.
    std::vector<Instr> code;
    as.line_no = 0;
    for (const std::string& l : lines) {
        ++as.line_no;
        auto w = words(l);
        // This test and the skip below mirror the first pass and must change together with it.
        const bool is_string = w.size() > 0 && w[0] == "str" && !(w.size() > 1 && kKinds.count(w[1]));
        if (w.empty() || is_string || w[0] == "var" || w[0] == "func" || w[0].back() == ':')
            continue;
        Instr in;
        // raw sets each field directly and skips the mnemonic and kind tables, so tests can build
        // instructions the loader must refuse.
        if (w[0] == "raw") {
            if (w.size() != 7) as.bad("raw needs 6 numbers");
            in.op = static_cast<uint8_t>(std::stoi(w[1], nullptr, 0));
            in.kind = static_cast<uint8_t>(std::stoi(w[2], nullptr, 0));
            in.r1 = static_cast<uint8_t>(std::stoi(w[3], nullptr, 0));
            in.r2 = static_cast<uint8_t>(std::stoi(w[4], nullptr, 0));
            in.operand = as.value(w[5]);
            in.operand2 = as.value(w[6]);
            code.push_back(in);
            continue;
        }
        auto op = kOps.find(w[0]);
        if (op == kOps.end()) as.bad("unknown mnemonic " + w[0]);
        in.op = static_cast<uint8_t>(op->second);
        size_t i = 1;
        if (i < w.size() && kKinds.count(w[i])) in.kind = static_cast<uint8_t>(kKinds.at(w[i++]));
        if (in.op == 1 && in.kind == 32) in.op = 2, in.kind = 0;  // load sp
        if (in.op == 40) in.kind = 4;
        std::vector<int> regs;
        for (; i < w.size() && reg_of(w[i]) >= 0; ++i) regs.push_back(reg_of(w[i]));
        if (in.op == 3 && in.kind == 32 && regs.size() == 1) regs.push_back(0);
        if (regs.size() > 0) in.r1 = static_cast<uint8_t>(regs[0]);
        if (regs.size() > 1) in.r2 = static_cast<uint8_t>(regs[1]);
        if (in.op == 32) {
            if (regs.size() != 4) as.bad("cond needs four registers");
            // The third register goes into the low byte and the fourth into the next, with filler
            // above: cx and dx give 0x30300302.
            in.operand = regs[2] | regs[3] << 8 | 0x30300000;
        } else if (i < w.size()) {
            if (in.kind == 8 && in.op == 1) {
                // The double's bits are split with the low half first: 1.5 gives 0 in operand and
                // 0x3FF80000 in operand2.
                double d = std::stod(w[i]);
                uint64_t bits;
                std::memcpy(&bits, &d, 8);
                in.operand = static_cast<int32_t>(bits & 0xFFFFFFFF);
                in.operand2 = static_cast<int32_t>(bits >> 32);
            } else {
                in.operand = as.value(w[i]);
            }
            ++i;
        } else if (in.op == 40) {
            // A nop without an operand names the instruction after itself: as the first
            // instruction, at 256, it gets 257.
            in.operand = 256 + static_cast<int32_t>(code.size()) + 1;
        }
        // Leftover words are an error, so a mistyped operand is not silently dropped.
        if (i != w.size()) as.bad("unexpected " + w[i]);
        code.push_back(in);
    }

    // The signature fills 20 of the 32 bytes and the rest stays zero.
    std::vector<uint8_t> out(32, 0);
    std::memcpy(out.data(), "q9 macro object 2.00", 20);
    append_i32(out, 100);
    // Without a main function the start address falls back to the first instruction.
    append_i32(out, as.labels.count("main") ? as.labels["main"] : 256);
    append_i32(out, 256);
    append_i32(out, 256);
    append_i32(out, static_cast<int32_t>(as.data.size()));
    out.insert(out.end(), as.data.begin(), as.data.end());
    auto table = [&](const std::vector<std::pair<std::string, int32_t>>& syms, bool is_var) {
        std::vector<uint8_t> t;
        std::vector<std::pair<int32_t, size_t>> order;
        for (size_t k = 0; k < syms.size(); ++k) {
            const auto& name = syms[k].first;
            int32_t addr = is_var ? 256 + static_cast<int32_t>(as.data.size()) + as.var_offsets[name]
                                  : as.labels[name];
            order.push_back({addr, k});
        }
        // The loader wants ascending addresses. The stable sort keeps source order where two
        // symbols share an address, as a zero-sized variable and its successor do.
        std::stable_sort(order.begin(), order.end(),
                         [](auto& a, auto& b) { return a.first < b.first; });
        for (auto [addr, k] : order) {
            const auto& [name, size] = syms[k];
            // 13 covers the three 4-byte fields and the zero after the name, so "main" gives 17.
            append_i32(t, static_cast<int32_t>(name.size() + 13));
            append_i32(t, addr);
            append_i32(t, size);
            t.insert(t.end(), name.begin(), name.end());
            t.push_back(0);
        }
        append_i32(out, static_cast<int32_t>(t.size()));
        out.insert(out.end(), t.begin(), t.end());
    };
    table(as.vars, true);
    table(as.funcs, false);
    append_i32(out, static_cast<int32_t>(code.size() * 12));
    for (const Instr& in : code) {
        out.push_back(in.op);
        out.push_back(in.kind);
        out.push_back(in.r1);
        out.push_back(in.r2);
        append_i32(out, in.operand);
        append_i32(out, in.operand2);
    }
    return out;
}

std::vector<uint8_t> package(const std::vector<uint8_t>& object)
{
    // The 2080 bytes are 32 for the signature and 2048 for the thumbnail, which stays all zero.
    // The object is copied unchecked, so a damaged one can be packaged too.
    std::vector<uint8_t> out(2080 + object.size(), 0);
    std::memcpy(out.data(), "q9 macro sumnail 1.00", 21);
    std::copy(object.begin(), object.end(), out.begin() + 2080);
    return out;
}

}  // namespace q9test
