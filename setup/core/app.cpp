// Command line and unattended runs.
#include "app.h"

#include <climits>
#include <unistd.h>

#include "install.h"
#include "setup_msg.h"
#include "text.h"
#include "uninstall.h"

namespace q9setup {

Answer report_error(Session& s, Ui& ui, const std::string& text, Owner owner)
{
    s.failed = true;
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
        if (first.size() > 2) o.run_path = first.substr(2);
        else if (rest.size() > 1) o.run_path = rest[1];
    }
    return o;
}

std::string own_program_path()
{
    char buf[PATH_MAX];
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

int install(Session& s, Ui& ui, const Options& o, const std::string& program_path)
{
    if (start_session(s, ui, program_path) != Start::ok) return 1;
    s.desktop = o.desktop && !s.script.tsr && !s.script.no_desktop;
    if (!accept_destination(s, ui, o.folder.value_or(s.install_folder))) return 1;
    for (int step = 0; step < copy_step_count(s); ++step) run_copy_step(s, ui, step);
    run_exec_entries(s, ui);
    show_install_done(s, ui);
    return s.failed ? 1 : 0;
}

int request(Session& s, Ui& ui, const std::string& program_path)
{
    if (start_session(s, ui, program_path) != Start::ok) return 1;
    int status = request_uninstall(s, ui, true);
    return status == 0 && !s.failed ? 0 : 1;
}

int run(Session& s, Ui& ui, const Options& o, const std::string& program_path)
{
    bool usable = !o.run_path.empty() && o.run_path[0] == '/';
    if (!usable) report_error(s, ui, q9msg::damaged, Owner::none);
    if (!usable || start_session(s, ui, o.run_path) != Start::ok) {
        delete_temporary_copy(program_path, s.places);
        return 1;
    }
    s.install_folder = s.setup_dir;
    bool ok = remove_installation(s, ui);
    ui.message(Box::information, removal_outcome(s, ok), format1(q9msg::removal_caption, s.script.title),
               Owner::none);
    delete_temporary_copy(program_path, s.places);
    return ok && !s.failed ? 0 : 1;
}

}  // namespace

int run_unattended(const Options& o, const Places& places, const std::string& program_path, std::ostream& out)
{
    PrintingUi ui(out);
    Session s;
    s.places = places;
    switch (o.command) {
    case Command::install: return install(s, ui, o, program_path);
    case Command::request: return request(s, ui, program_path);
    case Command::run: return run(s, ui, o, program_path);
    }
    return 1;
}

}  // namespace q9setup
