// The token and directive scan over a source's text.
#include "scan.h"

#include <algorithm>
#include <array>

namespace q9ls {

bool is_ident_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_ident_char(char c) { return is_ident_start(c) || (c >= '0' && c <= '9'); }

const std::vector<std::string_view>& keywords()
{
    static const std::vector<std::string_view> k = {
        "break", "case", "char", "continue", "default", "do", "double", "else", "extern", "for",
        "goto", "if", "int", "return", "sizeof", "struct", "switch", "typedef", "void", "while"};
    return k;
}

bool is_keyword(std::string_view w)
{
    const auto& k = keywords();
    // The binary search needs the list in keywords() kept in byte order; a word added out of place
    // could be missed.
    return std::binary_search(k.begin(), k.end(), w);
}

bool is_type_word(std::string_view w) { return w == "void" || w == "char" || w == "int" || w == "double"; }

namespace {

// Order matters, since run() takes the first entry that matches: the three-character forms stand
// before their prefixes, so "<<=" is one token and not "<<" followed by "=".
constexpr std::array<std::string_view, 22> kLongPuncts = {
    "...", "<<=", ">>=", "->", "++", "--", "<<", ">>", "<=", ">=", "==", "!=",
    "&&", "||", "+=", "-=", "*=", "/=", "%=", "&=", "^=", "|="};

class Scanner {
public:
    explicit Scanner(std::string_view t) : s_(t) {}
    Scan run();

private:
    void directive_start();
    void finish_directive();
    void push(TokKind k, size_t from);
    void skip_block_comment();
    void skip_quoted(char q);

    // A view, not a copy: the text must outlive the scanner, and token offsets count from its
    // start.
    std::string_view s_;
    size_t i_ = 0;
    int line_ = 0;
    size_t line_start_ = 0;
    // Blanks and comments leave this set, so an indented # still opens a directive.
    bool at_line_start_ = true;
    bool in_directive_ = false;
    bool space_ = false;
    size_t directive_first_ = 0;  // first token of the directive being read
    Scan out_;
};

void Scanner::push(TokKind k, size_t from)
{
    // Callers have already moved i_ past the token, so at the cap the scan still reaches the end,
    // only without storing more.
    if (out_.tokens.size() >= kMaxIndexedTokens) return;
    Token t;
    t.kind = k;
    t.off = from;
    t.len = i_ - from;
    t.line = line_;
    t.col = static_cast<int>(from - line_start_);
    t.in_directive = in_directive_;
    t.space_before = space_;
    space_ = false;
    out_.tokens.push_back(t);
}

void Scanner::skip_block_comment()
{
    i_ += 2;
    while (i_ < s_.size() && !(s_[i_] == '*' && i_ + 1 < s_.size() && s_[i_ + 1] == '/')) {
        // Newlines in here never reach run(), so lines are counted here, and a directive goes on
        // across a comment of several lines.
        if (s_[i_] == '\n') {
            ++line_;
            line_start_ = i_ + 1;
        }
        ++i_;
    }
    // An unclosed comment leaves i_ at the end of the text; the clamp keeps it from going past.
    i_ = std::min(i_ + 2, s_.size());
    space_ = true;
}

void Scanner::skip_quoted(char q)
{
    ++i_;
    // Stops before a newline, leaving it for run() to count, so an unclosed quote costs at most
    // the rest of its line.
    while (i_ < s_.size() && s_[i_] != q && s_[i_] != '\n') {
        if (s_[i_] == '\\' && i_ + 1 < s_.size() && s_[i_ + 1] != '\n') ++i_;
        ++i_;
    }
    if (i_ < s_.size() && s_[i_] == q) ++i_;
}

// What a directive is, from its tokens once its line has ended.
void Scanner::finish_directive()
{
    in_directive_ = false;
    const auto& tk = out_.tokens;
    size_t first = directive_first_;
    // Nothing was stored for this directive: a lone #, or the token cap was reached.
    if (first >= tk.size()) return;
    Directive d;
    d.line = tk[first].line;
    std::string_view word = token_text(s_, tk[first]);
    if (word == "define" && first + 1 < tk.size() && tk[first + 1].kind == TokKind::ident &&
        tk[first + 1].in_directive) {
        d.kind = Directive::Kind::define;
        d.name_token = first + 1;
        size_t k = first + 2;
        // The blank decides: "#define F(x) x" has a parameter, while "#define F (x)" is a plain
        // macro whose body is "(x)".
        if (k < tk.size() && token_text(s_, tk[k]) == "(" && !tk[k].space_before) {
            d.function_like = true;
            for (++k; k < tk.size() && token_text(s_, tk[k]) != ")"; ++k)
                if (tk[k].kind == TokKind::ident || token_text(s_, tk[k]) == "...")
                    d.params.emplace_back(token_text(s_, tk[k]));
            if (k < tk.size()) ++k;
        }
        for (; k < tk.size(); ++k) {
            // Any run of blanks, comments or continued lines becomes one space, and none leads the
            // body.
            if (!d.body.empty() && tk[k].space_before) d.body += ' ';
            d.body += token_text(s_, tk[k]);
        }
    } else if (word == "include" && first + 1 < tk.size()) {
        d.kind = Directive::Kind::include;
        const Token& n = tk[first + 1];
        std::string_view nt = token_text(s_, n);
        if (n.kind == TokKind::string && nt.size() >= 2) {
            d.include_name = std::string(nt.substr(1, nt.size() - 2));
        } else if (nt == "<") {
            // The name is cut from the raw text, because the scan has split <stdio.h> into several
            // tokens.
            size_t from = n.off + 1;
            size_t to = s_.find('>', from);
            size_t eol = s_.find('\n', from);
            // On a last line with no newline eol is npos, which is larger than any found position,
            // so the test still holds.
            if (to != std::string_view::npos && to < eol) {
                d.include_name = std::string(s_.substr(from, to - from));
                d.angle = true;
            }
        }
        if (d.include_name.empty()) d.kind = Directive::Kind::other;
    }
    out_.directives.push_back(std::move(d));
}

Scan Scanner::run()
{
    while (i_ < s_.size()) {
        char c = s_[i_];
        if (c == '\n') {
            if (in_directive_) finish_directive();
            ++i_;
            ++line_;
            line_start_ = i_;
            at_line_start_ = true;
            space_ = true;
            continue;
        }
        if (c == '\\' && i_ + 1 < s_.size() && (s_[i_ + 1] == '\n' || s_[i_ + 1] == '\r')) {
            // A continued line: the directive goes on.
            i_ += s_[i_ + 1] == '\r' && i_ + 2 < s_.size() && s_[i_ + 2] == '\n' ? 2 : 1;
            // With the step above, this passes two bytes for backslash and LF, three for
            // backslash, CR and LF. at_line_start_ stays as it was, as the line logically goes on.
            ++i_;
            ++line_;
            line_start_ = i_;
            space_ = true;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++i_;
            space_ = true;
            continue;
        }
        if (c == '/' && i_ + 1 < s_.size() && s_[i_ + 1] == '*') {
            skip_block_comment();
            continue;
        }
        if (c == '/' && i_ + 1 < s_.size() && s_[i_ + 1] == '/') {
            while (i_ < s_.size() && s_[i_] != '\n') ++i_;
            continue;
        }
        bool line_start = at_line_start_;
        at_line_start_ = false;
        size_t from = i_;
        // Inside a directive # falls through to the punctuation branch, so it stays in a macro's
        // body.
        if (c == '#' && line_start && !in_directive_) {
            ++i_;
            in_directive_ = true;
            directive_first_ = out_.tokens.size();
            space_ = false;
            continue;
        }
        if (is_ident_start(c)) {
            while (i_ < s_.size() && is_ident_char(s_[i_])) ++i_;
            push(TokKind::ident, from);
        } else if (c >= '0' && c <= '9') {
            while (i_ < s_.size() && (is_ident_char(s_[i_]) || s_[i_] == '.')) ++i_;
            push(TokKind::number, from);
        } else if (c == '"' || c == '\'') {
            skip_quoted(c);
            push(c == '"' ? TokKind::string : TokKind::character, from);
        } else {
            // A character that fits no branch becomes a one-byte token, so the loop always
            // advances.
            size_t n = 1;
            for (std::string_view p : kLongPuncts)
                if (s_.substr(i_, p.size()) == p) {
                    n = p.size();
                    break;
                }
            i_ += n;
            push(TokKind::punct, from);
        }
    }
    // The last line may end without a newline, and its directive would otherwise be lost.
    if (in_directive_) finish_directive();
    // Moves the result out, so a Scanner serves for one run.
    return std::move(out_);
}

}  // namespace

Scan scan(std::string_view text) { return Scanner(text).run(); }

}  // namespace q9ls
