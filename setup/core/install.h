// Installation: the common start of every run, the destination check, the
// copy steps, shortcuts, the uninstall registration and the Exec entries.
#pragma once
#include <cstdint>
#include <string>

#include "session.h"

namespace q9setup {

// The script beside a program: its file name with the extension replaced by
// ".INF", or ".INF" appended when it has none (setup -> setup.INF).
std::string script_path_for(const std::string& program_path);

// The default install folder: the base folder joined with Folder, or Folder
// itself when it is absolute; replaced by the folder of a previous
// installation's UninstallString when its uninstall key exists.
std::string default_install_folder(const Script& script, const Places& places);
// The folder of an UninstallString: without a leading quote, cut after the
// last '/' before the first quote (quoted) or blank (unquoted); "" if none.
std::string folder_of_uninstall_string(const std::string& value);

// Reads the script beside setup_path, computes the default install folder and
// checks for a running application, showing the message that ends the run:
// ok, damaged or running.
Result start_session(Session& s, Ui& ui, const std::string& setup_path);
// True when ClassName names an application that runs now: q9dev is found
// through its tool channel; other classes never match on Linux.
bool application_running(const std::string& class_name);

// The destination dialog's OK: ok when the dialog may close (the folder is
// then in s.install_folder, ending in '/'), else refused.
Result accept_destination(Session& s, Ui& ui, const std::string& folder_utf8);
// Free space of the folder's file system divided by ten, in bytes, as the
// free-space question measures it; 64-bit, 0 when unknown.
std::uint64_t tenth_of_free_space(const std::string& folder);
// The megabytes the free-space question names.
inline std::uint64_t megabytes_of_tenth(std::uint64_t tenth) { return tenth / 102 / 1024; }
inline constexpr std::uint64_t kLowSpaceTenth = 10485760;

// The copy steps 0 ... n+3: the folder, the setup program, the script, the
// file entries and last the shortcuts and the uninstall registration. A step
// that fails shows its box and goes into s.result; the next steps still run.
int copy_step_count(const Session& s);
void run_copy_step(Session& s, Ui& ui, int step);

// Runs the Exec entries one after the other, waiting for each; one that
// cannot be started fails the run without a box.
void run_exec_entries(Session& s, Ui& ui);

// The closing information box.
void show_install_done(Session& s, Ui& ui);

}  // namespace q9setup
