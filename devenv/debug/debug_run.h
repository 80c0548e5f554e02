// The rules of a debug run: when F5 must build first (a debug build), the
// debug file beside the package, and the adapter's command line.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace q9dev {

// The debug file q9cc -g writes beside the object file, named as the package
// is: the package's name with its extension replaced by ".q9g".
std::string debug_file_of(std::string_view package_path);

// Whether a debug run must build first, from the files' modification stamps
// (0: the file is missing). The package must be there and not older than the
// source, and so must the debug file: the code of one source is the same with
// and without -g, so a debug file written after the source's last change
// describes any package built from it.
bool debug_build_needed(int64_t source, int64_t package, int64_t debug_file);

// The adapter: q9run --dap. Its own texts stay English: with -j its
// Japanese texts reach the protocol converted twice.
std::vector<std::string> adapter_argv();

}  // namespace q9dev

namespace q9dev {

// What F5 does: continue a stopped debug run; otherwise start one when a
// breakpoint is set, else run as before the debugger came (the run without
// debugging: a build when the package is missing or older, then q9run).
// Nothing while a debug run goes on without being stopped.
enum class F5Does { nothing, go_on, debug, run };
F5Does f5_does(bool debugging, bool stopped, bool any_breakpoints);

}  // namespace q9dev
