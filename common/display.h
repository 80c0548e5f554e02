// Showing the kit's CP932 text on a Linux terminal. Files, pipes and the tool
// message channel always carry the CP932 bytes unchanged; only a standard
// stream that shows on a UTF-8 terminal gets the same text as UTF-8.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace q9 {

enum class Charset { cp932, utf8 };

// The charset that text written to `fd` should have. Q9_CHARSET=cp932 or
// utf-8 (also utf8) decides when set; otherwise UTF-8 only when `fd` is a
// terminal and the locale (LC_ALL, else LC_CTYPE, else LANG) names UTF-8.
Charset display_charset(int fd);

// True when a locale name such as "ja_JP.UTF-8" or "C.utf8" names UTF-8.
bool locale_names_utf8(const char* name);

// CP932 to UTF-8 over a stream of pieces: a lead byte at the end of one
// piece is kept for the next. Bytes with no character become U+FFFD.
class Cp932ToUtf8 {
public:
    std::string convert(std::string_view piece);
    // What is left at the end of the stream (a lone lead byte: U+FFFD).
    std::string finish();

private:
    int pending_ = -1;
};

// A file name as the tools put it into a message line, whose text is CP932:
// a name in UTF-8 (as the system names files) is written in CP932, each
// character CP932 lacks as '?'. A name that is not UTF-8 (CP932 already, or
// other bytes) is kept as it is, and so is plain ASCII.
std::string message_file_name(std::string_view name);

// Puts a CP932-to-UTF-8 converter in front of stdout and stderr where
// display_charset() says UTF-8. Called once at the start of a program,
// before anything is written; stdout stays line-buffered, stderr unbuffered.
void show_standard_streams_for_display();

}  // namespace q9
