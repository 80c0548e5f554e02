// q9run's command line as a library entry: the options read and the whole run
// done, the exit status returned. The window program (q9host) calls it too, to
// run as q9run does and paint the drawing it ends with as a PNG picture.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "drawing.h"
#include "machine.h"
#include "thumbnail.h"

namespace q9host {

// Exit statuses of q9run besides main's result (the sysexits ones).
inline constexpr int kExitUsage = 64, kExitBadFile = 65, kExitUnavailable = 69, kExitRuntime = 70,
                     kExitCantWrite = 73;

// The status a run ends with by how it ended: main's result when it went
// through, kExitRuntime after a run-time error, kExitBadFile for a file or
// answers it could not take and for answers it never took. A debug session
// of q9run --dap exits with the same.
inline int run_exit_status(const RunResult& r)
{
    switch (r.end) {
    case RunEnd::finished: return r.status;
    case RunEnd::runtime_error: return kExitRuntime;
    case RunEnd::setup_failed:
    case RunEnd::unused_answers: return kExitBadFile;
    }
    return kExitBadFile;
}

// --png-width: the picture's width in pixels (its height follows the paper).
inline constexpr uint64_t kMinPngWidth = 64;
inline constexpr uint64_t kMaxPngWidth = 8192;

// The picture of the drawing at the end of a run that went through (--png).
struct PictureRequest {
    const q9model::Drawing& drawing;
    const q9::PenPalette& palette;
    const std::string& path;                 // as on the command line
    const std::vector<std::string>& inputs;  // files the picture never replaces
    uint32_t width = 0;                      // pixels; 0: the painter's default
};

// What the calling program adds to q9run. A writer returns false when the
// file could not be written (the run then says so and ends with 73); it
// prints nothing itself.
struct RunHooks {
    std::function<bool(const PictureRequest&)> write_png;
};

// The program beside q9run that shows the window and paints pictures.
inline constexpr const char* kWindowProgram = "q9host";
// q9host's first argument when it is to run as q9run (with q9run's arguments after it).
inline constexpr const char* kAsQ9runFlag = "--as-q9run";

// Does what q9run does with these arguments (argv[0] is the program) and
// returns its exit status. --png without a writer in `hooks`, and --window,
// hand the command over to q9host beside this program (the process becomes
// it); when that cannot be started the status is kExitUnavailable.
int run_command(int argc, char** argv, const RunHooks& hooks = {});

}  // namespace q9host
