// How the console tools word and shape their messages: the language
// (--lang, Q9_LANG) and the line format (--diagnostics-format, Q9_DIAGNOSTICS).
// The tool message channel to q9dev always gets the tool's own line form.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace q9 {

enum class Language { japanese, english };

// q9: the tool's own lines ("file 12: text"); gnu: "file:12: error: text",
// which editors and CI read as is.
enum class DiagnosticsFormat { q9, gnu };

struct MessageSettings {
    // Unset: the tool's own default (its -j option, or what it always spoke).
    std::optional<Language> language;
    bool language_on_command_line = false;  // from --lang, not from Q9_LANG
    DiagnosticsFormat format = DiagnosticsFormat::q9;
    // A --lang or --diagnostics-format without a value, or with one no tool
    // knows: the text to print (English, ASCII) before the tool's usage.
    // Empty when fine. The option is then left in the arguments.
    std::string error;
};

// "en", "ja", also as the start of a locale name ("en_US.UTF-8", "ja-JP"),
// case-insensitive; none for anything else.
std::optional<Language> parse_language(std::string_view value);
// "gnu" or "q9"; none for anything else.
std::optional<DiagnosticsFormat> parse_diagnostics_format(std::string_view value);

// What the environment asks for: Q9_LANG and Q9_DIAGNOSTICS. A value that is
// not understood counts as unset.
MessageSettings message_settings_from_environment();

// Whether the argument after `arg` is arg's value (q9cc's "-o name"), so
// that it is passed over while the leading options are searched.
using TakesNextArgument = bool (*)(std::string_view arg);

// Takes --lang=X, --lang X, --diagnostics-format=X and --diagnostics-format X
// out of the leading options of args (up to the first argument that is no
// option, "-" alone, or "--"), and fills what they leave open from the
// environment. The tool's own parser then sees the rest unchanged; an option
// with a missing or unknown value is left there (and named in `error`).
MessageSettings take_message_options(std::vector<std::string>& args, TakesNextArgument takes_next = nullptr);
// The same on main's argv (argv[0] is the program), which is shortened in place.
MessageSettings take_message_options(int& argc, char** argv, TakesNextArgument takes_next = nullptr);

// The GNU line of a message: "file:line: kind: text\n" (no ":line" when
// line is 0 or less, and "program: kind: text\n" when file is empty). kind
// is "error", "warning", "note" or "run-time error".
std::string gnu_message_line(std::string_view file, int line, std::string_view kind, std::string_view text,
                             std::string_view program = {});

}  // namespace q9
