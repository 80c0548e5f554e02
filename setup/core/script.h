// The setup script: an INI file read the way the Windows private-profile
// functions read one (sections and keys without regard to case, the first of
// duplicates wins, values trimmed and cut to their buffer), then turned into
// the setup's settings and numbered lists. All texts stay CP932 bytes.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace q9setup {

// Sizes of the buffers the values were read into; a value keeps one byte
// less than its buffer.
inline constexpr std::size_t kTitleBuffer = 100;   // Title, SubTitle, Folder, GroupName
inline constexpr std::size_t kEntryBuffer = 260;   // ClassName and every numbered entry
inline constexpr std::size_t kMaxScriptBytes = 4 << 20;  // larger files count as damaged

// An INI file held in memory.
class Profile {
public:
    static Profile parse(std::string_view text);
    // The value of section/key (ASCII case ignored), cut to buffer-1 bytes
    // without splitting a two-byte character; none when missing.
    std::optional<std::string> get(std::string_view section, std::string_view key,
                                   std::size_t buffer = kEntryBuffer) const;
    // The value or "" when missing.
    std::string text(std::string_view section, std::string_view key,
                     std::size_t buffer = kEntryBuffer) const;

private:
    // lower-cased section -> lower-cased key -> value
    std::map<std::string, std::map<std::string, std::string>> sections_;
};

struct GroupEntry {
    std::string name;       // shortcut name
    std::string target;     // relative to the install folder, arguments after a comma kept
};

struct Script {
    std::string title, subtitle, folder, class_name;
    bool tsr = false, no_uninst = false, no_desktop = false;
    std::vector<std::string> files;     // Install 1, 2, ... (entry i at index i-1)
    std::string group_name;             // Title when not given
    std::vector<GroupEntry> groups;
    std::vector<std::string> execs;
    std::vector<std::string> regs;

    // Title or Folder empty (a missing file too).
    bool damaged() const { return title.empty() || folder.empty(); }
    // The name of the uninstall key a previous installation is found under.
    const std::string& lookup_name() const { return subtitle.empty() ? title : subtitle; }
};

Script read_script(const Profile& profile);
// Reads the file; a missing, unreadable or oversized file gives a damaged script.
Script load_script(const std::string& path);

// The first comma of a CP932 text that is not the trail byte of a two-byte
// character; npos when there is none.
std::size_t find_comma(std::string_view text);

}  // namespace q9setup
