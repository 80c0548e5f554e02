// The source stack: the top-level file and the files it includes.
#pragma once
#include <string>
#include <string_view>

#include "state.h"

namespace q9pp {

// Reads a whole file; false when it cannot be opened for reading or is a
// folder. With `regular_only`, devices and pipes count as not found, so an
// #include can never block on a terminal or read an endless device.
// A read that fails half way keeps what was read and sets `read_error`.
bool load_file(State& st, const std::string& path, std::string& data, bool& read_error, bool regular_only = false);

// Pushes a new innermost source, named `name` (cut to the name field), and
// writes the #line line that starts its numbering.
void push_source(State& st, const std::string& name, std::string&& data, bool read_error);

// Opens a top-level file by its name as given; reports "can't open" if not.
void open_top_source(State& st, const std::string& name);

// Opens standard input (already read) as a top-level source named "".
void open_stdin_source(State& st, std::string&& data, bool read_error = false);

// The name and line of the innermost source, or of the outermost entry when
// no source is open.
const std::string& current_name(State& st);
int current_line(State& st);

// Cuts a name to the field of a source entry.
std::string fit_name(std::string_view name);

}  // namespace q9pp
