// Names compared as the kit's options, environment values and protocol
// headers are matched: ASCII letters without regard to case, every other byte
// as it is (the same in every locale).
#pragma once
#include <string_view>

namespace q9 {

constexpr char ascii_lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool equals_ignoring_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

}  // namespace q9
