// The rules of a debug run: when Start debugging must build first (a debug
// build), the debug file beside the package, and the engine's plain command
// line.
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

// The engine's plain command line, q9run --dap with its texts in English,
// as the tests drive it. q9dev starts its adapter by build_run's
// plan_adapter: in the host window or on the console, with -j.
std::vector<std::string> adapter_argv();

}  // namespace q9dev
