// q9dev's commands: the menu items in menu order, the pane buttons and the
// commands that have only a key, with their keys and what each one does.
// The window builds its menus, toolbar buttons and shortcuts from this table
// and hands every command id to dispatch_command().
#pragma once
#include <optional>
#include <span>
#include <string>

namespace q9dev {

// Command ids as the window uses them.
enum CommandId : int {
    kCmdNew = 40001,
    kCmdOpen = 40002,
    kCmdSave = 40003,
    kCmdSaveAs = 40004,
    kCmdExit = 40005,
    kCmdUndo = 40006,
    kCmdCut = 40007,
    kCmdCopy = 40008,
    kCmdPaste = 40009,
    kCmdOpenDropped = 40010,
    kCmdFont = 40029,
    kCmdBuild = 40030,
    kCmdTile = 40031,
    kCmdWorkspace = 40032,
    kCmdOutput = 40033,
    kCmdHelpTopics = 40034,
    kCmdAbout = 40035,
    kCmdFind = 40036,
    kCmdFindNext = 40037,
    kCmdFindPrevious = 40038,
    kCmdClearOutput = 40039,
    kCmdBuildWithListing = 40040,
    kCmdDelete = 40048,
    kCmdBatchBuild = 40049,
    kCmdRecentFirst = 40050,  // 40050 + i opens recent entry i (i = 0 ... 9)
    kCmdRun = 40101,  // Run without debugging (Ctrl+F5)
    kCmdStop = 40102,
    kCmdNextMessage = 40103,
    kCmdPreviousMessage = 40104,
    kCmdStartDebugging = 40110,
    kCmdContinue = 40112,
    kCmdStepOver = 40113,
    kCmdStepInto = 40114,
    kCmdStepOut = 40115,
    kCmdStopDebugging = 40116,
    kCmdToggleBreakpoint = 40117,
    kCmdPaneSource = 1901,
    kCmdPaneDialogBar = 1902,
    kCmdPaneBitmap = 1903,
    kCtlSourceEditor = 1004,  // the editor's contents-changed notification
    kCtlOutputPane = 1005,
    kCtlToolbar = 1001,
    kCtlStatusBar = 100,
};

inline constexpr int kRecentMax = 10;

enum class Popup { file, edit, build, window, help, none, pane_buttons, debug };

enum class Action {
    none,
    new_document,
    open,
    save,
    save_as,
    open_recent,       // with the entry index
    exit,              // post a close request to the main window
    undo,              // to the current pane
    cut,               // no action of its own: the focused edit control
    copy,              //   handles Ctrl+X / Ctrl+C / Ctrl+V itself
    paste,
    find,
    find_next,
    find_previous,
    font,
    build,
    batch_build,
    tile,              // output height 96, then layout
    workspace,         // output height 4, then layout
    output,            // output as tall as it goes, the workspace keeps 4
    clear_output,
    help_topics,
    about,
    build_with_listing,
    run,               // without debugging: build first when the package is missing or older, then q9host or q9run
    stop,              // ends the running build or run (the one command taken while busy)
    next_message,      // F8 / Shift+F8: the next / previous output line naming a source line
    previous_message,
    delete_key,        // a Delete key press to the current pane
    open_dropped,      // open the path that comes with the command
    pane_source,
    pane_dialog_bar,
    pane_bitmap,
    editor_changed,    // the editor's text changed: set the modified flag and title
    start_debugging,   // a debug build when needed, then a run under the debugger (it stops at the breakpoints)
    continue_debugging,
    step_over,
    step_into,
    step_out,
    stop_debugging,
    toggle_breakpoint, // of the caret's line
};

struct Command {
    int id;
    Popup popup;
    const char* label;      // CP932 bytes; nullptr for items made at run time and key-only commands
    const char* key_text;   // shown after a tab in the menu ("Ctrl+N"); nullptr when none
    const char* shortcut;   // accelerator in Qt's portable key text; nullptr when none
    Action action;
    bool separator_before = false;  // a rule above it in its popup
};

// Every command in menu order: the file popup's fixed items, the ten recent
// entries and Exit, then the other popups (the build popup ends with Stop
// and the message steps; the debug popup holds the debugger's commands and
// Run without debugging), then the key-only commands, the pane buttons and
// the editor notification.
std::span<const Command> command_table();

// Whether a command's shortcut is live now. F5 is Start debugging's and
// Continue's key: Continue holds it while a debug run is stopped, Start
// debugging at every other time, so the key is never on two live items.
// Every other command holds its shortcut always.
bool holds_shortcut(const Command& c, bool debug_run_stopped);

// Whether a command is taken while a debug run goes on: the debugger's
// commands and the ones that leave the document and the tools alone; not
// the builds, the runs and what opens another document.
bool taken_while_debugging(Action action);

// The command with this id, or nullptr.
const Command* find_command(int id);

// A label as UTF-8, for display.
std::string label_utf8(const Command& c);

// The popups in menu-bar order, with their titles (CP932).
struct PopupTitle {
    Popup popup;
    const char* title;
};
std::span<const PopupTitle> popup_titles();

struct Dispatch {
    Action action = Action::none;
    int recent_index = -1;  // for open_recent
};

// What a command id does. Ids outside the table, and recent entries at or
// beyond recent_count, do nothing.
Dispatch dispatch_command(int id, int recent_count);

}  // namespace q9dev
