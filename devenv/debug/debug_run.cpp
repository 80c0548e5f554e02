// The rules of a debug run.
#include "debug_run.h"

namespace q9dev {

std::string debug_file_of(std::string_view package_path)
{
    const std::size_t slash = package_path.rfind('/');
    const std::size_t dot = package_path.rfind('.');
    const bool has_ext = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
    return std::string(has_ext ? package_path.substr(0, dot) : package_path) + ".q9g";
}

bool debug_build_needed(int64_t source, int64_t package, int64_t debug_file)
{
    return package == 0 || package < source || debug_file == 0 || debug_file < source;
}

std::vector<std::string> adapter_argv() { return {"q9run", "--dap"}; }

}  // namespace q9dev
