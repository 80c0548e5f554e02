// The rules of a debug run.
#include "debug_run.h"

#include "build_plan.h"
#include "file_places.h"

namespace q9dev {

std::string debug_file_of(std::string_view package_path) { return q9::with_suffix(package_path, ".q9g"); }

bool debug_build_needed(int64_t source, int64_t package, int64_t debug_file)
{
    // A source stamped 100 with a debug file stamped 90 needs a build whatever the package's
    // stamp; a debug file stamped 100 passes.
    return package_build_needed(source, package) || debug_file == 0 || debug_file < source;
}

std::vector<std::string> adapter_argv() { return {"q9run", "--dap"}; }

}  // namespace q9dev
