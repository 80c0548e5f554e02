// Resolution of the script's entries, with every path held inside its folder.
#include "entries.h"

#include "cp932.h"
#include "safepath.h"
#include "text.h"

namespace q9setup {

namespace {

// Resolves the script's CP932 entries into UTF-8 paths, shortcut names and registry keys. An entry
// is split while still CP932; this function then converts each path part, and join_inside places
// it under its root. Nothing here reports an error: a refused entry comes back as an empty string,
// nullopt or false, which the caller must test before using the result.
std::string fs_path(const std::string& cp932) { return to_utf8(slashes(cp932)); }

// Compares whole components, the last one included: "a\..\b" is found, "a.b" is not.
bool has_dot_component(const std::string& key)
{
    std::size_t i = 0;
    while (i <= key.size()) {
        std::size_t end = i;
        while (end < key.size() && key[end] != '\\' && key[end] != '/') ++end;
        std::string comp = key.substr(i, end - i);
        if (comp == "." || comp == "..") return true;
        i = end + 1;
    }
    return false;
}

}  // namespace

FileEntry resolve_file(const Session& s, int index)
{
    FileEntry e;
    e.root = s.install_folder;
    if (index == -1 || index == 0) {
        e.source = index == -1 ? s.program_path : s.script_path;
        std::string name = e.source.substr(e.source.rfind('/') + 1);
        e.text = to_cp932(name);
        e.dest = join_inside(s.install_folder, name);
        return e;
    }
    // The list counts from 1 here, so the caller keeps index within 1 and files.size().
    std::string text = s.script.files[static_cast<std::size_t>(index - 1)];
    // The suffix goes before the split, or it would end up in the destination name:
    // "a.txt,W!b.txt/e" gives source a.txt and, in the windows folder, b.txt, kept if it exists.
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "/e") == 0) {
        e.keep_existing = true;
        text.resize(text.size() - 2);
    }
    std::size_t comma = find_comma(text);
    std::string source = text.substr(0, comma);
    std::string dest = comma == std::string::npos ? source : text.substr(comma + 1);
    e.text = source;
    e.source = join_inside(s.setup_dir, fs_path(source));
    if (dest.size() >= 2 && dest[1] == '!') {
        char kind = dest[0];
        dest = dest.substr(2);
        // Any other letter before '!' loses its prefix too, but the root stays the install folder.
        if (kind == 'S' || kind == 's') {
            e.where = Where::system;
            e.root = s.places.system_dir;
        } else if (kind == 'W' || kind == 'w') {
            e.where = Where::windows;
            e.root = s.places.windows_dir;
        }
    }
    e.dest = join_inside(e.root, fs_path(dest));
    return e;
}

Target resolve_target(const Session& s, const std::string& target_cp932)
{
    std::size_t comma = find_comma(target_cp932);
    Target t;
    t.program = join_inside(s.install_folder, fs_path(target_cp932.substr(0, comma)));
    // Arguments are only converted to UTF-8; their backslashes stay, since they need not be paths.
    if (comma != std::string::npos) t.arguments = to_utf8(target_cp932.substr(comma + 1));
    return t;
}

std::string shortcut_file_name(const std::string& name_cp932)
{
    std::string name = to_utf8(name_cp932);
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return {};
    return name;
}

std::optional<RegKey> parse_reg_entry(const std::string& entry)
{
    static const struct {
        const char* prefix;
        q9::RegRoot root;
    } kRoots[] = {
        {"HKEY_CURRENT_USER", q9::RegRoot::current_user},
        {"HKEY_LOCAL_MACHINE", q9::RegRoot::local_machine},
        {"HKEY_CLASSES_ROOT", q9::RegRoot::classes_root},
    };
    for (const auto& r : kRoots) {
        std::string prefix = r.prefix;
        // Asks for a separator and at least one key byte, which also keeps the read of sep in
        // range.
        if (entry.size() < prefix.size() + 2 || entry.compare(0, prefix.size(), prefix) != 0) continue;
        char sep = entry[prefix.size()];
        if (sep != '\\' && sep != '/') return std::nullopt;
        std::string key = entry.substr(prefix.size() + 1);
        // A key of separators only would name the root itself.
        bool any_name = key.find_first_not_of("\\/") != std::string::npos;
        if (!any_name || has_dot_component(key)) return std::nullopt;
        return RegKey{r.root, key};
    }
    return std::nullopt;
}

bool names_one_uninstall_key(const std::string& title)
{
    // The parts the store sees between the '\' bytes must each be a name.
    std::size_t part = 0;
    auto part_is_a_name = [&](std::size_t end) {
        std::string_view p = std::string_view(title).substr(part, end - part);
        return !p.empty() && p != "." && p != "..";
    };
    // Steps by whole characters, so a second byte is not taken for a '/' or '\' of the title's
    // own.
    for (std::size_t i = 0; i < title.size(); i += q9::cp932::char_length(title, i)) {
        const unsigned char c = static_cast<unsigned char>(title[i]);
        if (c == '/' || c == '\\' || c == '\0') return false;
        if (!q9::cp932::is_lead(c)) continue;
        if (q9::cp932::char_length(title, i) == 1) return false;  // half a character
        const std::size_t trail_at = i + 1;
        const char trail = title[trail_at];
        if (trail == '/' || trail == '\0') return false;
        if (trail != '\\') continue;
        // 表 is 0x95 0x5C: in 一覧表計算 its '\' is byte 5, so bytes 0 to 4 are checked and the next
        // part starts at byte 6. 一覧表 ends there and is refused.
        if (trail_at + 1 == title.size() || !part_is_a_name(trail_at)) return false;
        part = trail_at + 1;
    }
    return part_is_a_name(title.size());
}

std::string uninstall_key(const std::string& title)
{
    return "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + title;
}

}  // namespace q9setup
