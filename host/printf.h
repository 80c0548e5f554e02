// printf-family formatting for macros: the format string and its arguments
// come from VM memory and the VM stack; each conversion is handed to the C
// library with its flags, width and precision, so the text matches glibc's.
#pragma once
#include <string>

#include "sys_call.h"

namespace q9host {

// Formats the format string at `fmt` with the arguments that follow on the
// VM stack (4 bytes per integer, character and pointer conversion, 8 per
// floating one). `written` is the count of bytes already output, for %n.
std::string vm_format(SysCall& call, uint32_t fmt);

// scanf-family input: reads from `next`/`unget` callbacks.
struct ScanSource {
    virtual ~ScanSource() = default;
    virtual int get() = 0;          // next byte or EOF
    virtual void unget(int c) = 0;  // pushes back the byte just read
};

// Scans with the format at `fmt`, storing through the pointer arguments on the
// VM stack; returns the count of assignments, or EOF (-1) on input failure
// before the first conversion.
int vm_scan(SysCall& call, uint32_t fmt, ScanSource& in);

}  // namespace q9host
