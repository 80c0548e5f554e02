#include "services.h"

#include <cmath>
#include <cstring>

#include "disasm.h"
#include "machine.h"
#include "messages.h"
#include "platform.h"
#include "signatures.h"
#include "sys_tables.h"
#include "sys_call.h"

namespace q9host {

namespace {

constexpr double kPi = 3.14159265358979323846;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string number_text(double v) { return format("%.17g", v); }

}  // namespace

bool parse_answer_line(const std::string& line, std::string& name,
                       std::vector<AnswerValue>& values, std::string& bad)
{
    size_t i = 0;
    auto skip = [&] {
        while (i < line.size() && is_space(line[i])) ++i;
    };
    skip();
    size_t start = i;
    while (i < line.size() && !is_space(line[i])) ++i;
    name = line.substr(start, i - start);
    for (;;) {
        skip();
        if (i >= line.size() || line[i] == '#') return true;
        AnswerValue v;
        if (line[i] == '"') {
            v.is_string = true;
            ++i;
            while (i < line.size() && line[i] != '"') {
                char c = line[i++];
                if (c == '\\' && i < line.size()) {
                    char e = line[i++];
                    c = e == 'n' ? '\n' : e == 't' ? '\t' : e == '0' ? '\0' : e;
                }
                v.text += c;
            }
            if (i >= line.size()) {
                bad = line.substr(start);
                return false;
            }
            ++i;
        } else {
            size_t s = i;
            while (i < line.size() && !is_space(line[i])) ++i;
            std::string tok = line.substr(s, i - s);
            char* end = nullptr;
            v.number = std::strtod(tok.c_str(), &end);
            if (tok.empty() || *end != 0) {
                bad = tok;
                return false;
            }
        }
        values.push_back(std::move(v));
    }
}

bool HostServices::load_answers(const std::string& text, const std::string& file_name,
                                std::string& error)
{
    size_t pos = 0;
    int line_no = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        ++line_no;
        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        std::string name, bad;
        std::vector<AnswerValue> values;
        if (!parse_answer_line(line, name, values, bad)) {
            error = format(Q9MSG(answers_error), file_name.c_str(), line_no,
                           format(Q9MSG(answers_syntax), bad.c_str()).c_str());
            return false;
        }
        bool known = false;
        for (const Signature& s : kSignatures)
            if (s.number >= 1000 && name == s.name) known = true;
        if (!known) {
            error = format(Q9MSG(answers_error), file_name.c_str(), line_no,
                           format(Q9MSG(answers_unknown), name.c_str()).c_str());
            return false;
        }
        answers_[name].push_back(std::move(values));
    }
    return true;
}

// What a service answers when the script has nothing for it: the few that
// the stand-in can compute are computed, objects get new handle numbers, and
// everything else returns zero.
bool HostServices::neutral(SysCall& c, const std::vector<int64_t>& raw,
                           const std::vector<double>& dbl, std::string& result)
{
    const std::string name = c.name();
    auto text_into = [&](uint32_t buf, int64_t size, const std::string& s) {
        if (buf == 0 || size <= 0) return 0;
        std::string t = s.substr(0, static_cast<size_t>(size - 1));
        c.m.store_bytes(buf, t.c_str(), t.size() + 1);
        return static_cast<int>(t.size());
    };
    auto point = [&](int64_t p) {
        return std::pair<double, double>(c.m.load_f64(static_cast<uint32_t>(p)),
                                         c.m.load_f64(static_cast<uint32_t>(p) + 8));
    };
    auto key = [&] {
        return c.m.load_string(static_cast<uint32_t>(raw[0])) + '\n' +
               c.m.load_string(static_cast<uint32_t>(raw[1]));
    };
    if (name == "q9GetVersion") {
        c.ret_int(100);
    } else if (name == "q9GetWindow") {
        c.ret_int(1);
    } else if (name == "q9GetModuleFolder") {
        c.ret_int(text_into(static_cast<uint32_t>(raw[0]), raw[1], q9::program_folder()));
    } else if (name == "q9GetMacroFileName") {
        c.ret_int(text_into(static_cast<uint32_t>(raw[0]), raw[1], c.m.options().program_path));
    } else if (name == "q9GetProfileStr") {
        auto it = profile_.find(key());
        std::string def = raw[2] ? c.m.load_string(static_cast<uint32_t>(raw[2])) : "";
        c.ret_int(text_into(static_cast<uint32_t>(raw[3]), raw[4], it != profile_.end() ? it->second : def));
    } else if (name == "q9GetProfileInt") {
        auto it = profile_.find(key());
        c.ret_int(it != profile_.end() ? static_cast<int32_t>(std::strtol(it->second.c_str(), nullptr, 10))
                                       : static_cast<int32_t>(raw[2]));
    } else if (name == "q9GetProfileDbl") {
        auto it = profile_.find(key());
        c.ret_dbl(it != profile_.end() ? std::strtod(it->second.c_str(), nullptr) : dbl[2]);
    } else if (name == "q9SetProfileStr") {
        profile_[key()] = c.m.load_string(static_cast<uint32_t>(raw[2]));
        c.ret_int(1);
    } else if (name == "q9SetProfileInt") {
        profile_[key()] = std::to_string(raw[2]);
        c.ret_int(1);
    } else if (name == "q9SetProfileDbl") {
        profile_[key()] = number_text(dbl[2]);
        c.ret_int(1);
    } else if (name == "q9Gm2PointLength") {
        auto [x1, y1] = point(raw[0]);
        auto [x2, y2] = point(raw[1]);
        c.ret_dbl(std::hypot(x2 - x1, y2 - y1));
    } else if (name == "q9Gm2PointAngle") {
        auto [x1, y1] = point(raw[0]);
        auto [x2, y2] = point(raw[1]);
        double deg = std::atan2(y2 - y1, x2 - x1) * 180.0 / kPi;
        c.ret_dbl(deg < 0 ? deg + 360.0 : deg);
    } else if (name == "q9GmPolylineLength") {
        double len = 0;
        for (int64_t k = 1; k < raw[1]; ++k) {
            auto [x1, y1] = point(raw[0] + (k - 1) * 16);
            auto [x2, y2] = point(raw[0] + k * 16);
            len += std::hypot(x2 - x1, y2 - y1);
        }
        c.ret_dbl(len);
    } else {
        return false;
    }
    Value& v = c.m.reg(0);
    result = v.tag == KindDbl ? format("%g", v.d) : format("%d", v.i);
    return true;
}

void HostServices::call(SysCall& c)
{
    const Signature* sig = find_signature(c.number());
    std::vector<int64_t> raw;
    std::vector<double> dbl;
    std::string args;
    for (const char* p = sig->params; *p; ++p) {
        if (!args.empty()) args += ", ";
        if (*p == 'd') {
            double v = c.f64();
            raw.push_back(0);
            dbl.push_back(v);
            args += format("%g", v);
            continue;
        }
        int32_t v = c.i32();
        uint32_t u = static_cast<uint32_t>(v);
        raw.push_back(*p == 'i' ? v : u);
        dbl.push_back(0);
        if (*p == 'i') {
            args += format("%d", v);
        } else if (u == 0) {
            args += "NULL";
        } else if (*p == 's') {
            args += quote_bytes(c.m.load_string(u));
        } else if (*p == 'P') {
            args += format("(%g, %g)", c.m.load_f64(u), c.m.load_f64(u + 8));
        } else if (*p == 'f') {
            const char* fn = m_.image().function_at(v);
            args += fn ? format("%s@%08X", fn, u) : format("%08X", u);
        } else {
            args += format("&%08X", u);
        }
    }

    std::string result;
    auto queue = answers_.find(sig->name);
    if (queue != answers_.end() && !queue->second.empty()) {
        std::vector<AnswerValue> values = std::move(queue->second.front());
        queue->second.pop_front();
        size_t next = 0;
        if (sig->result != 'v') {
            double r = next < values.size() && !values[next].is_string ? values[next].number : 0;
            ++next;
            if (sig->result == 'd')
                c.ret_dbl(r);
            else
                c.ret_int(static_cast<int32_t>(r));
            result = sig->result == 'd' ? format("%g", r) : format("%d", static_cast<int32_t>(r));
        }
        for (size_t k = 0; sig->params[k]; ++k) {
            uint32_t p = static_cast<uint32_t>(raw[k]);
            char code = sig->params[k];
            if (!p || next >= values.size()) continue;
            if (code == 'Q' && next + 1 < values.size()) {
                c.m.store_f64(p, values[next].number);
                c.m.store_f64(p + 8, values[next + 1].number);
                next += 2;
            } else if (code == 'D' || code == 'I') {
                for (uint32_t at = p; next < values.size(); ++next, at += code == 'D' ? 8 : 4) {
                    if (code == 'D')
                        c.m.store_f64(at, values[next].number);
                    else
                        c.m.store_i32(at, static_cast<int32_t>(values[next].number));
                }
            } else if (code == 'b') {
                int64_t size = sig->params[k + 1] == 'i' ? raw[k + 1] : 0;
                if (size > 0) {
                    std::string t = values[next].text.substr(0, static_cast<size_t>(size - 1));
                    c.m.store_bytes(p, t.c_str(), t.size() + 1);
                }
                ++next;
            }
        }
    } else if (!neutral(c, raw, dbl, result)) {
        if (sig->result == 'o') {
            c.ret_int(next_object_++);
        } else if (sig->result == 'd') {
            c.ret_dbl(0);
        } else {
            c.ret_int(0);
        }
        if (sig->result != 'v') {
            Value& v = c.m.reg(0);
            result = v.tag == KindDbl ? format("%g", v.d) : format("%d", v.i);
        }
    }
    if (FILE* log = c.m.options().service_log) {
        if (result.empty())
            std::fprintf(log, "host: %s(%s)\n", sig->name, args.c_str());
        else
            std::fprintf(log, "host: %s(%s) = %s\n", sig->name, args.c_str(), result.c_str());
    }
}

namespace {
void sys_host_service(SysCall& c) { c.m.services().call(c); }
}  // namespace

const SysTarget& find_system_function(int32_t number)
{
    static const std::vector<SysTarget> table = [] {
        std::vector<SysTarget> t(6000);
        for (const SysEntry* list : {kStdioFunctions, kStdlibFunctions, kStringFunctions})
            for (const SysEntry* e = list; e->fn; ++e) t[static_cast<size_t>(e->number)].fn = e->fn;
        for (const Signature& s : kSignatures) {
            SysTarget& entry = t[static_cast<size_t>(s.number)];
            if (s.number >= 1000) entry.fn = sys_host_service;
            entry.name = s.name;
            if (!entry.fn) entry = SysTarget{};  // named but not provided
        }
        return t;
    }();
    static const SysTarget none;
    if (number < 0 || static_cast<size_t>(number) >= table.size()) return none;
    return table[static_cast<size_t>(number)];
}

}  // namespace q9host
