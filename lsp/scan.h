// A light scan of a macro source: its tokens (comments dropped, with their
// byte places) and its directives (#define, #include). The index of names
// is read from these; nothing here runs the preprocessor.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace q9ls {

enum class TokKind { ident, number, string, character, punct };

struct Token {
    TokKind kind = TokKind::punct;
    size_t off = 0;  // byte offset in the text
    size_t len = 0;
    int line = 0;    // 0-based
    int col = 0;     // byte column
    bool in_directive = false;
    bool space_before = false;  // blanks or a comment between it and the token before
};

struct Directive {
    enum class Kind { define, include, other } kind = Kind::other;
    int line = 0;
    // define: the macro's name (its token), parameters and body text.
    size_t name_token = 0;  // index into Scan::tokens
    bool function_like = false;
    std::vector<std::string> params;
    std::string body;
    // include: the name between the quotes or angle brackets.
    std::string include_name;
    bool angle = false;
};

struct Scan {
    std::vector<Token> tokens;
    std::vector<Directive> directives;
};

// The texts scanned are bounded by the document limit; tokens past this many
// are not indexed (the diagnostics still come from the whole text).
inline constexpr size_t kMaxIndexedTokens = size_t(4) << 20;

Scan scan(std::string_view text);

inline std::string_view token_text(std::string_view text, const Token& t) { return text.substr(t.off, t.len); }

bool is_ident_start(char c);
bool is_ident_char(char c);
bool is_keyword(std::string_view word);
// The language's type words: void char int double.
bool is_type_word(std::string_view word);
// All keywords, for completion.
const std::vector<std::string_view>& keywords();

}  // namespace q9ls
