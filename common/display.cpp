// Choosing the charset of the messages and converting the standard streams to UTF-8.
#include "display.h"

#include <clocale>
#include <cstdlib>
#include <langinfo.h>
#include <unistd.h>

#include "ascii_case.h"
#include "descriptors.h"

namespace q9 {

namespace {

// The charset the user asked for in Q9_CHARSET; false when unset or unknown.
bool charset_override(Charset& out)
{
    const char* v = std::getenv("Q9_CHARSET");
    if (!v) return false;
    const std::optional<Charset> named = charset_named(v);
    if (!named) return false;
    out = *named;
    return true;
}

// The locale that governs character types, named as the C library would
// choose it.
const char* ctype_locale_name()
{
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return v;
    }
    return "";
}

struct Cookie {
    int fd;
    cp932::Cp932ToUtf8 conv;
};

ssize_t cookie_write(void* c, const char* buf, size_t n)
{
    auto* k = static_cast<Cookie*>(c);
    std::string out = k->conv.convert(std::string_view(buf, n));
    if (!write_all(k->fd, out.data(), out.size())) return -1;
    return static_cast<ssize_t>(n);
}

int cookie_close(void* c)
{
    auto* k = static_cast<Cookie*>(c);
    std::string rest = k->conv.finish();
    return write_all(k->fd, rest.data(), rest.size()) ? 0 : -1;
}

// One converter per standard stream, for the whole run: the streams are
// never closed before exit, so the converters live as long as the program.
Cookie g_cookies[3] = {{0, {}}, {1, {}}, {2, {}}};

FILE* converting_stream(int fd, int buffering)
{
    cookie_io_functions_t io = {nullptr, cookie_write, nullptr, cookie_close};
    FILE* f = fopencookie(&g_cookies[fd], "w", io);
    if (!f) return nullptr;
    std::setvbuf(f, nullptr, buffering, buffering == _IONBF ? 0 : BUFSIZ);
    return f;
}

}  // namespace

bool locale_names_utf8(const char* name)
{
    if (!name) return false;
    std::string_view s(name);
    size_t dot = s.find('.');
    if (dot == std::string_view::npos) return false;
    std::string_view codeset = s.substr(dot + 1);
    codeset = codeset.substr(0, codeset.find('@'));
    return charset_named(codeset) == Charset::utf8;
}

bool codeset_is_utf8(const char* codeset)
{
    return codeset && charset_named(codeset) == Charset::utf8;
}

std::optional<Charset> charset_named(std::string_view name)
{
    for (std::string_view n : {"cp932", "sjis", "shift_jis"})
        if (equals_ignoring_case(name, n)) return Charset::cp932;
    for (std::string_view n : {"utf-8", "utf8"})
        if (equals_ignoring_case(name, n)) return Charset::utf8;
    return std::nullopt;
}

Charset message_charset()
{
    Charset chosen;
    if (charset_override(chosen)) return chosen;
    // The locale's codeset. The programs' own character handling stays that
    // of the "C" locale: the environment's locale is set only to read its
    // codeset, then the one before is put back. (A locale object from
    // newlocale would leave the global one alone, but statically linked, as
    // q9cc is, it reports every codeset as ASCII.)
    if (const char* before = std::setlocale(LC_CTYPE, nullptr)) {
        const std::string saved = before;
        if (std::setlocale(LC_CTYPE, "")) {
            const bool utf8 = codeset_is_utf8(nl_langinfo(CODESET));
            std::setlocale(LC_CTYPE, saved.c_str());
            return utf8 ? Charset::utf8 : Charset::cp932;
        }
    }
    // Not installed (a container that sets ja_JP.UTF-8 without generating
    // it): the terminal it was meant for most likely shows what it names.
    return locale_names_utf8(ctype_locale_name()) ? Charset::utf8 : Charset::cp932;
}

void show_standard_streams_for_display(StandardOutput out)
{
    // Anything written before the switch would be lost in the old buffers.
    std::fflush(stdout);
    std::fflush(stderr);
    if (message_charset() != Charset::utf8) return;
    if (out == StandardOutput::messages || isatty(1))
        if (FILE* f = converting_stream(1, _IOLBF)) stdout = f;
    if (FILE* f = converting_stream(2, _IONBF)) stderr = f;
}

}  // namespace q9
