// Command line and unattended runs.
#include "app.h"

#include <climits>
#include <unistd.h>

#include "install.h"
#include "setup_msg.h"
#include "text.h"
#include "uninstall.h"

namespace q9setup {

// Parses the command words and runs one of the three commands without a window, printing each box
// and answering it at once. run_unattended fills a Session, and install, request or run passes it
// through start_session before the command's own steps. The session's result keeps the first
// failure: it is written here only while still ok, so later errors are reported without hiding the
// cause.
void mark_failed(Session& s, Outcome why)
{
    if (s.result.ok()) s.result = {why};
}

// An outcome marked earlier survives this call, so a caller that wants a specific one calls
// mark_failed first, as run does.
Answer report_error(Session& s, Ui& ui, const std::string& text, Owner owner)
{
    mark_failed(s);
    return ui.message(Box::error, text, std::string(), owner);
}

Options parse_command_line(const std::vector<std::string>& words)
{
    Options o;
    std::vector<std::string> rest;
    for (const std::string& w : words) {
        if (w == "--yes") o.yes = true;
        else if (w == "--desktop") o.desktop = true;
        else if (w.rfind("--folder=", 0) == 0) o.folder = w.substr(9);
        else rest.push_back(w);
    }
    if (rest.empty()) return o;
    std::string first = rest[0];
    if (!first.empty() && first[0] == '/') first.erase(0, 1);
    if (first.empty()) return o;
    if (first[0] == 'r' || first[0] == 'R') {
        o.command = Command::request;
    } else if (first[0] == 'x') {
        o.command = Command::run;
        // From "/x:/opt/a/setup" the slash is already gone, and dropping "x:" leaves
        // "/opt/a/setup"; with "x" or "x:" alone the next word is the path.
        if (first.size() > 2) o.run_path = first.substr(2);
        else if (rest.size() > 1) o.run_path = rest[1];
    }
    return o;
}

std::string own_program_path()
{
    char buf[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length; a
    // failure gives an empty path.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

Answer PrintingUi::message(Box box, const std::string& text, const std::string&, Owner)
{
    out_ << to_utf8(text) << "\n" << std::flush;
    switch (box) {
    case Box::question: return Answer::yes;
    default: return Answer::ok;
    }
}

namespace {

Result install(Session& s, Ui& ui, const Options& o, const std::string& program_path)
{
    if (Result r = start_session(s, ui, program_path); !r.ok()) return r;
    s.desktop = o.desktop && !s.script.tsr && !s.script.no_desktop;
    if (Result r = accept_destination(s, ui, o.folder.value_or(s.install_folder)); !r.ok()) return r;
    // A failing step only marks the session, so the remaining steps still run and the first
    // failure is returned at the end.
    for (int step = 0; step < copy_step_count(s); ++step) run_copy_step(s, ui, step);
    run_exec_entries(s, ui);
    show_install_done(s, ui);
    return s.result;
}

Result request(Session& s, Ui& ui, const std::string& program_path)
{
    if (Result r = start_session(s, ui, program_path); !r.ok()) return r;
    Result requested = request_uninstall(s, ui, true);
    return s.result.ok() ? requested : s.result;
}

Result run(Session& s, Ui& ui, const Options& o, const std::string& program_path)
{
    bool usable = !o.run_path.empty() && o.run_path[0] == '/';
    if (!usable) {
        mark_failed(s, Outcome::damaged);
        report_error(s, ui, Q9SETUP_TEXT(s, damaged), Owner::none);
    }
    Result started = usable ? start_session(s, ui, o.run_path) : s.result;
    if (!started.ok()) {
        delete_temporary_copy(program_path, s.places);
        return started;
    }
    // start_session may have taken the folder from the registry; the removal works on the one
    // holding the program at run_path.
    s.install_folder = s.setup_dir;
    Result removed = remove_installation(s, ui);
    ui.message(Box::information, removal_outcome(s, removed),
               format1(Q9SETUP_TEXT(s, removal_caption), s.script.title), Owner::none);
    delete_temporary_copy(program_path, s.places);
    return removed.ok() ? s.result : removed;
}

}  // namespace

Result run_unattended(const Options& o, const Places& places, const std::string& program_path, std::ostream& out)
{
    PrintingUi ui(out);
    Session s;
    s.places = places;
    s.english = o.english;
    switch (o.command) {
    case Command::install: return install(s, ui, o, program_path);
    case Command::request: return request(s, ui, program_path);
    case Command::run: return run(s, ui, o, program_path);
    }
    return {Outcome::failed};
}

}  // namespace q9setup
