#include "messages.h"

#include <cstdarg>
#include <cstdio>
#include <unistd.h>

#include "q9cpp_msg.h"
#include "state.h"
#include "toolmsg.h"

namespace q9pp {

namespace {

struct Entry {
    const char* en;
    const char* ja;
};

// In the order of Msg.
constexpr Entry kCatalogue[] = {
    {q9msg::cant_open_en, q9msg::cant_open_ja},
    {q9msg::cant_write_en, q9msg::cant_write_ja},
    {q9msg::include_nested_en, q9msg::include_nested_ja},
    {q9msg::no_memory_en, q9msg::no_memory_ja},
    {q9msg::too_big_macro_en, q9msg::too_big_macro_ja},
    {q9msg::unexpected_eof_en, q9msg::unexpected_eof_ja},
    {q9msg::missing_comment_end_en, q9msg::missing_comment_end_ja},
    {q9msg::missing_lparen_en, q9msg::missing_lparen_ja},
    {q9msg::missing_rparen_en, q9msg::missing_rparen_ja},
    {q9msg::param_count_en, q9msg::param_count_ja},
    {q9msg::macro_nested_en, q9msg::macro_nested_ja},
    {q9msg::include_quote_en, q9msg::include_quote_ja},
    {q9msg::include_angle_en, q9msg::include_angle_ja},
    {q9msg::include_name_en, q9msg::include_name_ja},
    {q9msg::define_name_en, q9msg::define_name_ja},
    {q9msg::define_param_en, q9msg::define_param_ja},
    {q9msg::undef_name_en, q9msg::undef_name_ja},
    {q9msg::missing_if_en, q9msg::missing_if_ja},
    {q9msg::missing_endif_en, q9msg::missing_endif_ja},
    {q9msg::if_nested_en, q9msg::if_nested_ja},
    {q9msg::if_syntax_en, q9msg::if_syntax_ja},
    {q9msg::bad_number_en, q9msg::bad_number_ja},
    {q9msg::ifdef_name_en, q9msg::ifdef_name_ja},
    {q9msg::line_number_en, q9msg::line_number_ja},
    {q9msg::unknown_directive_en, q9msg::unknown_directive_ja},
    {q9msg::error_directive_en, q9msg::error_directive_ja},
    {q9msg::redefined_en, q9msg::redefined_ja},
    {q9msg::div_zero_en, q9msg::div_zero_ja},
    {q9msg::div_overflow_en, q9msg::div_overflow_ja},
    {q9msg::zero_byte_en, q9msg::zero_byte_ja},
    {q9msg::too_many_errors_en, q9msg::too_many_errors_ja},
    {q9msg::output_too_large_en, q9msg::output_too_large_ja},
    {q9msg::expansion_too_large_en, q9msg::expansion_too_large_ja},
    {q9msg::input_too_large_en, q9msg::input_too_large_ja},
    {q9msg::expr_nested_en, q9msg::expr_nested_ja},
};
static_assert(sizeof kCatalogue / sizeof kCatalogue[0] == static_cast<size_t>(Msg::ExprNested) + 1);

void write_stderr(const char* text, size_t n)
{
    if (g->err_capture) {
        g->err_capture->append(text, n);
        return;
    }
    // Through stdio (unbuffered for stderr), which shows the text as UTF-8
    // on a UTF-8 terminal.
    std::fwrite(text, 1, n, stderr);
}

void print_message(Msg m, const char* arg, const std::string* file, int line)
{
    if (file) print_piece("%s %d: ", file->c_str(), line);
    print_piece(msg_text(m), arg);
    print_piece("\n");
}

// The place an error is reported at when no source is open: the outermost
// entry as it stood when its file ended, unless it never read a line.
const Source* error_place()
{
    if (g->nsources > 0) return &g->sources[g->nsources - 1];
    if (g->sources[0].line != 0) return &g->sources[0];
    return nullptr;
}

}  // namespace

const char* msg_text(Msg m)
{
    const Entry& e = kCatalogue[static_cast<int>(m)];
    return g->language ? e.ja : e.en;
}

void print_piece(const char* fmt, ...)
{
    char buf[kMessageBuffer];
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n < 0) return;
    size_t len = static_cast<size_t>(n) < sizeof buf ? static_cast<size_t>(n) : sizeof buf - 1;
    if (g->channel) g->channel->send(std::string_view(buf, len));
    write_stderr(buf, len);
}

void report_warning(Msg m, const char* arg)
{
    if (g->no_warnings) return;
    const Source* s = g->nsources > 0 ? &g->sources[g->nsources - 1] : nullptr;
    print_message(m, arg, s ? &s->name : nullptr, s ? s->line : 0);
    if (g->status != 1) g->status = 2;
}

// Counts an error that has been printed; the last one allowed ends the run.
void count_error()
{
    g->status = 1;
    if (++g->errors < kMaxErrors) return;
    const Source* s = error_place();
    print_message(Msg::TooManyErrors, "", s ? &s->name : nullptr, s ? s->line : 0);
    throw Stop{1};
}

void report_error(Msg m, const char* arg)
{
    const Source* s = error_place();
    print_message(m, arg, s ? &s->name : nullptr, s ? s->line : 0);
    count_error();
}

void report_error_in_line(Msg m, const char* arg)
{
    if (g->last_kind == '\n' && g->nsources > 0) {
        const Source& s = g->sources[g->nsources - 1];
        report_error_at(m, arg, s.name, s.line - 1);
    } else {
        report_error(m, arg);
    }
}

void report_error_at(Msg m, const char* arg, const std::string& file, int line)
{
    print_message(m, arg, &file, line);
    count_error();
}

void report_fatal(Msg m, const char* arg)
{
    report_error(m, arg);
    throw Stop{1};
}

void report_fatal_at(Msg m, const char* arg, const std::string& file, int line)
{
    report_error_at(m, arg, file, line);
    throw Stop{1};
}

void internal_error(const char* name)
{
    if (g->nsources > 0) {
        const Source& s = g->sources[g->nsources - 1];
        print_piece("%s %d: ", s.name.c_str(), s.line);
    }
    print_piece("cpp error (%s)\n", name);
    g->status = 1;
    throw Stop{1};
}

}  // namespace q9pp
