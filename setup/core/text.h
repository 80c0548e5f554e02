// Text helpers of the setup: CP932 <-> UTF-8 (file names and the screen are
// UTF-8, the script and the messages CP932) and one-placeholder formatting.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace q9setup {

// Bytes that do not convert become '?', so a text is never lost entirely.
std::string to_utf8(std::string_view cp932);
std::string to_cp932(std::string_view utf8);

// Replaces the first "%s" or "%u" of a message format with arg.
std::string format1(std::string_view fmt, std::string_view arg);

// Splits a command line at blanks; double quotes group blanks into one word
// and are dropped. No shell is involved anywhere.
std::vector<std::string> split_command(std::string_view line);

// Script paths may be written with '\' (from the Windows kit) or '/'; a '\'
// that is the trail byte of a two-byte character is kept.
std::string slashes(std::string_view cp932_path);

}  // namespace q9setup
