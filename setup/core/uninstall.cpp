// Removing an installation again.
#include "uninstall.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "copy_bytes.h"
#include "entries.h"
#include "registry.h"
#include "run_program.h"
#include "safepath.h"
#include "setup_msg.h"
#include "shortcuts.h"
#include "text.h"

namespace q9setup {

namespace {

// Copies a program file for request_uninstall, giving true only when the bytes arrived and the new
// file also closed without an error.
bool copy_program(const std::string& from, const std::string& to)
{
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    // O_EXCL makes the open fail when anything, even a link, already has that name. Mode 0700
    // gives the owner the execute bit, without which the copy could not be started.
    int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0700);
    bool ok = out >= 0 && copy_bytes(in, out);
    // Some file systems report a failed write only at close, so its result counts too.
    if (out >= 0 && close(out) != 0) ok = false;
    close(in);
    return ok;
}

void remove_reg_entries(Session& s, Ui& ui)
{
    for (const std::string& entry : s.script.regs) {
        // An entry that does not parse is reported and skipped, so the keys after it are still
        // deleted.
        auto key = parse_reg_entry(entry);
        if (!key) {
            report_error(s, ui, Q9SETUP_TEXT(s, reg_section), Owner::dialog);
            continue;
        }
        q9::reg_delete_tree(key->root, key->key);
    }
}

// Deletes the listed files from n down to -1. False when the main program
// (entry 1) could not be deleted: the removal stops there.
bool remove_files(Session& s, Ui& ui, bool& success)
{
    // The index is signed so that the countdown can pass zero: three listed files give 3, 2, 1, 0,
    // -1. Entry 1 comes after the other listed files, and when it fails, entries 0 and -1 are not
    // tried.
    for (int i = static_cast<int>(s.script.files.size()); i >= -1; --i) {
        FileEntry e = resolve_file(s, i);
        // System-folder files stay; an entry that could never be installed
        // names nothing of ours.
        if (e.where == Where::system || e.dest.empty()) continue;
        // The folder is opened below the entry's root without being made. When it cannot be
        // opened, the entry is passed over without a message and success stays as it was.
        OpenedFolder dir = open_folder(e.root, e.dest.substr(0, e.dest.rfind('/')), false);
        if (dir.result != MkdirResult::ok) continue;
        const std::string name = e.dest.substr(e.dest.rfind('/') + 1);
        struct stat st;
        // A file that is already gone is no failure, so a removal that stopped half way can be run
        // again.
        if (fstatat(dir.fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (unlinkat(dir.fd.get(), name.c_str(), 0) == 0) continue;
        std::string dest = to_cp932(e.dest);
        report_error(s, ui, dest + Q9SETUP_TEXT(s, delete_failed), Owner::dialog);
        success = false;
        if (i == 1) {
            report_error(s, ui,
                         dest + Q9SETUP_TEXT(s, main_failed) + s.script.title + Q9SETUP_TEXT(s, main_failed_how),
                         Owner::dialog);
            return false;
        }
    }
    return true;
}

bool is_help_index(const std::string& name)
{
    std::size_t dot = name.find('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot + 1);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext == "gid";
}

// Cleans up the folder open as dir (at path, for messages): its subfolders
// are opened from it without following a link, so a link swapped in for one
// is never walked.
bool clean_up_at(Session& s, Ui& ui, int dir, const std::string& path)
{
    std::vector<std::string> names;
    // closedir closes the descriptor it was given, so it gets a duplicate and dir stays open for
    // the calls below. The names are collected first, so that deleting does not disturb the
    // reading.
    if (DIR* d = fdopendir(dup(dir))) {
        while (struct dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
    }
    bool ok = true;
    for (const std::string& n : names) {
        struct stat st;
        if (fstatat(dir, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        // A symbolic link is an entry like a file: never followed.
        if (S_ISDIR(st.st_mode)) {
            Fd sub(openat(dir, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            // Depth first: a subfolder must be emptied before it can be removed. One that keeps
            // any other file ends the walk with false, as the folders above it cannot go either.
            if (sub.get() < 0 || !clean_up_at(s, ui, sub.get(), path + "/" + n)) return false;
            if (unlinkat(dir, n.c_str(), AT_REMOVEDIR) != 0) return false;
        } else if (is_help_index(n) && unlinkat(dir, n.c_str(), 0) != 0) {
            report_error(s, ui, to_cp932(path + "/" + n) + Q9SETUP_TEXT(s, delete_failed), Owner::dialog);
            ok = false;
        }
    }
    return ok;
}

bool clean_up(Session& s, Ui& ui, const std::string& folder)
{
    Fd dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder that does not exist counts as cleaned up. One that cannot be opened for another
    // reason may still be empty, and rmdir succeeds only then.
    if (dir.get() < 0) return errno == ENOENT || rmdir(folder.c_str()) == 0;
    if (!clean_up_at(s, ui, dir.get(), folder)) return false;
    return rmdir(folder.c_str()) == 0;
}

}  // namespace

Result request_uninstall(Session& s, Ui& ui, bool wait)
{
    std::string question = s.script.title + Q9SETUP_TEXT(s, confirm_remove);
    // Asked before anything is created, so a cancel leaves nothing to undo.
    if (ui.message(Box::confirm, question, s.script.title, Owner::none) != Answer::ok) return {Outcome::cancelled};
    // The prefix is appended directly, so places.temp must end in '/'. delete_temporary_copy later
    // recognises the folder by this same prefix.
    std::string tmpl = s.places.temp + kTempPrefix + "XXXXXX";
    std::string copy;
    if (mkdtemp(tmpl.data())) {
        copy = tmpl + "/" + s.program_name;
        if (!copy_program(s.program_path, copy)) copy.clear();
    }
    // The finished order is the copy, --lang=en if English, x, the installed program's path, then
    // --yes if waiting.
    std::vector<std::string> argv = {copy, "x", s.program_path};
    // The uninstall run speaks the language this run speaks, also when it
    // was chosen on the command line rather than in the environment.
    if (s.english) argv.insert(argv.begin() + 1, "--lang=en");
    if (wait) argv.push_back("--yes");
    int status = -1;
    // Both ways of starting share one status: below 0 means the copy never ran. A detached start
    // gives 0 at once, so ok then says nothing about the removal itself.
    if (!copy.empty()) status = wait ? run_and_wait(argv, tmpl, nullptr) : (start_detached(argv, tmpl) ? 0 : -1);
    if (status < 0) {
        if (!copy.empty()) unlink(copy.c_str());
        rmdir(tmpl.c_str());
        // Must come before report_error, which also marks the run as failed: the first outcome
        // stays, and it has to be not_started.
        mark_failed(s, Outcome::not_started);
        report_error(s, ui, Q9SETUP_TEXT(s, start_failed), Owner::none);
        return {Outcome::not_started};
    }
    return {status == 0 ? Outcome::ok : Outcome::failed};
}

bool clean_up_folder(Session& s, Ui& ui, const std::string& folder)
{
    // The check comes before the walk, so in a protected folder not even a help-index file is
    // deleted.
    if (is_protected_folder(folder, s.places)) return false;
    return clean_up(s, ui, normal_path(folder));
}

Result remove_installation(Session& s, Ui& ui)
{
    bool success = true;
    remove_reg_entries(s, ui);
    // When the main program stays, the install folder, the uninstall key and the shortcuts are
    // left as they are. Any other file that stays only clears success, and the later steps still
    // run.
    if (!remove_files(s, ui, success)) return {Outcome::failed};
    if (!clean_up_folder(s, ui, s.install_folder)) success = false;
    q9::reg_delete_tree(q9::RegRoot::local_machine, uninstall_key(s.script.title));
    remove_shortcuts(s);
    return {success ? Outcome::ok : Outcome::failed};
}

// Any result but ok names the install folder as holding leftovers, also when the removal stopped
// at the main program.
std::string removal_outcome(const Session& s, const Result& removal)
{
    if (removal.ok()) return format1(Q9SETUP_TEXT(s, removed), s.script.title);
    return to_cp932(s.install_folder) + Q9SETUP_TEXT(s, files_left);
}

namespace {

// Whether a folder holds one entry, of that name, and nothing else: the
// temporary copy removes itself only from the folder it was put in alone.
bool holds_only(const std::string& folder, const std::string& name)
{
    DIR* d = opendir(folder.c_str());
    if (!d) return false;
    bool alone = true, found = false;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        if (n == name)
            found = true;
        else
            alone = false;
    }
    closedir(d);
    return alone && found;
}

}  // namespace

bool delete_temporary_copy(const std::string& program, const Places& places)
{
    std::size_t slash = program.rfind('/');
    if (slash == std::string::npos) return false;
    std::string folder = program.substr(0, slash);
    std::size_t up = folder.rfind('/');
    // With "/tmp/" as places.temp, "/tmp/q9setup-Ab12Cd/setup" passes: the parent is "/tmp/" and
    // the folder's name starts with the prefix. The same program in "/opt/app" fails at the
    // parent.
    if (up == std::string::npos || normal_path(folder.substr(0, up + 1)) != normal_path(places.temp) ||
        folder.compare(up + 1, std::string(kTempPrefix).size(), kTempPrefix) != 0)
        return false;
    struct stat st;
    // lstat does not follow a link, so a link with a fitting name is not taken for the folder.
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (!holds_only(folder, program.substr(slash + 1))) return false;
    // The file goes first, because rmdir removes only an empty folder.
    return unlink(program.c_str()) == 0 && rmdir(folder.c_str()) == 0;
}

}  // namespace q9setup
