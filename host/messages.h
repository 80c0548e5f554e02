// Message texts of q9run and q9dis in the language chosen on the command line.
#pragma once
#include <string>

#include "host_msg.h"

namespace q9host {

// English by default; -j switches every later message to Japanese (CP932).
void set_japanese(bool on);
bool japanese();

inline const char* pick(const char* en, const char* ja) { return japanese() ? ja : en; }

// printf-style formatting into a std::string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace q9host

#define Q9MSG(name) (::q9host::pick(::q9msg::name##_en, ::q9msg::name##_ja))
