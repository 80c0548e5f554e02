// Desktop-entry shortcuts: made with the executable bit desktops ask for,
// named from the script's names, never placed outside their folders.
#include "shortcuts.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "entries.h"
#include "platform.h"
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

bool write_entry(const std::string& path, const std::string& text)
{
    std::string tmp = path + ".q9setup-XXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0) return false;
    bool ok = q9::write_all(fd, text.data(), text.size());
    fchmod(fd, 0755);
    ok = close(fd) == 0 && ok;
    if (ok) ok = rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) unlink(tmp.c_str());
    return ok;
}

void make_folder_chain(const std::string& folder)
{
    std::string f = normal_path(folder);
    for (std::size_t i = 1; i <= f.size(); ++i)
        if (i == f.size() || f[i] == '/') make_folder(f.substr(0, i), false);
}

// One shortcut called name (CP932) in folder, made only when the target
// program exists.
void make_one(const Session& s, const std::string& folder, const std::string& name, const Target& t)
{
    std::string file = shortcut_file_name(name);
    struct stat st;
    if (file.empty() || t.program.empty() || stat(t.program.c_str(), &st) != 0) return;
    make_folder_chain(folder);
    std::string path = join_inside(folder, file + kSuffix);
    if (path.empty() || !no_links_between(folder, path)) return;
    write_entry(path, desktop_entry(to_utf8(name), t.program, t.arguments, s.install_folder));
}

void remove_one(const std::string& folder, const std::string& name)
{
    std::string file = shortcut_file_name(name);
    if (file.empty()) return;
    std::string path = join_inside(folder, file + kSuffix);
    if (!path.empty() && no_links_between(folder, path)) unlink(path.c_str());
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

// The main program: file entry 1's destination inside the install folder.
Target main_target(const Session& s)
{
    if (s.script.files.empty()) return {};
    FileEntry e = resolve_file(s, 1);
    if (e.where != Where::install || !e.safe()) return {};
    return Target{e.dest, ""};
}

bool folder_is_empty(const std::string& folder)
{
    DIR* d = opendir(folder.c_str());
    if (!d) return false;
    bool empty = true;
    while (struct dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") empty = false;
    }
    closedir(d);
    return empty;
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
    Target main = main_target(s);
    if (sc.tsr) {
        if (!main.program.empty()) make_one(s, s.places.startup, sc.title, main);
        return;
    }
    if (s.start_menu) {
        if (!sc.groups.empty()) {
            std::string folder = group_folder(s);
            if (!folder.empty())
                for (const GroupEntry& g : sc.groups) make_one(s, folder, g.name, resolve_target(s, g.target));
        } else if (!main.program.empty()) {
            make_one(s, s.places.programs, sc.title, main);
        }
    }
    if (s.desktop && !main.program.empty()) make_one(s, s.places.desktop, sc.title, main);
}

void remove_shortcuts(const Session& s)
{
    const Script& sc = s.script;
    if (!sc.groups.empty()) {
        std::string folder = group_folder(s);
        if (!folder.empty()) {
            for (const GroupEntry& g : sc.groups) remove_one(folder, g.name);
            struct stat st;
            if (lstat(normal_path(folder).c_str(), &st) == 0 && S_ISDIR(st.st_mode) && folder_is_empty(folder))
                rmdir(normal_path(folder).c_str());
        }
    } else {
        remove_one(s.places.programs, sc.title);
    }
    remove_one(s.places.desktop, sc.title);
    remove_one(s.places.startup, sc.title);
}

}  // namespace q9setup
