// The install run's steps.
#include "install.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "atomic_output.h"
#include "copy_bytes.h"
#include "entries.h"
#include "registry.h"
#include "run_program.h"
#include "safepath.h"
#include "setup_msg.h"
#include "shortcuts.h"
#include "text.h"
#include "toolmsg.h"

namespace q9setup {

namespace {

// Reports a folder that could not be made; true when it was made or exists.
bool folder_made(Session& s, Ui& ui, const std::string& dir, MkdirResult r)
{
    if (r == MkdirResult::file_in_the_way)
        report_error(s, ui, to_cp932(dir) + Q9SETUP_TEXT(s, file_in_the_way), Owner::dialog);
    else if (r == MkdirResult::failed)
        report_error(s, ui, to_cp932(dir) + Q9SETUP_TEXT(s, mkdir_failed), Owner::dialog);
    return r == MkdirResult::ok;
}

// Creates every folder from the top of an absolute path down to its end.
// Existing folders are accepted; the messages stop the creation.
bool make_install_folders(Session& s, Ui& ui, const std::string& folder)
{
    std::string f = normal_path(folder);
    for (std::size_t i = 1; i <= f.size(); ++i) {
        if (i < f.size() && f[i] != '/') continue;
        std::string dir = f.substr(0, i);
        if (!folder_made(s, ui, dir, make_folder(dir, false))) return false;
    }
    return true;
}

// The folders along an absolute path (itself included) that do not exist.
std::vector<std::string> missing_folders(const std::string& path)
{
    std::vector<std::string> out;
    for (std::string f = normal_path(path); f.size() > 1; f = f.substr(0, std::max<std::size_t>(f.rfind('/'), 1))) {
        struct stat st;
        if (lstat(f.c_str(), &st) != 0) out.push_back(f);
    }
    return out;
}

// Opens the folder a destination goes into, making the folders below its
// root on the way without passing through a symbolic link. Reports a folder
// that could not be made; the descriptor is -1 then.
Fd open_dest_folder(Session& s, Ui& ui, const FileEntry& e)
{
    std::string root = normal_path(e.root);
    if (make_folder(root, false) != MkdirResult::ok && !make_install_folders(s, ui, root)) return Fd();
    OpenedFolder dir = open_folder(root, e.dest.substr(0, e.dest.rfind('/')), true);
    if (dir.result != MkdirResult::ok) folder_made(s, ui, dir.failed_at, dir.result);
    return std::move(dir.fd);
}

// Streams the open source into the file called name in the open folder
// through a synced temporary file there, renamed over name: a link of that
// name is replaced, never written through, and a failed copy leaves the old
// file as it was.
bool copy_into(int folder, const std::string& name, mode_t mode, int source)
{
    q9::AtomicOutput out;
    return out.open_in(folder, name, q9::FileMode::exactly(mode)) && copy_bytes(source, out.fd()) && out.commit();
}

void copy_entry(Session& s, Ui& ui, int index)
{
    FileEntry e = resolve_file(s, index);
    if (!e.safe()) {
        report_error(s, ui, e.text + Q9SETUP_TEXT(s, copy_failed), Owner::dialog);
        return;
    }
    Fd dir = open_dest_folder(s, ui, e);
    if (dir.get() < 0) return;
    const std::string name = e.dest.substr(e.dest.rfind('/') + 1);
    struct stat st;
    if (e.keep_existing && fstatat(dir.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return;
    OpenedSource source = open_source(s.setup_dir, e.source);
    if (source.result == SourceResult::missing) {
        // A missing source removes what an earlier version installed.
        unlinkat(dir.get(), name.c_str(), 0);
        return;
    }
    // The copy is writable by its owner and keeps the source's execute bits.
    const mode_t mode = (source.mode & 0777) | S_IWUSR | S_IRUSR;
    if (source.result != SourceResult::ok || !copy_into(dir.get(), name, mode, source.fd.get()))
        report_error(s, ui, e.text + Q9SETUP_TEXT(s, copy_failed), Owner::dialog);
}

void register_uninstall(Session& s)
{
    const std::string key = uninstall_key(s.script.title);
    if (!q9::reg_create_key(q9::RegRoot::local_machine, key)) return;
    std::string command = "\"" + to_cp932(s.install_folder + s.program_name) + "\" /r";
    std::string icon;
    if (!s.script.files.empty()) icon = to_cp932(resolve_file(s, 1).dest) + ",0";
    q9::reg_write(q9::RegRoot::local_machine, key, "DisplayName", s.script.title);
    q9::reg_write(q9::RegRoot::local_machine, key, "UninstallString", command);
    q9::reg_write(q9::RegRoot::local_machine, key, "DisplayIcon", icon);
}

}  // namespace

std::string script_path_for(const std::string& program_path)
{
    std::size_t slash = program_path.rfind('/');
    std::size_t dot = program_path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1)
        return program_path + ".INF";
    return program_path.substr(0, dot) + ".INF";
}

std::string folder_of_uninstall_string(const std::string& value)
{
    std::string v = value;
    bool quoted = !v.empty() && v[0] == '"';
    if (quoted) v.erase(0, 1);
    std::size_t stop = v.find(quoted ? '"' : ' ');
    std::size_t slash = v.rfind('/', stop == std::string::npos ? v.npos : stop);
    if (slash == std::string::npos || (stop != std::string::npos && slash > stop)) return {};
    return v.substr(0, slash + 1);
}

std::string default_install_folder(const Script& script, const Places& places)
{
    std::string folder = to_utf8(slashes(script.folder));
    std::string result = folder[0] == '/' ? with_slash(folder) : with_slash(places.base + folder);
    const std::string key = uninstall_key(script.lookup_name());
    if (q9::reg_key_exists(q9::RegRoot::local_machine, key)) {
        auto value = q9::reg_read(q9::RegRoot::local_machine, key, "UninstallString", kEntryBuffer);
        if (value) {
            std::string previous = folder_of_uninstall_string(to_utf8(std::string(value->begin(), value->end())));
            if (!previous.empty() && previous[0] == '/') result = previous;
        }
    }
    return result;
}

bool application_running(const std::string& class_name)
{
    std::string cls = class_name.substr(0, find_comma(class_name));
    for (char& c : cls)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (cls != "q9dev") return false;
    q9::ToolMsgSender probe;
    return probe.connected();
}

Result start_session(Session& s, Ui& ui, const std::string& setup_path)
{
    s.program_path = setup_path;
    std::size_t slash = setup_path.rfind('/');
    s.setup_dir = setup_path.substr(0, slash + 1);
    s.program_name = setup_path.substr(slash + 1);
    s.script_path = script_path_for(setup_path);
    s.script = load_script(s.script_path);
    // A title that names another product's uninstall key (or the Uninstall
    // key itself) would let this run overwrite or remove its registration.
    if (s.script.damaged() || !names_one_uninstall_key(s.script.title)) {
        mark_failed(s, Outcome::damaged);
        report_error(s, ui, Q9SETUP_TEXT(s, damaged), Owner::none);
        return {Outcome::damaged};
    }
    s.install_folder = default_install_folder(s.script, s.places);
    if (!s.script.class_name.empty() && application_running(s.script.class_name)) {
        mark_failed(s, Outcome::running);
        ui.message(Box::error, format1(Q9SETUP_TEXT(s, running), s.script.title), s.script.title, Owner::none);
        return {Outcome::running};
    }
    return {};
}

std::uint64_t tenth_of_free_space(const std::string& folder)
{
    struct statvfs v;
    if (statvfs(folder.c_str(), &v) != 0) return 0;
    return static_cast<std::uint64_t>(v.f_bavail) / 10 * static_cast<std::uint64_t>(v.f_frsize);
}

Result accept_destination(Session& s, Ui& ui, const std::string& folder_utf8)
{
    s.start_menu = !s.script.tsr;
    std::string folder = with_slash(folder_utf8);
    if (normal_path(folder) == "/") {
        report_error(s, ui, Q9SETUP_TEXT(s, root_folder), Owner::dialog);
        return {Outcome::refused};
    }
    if (folder[0] != '/') {
        report_error(s, ui, Q9SETUP_TEXT(s, need_full_path), Owner::dialog);
        return {Outcome::refused};
    }
    s.install_folder = with_slash(normal_path(folder));
    const std::string innermost = normal_path(folder);
    const std::vector<std::string> missing = missing_folders(innermost);
    const bool made = make_install_folders(s, ui, folder);
    for (const std::string& f : missing) {
        struct stat st;
        if (lstat(f.c_str(), &st) == 0) s.ok_made.push_back(f);
    }
    if (!made) return {Outcome::refused};
    std::uint64_t tenth = tenth_of_free_space(innermost);
    // The copy steps make the innermost folder for real. One an OK made (this
    // or an earlier one the user went back from) goes again when empty, so a
    // Cancel leaves none behind; one that was there before is the user's.
    if (std::find(s.ok_made.begin(), s.ok_made.end(), innermost) != s.ok_made.end()) rmdir(innermost.c_str());
    if (tenth < kLowSpaceTenth) {
        std::string text = format1(Q9SETUP_TEXT(s, low_space), std::to_string(megabytes_of_tenth(tenth)));
        if (ui.message(Box::question, text, s.script.title, Owner::dialog) != Answer::yes) return {Outcome::refused};
    }
    return {};
}

int copy_step_count(const Session& s) { return static_cast<int>(s.script.files.size()) + 4; }

void run_copy_step(Session& s, Ui& ui, int step)
{
    const int n = static_cast<int>(s.script.files.size());
    if (step == 0) {
        make_install_folders(s, ui, s.install_folder);
    } else if (step == 1 || step == 2) {
        if (!s.script.no_uninst) copy_entry(s, ui, step - 2);
    } else if (step <= n + 2) {
        copy_entry(s, ui, step - 2);
    } else if (step == n + 3) {
        make_shortcuts(s);
        if (!s.script.no_uninst) register_uninstall(s);
    }
}

void run_exec_entries(Session& s, Ui& ui)
{
    for (const std::string& entry : s.script.execs) {
        std::vector<std::string> words = split_command(entry);
        if (words.empty()) continue;
        std::vector<std::string> argv;
        argv.push_back(normal_path(s.install_folder + to_utf8(slashes(words[0]))));
        for (std::size_t i = 1; i < words.size(); ++i) argv.push_back(to_utf8(words[i]));
        // A command that cannot be started is passed over without a box.
        if (run_and_wait(argv, s.setup_dir, [&ui] { ui.idle(); }) < 0) mark_failed(s);
    }
}

void show_install_done(Session& s, Ui& ui)
{
    std::string text = Q9SETUP_TEXT(s, install_done);
    if (!s.script.no_uninst) text += Q9SETUP_TEXT(s, install_done_how);
    ui.message(Box::information, text, Q9SETUP_TEXT(s, install_done_cap), Owner::none);
}

}  // namespace q9setup
