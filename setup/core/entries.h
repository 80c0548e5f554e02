// The script's entries resolved to real paths: file entries to a source and
// a destination inside the install folder or a mapped folder, group entries
// to a shortcut name and target, Reg entries to a root and key.
#pragma once
#include <optional>
#include <string>

#include "registry.h"
#include "session.h"

namespace q9setup {

enum class Where { install, system, windows };

struct FileEntry {
    std::string text;     // the source as the entry writes it (CP932), for messages
    std::string source;   // absolute; "" when the source text leaves the setup folder
    std::string dest;     // absolute; "" when the destination leaves its folder
    std::string root;     // the folder dest must stay below
    Where where = Where::install;
    bool keep_existing = false;  // "/e"
    bool safe() const { return !source.empty() && !dest.empty(); }
};

// Entry -1 is the setup program, 0 the script, 1 ... n the Install list.
FileEntry resolve_file(const Session& s, int index);

// The shortcut's target split at its first comma: the program (absolute,
// inside the install folder) and the argument text.
struct Target {
    std::string program;   // "" when the target leaves the install folder
    std::string arguments;  // UTF-8
};
Target resolve_target(const Session& s, const std::string& target_cp932);

// A shortcut or group folder name as a file name: UTF-8, one path
// component; "" when it could name another folder ("/", ".", "..").
std::string shortcut_file_name(const std::string& name_cp932);

struct RegKey {
    q9::RegRoot root;
    std::string key;  // CP932, components separated by '\' or '/'
};
// None for a root other than the three known ones, an empty key, or a key
// with a "." or ".." component.
std::optional<RegKey> parse_reg_entry(const std::string& entry);

// The uninstall key of a title, below HKEY_LOCAL_MACHINE.
std::string uninstall_key(const std::string& title);
// True when the title (CP932) names exactly one key of its own below the
// Uninstall key in the registry store: no '/', NUL or '\' of its own, not
// "." or "..". The store splits key paths at every '\' byte, also at the
// second byte of a two-byte character (ソ, 表), so such a character may stand
// only inside the title: a title ending in one would name the key that holds
// the keys of the titles going on after it (一覧表 and 一覧表計算).
bool names_one_uninstall_key(const std::string& title);

}  // namespace q9setup
