// Characters and tokens: the raw reader over the source stack and the
// pushed-back text, the line-joining reader of directive mode, push back, and
// the token reader with comment removal and literals.
#pragma once
#include <array>
#include <cstddef>

#include "state.h"

namespace q9pp {

// Token kinds besides the character itself.
constexpr int kIdent = 'a';
constexpr int kNumber = '0';
constexpr int kString = '"';
constexpr int kChar = '\'';
constexpr int kEnd = 0;
constexpr int kEndOfExpansion = kMarker;

constexpr std::array<bool, 256> make_ident_table()
{
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    return t;
}
inline constexpr std::array<bool, 256> kIdentChar = make_ident_table();

inline bool is_blank_kind(int k)
{
    return k == ' ' || k == '\t' || k == '\v' || k == '\f';
}

int raw_char_slow(State& st);

// Next byte: pushed-back text first, then the innermost source; 0 at the end
// of all input.
inline int raw_char(State& s)
{
    if (s.pb < kWorkSize) {
        int c = static_cast<unsigned char>(s.work[s.pb++]);
        if (c == '\n' && s.nsources > 0) {
            int& line = s.sources[s.nsources - 1].line;
            line = next_line(line);
        }
        return c;
    }
    if (s.in_p < s.in_end) {
        int c = *s.in_p;
        if (c > '\r' && c != kMarker) {
            ++s.in_p;
            return c;
        }
    }
    return raw_char_slow(s);
}

int join_lines(State& st);

// In directive mode a backslash-newline disappears, so a directive may
// continue on the next line.
inline int read_char(State& st)
{
    int c = raw_char(st);
    if (c != '\\' || !st.directive_mode) return c;
    return join_lines(st);
}

// As read_char, but the end of all input stops the run.
int strict_char(State& st);

void push_back(State& st, int c);
void push_back_text(State& st, const char* s, size_t n);

inline bool is_lead(const State& st, int c)
{
    return q9::cp932::is_lead(*st.lead, static_cast<unsigned char>(c));
}

// Reads one token into the work buffer at the token start pointer.
int token(State& st);
int strict_token(State& st);
// Strict, passing over space, tab, vertical tab and form feed (not newlines).
int token_nb(State& st);

inline const char* tok_text(const State& st)
{
    return st.work + st.ts;
}
inline size_t tok_len(const State& st)
{
    return static_cast<size_t>(st.te - st.ts);
}

// Reads tokens up to the end of the line and writes one newline instead.
void skip_to_eol(State& st);

}  // namespace q9pp
