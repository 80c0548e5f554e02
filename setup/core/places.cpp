// The Linux folders of the setup.
#include "places.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "safepath.h"

namespace q9setup {

namespace {

// Works out where an installation goes on Linux and which folders a removal must leave alone.
// detect_places starts from the per-user defaults of user_places, replaces some with machine-wide
// folders for root or with XDG folders for a user, then lets user-dirs.dirs and finally
// XDG_DESKTOP_DIR and TMPDIR override what came before, so the order of these steps decides which
// source wins. is_protected_folder takes such a finished set and compares paths purely as text. An
// environment value counts only when it is absolute; otherwise it reads as empty and the earlier
// choice stands.
std::string env_folder(const char* name)
{
    const char* v = std::getenv(name);
    if (!v || v[0] != '/') return {};
    return with_slash(v);
}

// Copies the folder at once because getpwuid returns storage that a later call may overwrite; ""
// when the user has no entry.
std::string passwd_home(uid_t uid)
{
    struct passwd* pw = getpwuid(uid);
    return pw && pw->pw_dir ? std::string(pw->pw_dir) : std::string();
}

// An unknown folder equals nothing, not even another unknown one, so a failed lookup of root's
// home cannot switch on the machine-wide install. "/root/" and "/root" do match.
bool same_folder(const std::string& a, const std::string& b)
{
    return !a.empty() && !b.empty() && normal_path(a) == normal_path(b);
}

}  // namespace

// The first line that starts with the key decides, and a bad value there ends the search; indented
// or commented-out lines are skipped because the key must stand at the very start.
std::string desktop_from_user_dirs(const std::string& text, const std::string& home)
{
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t nl = text.find('\n', at);
        if (nl == std::string::npos) nl = text.size();
        std::string_view line = std::string_view(text).substr(at, nl - at);
        at = nl + 1;
        constexpr std::string_view key = "XDG_DESKTOP_DIR=\"";
        if (line.substr(0, key.size()) != key) continue;
        line.remove_prefix(key.size());
        std::size_t close = line.find('"');
        if (close == std::string_view::npos) return {};
        std::string value(line.substr(0, close));
        // "$HOME/" is six characters long: with home /home/u, "$HOME/Desk" becomes "/home/u/" plus
        // "Desk". No other variable is expanded, so such a value is refused below as not absolute.
        if (value.rfind("$HOME/", 0) == 0)
            value = with_slash(home) + value.substr(6);
        else if (value.empty() || value[0] != '/')
            return {};
        // "$HOME/" alone, or the home folder itself, means no desktop folder.
        if (normal_path(value) == normal_path(home)) return {};
        return with_slash(value);
    }
    return {};
}

Places user_places(const std::string& home)
{
    Places p;
    p.home = normal_path(home);
    std::string h = with_slash(p.home);
    p.base = h + ".local/opt/";
    p.system_dir = h + ".local/lib/";
    p.windows_dir = h + ".local/share/";
    p.programs = h + ".local/share/applications/";
    p.desktop = h + "Desktop/";
    p.startup = h + ".config/autostart/";
    p.temp = "/tmp/";
    return p;
}

Places detect_places()
{
    std::string home = env_folder("HOME");
    if (home.empty()) home = with_slash(passwd_home(geteuid()));
    Places p = user_places(home);
    // Both conditions are needed: root with HOME set to another folder keeps the per-user layout
    // below that folder.
    if (geteuid() == 0 && same_folder(home, passwd_home(0))) {
        p.machine = true;
        p.base = "/opt/";
        p.system_dir = "/usr/local/lib/";
        p.windows_dir = "/usr/local/share/";
        p.programs = "/usr/local/share/applications/";
        p.startup = "/etc/xdg/autostart/";
    } else {
        // Only the shortcut folders follow the XDG variables; base, system_dir and windows_dir
        // stay below the home folder.
        if (std::string d = env_folder("XDG_DATA_HOME"); !d.empty()) p.programs = d + "applications/";
        if (std::string c = env_folder("XDG_CONFIG_HOME"); !c.empty()) p.startup = c + "autostart/";
    }
    // The desktop folder as the desktop's user-dirs.dirs names it (a
    // localised name such as ~/デスクトップ), unless the environment names one.
    std::string config = env_folder("XDG_CONFIG_HOME");
    if (config.empty()) config = with_slash(p.home) + ".config/";
    std::string dirs_file = config + "user-dirs.dirs";
    struct stat st;
    // Checked before opening, since reading a FIFO could block, and the size limit keeps the whole
    // text cheap to hold in memory.
    if (stat(dirs_file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size < 65536) {
        std::ifstream dirs(dirs_file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(dirs)), {});
        if (std::string d = desktop_from_user_dirs(text, p.home); !d.empty()) p.desktop = d;
    }
    if (std::string d = env_folder("XDG_DESKTOP_DIR"); !d.empty()) p.desktop = d;
    if (std::string t = env_folder("TMPDIR"); !t.empty()) p.temp = t;
    return p;
}

bool is_protected_folder(const std::string& folder, const Places& places)
{
    std::string f = normal_path(folder);
    // A relative path normalises to "" and is reported as protected, so a folder that cannot be
    // judged is kept.
    if (f.empty() || f[0] != '/' || f == "/") return true;
    // The home folder, the mapped folders and everything above them.
    for (const std::string* kept : {&places.home, &places.base, &places.system_dir, &places.windows_dir,
                                    &places.programs, &places.desktop, &places.startup, &places.temp}) {
        if (kept->empty()) continue;
        std::string k = normal_path(*kept);
        // Protects a kept folder and its parents but not its children: with base
        // /home/u/.local/opt, both that and /home/u/.local are protected, while
        // /home/u/.local/opt/app is not.
        if (k == f || is_inside(k, f)) return true;
    }
    // The system's folders: every top-level folder, the pseudo file systems
    // at any depth, and the folders one level below /usr, /var and /usr/local.
    std::string first = f.substr(1, f.find('/', 1) == std::string::npos ? f.npos : f.find('/', 1) - 1);
    // In a normalised path the slashes equal the number of components, so /usr/lib has depth 2.
    std::size_t depth = 0;
    for (char c : f) depth += c == '/';
    static const char* const kTop[] = {"bin", "boot", "dev", "etc", "home", "lib", "lib32", "lib64",
                                       "libx32", "media", "mnt", "opt", "proc", "root", "run", "sbin",
                                       "snap", "srv", "sys", "tmp", "usr", "var", "lost+found"};
    if (depth == 1)
        for (const char* t : kTop)
            if (first == t) return true;
    if (first == "proc" || first == "sys" || first == "dev" || first == "run" || first == "boot") return true;
    if ((first == "usr" || first == "var" || first == "etc") && depth == 2) return true;
    // /usr/local itself is caught above at depth 2; this adds /usr/local/lib, while
    // /usr/local/lib/app at depth 4 passes.
    if (f.rfind("/usr/local/", 0) == 0 && depth == 3) return true;
    return false;
}

}  // namespace q9setup
