// Message lines: a filled format, and file names in CP932.
#include "message_text.h"

#include "cp932.h"

namespace q9 {

std::string format_message(std::string_view format, std::string_view arg)
{
    std::size_t at = format.find("%s");
    if (at == std::string_view::npos) return std::string(format);
    std::string s(format.substr(0, at));
    s += arg;
    s += format.substr(at + 2);
    return s;
}

std::string message_file_name(std::string_view name)
{
    // Not UTF-8: the bytes as they are.
    return cp932::from_utf8(name).value_or(std::string(name));
}

}  // namespace q9
