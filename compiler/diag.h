// The one reporting function of the compiler, and the standard output that
// diagnostics and the debug listing share.
#pragma once
#include <cstddef>

#include "compiler_msgs.h"

namespace q9cc {

struct Compilation;

// Reports message m, its arguments formatted by the message's printf format.
// The message table gives its severity: an F message marks the compilation
// failed, a W message is only reported, an S message stops the compilation
// (throws CompileStop, which only the compile entry catches). Returns for F
// and W.
void report(Compilation& c, Msg m, ...);

struct CompileStop {
    int status;  // -1 for S diagnostics, 2 when memory or the scanner's buffer is missing
};

bool error_flag(const Compilation& c);

// Where the reader stands: the file name without quotes (empty before the
// first line-position line) and the current line number.
const char* current_file_name(const Compilation& c);
int current_line(const Compilation& c);

// Standard output of the compiler (the listing writes here too).
void out_write(Compilation& c, const char* data, size_t n);

}  // namespace q9cc
