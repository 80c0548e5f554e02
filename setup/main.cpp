// setup: installs the kit from its setup script and removes it again. With
// --yes it runs without a window; otherwise the Qt dialogs lead the user.
#include <iostream>
#include <string>
#include <vector>

#include "cli.h"
#include "core/app.h"
#include "descriptors.h"
#include "message_options.h"

#ifdef Q9_SETUP_GUI
#include "gui/gui_main.h"
#endif

int main(int argc, char** argv)
{
    // Before anything is opened: no file may take a closed standard stream's
    // number, nor be handed on as one to the programs the Exec entries start.
    q9::reserve_standard_descriptors();
    // Before anything else: no window, no display, no script read.
    if (int status = q9::answer_help_or_version(q9::Tool::setup, argc, argv); status >= 0) return status;
    // --lang among the leading options, else Q9_LANG. Only the unattended
    // run's console messages follow it; the dialogs always speak Japanese.
    std::vector<std::string> words(argv + 1, argv + argc);
    const q9::MessageSettings ms = q9::take_message_options(words);
    if (!ms.error.empty()) {
        std::cerr << "setup: " << ms.error << "\n";
        return 1;
    }
    q9setup::Options options = q9setup::parse_command_line(words);
    options.english = options.yes && ms.language == q9::Language::english;
    std::string self = q9setup::own_program_path();
    if (options.yes) return q9setup::run_unattended(options, q9setup::detect_places(), self, std::cout).exit_status();
#ifdef Q9_SETUP_GUI
    return q9setup::gui_main(argc, argv, options, self).exit_status();
#else
    std::cerr << "setup: built without windows; run it with --yes\n";
    return 1;
#endif
}
