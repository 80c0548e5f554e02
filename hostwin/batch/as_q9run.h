// q9host --as-q9run ARGS: runs q9run's command line (the same run, output,
// trace, messages and exit status), with --png painted by the window's sheet
// painter. No display is needed: the painting uses the offscreen platform.
#pragma once

namespace q9hostwin {

// argv[1] is the flag (--as-q9run); q9run's arguments follow it.
int run_as_q9run(int argc, char** argv);

}  // namespace q9hostwin
