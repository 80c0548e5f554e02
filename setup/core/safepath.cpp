// Lexical path handling and link-refusing folder walks.
#include "safepath.h"

#include <cerrno>
#include <sys/stat.h>
#include <vector>

namespace q9setup {

std::string normal_path(const std::string& path)
{
    if (path.empty() || path[0] != '/') return {};
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i < path.size()) {
        std::size_t slash = path.find('/', i);
        if (slash == std::string::npos) slash = path.size();
        std::string comp = path.substr(i, slash - i);
        i = slash + 1;
        if (comp.empty() || comp == ".") continue;
        if (comp == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(std::move(comp));
    }
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

std::string with_slash(const std::string& path)
{
    if (!path.empty() && path.back() == '/') return path;
    return path + "/";
}

bool is_inside(const std::string& path, const std::string& folder)
{
    std::string p = normal_path(path), f = normal_path(folder);
    if (p.empty() || f.empty() || p == f) return false;
    if (f == "/") return true;
    return p.size() > f.size() && p.compare(0, f.size(), f) == 0 && p[f.size()] == '/';
}

std::string join_inside(const std::string& root, const std::string& relative)
{
    // A ".." that climbs above the root is caught before normalising can
    // hide it (root/a/../../x would otherwise look like a sibling of root).
    int depth = 0;
    std::size_t i = 0;
    while (i <= relative.size()) {
        std::size_t slash = relative.find('/', i);
        if (slash == std::string::npos) slash = relative.size();
        std::string comp = relative.substr(i, slash - i);
        i = slash + 1;
        if (comp.empty() || comp == ".") continue;
        depth += comp == ".." ? -1 : 1;
        if (depth < 0) return {};
    }
    std::string joined = normal_path(with_slash(root) + relative);
    return is_inside(joined, root) ? joined : std::string();
}

bool no_links_between(const std::string& root, const std::string& path)
{
    std::string r = normal_path(root), p = normal_path(path);
    if (!is_inside(p, r)) return false;
    std::size_t pos = r == "/" ? 1 : r.size() + 1;
    while (true) {
        std::size_t slash = p.find('/', pos);
        if (slash == std::string::npos) return true;  // the last component itself is not checked
        struct stat st;
        std::string dir = p.substr(0, slash);
        if (lstat(dir.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return false;
        pos = slash + 1;
    }
}

MkdirResult make_folder(const std::string& dir, bool no_links)
{
    struct stat st;
    int r = no_links ? lstat(dir.c_str(), &st) : stat(dir.c_str(), &st);
    if (r == 0) {
        if (S_ISDIR(st.st_mode)) return MkdirResult::ok;
        if (S_ISLNK(st.st_mode)) return MkdirResult::failed;
        return MkdirResult::file_in_the_way;
    }
    if (mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST) return MkdirResult::ok;
    return MkdirResult::failed;
}

}  // namespace q9setup
