// The registry store: a folder per key and a file per value, below the user's configuration folder.
#include "registry.h"
#include "atomic_output.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace q9 {

namespace {

// Closes a descriptor when it goes out of scope.
struct Fd {
    // A negative number means that nothing is owned, so a failed open can be stored here directly
    // and tested afterwards.
    int fd = -1;
    explicit Fd(int f = -1) : fd(f) {}
    ~Fd()
    {
        if (fd >= 0) close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    // Hands the descriptor to the caller, who must close it; the destructor then finds -1 and does
    // nothing.
    int release()
    {
        int f = fd;
        fd = -1;
        return f;
    }
};

const char* hive_name(RegRoot root)
{
    switch (root) {
    case RegRoot::current_user: return "HKEY_CURRENT_USER";
    case RegRoot::local_machine: return "HKEY_LOCAL_MACHINE";
    case RegRoot::classes_root: return "HKEY_CLASSES_ROOT";
    }
    // Reached only by a value outside the enumeration, which is treated as the current user's
    // hive.
    return "HKEY_CURRENT_USER";
}

// Accepts a string that can stand as exactly one folder or file name. A NUL is refused because
// c_str() would end the name there and another entry would be opened.
bool valid_name(std::string_view s)
{
    return !s.empty() && s != "." && s != ".." && s.find('/') == std::string_view::npos &&
           s.find('\0') == std::string_view::npos;
}

// Splits a key path at '\' and '/'; empty components are skipped. False when
// a component could step out of the store.
bool split_key(std::string_view key, std::vector<std::string>& parts)
{
    size_t start = 0;
    // Runs one step past the end, so the last component is taken without a separator after it:
    // "a\b" yields "a" at i = 1 and "b" at i = 3.
    for (size_t i = 0; i <= key.size(); ++i) {
        if (i < key.size() && key[i] != '\\' && key[i] != '/') continue;
        std::string_view comp = key.substr(start, i - start);
        start = i + 1;
        if (comp.empty()) continue;
        if (!valid_name(comp)) return false;
        parts.emplace_back(comp);
    }
    return true;
}

void make_folders(const std::string& dir)
{
    // Creates each prefix in turn, "/a" and then "/a/b" for "/a/b"; starting at 1 skips the root
    // slash. Results are ignored, as folders usually exist already and the open that follows in
    // open_key shows whether the path is there.
    for (size_t i = 1; i <= dir.size(); ++i)
        if (i == dir.size() || dir[i] == '/') mkdir(dir.substr(0, i).c_str(), 0700);
}

// Opens a key's folder, walking down from the hive without following links.
int open_key(RegRoot root, std::string_view key, bool create)
{
    std::vector<std::string> parts;
    std::string hive = registry_folder(root);
    if (hive.empty() || !split_key(key, parts)) return -1;
    if (create) make_folders(hive);
    Fd fd(open(hive.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.fd < 0) return -1;
    for (const std::string& comp : parts) {
        // A folder that already exists is fine, so creating a key twice succeeds.
        if (create && mkdirat(fd.fd, comp.c_str(), 0700) != 0 && errno != EEXIST) return -1;
        // Each step is relative to the folder already open, so renaming a folder higher up cannot
        // divert the walk. O_NOFOLLOW makes a link in place of a key an error.
        int next = openat(fd.fd, comp.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) return -1;
        // The parent is closed only after the child is open; fd then owns the child, and an early
        // return still closes whichever is held.
        close(fd.release());
        fd.fd = next;
    }
    return fd.release();
}

// Opens a value's file for reading: a regular file, never through a link.
int open_value(RegRoot root, std::string_view key, std::string_view name, struct stat& st)
{
    if (!valid_name(name)) return -1;
    Fd dir(open_key(root, key, false));
    if (dir.fd < 0) return -1;
    // O_NONBLOCK keeps the open from hanging on a FIFO lying under the value's name; the S_ISREG
    // test then rejects it.
    Fd fd(openat(dir.fd, std::string(name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.fd < 0 || fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return fd.release();
}

// Empties and removes the folder open as dir_fd, entry by entry; links are
// unlinked, never entered.
bool remove_contents(int dir_fd)
{
    // closedir closes the descriptor given to fdopendir, so the listing works on a duplicate and
    // dir_fd stays open for the removals below.
    int dup_fd = dup(dir_fd);
    if (dup_fd < 0) return false;
    DIR* d = fdopendir(dup_fd);
    if (!d) {
        close(dup_fd);
        return false;
    }
    // The names are gathered before anything is removed, so deleting entries cannot disturb the
    // directory reading.
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
    bool ok = true;
    for (const std::string& n : names) {
        if (unlinkat(dir_fd, n.c_str(), 0) == 0) continue;
        if (errno != EISDIR && errno != EPERM) {  // EPERM: Linux's answer for a folder
            // An entry that has vanished in the meantime counts as removed; any other error makes
            // the result false, but the remaining entries are still tried.
            ok = ok && errno == ENOENT;
            continue;
        }
        Fd sub(openat(dir_fd, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        // The subfolder must be emptied first, since AT_REMOVEDIR removes only an empty folder.
        if (sub.fd < 0 || !remove_contents(sub.fd) || unlinkat(dir_fd, n.c_str(), AT_REMOVEDIR) != 0)
            ok = false;
    }
    return ok;
}

}  // namespace

// Only absolute paths are accepted from the environment; a relative XDG_CONFIG_HOME is passed over
// for HOME. With neither usable the result is empty, and open_key then fails for every key.
std::string registry_folder(RegRoot root)
{
    std::string config;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && xdg[0] == '/') {
        config = xdg;
    } else if (home && home[0] == '/') {
        config = std::string(home) + "/.config";
    } else {
        return {};
    }
    while (config.size() > 1 && config.back() == '/') config.pop_back();
    return config + "/q9/registry/" + hive_name(root);
}

bool reg_create_key(RegRoot root, std::string_view key)
{
    Fd fd(open_key(root, key, true));
    return fd.fd >= 0;
}

bool reg_key_exists(RegRoot root, std::string_view key)
{
    Fd fd(open_key(root, key, false));
    return fd.fd >= 0;
}

std::optional<uint64_t> reg_value_size(RegRoot root, std::string_view key, std::string_view name)
{
    // Filled by open_value, and meaningful only when a descriptor came back.
    struct stat st;
    Fd fd(open_value(root, key, name, st));
    if (fd.fd < 0) return std::nullopt;
    return static_cast<uint64_t>(st.st_size);
}

std::optional<std::vector<unsigned char>> reg_read(RegRoot root, std::string_view key,
                                                   std::string_view name, std::size_t capacity)
{
    struct stat st;
    Fd fd(open_value(root, key, name, st));
    // The size is checked before the buffer is allocated; a value of exactly capacity bytes still
    // fits, and a larger one is refused rather than cut.
    if (fd.fd < 0 || static_cast<uint64_t>(st.st_size) > capacity) return std::nullopt;
    std::vector<unsigned char> bytes(static_cast<size_t>(st.st_size));
    size_t got = 0;
    // read may return fewer bytes than asked for, so it continues at got until the size seen by
    // fstat is reached. An empty value skips the loop and gives an empty vector, not nullopt.
    while (got < bytes.size()) {
        ssize_t r = read(fd.fd, bytes.data() + got, bytes.size() - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return std::nullopt;  // changed under us: treat as unreadable
        got += static_cast<size_t>(r);
    }
    return bytes;
}

bool reg_write(RegRoot root, std::string_view key, std::string_view name, std::string_view bytes)
{
    // Checked before the key is opened for creation, so a bad value name leaves no new folders
    // behind.
    if (!valid_name(name)) return false;
    Fd dir(open_key(root, key, true));
    if (dir.fd < 0) return false;
    // Only the registry's own user reads the values.
    return write_file_atomic_in(dir.fd, std::string(name), bytes, FileMode::exactly(0600)).ok();
}

bool reg_delete_tree(RegRoot root, std::string_view key)
{
    std::vector<std::string> parts;
    // A key without components would mean the hive itself, which is never deleted here.
    if (!split_key(key, parts) || parts.empty()) return false;
    std::string parent_path;
    // For "a\b\c" this gives "a/b/", which open_key splits again; for a single component it stays
    // empty and the parent is the hive.
    for (size_t i = 0; i + 1 < parts.size(); ++i) parent_path += parts[i] + "/";
    Fd parent(open_key(root, parent_path, false));
    if (parent.fd < 0) return false;
    const std::string& leaf = parts.back();
    Fd fd(openat(parent.fd, leaf.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.fd < 0) return false;
    // The leaf is removed through its parent's descriptor, and only once its contents are gone;
    // after a partial failure the key remains with whatever could not be deleted.
    return remove_contents(fd.fd) && unlinkat(parent.fd, leaf.c_str(), AT_REMOVEDIR) == 0;
}

}  // namespace q9
