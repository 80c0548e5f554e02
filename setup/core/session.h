// The state of one setup run and the window side it talks to. The logic
// never shows anything itself: every message box goes through Ui, which the
// Qt dialogs implement with real boxes and the unattended mode with printing.
#pragma once
#include <string>
#include <vector>

#include "places.h"
#include "script.h"

namespace q9setup {

enum class Box {
    error,        // error icon, OK
    information,  // information icon, OK
    question,     // question icon, Yes and No
    confirm,      // information icon, OK and Cancel
};
enum class Answer { ok, cancel, yes, no };
// Who owns a box: nobody (a box of its own) or the dialog that is open.
enum class Owner { none, dialog };

class Ui {
public:
    virtual ~Ui() = default;
    // text and caption are CP932; an empty caption is the system's default.
    virtual Answer message(Box box, const std::string& text, const std::string& caption, Owner owner) = 0;
    // Called while waiting for a program, so a window can redraw itself.
    virtual void idle() {}
};

// How a run, or a part of one the windows call, ended. The boxes that tell
// the user why have been shown already; the outcome decides the caller's
// next step and the program's exit status.
enum class Outcome {
    ok,           // done, every step succeeded
    failed,       // a step failed (its box was shown, or it fails without one)
    damaged,      // the script is missing or damaged, or its Title names no key of its own
    running,      // the application the script names runs now
    refused,      // the destination was not taken: its box was shown or the user said No
    cancelled,    // the user cancelled; nothing was changed
    not_started,  // the uninstall copy could not be made or started
};

struct Result {
    Outcome outcome = Outcome::ok;
    bool ok() const { return outcome == Outcome::ok; }
    // 0 for a run that did what was asked or that the user cancelled, else 1.
    int exit_status() const { return ok() || outcome == Outcome::cancelled ? 0 : 1; }
};

// Paths are file-system paths (UTF-8); script texts stay CP932.
struct Session {
    Places places;
    std::string program_path;    // the setup program whose folder holds the script
    std::string setup_dir;       // its folder, ending in '/'
    std::string program_name;    // its file name
    std::string script_path;
    Script script;
    std::string install_folder;  // ends in '/'
    bool start_menu = true;      // the user's choices in the destination dialog
    bool desktop = false;
    std::vector<std::string> ok_made;  // folders the destination dialog's OKs made
    Result result;               // the first failure of the run (ok while there is none)
    bool english = false;        // the messages in English (only the unattended run chooses it)
};

// A text of setup.msg in the run's language: its _en twin when the run is
// in English, else the Japanese (CP932) text. The user of it includes
// setup_msg.h.
#define Q9SETUP_TEXT(s, name) ((s).english ? q9msg::name##_en : q9msg::name)

// Remembers that the run failed; the first failure's outcome stays.
void mark_failed(Session& s, Outcome why = Outcome::failed);
// Shows an error box and remembers that the run failed.
Answer report_error(Session& s, Ui& ui, const std::string& text, Owner owner);

}  // namespace q9setup
