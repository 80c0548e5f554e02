// The language and line format of the tools' messages, from the command line and the environment.
#include "message_options.h"

#include <cstdlib>

#include "ascii_case.h"

namespace q9 {

namespace {

constexpr std::string_view kLang = "--lang";
constexpr std::string_view kFormat = "--diagnostics-format";

// Which of the two options arg is, and its value when written with "=".
enum class Which { none, lang, format };

Which which_option(std::string_view arg, std::optional<std::string_view>& value)
{
    for (auto [name, w] : {std::pair{kLang, Which::lang}, std::pair{kFormat, Which::format}}) {
        if (arg == name) {
            value.reset();
            return w;
        }
        if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=') {
            value = arg.substr(name.size() + 1);
            return w;
        }
    }
    return Which::none;
}

// Sets what the option's value says; false when no tool knows the value.
bool apply(MessageSettings& s, Which w, std::string_view value)
{
    if (w == Which::lang) {
        auto lang = parse_language(value);
        if (!lang) {
            s.error = "unknown language '" + std::string(value) + "' for --lang (en or ja)";
            return false;
        }
        s.language = lang;
        s.language_on_command_line = true;
        return true;
    }
    auto f = parse_diagnostics_format(value);
    if (!f) {
        s.error = "unknown format '" + std::string(value) + "' for --diagnostics-format (gnu or q9)";
        return false;
    }
    s.format = *f;
    return true;
}

}  // namespace

std::optional<Language> parse_language(std::string_view value)
{
    // The language part of a locale name: up to '_', '-', '.' or '@'.
    std::string_view lang = value.substr(0, value.find_first_of("_-.@"));
    if (equals_ignoring_case(lang, "en")) return Language::english;
    if (equals_ignoring_case(lang, "ja")) return Language::japanese;
    return std::nullopt;
}

std::optional<DiagnosticsFormat> parse_diagnostics_format(std::string_view value)
{
    if (equals_ignoring_case(value, "gnu")) return DiagnosticsFormat::gnu;
    if (equals_ignoring_case(value, "q9")) return DiagnosticsFormat::q9;
    return std::nullopt;
}

MessageSettings message_settings_from_environment()
{
    MessageSettings s;
    if (const char* v = std::getenv("Q9_LANG")) s.language = parse_language(v);
    if (const char* v = std::getenv("Q9_DIAGNOSTICS"))
        if (auto f = parse_diagnostics_format(v)) s.format = *f;
    return s;
}

namespace {

// Reads the two options among the leading options of args and marks the
// arguments they take in `taken`; the environment fills what they leave open.
MessageSettings read_message_options(const std::vector<std::string_view>& args, TakesNextArgument takes_next,
                                     std::vector<bool>& taken)
{
    MessageSettings s;
    bool format_set = false;
    taken.assign(args.size(), false);
    for (size_t i = 0; i < args.size();) {
        const std::string_view a = args[i];
        if (a.size() < 2 || a[0] != '-' || a == "--") break;
        std::optional<std::string_view> value;
        Which w = which_option(a, value);
        if (w == Which::none) {
            i += takes_next && takes_next(a) ? 2 : 1;
            continue;
        }
        const bool separate = !value;
        if (separate && i + 1 < args.size()) value = args[i + 1];
        if (!value) {
            s.error = "option '" + std::string(a) + "' needs a value";
            break;
        }
        if (!apply(s, w, *value)) break;
        if (w == Which::format) format_set = true;
        taken[i] = true;
        if (separate) taken[++i] = true;
        ++i;
    }
    // The command line wins over the environment.
    const MessageSettings env = message_settings_from_environment();
    if (!s.language_on_command_line) s.language = env.language;
    if (!format_set) s.format = env.format;
    return s;
}

}  // namespace

MessageSettings take_message_options(std::vector<std::string>& args, TakesNextArgument takes_next)
{
    std::vector<bool> taken;
    MessageSettings s = read_message_options(std::vector<std::string_view>(args.begin(), args.end()), takes_next, taken);
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i)
        if (!taken[i]) rest.push_back(std::move(args[i]));
    args = std::move(rest);
    return s;
}

MessageSettings take_message_options(int& argc, char** argv, TakesNextArgument takes_next)
{
    if (argc < 1) return message_settings_from_environment();
    std::vector<bool> taken;
    MessageSettings s = read_message_options(std::vector<std::string_view>(argv + 1, argv + argc), takes_next, taken);
    // What is left keeps its order and its own pointers.
    int out = 1;
    for (int in = 1; in < argc; ++in)
        if (!taken[static_cast<size_t>(in - 1)]) argv[out++] = argv[in];
    argv[out] = nullptr;
    argc = out;
    return s;
}

std::string gnu_message_line(std::string_view file, int line, std::string_view kind, std::string_view text,
                             std::string_view program)
{
    std::string s;
    if (!file.empty()) {
        s = file;
    } else if (line > 0 || program.empty()) {
        s = "<stdin>";
    } else {
        s = program;
    }
    if (line > 0) s += ":" + std::to_string(line);
    s += ": ";
    s += kind;
    s += ": ";
    s += text;
    if (s.empty() || s.back() != '\n') s += '\n';
    return s;
}

}  // namespace q9
