/*
 * Holds the process-wide language switch that Q9MSG consults at each use, and formats printf-style
 * text.
 */
#include "messages.h"

#include <cstdarg>
#include <cstdio>

namespace q9host {

static bool g_japanese = false;

void set_japanese(bool on) { g_japanese = on; }
bool japanese() { return g_japanese; }

std::string format(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    // Measuring uses up ap, so the second vsnprintf needs a copy taken beforehand.
    va_list ap2;
    va_copy(ap2, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    std::string out;
    if (n > 0) {
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), fmt, ap2);
        out.resize(static_cast<size_t>(n));
    }
    va_end(ap2);
    return out;
}

}  // namespace q9host
