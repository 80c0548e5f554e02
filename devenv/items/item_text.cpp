// Reading q9CreateItem lines the way a scanf pattern reads them, and writing
// the item block with its fixed padding and per-kind identifiers.
#include "item_text.h"

#include <array>
#include <climits>
#include <cstdio>

#include "cp932.h"

namespace q9dev {

namespace {

struct KindText {
    std::string_view keyword;
    const char* identifier;  // printf pattern of the identifier, filled with the kind's counter
    bool quoted_title;       // the title is written as a string literal
    bool writes_length;      // the last argument is the length (else "0" or the parameter)
    bool writes_parameter;
};

constexpr std::array<KindText, kKindCount + 1> kKinds = {{
    {"", "", false, false, false},
    {"ITEM_STATIC", "0", true, false, false},
    {"ITEM_EDIT", "IDC_EDIT%d", false, true, false},
    {"ITEM_RADIO", "IDC_RADIO%d", true, false, true},
    {"ITEM_CHECK", "IDC_CHECK%d", true, false, true},
    {"ITEM_LIST", "IDC_LIST%d", false, true, false},
    {"ITEM_SEPARATOR", "0", true, false, false},
    {"ITEM_BUTTON", "IDC_BUTTON%d", true, true, false},
}};

bool is_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The index of the quote that closes a string literal opened just before
// `from`: a quote after a backslash does not close it, nor does a byte that
// is the second byte of a double-byte character (a quote never is one, so a
// stray lead byte before the closing quote does not swallow it). npos when
// no quote closes the literal within a scan field.
std::size_t closing_quote(std::string_view s, std::size_t from)
{
    for (std::size_t j = from; j < s.size() && j - (from - 1) < kScanFieldBytes; ++j) {
        unsigned char c = static_cast<unsigned char>(s[j]);
        if (c == '"') return j;
        bool pair = q9::cp932::pair_length(s, j) == 2;
        if (c == '\\' || pair) ++j;
    }
    return std::string_view::npos;
}

// A cursor over one line that matches scanf directives one at a time; once a
// directive fails, every later one fails too.
class Scanner {
public:
    explicit Scanner(std::string_view line) : s_(line) {}

    bool ok() const { return ok_; }

    void skip_space()
    {
        while (ok_ && i_ < s_.size() && is_space(static_cast<unsigned char>(s_[i_]))) ++i_;
    }

    void literal(char c)
    {
        if (!ok_) return;
        if (i_ < s_.size() && s_[i_] == c)
            ++i_;
        else
            ok_ = false;
    }

    // %1023[^stop]: at least one byte other than stop.
    bool field_until(char stop, std::string& out)
    {
        if (!ok_) return false;
        std::size_t start = i_;
        while (i_ < s_.size() && i_ - start < kScanFieldBytes && s_[i_] != stop) ++i_;
        return take(start, out);
    }

    // The title field: a string literal runs to its closing quote (a quote
    // after a backslash, or the second byte of a double-byte character, does
    // not close it) and may hold commas; what follows it up to the comma
    // belongs to the field as well. Without a closing quote the field ends at
    // the first comma like any other.
    bool title_field(std::string& out)
    {
        if (!ok_) return false;
        std::size_t start = i_;
        if (i_ < s_.size() && s_[i_] == '"') {
            std::size_t close = closing_quote(s_, start + 1);
            if (close != std::string_view::npos) {
                i_ = close + 1;
                while (i_ < s_.size() && i_ - start < kScanFieldBytes && s_[i_] != ',') ++i_;
                return take(start, out);
            }
        }
        return field_until(',', out);
    }

    // %d: an optional sign and at least one digit; values beyond int saturate.
    bool integer(int& out)
    {
        skip_space();
        if (!ok_) return false;
        std::size_t j = i_;
        bool negative = false;
        if (j < s_.size() && (s_[j] == '+' || s_[j] == '-')) negative = s_[j++] == '-';
        if (j >= s_.size() || s_[j] < '0' || s_[j] > '9') {
            ok_ = false;
            return false;
        }
        long long v = 0;
        for (; j < s_.size() && s_[j] >= '0' && s_[j] <= '9'; ++j)
            if (v <= INT_MAX) v = v * 10 + (s_[j] - '0');
        v = negative ? -v : v;
        out = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
        i_ = j;
        return true;
    }

private:
    bool take(std::size_t start, std::string& out)
    {
        if (i_ == start) {
            ok_ = false;
            return false;
        }
        out.assign(s_.substr(start, i_ - start));
        return true;
    }

    std::string_view s_;
    std::size_t i_ = 0;
    bool ok_ = true;
};

// Longest run of bytes in a set, at most 1023 of them.
std::string_view run_of(std::string_view s, std::size_t& i, bool (*in_set)(unsigned char))
{
    std::size_t start = i;
    while (i < s.size() && i - start < kScanFieldBytes && in_set(static_cast<unsigned char>(s[i]))) ++i;
    return s.substr(start, i - start);
}

bool is_alnum(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
bool is_lower_or_underscore(unsigned char c) { return c == '_' || (c >= 'a' && c <= 'z'); }
bool is_not_space(unsigned char c) { return !is_space(c); }

void skip_spaces(std::string_view s, std::size_t& i)
{
    while (i < s.size() && is_space(static_cast<unsigned char>(s[i]))) ++i;
}

// Trims white space, and double quotes too when strip_quotes is set.
std::string trim_with(std::string_view field, bool strip_quotes)
{
    auto droppable = [strip_quotes](unsigned char c) { return is_space(c) || (strip_quotes && c == '"'); };
    std::size_t s = 0, e = 0;
    for (std::size_t i = 0; i < field.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(field[i]);
        if (!droppable(c) || e != 0) {
            if (q9::cp932::is_lead(c)) {
                e = i + 2;
                ++i;
            } else if (!droppable(c)) {
                e = i + 1;
            }
        } else {
            s = i + 1;
        }
    }
    if (e == 0) return {};
    e = std::min(e, field.size());
    return std::string(field.substr(s, e - s));
}

// The integer value of a text: white space, an optional sign, digits; 0
// without digits. Saturates at the limits of int.
int leading_integer(std::string_view text)
{
    Scanner scan(text);
    int v = 0;
    return scan.integer(v) ? v : 0;
}

// The title of a title field. Edit fields and lists carry an expression of
// the macro as their title, so a string literal keeps its quotes there (an
// empty one stands for the empty title). The other kinds write their title in
// quotes: a field that is one string literal gives its text, escapes and all;
// any other field is trimmed of blanks and quotes.
std::string title_of(std::string_view field, bool quoted_kind)
{
    if (!quoted_kind) {
        std::string t = trim_with(field, false);
        return t == "\"\"" ? std::string() : t;
    }
    std::string ws = trim_with(field, false);
    if (!ws.empty() && ws[0] == '"') {
        std::size_t close = closing_quote(ws, 1);
        if (close == ws.size() - 1) return trim_with(std::string_view(ws).substr(1, close - 1), false);
    }
    return trim_field(field);
}

// An expression title as the written line reads it back. Keeping whole
// characters can leave a literal open (its closing quote dropped with a cut or
// after a lone lead byte), and an open literal ends at its first comma when it
// is read again; so the title is read back until it stays as it is.
std::string readable_expression_title(std::string title)
{
    for (;;) {
        std::string kept = clip_item_text(title);
        std::string line = "q9CreateItem(h, ITEM_EDIT, I, 0, " + (kept.empty() ? std::string("\"\"") : kept) + ", 0);";
        std::string back = title_of(scan_item_line(line).title, false);
        if (back == kept) return kept;
        title = back;
    }
}

// The kind of a keyword (exact, letter case counts); 0 when it names none.
int kind_of_keyword(std::string_view keyword)
{
    for (int k = 1; k <= kKindCount; ++k)
        if (kKinds[k].keyword == keyword) return k;
    return kFreeSlot;
}

}  // namespace

bool is_item_line(std::string_view line)
{
    std::size_t i = 0;
    skip_spaces(line, i);
    return run_of(line, i, is_alnum) == "q9CreateItem";
}

bool is_init_header(std::string_view line)
{
    std::size_t i = 0;
    skip_spaces(line, i);
    std::string_view word = run_of(line, i, is_not_space);
    skip_spaces(line, i);
    return word == "int" && run_of(line, i, is_lower_or_underscore) == "on_initdlg";
}

std::string trim_field(std::string_view field) { return trim_with(field, true); }

ItemLineFields scan_item_line(std::string_view line)
{
    ItemLineFields f;
    Scanner scan(line);
    scan.skip_space();
    scan.field_until('(', f.name);
    scan.skip_space();
    scan.literal('(');
    scan.skip_space();
    scan.field_until(',', f.window);
    scan.literal(',');
    scan.skip_space();
    scan.field_until(',', f.kind);
    scan.literal(',');
    scan.skip_space();
    scan.field_until(',', f.identifier);
    scan.literal(',');
    scan.integer(f.position);
    scan.literal(',');
    scan.skip_space();
    scan.title_field(f.title);
    scan.literal(',');
    scan.skip_space();
    scan.field_until(')', f.last);
    return f;
}

ParsedItem parse_item_fields(std::string_view line)
{
    ItemLineFields f = scan_item_line(line);
    ParsedItem p;
    p.kind = kind_of_keyword(trim_field(f.kind));
    if (p.kind == kFreeSlot) return p;
    p.position = f.position;
    std::string title = title_of(f.title, kKinds[p.kind].quoted_title);
    if (!kKinds[p.kind].quoted_title) title = readable_expression_title(title);
    std::string last = trim_field(f.last);
    if (p.kind != kSeparator) p.title = title;
    if (kKinds[p.kind].writes_length) p.length = leading_integer(last);
    if (kKinds[p.kind].writes_parameter) p.parameter = last;
    return p;
}

ParseOutcome parse_item_line(ItemTable& table, const Metrics& metrics, std::string_view line)
{
    ParsedItem p = parse_item_fields(line);
    if (p.kind == kFreeSlot) return ParseOutcome::no_item;
    auto slot = table.create(metrics, p.kind, p.position, p.length, p.title, p.parameter);
    table.sort();
    return slot ? ParseOutcome::added : ParseOutcome::table_full;
}

std::string generate_block(ItemTable& table)
{
    table.commit();
    std::array<int, kKindCount + 1> counter{};
    std::string out;
    for (const Item& item : table.slots()) {
        if (!item.used()) break;
        if (item.kind < 1 || item.kind > kKindCount) continue;
        const KindText& k = kKinds[item.kind];
        int n = ++counter[item.kind];
        char identifier[32];
        std::snprintf(identifier, sizeof identifier, k.identifier, n);
        std::string title = item.kind == kSeparator ? "\"\""
                            : k.quoted_title       ? "\"" + item.title + "\""
                            : item.title.empty()   ? "\"\""
                                                   : item.title;
        std::string last = k.writes_length      ? std::to_string(item.length)
                           : k.writes_parameter ? item.parameter
                                                : "0";
        char head[80];
        std::snprintf(head, sizeof head, "    q9CreateItem(hwnd, %-14s, %-10s, %4d, ",
                      std::string(k.keyword).c_str(), identifier, item.position);
        out += head;
        out += title;
        out += ", ";
        out += last;
        out += ");\n";
    }
    return out;
}

}  // namespace q9dev
