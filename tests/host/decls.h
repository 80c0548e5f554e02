// The extern declarations of the kit header, read the simple way the header
// writes them: one `extern <result> <name>(<parameters>);` per line.
#pragma once
#include <string>
#include <vector>

namespace q9test {

struct Decl {
    std::string result;
    std::string name;
    std::vector<std::string> params;  // each "type name", "type *name" or "..."
};

inline std::string trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

inline bool is_ident(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The parameter's type: the text without its trailing name.
inline std::string type_of(const std::string& param)
{
    std::string p = trim(param);
    size_t end = p.size();
    while (end > 0 && is_ident(p[end - 1])) --end;
    return trim(p.substr(0, end));
}

inline std::vector<Decl> extern_declarations(const std::string& text)
{
    std::vector<Decl> out;
    size_t pos = 0;
    while ((pos = text.find("\nextern ", pos)) != std::string::npos) {
        size_t open = text.find('(', pos), close = text.find(");", pos);
        pos += 8;
        if (open == std::string::npos || close == std::string::npos || open > close) continue;
        Decl d;
        std::string head = text.substr(pos, open - pos);
        size_t name_start = head.size();
        while (name_start > 0 && is_ident(head[name_start - 1])) --name_start;
        d.name = head.substr(name_start);
        d.result = trim(head.substr(0, name_start));
        std::string params = text.substr(open + 1, close - open - 1);
        size_t start = 0;
        for (size_t i = 0; i <= params.size(); ++i)
            if (i == params.size() || params[i] == ',') {
                std::string p = trim(params.substr(start, i - start));
                if (!p.empty()) d.params.push_back(p);
                start = i + 1;
            }
        out.push_back(d);
    }
    return out;
}

}  // namespace q9test
