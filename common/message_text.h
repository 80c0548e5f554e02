// Putting a message line together: a format's placeholder filled, and a file
// name in the CP932 the message text is in.
#pragma once
#include <string>
#include <string_view>

namespace q9 {

// Replaces the first "%s" of a message format by arg; no length limit.
std::string format_message(std::string_view format, std::string_view arg);

// A file name as the tools put it into a message line, whose text is CP932:
// a name in UTF-8 (as the system names files) is written in CP932, each
// character CP932 lacks as '?'. A name that is not UTF-8 (CP932 already, or
// other bytes) is kept as it is, and so is plain ASCII.
std::string message_file_name(std::string_view name);

}  // namespace q9
