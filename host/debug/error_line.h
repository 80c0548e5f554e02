// The line a run-time error is reported with on standard error by the
// programs that run macros (q9run, q9host), so that q9dev and editors find
// the failing source line in it.
#pragma once
#include <string>

#include "image.h"
#include "machine.h"

namespace q9debug {

// "TOOL: run-time error at ... (line N): text", or in the GNU form
// "file:line: run-time error: text", the file named by the debug file
// beside the package (path) when that file describes this image; with a
// newline. shown_path is the package's name as messages show it.
std::string runtime_error_line(const char* tool, const q9host::RunResult& run, const std::string& path,
                               const std::string& shown_path, const q9host::Image& image, bool gnu);

}  // namespace q9debug
