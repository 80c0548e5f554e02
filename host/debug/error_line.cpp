// A run-time error's line for standard error, with its source file from the
// debug file when there is one.
#include "error_line.h"

#include <string_view>
#include <vector>

#include "debug_info.h"
#include "display.h"
#include "message_options.h"
#include "messages.h"

namespace q9debug {

namespace {

// The file a GNU line names: the source file of the failing instruction,
// from the debug file beside the package (X.q9g, from q9cc -g) when one is
// there and describes this program; else the package as given.
std::string gnu_error_file(const std::string& path, const std::string& shown_path, const q9host::Image& image, int32_t pc)
{
    std::vector<uint8_t> bytes;
    std::string ignored;
    if (pc < 0 || !q9host::read_whole_file(debug_file_for(path), bytes, ignored)) return shown_path;
    DebugInfo info;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!parse_debug_info(text, info).ok() || !matches(info, image)) return shown_path;
    const DLine* at = info.line_at(pc);
    if (!at || at->file < 0 || static_cast<size_t>(at->file) >= info.files.size()) return shown_path;
    return q9::message_file_name(info.files[static_cast<size_t>(at->file)]);
}

}  // namespace

std::string runtime_error_line(const char* tool, const q9host::RunResult& run, const std::string& path,
                               const std::string& shown_path, const q9host::Image& image, bool gnu)
{
    int line = 0;
    std::string_view text;
    if (gnu && q9host::read_runtime_message(run.message, line, text))
        return q9::gnu_message_line(gnu_error_file(path, shown_path, image, run.error_pc), line, "run-time error", text);
    return std::string(tool) + ": " + run.message + "\n";
}

}  // namespace q9debug
