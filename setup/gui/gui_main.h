// The windowed runs of the setup's three commands.
#pragma once
#include <string>

#include "core/app.h"

namespace q9setup {

// Runs a command with its dialogs; what ended it, as run_unattended gives it.
Result gui_main(int argc, char** argv, const Options& options, const std::string& self);

}  // namespace q9setup
