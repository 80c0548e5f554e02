// --help and --version, which every console tool answers on standard output
// with exit status 0 before it reads its usual command line. The window
// programs (q9dev, setup, q9host) answer them before any window or display is
// opened, so they work without one.
#pragma once

namespace q9 {

enum class Tool { q9cpp, q9cc, q9bind, q9run, q9dis, q9dev, setup, q9host };

// Looks at the leading options (up to the first argument that is not an
// option, "-" or "--"): for --help prints the tool's help, for --version its
// name and version, and returns 0. Returns -1 when neither was asked for.
int answer_help_or_version(Tool tool, int argc, char** argv);

}  // namespace q9
