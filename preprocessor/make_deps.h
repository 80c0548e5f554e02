// Make dependencies (-MD): the files a run read, written as a rule that make
// includes, in the form and quoting C compilers use.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "state.h"

namespace q9pp {

// A file name quoted for a make rule: `$` as `$$`, `#` as `\#`, a space or
// tab as `\ ` with the backslashes before it doubled.
std::string make_quoted(std::string_view name);

// The rule: the targets (already quoted), a colon, the dependencies (quoted
// here), wrapped with backslash-newlines before column 72; with `phony`, an
// empty rule for every dependency but the first.
std::string dependency_rule(const std::vector<std::string>& targets, const std::vector<std::string>& deps,
                            bool phony);

// The dependency file -MD writes when -MF names none: the output's name with
// its last suffix replaced by `.d` (X.i$ gives X.d); without -o the first
// input's base name, in the current folder.
std::string dependency_file_name(const std::string& out_path, bool has_out, const std::vector<std::string>& files);

// Notes a file the run has read, once, by the path it was opened as.
void note_dependency(State& st, const std::string& path);

// Writes the dependency file asked for by -MD, unless the run had errors
// (the old file is then kept). A file that cannot be written is fatal
// "can't open".
void write_dependencies(State& st, const std::string& out_path, bool has_out,
                        const std::vector<std::string>& files);

}  // namespace q9pp
