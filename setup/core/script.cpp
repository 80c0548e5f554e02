// Reads the setup script with private-profile semantics.
#include "script.h"

#include <fstream>
#include <iterator>

#include "cp932.h"

namespace q9setup {

namespace {

// Turns the bytes of a setup script into a Script. load_script reads the file up to a size limit,
// Profile::parse sorts the lines into sections and keys, and read_script picks out the settings
// and the numbered lists. Names are lowered both when stored and when looked up, so ASCII case
// does not matter. A file that cannot be read or is too large yields an empty Script, which
// damaged() reports, so there is no separate error value.
std::string lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string_view trim(std::string_view s)
{
    // '\r' counts as blank so that lines ending in CR LF lose it.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// A value in matching quotes loses them, as the profile functions do.
std::string_view unquote(std::string_view s)
{
    // The length test keeps a lone quote from serving as both ends. Just one pair is removed.
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

// Cuts to at most max bytes, never leaving half of a two-byte character.
std::string cut(std::string_view s, std::size_t max)
{
    std::size_t end = 0;
    while (end < s.size()) {
        const std::size_t len = q9::cp932::char_length(s, end);
        // With max 99, a two-byte character starting at offset 98 would end at 100, so it is
        // dropped whole and 98 bytes remain.
        if (end + len > max) break;
        end += len;
    }
    return std::string(s.substr(0, end));
}

bool flag(const Profile& p, std::string_view key)
{
    std::string v = p.text("Install", key);
    // Only the first character counts: "1" and "10" are true, "yes" is false.
    return !v.empty() && v[0] == '1';
}

// Reads section keys 1, 2, ... up to the first missing or empty one.
std::vector<std::string> numbered(const Profile& p, std::string_view section)
{
    std::vector<std::string> out;
    // A gap ends the list: keys 1, 2 and 4 give two entries.
    for (int i = 1;; ++i) {
        std::string v = p.text(section, std::to_string(i));
        if (v.empty()) break;
        out.push_back(std::move(v));
    }
    return out;
}

}  // namespace

Profile Profile::parse(std::string_view text)
{
    Profile p;
    std::map<std::string, std::string>* current = nullptr;
    bool current_is_first = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = trim(text.substr(pos, nl - pos));
        pos = nl + 1;
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            std::size_t close = line.find(']');
            // Without a closing bracket the rest of the line is the name.
            std::string name = lower(trim(line.substr(1, close == std::string_view::npos ? line.npos : close - 1)));
            // A repeated section adds nothing: the first one is the one read.
            current_is_first = !p.sections_.count(name);
            current = &p.sections_[name];
            continue;
        }
        std::size_t eq = line.find('=');
        // Drops lines before the first section, lines of a repeated section and lines without '='.
        if (!current || !current_is_first || eq == std::string_view::npos) continue;
        std::string key = lower(trim(line.substr(0, eq)));
        if (key.empty()) continue;
        // emplace leaves an existing key alone, so the first duplicate wins. The split was at the
        // first '=', so a value may contain more of them.
        current->emplace(key, std::string(unquote(trim(line.substr(eq + 1)))));
    }
    return p;
}

std::optional<std::string> Profile::get(std::string_view section, std::string_view key, std::size_t buffer) const
{
    auto s = sections_.find(lower(section));
    if (s == sections_.end()) return std::nullopt;
    auto k = s->second.find(lower(key));
    if (k == s->second.end()) return std::nullopt;
    // Values are stored whole and cut on reading, so each caller can apply its own limit; a buffer
    // of 0 gives "".
    return cut(k->second, buffer ? buffer - 1 : 0);
}

std::string Profile::text(std::string_view section, std::string_view key, std::size_t buffer) const
{
    return get(section, key, buffer).value_or(std::string());
}

std::size_t find_comma(std::string_view text)
{
    // Steps by whole characters, so a trail byte is never compared with the comma.
    for (std::size_t i = 0; i < text.size(); i += q9::cp932::char_length(text, i))
        if (text[i] == ',') return i;
    return std::string_view::npos;
}

Script read_script(const Profile& p)
{
    Script s;
    s.title = p.text("Install", "Title", kTitleBuffer);
    s.subtitle = p.text("Install", "SubTitle", kTitleBuffer);
    s.folder = p.text("Install", "Folder", kTitleBuffer);
    s.class_name = p.text("Install", "ClassName", kEntryBuffer);
    s.tsr = flag(p, "TSR");
    s.no_uninst = flag(p, "NoUninst");
    s.no_desktop = flag(p, "NoDesktop");
    s.files = numbered(p, "Install");
    s.group_name = p.text("Group", "GroupName", kTitleBuffer);
    if (s.group_name.empty()) s.group_name = s.title;
    for (const std::string& g : numbered(p, "Group")) {
        std::size_t comma = find_comma(g);
        // An entry without a comma ends the list, and later entries are ignored too.
        if (comma == std::string::npos) break;
        // Splits at the first comma only: "App,app.exe,-x" gives the name "App" and the target
        // "app.exe,-x".
        s.groups.push_back({g.substr(0, comma), g.substr(comma + 1)});
    }
    s.execs = numbered(p, "Exec");
    s.regs = numbered(p, "Reg");
    return s;
}

Script load_script(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string text;
    char buf[65536];
    // The last, short block makes read fail though it delivered bytes; gcount keeps that block
    // from being lost.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, static_cast<std::size_t>(in.gcount()));
        // Tested after each block, so an oversized file is given up early instead of being read to
        // its end.
        if (text.size() > kMaxScriptBytes) return {};
    }
    return read_script(Profile::parse(text));
}

}  // namespace q9setup
