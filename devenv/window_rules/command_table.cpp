// The command table and the dispatch from a command id to its action.
#include "command_table.h"

#include <array>

#include "cp932_text.h"
#include "devenv_text_msg.h"

namespace q9dev {

namespace {

// Holds the fixed rows that tie a command id to its popup, label, keys and action, and answers
// questions about them. An id from the window is looked up with find_command(), and
// dispatch_command() turns the row into an action, with an index for recent files. Other functions
// tell which shortcuts are live and which actions a debug run leaves open. The tables are
// constant, so the spans and row pointers handed out stay valid. The macro makes a recent-file row
// without label or keys, since its text depends on the list.
#define RECENT(i) {kCmdRecentFirst + (i), Popup::file, nullptr, nullptr, nullptr, Action::open_recent}

// Row order is menu order, so moving a row moves its item. key_text is only shown, while shortcut
// is what gets bound: Cut, Copy and Paste show their keys but bind none, because the focused edit
// control handles them, and Shift+F7 is bound without being shown. F5 stands in two rows, which
// holds_shortcut() keeps apart. An id must stand in one row only, as the lookup stops at the first
// match.
const Command kCommands[] = {
    {kCmdNew, Popup::file, q9msg::cmd_new, "Ctrl+N", "Ctrl+N", Action::new_document},
    {kCmdOpen, Popup::file, q9msg::cmd_open, "Ctrl+O", "Ctrl+O", Action::open},
    {kCmdSave, Popup::file, q9msg::cmd_save, "Ctrl+S", "Ctrl+S", Action::save},
    {kCmdSaveAs, Popup::file, q9msg::cmd_save_as, nullptr, nullptr, Action::save_as},
    RECENT(0), RECENT(1), RECENT(2), RECENT(3), RECENT(4),
    RECENT(5), RECENT(6), RECENT(7), RECENT(8), RECENT(9),
    {kCmdExit, Popup::file, q9msg::cmd_exit, nullptr, nullptr, Action::exit},
    {kCmdUndo, Popup::edit, q9msg::cmd_undo, "Ctrl+Z", "Ctrl+Z", Action::undo},
    {kCmdCut, Popup::edit, q9msg::cmd_cut, "Ctrl+X", nullptr, Action::cut},
    {kCmdCopy, Popup::edit, q9msg::cmd_copy, "Ctrl+C", nullptr, Action::copy},
    {kCmdPaste, Popup::edit, q9msg::cmd_paste, "Ctrl+V", nullptr, Action::paste},
    {kCmdFind, Popup::edit, q9msg::cmd_find, "Ctrl+F", "Ctrl+F", Action::find, true},
    {kCmdFindNext, Popup::edit, q9msg::cmd_find_next, "F3", "F3", Action::find_next},
    {kCmdFindPrevious, Popup::edit, q9msg::cmd_find_previous, "Shift+F3", "Shift+F3", Action::find_previous},
    {kCmdFont, Popup::edit, q9msg::cmd_font, nullptr, nullptr, Action::font, true},
    {kCmdBuild, Popup::build, q9msg::cmd_build, "F7", "F7", Action::build},
    {kCmdBatchBuild, Popup::build, q9msg::cmd_batch_build, nullptr, nullptr, Action::batch_build},
    {kCmdStop, Popup::build, q9msg::cmd_stop, "Esc", "Esc", Action::stop, true},
    {kCmdNextMessage, Popup::build, q9msg::cmd_next_message, "F8", "F8", Action::next_message, true},
    {kCmdPreviousMessage, Popup::build, q9msg::cmd_previous_message, "Shift+F8", "Shift+F8",
     Action::previous_message},
    {kCmdStartDebugging, Popup::debug, q9msg::cmd_start_debugging, "F5", "F5", Action::start_debugging},
    {kCmdRun, Popup::debug, q9msg::cmd_run_without_debugging, "Ctrl+F5", "Ctrl+F5", Action::run},
    {kCmdContinue, Popup::debug, q9msg::cmd_continue, "F5", "F5", Action::continue_debugging, true},
    {kCmdStepOver, Popup::debug, q9msg::cmd_step_over, "F10", "F10", Action::step_over},
    {kCmdStepInto, Popup::debug, q9msg::cmd_step_into, "F11", "F11", Action::step_into},
    {kCmdStepOut, Popup::debug, q9msg::cmd_step_out, "Shift+F11", "Shift+F11", Action::step_out},
    {kCmdStopDebugging, Popup::debug, q9msg::cmd_stop_debugging, "Shift+F5", "Shift+F5", Action::stop_debugging},
    {kCmdToggleBreakpoint, Popup::debug, q9msg::cmd_toggle_breakpoint, "F9", "F9", Action::toggle_breakpoint, true},
    {kCmdTile, Popup::window, q9msg::cmd_tile, nullptr, nullptr, Action::tile},
    {kCmdWorkspace, Popup::window, q9msg::cmd_workspace, nullptr, nullptr, Action::workspace},
    {kCmdOutput, Popup::window, q9msg::cmd_output, nullptr, nullptr, Action::output},
    {kCmdClearOutput, Popup::window, q9msg::cmd_clear_output, "Shift+Esc", "Shift+Esc", Action::clear_output},
    {kCmdHelpTopics, Popup::help, q9msg::cmd_help_topics, nullptr, nullptr, Action::help_topics},
    {kCmdAbout, Popup::help, q9msg::cmd_about, nullptr, nullptr, Action::about},
    {kCmdBuildWithListing, Popup::none, nullptr, nullptr, "Shift+F7", Action::build_with_listing},
    {kCmdDelete, Popup::none, nullptr, nullptr, "Del", Action::delete_key},
    {kCmdOpenDropped, Popup::none, nullptr, nullptr, nullptr, Action::open_dropped},
    {kCmdPaneSource, Popup::pane_buttons, q9msg::pane_source, nullptr, nullptr, Action::pane_source},
    {kCmdPaneDialogBar, Popup::pane_buttons, q9msg::pane_dialog_bar, nullptr, nullptr, Action::pane_dialog_bar},
    {kCmdPaneBitmap, Popup::pane_buttons, q9msg::pane_bitmap, nullptr, nullptr, Action::pane_bitmap},
    {kCtlSourceEditor, Popup::none, nullptr, nullptr, nullptr, Action::editor_changed},
};

#undef RECENT

// Popup::none and Popup::pane_buttons have no title here, so their rows belong to no menu of the
// bar.
const PopupTitle kPopups[] = {
    {Popup::file, q9msg::menu_file},
    {Popup::edit, q9msg::menu_edit},
    {Popup::build, q9msg::menu_build},
    {Popup::debug, q9msg::menu_debug},
    {Popup::window, q9msg::menu_window},
    {Popup::help, q9msg::menu_help},
};

}  // namespace

std::span<const Command> command_table()
{
    return kCommands;
}

std::span<const PopupTitle> popup_titles()
{
    return kPopups;
}

bool holds_shortcut(const Command& c, bool debug_run_stopped)
{
    // The two F5 rows are decided by the debug state before the general test. Both have a
    // shortcut, so the last line alone would make F5 live twice.
    if (c.id == kCmdStartDebugging) return !debug_run_stopped;
    if (c.id == kCmdContinue) return debug_run_stopped;
    return c.shortcut != nullptr;
}

bool taken_while_debugging(Action action)
{
    switch (action) {
    case Action::new_document:
    case Action::open:
    case Action::open_recent:
    case Action::open_dropped:
    case Action::build:
    case Action::build_with_listing:
    case Action::batch_build:
    case Action::run:
    case Action::start_debugging:
    case Action::stop:
        return false;
    // An action not listed above is taken, so a new one that builds, runs or opens a document
    // needs its own case.
    default:
        return true;
    }
}

const Command* find_command(int id)
{
    for (const Command& c : kCommands)
        if (c.id == id) return &c;
    return nullptr;
}

std::string label_utf8(const Command& c)
{
    // Recent entries and key-only rows have no label; they give an empty string and skip the
    // conversion.
    return c.label ? cp932_to_utf8(c.label) : std::string();
}

Dispatch dispatch_command(int id, int recent_count)
{
    const Command* c = find_command(id);
    if (!c) return {};
    if (c->action != Action::open_recent) return {c->action, -1};
    // Only the ten RECENT rows get here, so index is 0 to 9. With three entries, 40052 gives index
    // 2 and opens, while 40053 gives 3 and does nothing. An empty list refuses 40050 too, the id
    // that its disabled placeholder item carries.
    int index = id - kCmdRecentFirst;
    if (index >= recent_count) return {};
    return {Action::open_recent, index};
}

}  // namespace q9dev
