/*
 * Cuts the input into tokens, with comments reduced to a blank or a newline. One array, work,
 * serves two sides: the token grows upward from ts, and pushed-back text grows downward from the
 * far end to pb, where reading resumes. Both sides check the gap before they write, and the run
 * stops when they would meet. token() reads one byte, token_body() picks the kind of token from
 * it, and the text, te and last_kind hold until the next token overwrites them.
 */
#include "reader.h"

#include <cstring>

#include "messages.h"
#include "output.h"

namespace q9pp {

namespace {

// Where the text of the token being read may grow: never into pushed-back text.
inline void store(State& st, int& pos, int c)
{
    if (pos >= st.pb) report_fatal(st, Msg::TooBigMacro);
    st.work[pos++] = static_cast<char>(c);
}

// The terminating zero is stored but not counted: a "+" at index 10 puts the zero at 11 and te at
// 11, so tok_len is 1.
inline int finish(State& st, int pos, int kind)
{
    store(st, pos, 0);
    st.te = pos - 1;
    st.last_kind = kind;
    return kind;
}

int block_comment(State& st)
{
    // A copy, because the comment may run past the end of an included file, whose entry is popped
    // before the missing end is noticed.
    Place start;
    if (st.nsources > 0) {
        start.name = st.sources[st.nsources - 1].name;
        start.line = st.sources[st.nsources - 1].line;
    } else {
        start.name = st.sources[0].name;
        start.line = st.sources[0].line;
    }
    int level = 1;
    int prev = 0;
    for (;;) {
        int c = read_char(st);
        if (c == 0) report_fatal_at(st, Msg::MissingCommentEnd, "", start.name, start.line);
        if (prev == '*' && c == '/') {
            if (--level == 0) break;
            prev = 0;
        } else if (st.nested_comments && prev == '/' && c == '*') {
            ++level;
            prev = 0;
        } else {
            prev = c;
        }
    }
    int pos = st.ts;
    store(st, pos, ' ');
    return finish(st, pos, ' ');
}

// The newline is returned as the token, so the line still ends; in directive mode a
// backslash-newline carries the comment on.
int line_comment(State& st)
{
    int c;
    do c = read_char(st);
    while (c != '\n' && c != 0);
    int pos = st.ts;
    if (c == 0) return finish(st, pos, kEnd);
    store(st, pos, '\n');
    return finish(st, pos, '\n');
}

int literal(State& st, int quote)
{
    int pos = st.ts;
    store(st, pos, quote);
    st.literal_closed = false;
    for (;;) {
        int c = strict_char(st);
        if (c == quote) {
            store(st, pos, c);
            st.literal_closed = true;
            break;
        }
        if (c == '\n') {
            // An unclosed literal leaves its newline to be the next token.
            push_back(st, c);
            break;
        }
        store(st, pos, c);
        // The second byte is stored untested: it may be an escaped quote, or the trail byte of a
        // two-byte character, which in CP932 can equal a backslash.
        if (c == '\\' || is_lead(st, c)) store(st, pos, strict_char(st));
    }
    return finish(st, pos, quote);
}

}  // namespace

// Called with the backslash already read. The loop removes several joins in a row; a backslash
// before anything else is returned as itself.
int join_lines(State& st)
{
    for (;;) {
        int c = raw_char(st);
        if (c != '\n') {
            push_back(st, c);
            return '\\';
        }
        c = raw_char(st);
        if (c != '\\') return c;
    }
}

int strict_char(State& st)
{
    int c = read_char(st);
    if (c == 0) report_fatal(st, Msg::UnexpectedEof);
    return c;
}

void push_back(State& st, int c)
{
    // The end of input needs no push back: the next read gives 0 again.
    if (c == 0) return;
    // Keeps the current token with its zero, and room for at least one character and a zero: with
    // ts = te = 10 the limit is 11, so pb stays at 12 or above.
    int limit = st.te > st.ts + 1 ? st.te : st.ts + 1;
    if (st.pb - 1 <= limit) report_fatal(st, Msg::TooBigMacro);
    st.work[--st.pb] = static_cast<char>(c);
    if (c == '\n' && st.nsources > 0) {
        int& line = st.sources[st.nsources - 1].line;
        // raw_char counts this newline again when it is reread.
        line = lines_before(line, 1);
    }
}

void push_back_text(State& st, const char* s, size_t n)
{
    int limit = st.te > st.ts + 1 ? st.te : st.ts + 1;
    // Signed arithmetic, so a text longer than the room left gives a negative number and not a
    // huge one.
    if (static_cast<long>(st.pb) - static_cast<long>(n) <= limit) report_fatal(st, Msg::TooBigMacro);
    st.pb -= static_cast<int>(n);
    char* d = st.work + st.pb;
    int newlines = 0;
    for (size_t i = 0; i < n; ++i) {
        d[i] = s[i];
        newlines += s[i] == '\n';
    }
    if (newlines && st.nsources > 0) {
        int& line = st.sources[st.nsources - 1].line;
        line = lines_before(line, newlines);
    }
}

namespace {

int token_body(State& st, int c)
{
    int pos = st.ts;
    if (c == '/') {
        int d = read_char(st);
        if (d == '*') return block_comment(st);
        if (d == '/' && st.line_comments) return line_comment(st);
        push_back(st, d);
        store(st, pos, c);
        return finish(st, pos, c);
    }
    if (kIdentChar[c]) {
        // A number is any run of identifier characters that starts with a digit: 0x1F is one
        // token, 1.5 is three.
        int kind = (c >= '0' && c <= '9') ? kNumber : kIdent;
        // Most names are read straight from the source buffer: the byte that
        // ends them stays there instead of being pushed back and read again.
        // This also keeps the newline after "#include NAME" in the including
        // file; pushed back, it would be read as the included file's first line.
        if (st.pb == kWorkSize) {
            const unsigned char* p = st.in_p;
            const unsigned char* end = st.in_end;
            while (p < end && kIdentChar[*p]) ++p;
            size_t n = static_cast<size_t>(p - st.in_p);
            bool joins = st.directive_mode && p < end && *p == '\\';  // may be a backslash-newline
            // The ending byte must be in this buffer and must not be a marker, which the reader
            // drops from a source, so the name could go on behind it.
            if (p < end && *p != kMarker && !joins && pos + 1 + n + 1 < static_cast<size_t>(kWorkSize)) {
                st.work[pos++] = static_cast<char>(c);
                std::memcpy(st.work + pos, st.in_p, n);
                pos += static_cast<int>(n);
                st.work[pos] = 0;
                st.in_p = p;
                st.te = pos;
                st.last_kind = kind;
                return kind;
            }
        }
        do {
            store(st, pos, c);
            c = read_char(st);
        } while (kIdentChar[c]);
        // te is set before push_back, which uses it as its limit: for a name at 10 to 12 the zero
        // is at 13, and the returned byte lands at 14 or above.
        int end = pos;
        store(st, pos, 0);
        st.te = end;
        st.last_kind = kind;
        push_back(st, c);
        return kind;
    }
    if (c == '"' || c == '\'') return literal(st, c);
    // At the end of input the token is empty, with te equal to ts.
    if (c != 0) store(st, pos, c);
    return finish(st, pos, c);
}

}  // namespace

int token(State& st)
{
    // The token that ended an included file has been written by now, so the #line line can follow
    // it.
    if (st.sync_pending) {
        st.sync_pending = false;
        line_sync(st);
    }
    int c = read_char(st);
    // Set after the first byte: a return to the including file during that read has no token
    // waiting and syncs at once.
    st.mid_token = true;
    int k = token_body(st, c);
    st.mid_token = false;
    return k;
}

int strict_token(State& st)
{
    int k = token(st);
    if (k == kEnd) report_fatal(st, Msg::UnexpectedEof);
    return k;
}

int token_nb(State& st)
{
    int k;
    do k = strict_token(st);
    while (is_blank_kind(k));
    return k;
}

// Reads nothing when the last token was already the newline; the end of input stops the run in
// strict_token.
void skip_to_eol(State& st)
{
    while (st.last_kind != '\n') strict_token(st);
    put_char(st, '\n');
}

}  // namespace q9pp
