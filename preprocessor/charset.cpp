// Source charsets: UTF-8 sources read as CP932, and the note on a source that
// looks like UTF-8 when the option is not given.
#include "charset.h"

#include <string_view>

#include "cp932.h"
#include "messages.h"

namespace q9pp {

namespace {

namespace cp = q9::cp932;

bool is_continuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// The place of a character in the text, for its message.
struct TextPlace {
    int line = 1;
    int column = 1;
};

void report_char(State& st, Msg m, const std::string& name, const TextPlace& at)
{
    const std::string column = std::to_string(at.column);
    report_error_at(st, m, column.c_str(), name, at.line);
}

std::string utf8_to_cp932(State& st, const std::string& name, std::string_view text)
{
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
    std::string out;
    out.reserve(text.size());
    TextPlace at;
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            if (c == '\n') {
                at.line = next_line(at.line);
                at.column = 1;
            } else {
                ++at.column;
            }
            continue;
        }
        // The common module decides what well-formed UTF-8 is (overlong
        // forms and surrogates are not).
        const cp::Utf8Char one = cp::utf8_at(text, i);
        if (!one.ok()) {
            report_char(st, Msg::NotUtf8, name, at);
            out += '?';
            // One message for the broken sequence, not one per byte of it.
            ++i;
            for (size_t k = 1; k < 4 && i < text.size() && is_continuation(static_cast<unsigned char>(text[i])); ++k) ++i;
        } else {
            if (!cp::append_cp932(out, one.cp)) {
                report_char(st, Msg::NotCp932, name, at);
                out += '?';
            }
            i += one.length;
        }
        ++at.column;
    }
    return out;
}

// The line of the first byte beyond ASCII, or 0 when there is none.
int first_non_ascii_line(std::string_view text)
{
    int line = 1;
    for (char ch : text) {
        if (static_cast<unsigned char>(ch) >= 0x80) return line;
        if (ch == '\n') line = next_line(line);
    }
    return 0;
}

}  // namespace

void prepare_source_text(State& st, const std::string& name, std::string& data)
{
    if (st.utf8_input) {
        data = utf8_to_cp932(st, name, data);
        return;
    }
    if (st.utf8_noted) return;
    const int line = first_non_ascii_line(data);
    if (line == 0 || !cp::is_utf8(data)) return;
    st.utf8_noted = true;
    report(st, Msg::Utf8Source, &name, line);
}

std::string entry_name(const State& st, const std::string& name)
{
    if (!st.utf8_input) return name;
    std::optional<std::string> converted = cp::from_utf8(name, '?');
    return converted ? *converted : name;
}

std::string system_name(const State& st, const std::string& name)
{
    return st.utf8_input ? cp::to_utf8(name) : name;
}

}  // namespace q9pp
