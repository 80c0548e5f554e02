/*
 * Cuts the input into tokens, one at a time. g->work is used from both ends: the text of a token
 * grows upwards from ts and ends with a zero at te, while pushed-back text grows downwards from
 * the top, starting at pb. Where the two would meet, the run stops with TooBigMacro. token() first
 * brings the output level if that is pending, then token_body chooses how to read on from the
 * first character; the strict variants make the end of input fatal.
 */
#include "reader.h"

#include <cstring>

#include "messages.h"
#include "output.h"

namespace q9pp {

namespace {

// Where the text of the token being read may grow: never into pushed-back text.
inline void store(int& pos, int c)
{
    if (pos >= g->pb) report_fatal(Msg::TooBigMacro);
    g->work[pos++] = static_cast<char>(c);
}

inline int finish(int pos, int kind)
{
    store(pos, 0);
    g->te = pos - 1;
    g->last_kind = kind;
    return kind;
}

// The whole comment becomes one blank. Its starting place is noted first, because the line moves
// on while reading and an unclosed comment is reported where it began.
int block_comment()
{
    Place start;
    if (g->nsources > 0) {
        start.name = g->sources[g->nsources - 1].name;
        start.line = g->sources[g->nsources - 1].line;
    } else {
        start.name = g->sources[0].name;
        start.line = g->sources[0].line;
    }
    int level = 1;
    int prev = 0;
    for (;;) {
        int c = read_char();
        if (c == 0) report_fatal_at(Msg::MissingCommentEnd, "", start.name, start.line);
        if (prev == '*' && c == '/') {
            if (--level == 0) break;
            prev = 0;
        } else if (g->nested_comments && prev == '/' && c == '*') {
            ++level;
            prev = 0;
        } else {
            prev = c;
        }
    }
    int pos = g->ts;
    store(pos, ' ');
    return finish(pos, ' ');
}

// The newline that ends the comment is returned as the token, so the source line still ends.
int line_comment()
{
    int c;
    do c = read_char();
    while (c != '\n' && c != 0);
    int pos = g->ts;
    if (c == 0) return finish(pos, kEnd);
    store(pos, '\n');
    return finish(pos, '\n');
}

int literal(int quote)
{
    int pos = g->ts;
    store(pos, quote);
    g->literal_closed = false;
    for (;;) {
        int c = strict_char();
        if (c == quote) {
            store(pos, c);
            g->literal_closed = true;
            break;
        }
        if (c == '\n') {
            push_back(c);
            break;
        }
        store(pos, c);
        // The byte after a backslash or a lead byte is stored without a test, since it may have
        // the value of the closing quote.
        if (c == '\\' || is_lead(c)) store(pos, strict_char());
    }
    return finish(pos, quote);
}

}  // namespace

// Runs with a backslash just read. Backslash-newline pairs are dropped, several in a row too, and
// the character behind them is returned; if no newline follows, that character goes back and the
// backslash stands for itself.
int join_lines()
{
    for (;;) {
        int c = raw_char();
        if (c != '\n') {
            push_back(c);
            return '\\';
        }
        c = raw_char();
        if (c != '\\') return c;
    }
}

int strict_char()
{
    int c = read_char();
    if (c == 0) report_fatal(Msg::UnexpectedEof);
    return c;
}

void push_back(int c)
{
    if (c == 0) return;
    // The pushed byte must stay above the zero at te, and a one-character token with its zero must
    // still fit.
    int limit = g->te > g->ts + 1 ? g->te : g->ts + 1;
    if (g->pb - 1 <= limit) report_fatal(Msg::TooBigMacro);
    g->work[--g->pb] = static_cast<char>(c);
    // The newline will be counted again when it is read again.
    if (c == '\n' && g->nsources > 0) --g->sources[g->nsources - 1].line;
}

void push_back_text(const char* s, size_t n)
{
    int limit = g->te > g->ts + 1 ? g->te : g->ts + 1;
    if (static_cast<long>(g->pb) - static_cast<long>(n) <= limit) report_fatal(Msg::TooBigMacro);
    g->pb -= static_cast<int>(n);
    char* d = g->work + g->pb;
    int newlines = 0;
    for (size_t i = 0; i < n; ++i) {
        d[i] = s[i];
        newlines += s[i] == '\n';
    }
    if (newlines && g->nsources > 0) g->sources[g->nsources - 1].line -= newlines;
}

// Rewrites all 256 entries, so a later call replaces the earlier set; a value other than the three
// digits marks no byte.
void set_lead_bytes(char set)
{
    for (int c = 0; c < 256; ++c) {
        bool lead = false;
        switch (set) {
        case '0': lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); break;
        case '1': lead = c >= 0x81 && c <= 0xFC; break;
        case '2': lead = c >= 0x81 && c <= 0xFD; break;
        default: break;
        }
        g->lead[c] = lead;
    }
}

namespace {

int token_body(int c)
{
    int pos = g->ts;
    if (c == '/') {
        int d = read_char();
        if (d == '*') return block_comment();
        if (d == '/' && g->line_comments) return line_comment();
        push_back(d);
        store(pos, c);
        return finish(pos, c);
    }
    if (kIdentChar[c]) {
        int kind = (c >= '0' && c <= '9') ? kNumber : kIdent;
        // Most names are read straight from the source buffer: the byte that
        // ends them stays there instead of being pushed back and read again.
        // This also keeps the newline after "#include NAME" in the including
        // file; pushed back, it would be read as the included file's first line.
        if (g->pb == kWorkSize) {
            const unsigned char* p = g->in_p;
            const unsigned char* end = g->in_end;
            while (p < end && kIdentChar[*p]) ++p;
            size_t n = static_cast<size_t>(p - g->in_p);
            bool joins = g->directive_mode && *p == '\\';  // may be a backslash-newline
            // The shortcut needs the byte that ends the name to be in the buffer already, and room
            // for the name with its zero; otherwise the loop below reads it character by
            // character.
            if (p < end && *p != kMarker && !joins && pos + 1 + n + 1 < static_cast<size_t>(kWorkSize)) {
                g->work[pos++] = static_cast<char>(c);
                std::memcpy(g->work + pos, g->in_p, n);
                pos += static_cast<int>(n);
                g->work[pos] = 0;
                g->in_p = p;
                g->te = pos;
                g->last_kind = kind;
                return kind;
            }
        }
        do {
            store(pos, c);
            c = read_char();
        } while (kIdentChar[c]);
        int end = pos;
        store(pos, 0);
        // Set before push_back, which measures its free room from te.
        g->te = end;
        g->last_kind = kind;
        push_back(c);
        return kind;
    }
    if (c == '"' || c == '\'') return literal(c);
    if (c != 0) store(pos, c);
    return finish(pos, c);
}

}  // namespace

int token()
{
    // Done before the first character is read, since reading a newline would change the source
    // line that line_sync compares.
    if (g->sync_pending) {
        g->sync_pending = false;
        line_sync();
    }
    int c = read_char();
    g->mid_token = true;
    int k = token_body(c);
    g->mid_token = false;
    return k;
}

int strict_token()
{
    int k = token();
    if (k == kEnd) report_fatal(Msg::UnexpectedEof);
    return k;
}

// A newline is returned like other tokens; defined_operator relies on that to stop at the end of
// the line.
int token_nb()
{
    int k;
    do k = strict_token();
    while (is_blank_kind(k));
    return k;
}

// Reads nothing more if the last token was already the newline. A block comment is a single token,
// so one that spans lines is skipped whole.
void skip_to_eol()
{
    while (g->last_kind != '\n') strict_token();
    put_char('\n');
}

}  // namespace q9pp
