// The charset of the kit's messages on the standard streams. The texts are
// CP932; in a UTF-8 locale the tools show them as UTF-8, on terminals, pipes
// and files alike. The tool message channel, and every file a tool writes,
// carry the CP932 bytes unchanged.
#pragma once
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "cp932.h"         // the converter, once declared here
#include "message_text.h"  // message_file_name, once declared here

namespace q9 {

enum class Charset { cp932, utf8 };

// The charset of the messages. Q9_CHARSET=cp932 (also sjis, shift_jis) or
// utf-8 (also utf8) decides when set; otherwise the codeset of the locale
// (LC_ALL, else LC_CTYPE, else LANG, as the C library resolves them): UTF-8
// for a UTF-8 locale, CP932 for any other. A locale that is not installed is
// judged by its name.
Charset message_charset();

// A charset by its name, as Q9_CHARSET and q9cpp's --input-charset write
// it: cp932 (also sjis, shift_jis) or utf-8 (also utf8), letters in any case;
// nullopt for any other name.
std::optional<Charset> charset_named(std::string_view name);

// True when a locale name such as "ja_JP.UTF-8" or "C.utf8" names UTF-8.
bool locale_names_utf8(const char* name);
// True when a codeset name (as nl_langinfo(CODESET) gives it) is UTF-8.
bool codeset_is_utf8(const char* codeset);

// What a program's standard output carries: its messages and the text it
// shows (converted as message_charset() says), or data another program
// reads, such as q9cpp's preprocessed source (its bytes kept on a pipe or a
// file; converted only for a terminal).
enum class StandardOutput { messages, data };

// Puts a CP932-to-UTF-8 converter in front of stdout and stderr where
// message_charset() says UTF-8. Called once at the start of a program,
// before anything is written; stdout stays line-buffered, stderr unbuffered.
void show_standard_streams_for_display(StandardOutput out = StandardOutput::messages);

}  // namespace q9
