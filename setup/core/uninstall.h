// Uninstallation: the request run in the install folder, which hands the
// work to a temporary copy of the setup, and the removal that copy does.
#pragma once
#include <string>

#include "session.h"

namespace q9setup {

// The request: asks, copies the setup program into a fresh temporary folder
// and starts the copy with "x" and the installed setup's path. With wait
// (the unattended mode) it waits for the copy: ok when the copy's run
// succeeded, failed when not; without, ok once the copy runs. Cancel gives
// cancelled and changes nothing; a copy that cannot be made or started gives
// its message and not_started.
Result request_uninstall(Session& s, Ui& ui, bool wait);

// The removal, for the script of the installed setup already read into s:
// Reg keys, the listed files (the main program's failure stops it), the
// folder clean-up, the uninstall key and the shortcuts. ok, or failed when
// anything stays.
Result remove_installation(Session& s, Ui& ui);
// The text dialog 101 shows at the end (CP932).
std::string removal_outcome(const Session& s, const Result& removal);

// Removes a folder's help-index files (".gid"), its emptied subfolders and
// the folder itself; other files stay. False when anything stays.
bool clean_up_folder(Session& s, Ui& ui, const std::string& folder);

// The name prefix of the temporary folder that holds the uninstall copy.
inline constexpr const char* kTempPrefix = "q9setup-";
// When program is the uninstall copy (alone in a temporary folder of ours),
// deletes it and its folder; anything else is left alone.
bool delete_temporary_copy(const std::string& program, const Places& places);

}  // namespace q9setup
