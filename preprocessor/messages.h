// Reporting: each message becomes a Diagnostic record for the run's sink; its
// severity (from the message table) sets the exit status.
#pragma once
#include <string>

#include "state.h"

namespace q9pp {

// The text of a message in the run's language.
const char* msg_text(const State& st, Msg m);

// Reports `m` formatted with the arguments its text takes: at file and line
// when `file` is given, else without a place. Does not count toward the
// error limit.
void report(State& st, Msg m, const std::string* file, int line, ...);

void report_warning(State& st, Msg m, const char* arg = "");
// An error in the source, at the current place; the 100th ends the run.
void report_error(State& st, Msg m, const char* arg = "");
// For a directive whose ending newline has just been read: the message
// names the directive's own line.
void report_error_in_line(State& st, Msg m, const char* arg = "");
void report_error_at(State& st, Msg m, const char* arg, const std::string& file, int line);
[[noreturn]] void report_fatal(State& st, Msg m, const char* arg = "");
[[noreturn]] void report_fatal_at(State& st, Msg m, const char* arg, const std::string& file, int line);
[[noreturn]] void internal_error(State& st, const char* name);

}  // namespace q9pp
