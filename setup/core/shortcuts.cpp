// Desktop-entry shortcuts: made with the executable bit desktops ask for,
// named from the script's names, never placed outside their folders.
#include "shortcuts.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "atomic_output.h"
#include "entries.h"
#include "safepath.h"
#include "text.h"

namespace q9setup {

namespace {

constexpr const char* kSuffix = ".desktop";

// Quotes one Exec argument: inside quotes '"', '`', '$' and '\' take a
// backslash, and the string escape doubles every backslash once more.
std::string exec_argument(const std::string& arg)
{
    std::string out = "\"";
    for (char c : arg) {
        if (c == '\\') out += "\\\\\\\\";
        else if (c == '"' || c == '`' || c == '$') out += std::string("\\\\") + c;
        else if (c == '%') out += "%%";
        else if (c == '\n') out += ' ';
        else out += c;
    }
    return out + "\"";
}

// Newlines would start new keys; a value keeps one line.
std::string one_line(const std::string& s)
{
    std::string out;
    for (char c : s) out += c == '\n' || c == '\r' ? ' ' : c;
    return out;
}

void make_folder_chain(const std::string& folder)
{
    std::string f = normal_path(folder);
    for (std::size_t i = 1; i <= f.size(); ++i)
        if (i == f.size() || f[i] == '/') make_folder(f.substr(0, i), false);
}

// The folder above a shortcut folder: the user's own setting (a home or XDG
// folder), the one place where a link is followed.
std::string anchor_of(const std::string& place)
{
    std::string p = normal_path(place);
    return p == "/" ? p : p.substr(0, std::max<std::size_t>(p.rfind('/'), 1));
}

// Opens a shortcut folder (a place, or the group folder in the applications
// folder) below the place's anchor, never through a link.
Fd open_shortcut_folder(const std::string& place, const std::string& folder, bool make)
{
    const std::string anchor = anchor_of(place);
    if (make) make_folder_chain(anchor);
    return std::move(open_folder(anchor, folder, make).fd);
}

// One shortcut called name (CP932) in folder (place itself or a folder below
// it), made only when the target program exists.
void make_one(const Session& s, const std::string& place, const std::string& folder, const std::string& name,
              const Target& t)
{
    std::string file = shortcut_file_name(name);
    struct stat st;
    if (file.empty() || t.program.empty() || stat(t.program.c_str(), &st) != 0) return;
    Fd dir = open_shortcut_folder(place, folder, true);
    if (dir.get() < 0) return;
    const std::string text = desktop_entry(to_utf8(name), t.program, t.arguments, s.install_folder);
    // Desktops run only entries marked executable. The entry goes through a
    // temporary file in the folder, so a link of its name is replaced, never
    // written through.
    q9::write_file_atomic_in(dir.get(), file + kSuffix, text, q9::FileMode::exactly(0755));
}

void remove_one(const std::string& place, const std::string& name)
{
    std::string file = shortcut_file_name(name);
    if (file.empty()) return;
    Fd dir = open_shortcut_folder(place, place, false);
    // A link of the shortcut's name goes as a link; nothing it names is touched.
    if (dir.get() >= 0) unlinkat(dir.get(), (file + kSuffix).c_str(), 0);
}

// The group's folder inside the applications folder; "" when the group name
// could leave it.
std::string group_folder(const Session& s)
{
    std::string name = shortcut_file_name(s.script.group_name);
    if (name.empty()) return {};
    std::string path = join_inside(s.places.programs, name);
    return path.empty() ? path : with_slash(path);
}

// The main program: file entry 1's destination, in the install folder or a
// mapped folder (S!, W!) alike.
Target main_target(const Session& s)
{
    if (s.script.files.empty()) return {};
    FileEntry e = resolve_file(s, 1);
    if (!e.safe()) return {};
    return Target{e.dest, ""};
}

}  // namespace

std::string desktop_entry(const std::string& name, const std::string& program,
                          const std::string& arguments, const std::string& working_folder)
{
    std::string exec = exec_argument(program);
    for (const std::string& a : split_command(arguments)) exec += " " + exec_argument(a);
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" + one_line(name) + "\n"
           "Comment=" + one_line(name) + "\n"
           "Exec=" + one_line(exec) + "\n"
           "Path=" + one_line(working_folder) + "\n"
           "Terminal=false\n";
}

void make_shortcuts(Session& s)
{
    const Script& sc = s.script;
    const Places& p = s.places;
    Target main = main_target(s);
    if (sc.tsr) {
        if (!main.program.empty()) make_one(s, p.startup, p.startup, sc.title, main);
        return;
    }
    if (s.start_menu) {
        if (!sc.groups.empty()) {
            std::string folder = group_folder(s);
            if (!folder.empty())
                for (const GroupEntry& g : sc.groups)
                    make_one(s, p.programs, folder, g.name, resolve_target(s, g.target));
        } else if (!main.program.empty()) {
            make_one(s, p.programs, p.programs, sc.title, main);
        }
    }
    if (s.desktop && !main.program.empty()) make_one(s, p.desktop, p.desktop, sc.title, main);
}

void remove_shortcuts(const Session& s)
{
    const Script& sc = s.script;
    const Places& p = s.places;
    if (!sc.groups.empty()) {
        std::string folder = group_folder(s);
        Fd programs = open_shortcut_folder(p.programs, p.programs, false);
        Fd group = folder.empty() ? Fd() : open_shortcut_folder(p.programs, folder, false);
        if (group.get() >= 0) {
            for (const GroupEntry& g : sc.groups)
                if (std::string file = shortcut_file_name(g.name); !file.empty())
                    unlinkat(group.get(), (file + kSuffix).c_str(), 0);
            // Removed only when empty; a link swapped in is no folder to remove.
            const std::string name = shortcut_file_name(sc.group_name);
            if (programs.get() >= 0) unlinkat(programs.get(), name.c_str(), AT_REMOVEDIR);
        }
    } else {
        remove_one(p.programs, sc.title);
    }
    remove_one(p.desktop, sc.title);
    remove_one(p.startup, sc.title);
}

}  // namespace q9setup
