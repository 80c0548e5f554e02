// The one reporting function of the compiler, and the "standard output" that
// diagnostics and the debug listing share (a string in in-memory compiles).
#pragma once
#include <cstddef>

namespace q9cc {

// printf-style. The text starts with its severity letter: F sets the error
// flag, W only reports, S stops the compilation (throws CompileStop, which
// only the compile entry catches). Returns for F and W.
void report_diagnostic(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

struct CompileStop {
    int status;  // -1 for S diagnostics, 2 when the lexer's buffer is missing
};

bool error_flag();

// Where the reader stands: the file name without quotes (empty before the
// first line-position line) and the current line number.
const char* current_file_name();
int current_line();

// Standard output of the compiler (the listing writes here too).
void out_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void out_write(const char* data, size_t n);

}  // namespace q9cc
