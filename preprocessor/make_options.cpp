// The options q9cpp takes in the spelling of C compilers: the source charset,
// the kit's include folder and make dependencies.
#include <optional>

#include "display.h"
#include "make_deps.h"
#include "messages.h"
#include "options.h"

namespace q9pp {

namespace {

// --input-charset=NAME: utf-8 (or utf8), or cp932 (or shift_jis, sjis), the
// default; the names Q9_CHARSET takes. False for any other name.
bool set_input_charset(State& st, const std::string& name)
{
    const std::optional<q9::Charset> charset = q9::charset_named(name);
    if (!charset) return false;
    st.utf8_input = *charset == q9::Charset::utf8;
    return true;
}

// The value of -MF or -MT: the rest of the argument, else the next one.
bool option_value(const std::vector<std::string>& args, size_t& i, std::string& value)
{
    if (!option_takes_next(args[i])) {
        value = args[i].substr(3);
        return true;
    }
    if (i + 1 >= args.size()) return false;
    value = args[++i];
    return true;
}

}  // namespace

ExtraOption parse_extra_option(State& st, const std::vector<std::string>& args, size_t& i)
{
    const std::string& a = args[i];
    constexpr std::string_view kCharset = "--input-charset=";
    if (a.compare(0, kCharset.size(), kCharset) == 0)
        return set_input_charset(st, a.substr(kCharset.size())) ? ExtraOption::taken : ExtraOption::bad;
    if (a == "-nostdinc") {
        st.no_kit_include = true;
        return ExtraOption::taken;
    }
    if (a.compare(0, 2, "-M") != 0) return ExtraOption::other;
    if (a == "-MD") {
        st.deps.write = true;
        return ExtraOption::taken;
    }
    if (a == "-MP") {
        st.deps.phony = true;
        return ExtraOption::taken;
    }
    const std::string kind = a.substr(0, 3);
    if (kind != "-MF" && kind != "-MT" && kind != "-MQ") return ExtraOption::bad;
    std::string value;
    if (!option_value(args, i, value)) return ExtraOption::missing_value;
    if (kind == "-MF") st.deps.file = value;
    else st.deps.targets.push_back(kind == "-MQ" ? make_quoted(value) : value);
    return ExtraOption::taken;
}

}  // namespace q9pp
