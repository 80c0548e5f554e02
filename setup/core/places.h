// Where the setup puts things on Linux: the base of the install folders, the
// folders that stand in for the Windows system and Windows directories, and
// the folders that hold shortcuts. A user gets folders in the home folder;
// root with its own home gets the machine-wide ones.
#pragma once
#include <string>

namespace q9setup {

struct Places {
    std::string home;         // the home folder, no trailing '/'
    bool machine = false;     // installing for the whole machine (root)
    // Every folder below ends in '/'.
    std::string base;         // ~/.local/opt/        or /opt/
    std::string system_dir;   // S!: ~/.local/lib/    or /usr/local/lib/
    std::string windows_dir;  // W!: ~/.local/share/  or /usr/local/share/
    std::string programs;     // start menu: $XDG_DATA_HOME/applications/ or /usr/local/share/applications/
    std::string desktop;      // $XDG_DESKTOP_DIR or ~/Desktop/
    std::string startup;      // $XDG_CONFIG_HOME/autostart/ or /etc/xdg/autostart/
    std::string temp;         // $TMPDIR or /tmp/, for the uninstall copy
};

// From the effective user, HOME and the XDG variables. Root counts as the
// machine only while HOME is root's own home folder, so `HOME=/some/dir setup`
// run by root installs for that home.
Places detect_places();
// A user's places under a given home folder (what detect_places gives a user
// without XDG variables set).
Places user_places(const std::string& home);

// The desktop folder a user-dirs.dirs text names (XDG_DESKTOP_DIR="$HOME/..."
// or an absolute folder), with a slash at the end; empty when it names none.
std::string desktop_from_user_dirs(const std::string& text, const std::string& home);

// The install folder and every folder above it, the mapped folders and the
// system's own folders: places a removal must never clear out.
bool is_protected_folder(const std::string& folder, const Places& places);

}  // namespace q9setup
