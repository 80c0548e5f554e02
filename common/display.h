// Showing the kit's CP932 text on a Linux terminal. Files, pipes and the tool
// message channel always carry the CP932 bytes unchanged; only a standard
// stream that shows on a UTF-8 terminal gets the same text as UTF-8.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

#include "cp932.h"         // the converter, once declared here
#include "message_text.h"  // message_file_name, once declared here

namespace q9 {

enum class Charset { cp932, utf8 };

// The charset that text written to `fd` should have. Q9_CHARSET=cp932 or
// utf-8 (also utf8) decides when set; otherwise UTF-8 only when `fd` is a
// terminal and the locale (LC_ALL, else LC_CTYPE, else LANG) names UTF-8.
Charset display_charset(int fd);

// True when a locale name such as "ja_JP.UTF-8" or "C.utf8" names UTF-8.
bool locale_names_utf8(const char* name);

// Puts a CP932-to-UTF-8 converter in front of stdout and stderr where
// display_charset() says UTF-8. Called once at the start of a program,
// before anything is written; stdout stays line-buffered, stderr unbuffered.
void show_standard_streams_for_display();

}  // namespace q9
