// Message texts of q9run and q9dis in the language chosen on the command line.
#pragma once
#include <string>
#include <string_view>

#include "host_msg.h"

namespace q9host {

// English by default; -j (or --lang=ja, Q9_LANG=ja) switches every later
// message to Japanese (CP932).
void set_japanese(bool on);
bool japanese();

inline const char* pick(const char* en, const char* ja) { return japanese() ? ja : en; }

// The source line and the text of a run-time error as the machine words it
// (runtime_line, line 0 for runtime, in either language); false for any
// other message. The GNU line of q9run is made from them.
bool read_runtime_message(std::string_view message, int& line, std::string_view& text);

// Each line of `text` behind "tool: ", each with its newline; empty for an
// empty text. The lines of a run that did not finish, as q9run prints them.
std::string tool_lines(std::string_view tool, std::string_view text);

// printf-style formatting into a std::string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace q9host

#define Q9MSG(name) (::q9host::pick(::q9msg::name##_en, ::q9msg::name##_ja))
