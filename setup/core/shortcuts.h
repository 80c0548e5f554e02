// Shortcuts as freedesktop desktop entries: the start menu is the
// applications folder (a subfolder per group), the desktop folder and the
// autostart folder stand for the Startup folder.
#pragma once
#include <string>
#include <vector>

#include "session.h"

namespace q9setup {

// The text of one desktop entry (all arguments UTF-8).
std::string desktop_entry(const std::string& name, const std::string& program,
                          const std::string& arguments, const std::string& working_folder);

// Makes the shortcuts the user chose (only those whose target exists).
void make_shortcuts(Session& s);
// Removes every shortcut an installation of this script could have made.
void remove_shortcuts(const Session& s);

}  // namespace q9setup
