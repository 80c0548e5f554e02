// Path checks that keep the setup inside the folders it may touch: lexical
// normalisation, "inside" tests and walks that refuse symbolic links.
#pragma once
#include <string>

namespace q9setup {

// An absolute path with "//", "." and ".." resolved as text; no trailing '/'
// (except "/" itself). A relative path is returned as "" (never used).
std::string normal_path(const std::string& path);
// The path with one trailing '/'.
std::string with_slash(const std::string& path);
// True when path lies strictly below folder (both normalised first).
bool is_inside(const std::string& path, const std::string& folder);

// Joins a relative text below a root folder and normalises it; "" when the
// result would leave the root (a ".." too many) or equal it.
std::string join_inside(const std::string& root, const std::string& relative);

// True when no existing folder between root (exclusive) and path's last
// component is a symbolic link, so an operation on path stays below root.
bool no_links_between(const std::string& root, const std::string& path);

enum class MkdirResult { ok, file_in_the_way, failed };
// Creates one folder (an existing folder is fine); with no_links, an existing
// symbolic link counts as a failure instead of being followed.
MkdirResult make_folder(const std::string& dir, bool no_links);

}  // namespace q9setup
