// The setup's command line and the unattended runs of its three commands.
#pragma once
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "places.h"
#include "session.h"

namespace q9setup {

enum class Command { install, request, run };

struct Options {
    Command command = Command::install;
    std::string run_path;               // for run: the installed setup program
    bool yes = false;                   // --yes: unattended
    bool desktop = false;               // --desktop
    std::optional<std::string> folder;  // --folder=DIR
    // The unattended run's messages in English (--lang=en or Q9_LANG=en,
    // which main takes before these words are parsed).
    bool english = false;
};

// The words after the program name. --yes, --desktop and --folder=DIR may
// stand anywhere; of the rest the first word decides, one leading '/'
// passed over: r or R asks to uninstall, x followed by one character and a
// path (or "x" and the path as the next word) runs the uninstall, anything
// else installs.
Options parse_command_line(const std::vector<std::string>& words);

// The running program's own path (/proc/self/exe).
std::string own_program_path();

// Answers every box with its default (OK, Yes) and prints its text as UTF-8.
class PrintingUi : public Ui {
public:
    explicit PrintingUi(std::ostream& out) : out_(out) {}
    Answer message(Box box, const std::string& text, const std::string& caption, Owner owner) override;

private:
    std::ostream& out_;
};

// Runs a command without any window: ok when every step succeeded, else
// what ended the run (its exit_status() is the program's).
Result run_unattended(const Options& options, const Places& places, const std::string& program_path,
                   std::ostream& out);

}  // namespace q9setup
