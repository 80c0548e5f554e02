// Completion, hover, signatures, definitions, references, rename and the
// outline, over the index of a document and its includes.
#include "queries.h"

#include <algorithm>
#include <map>
#include <set>

#include "ascii_case.h"
#include "kit_docs.h"

namespace q9ls {

namespace {

// Files of the project and the built-in kit header (index -1).
const FileIndex& file_at(const Project& p, int k)
{
    return k < 0 ? *kit_docs().header : *p.files[static_cast<size_t>(k)];
}

// The reference must be valid: nothing is checked here, so callers test valid() first.
const Symbol& sym_at(const Project& p, SymRef r) { return file_at(p, r.file).symbols[static_cast<size_t>(r.sym)]; }

// Kinds that are looked up by plain name across files. Tags and members are left out because they
// are reached through find_tag and find_member, and parameters and locals through find_local.
bool file_scope(SymKind k)
{
    return k == SymKind::macro || k == SymKind::function || k == SymKind::prototype || k == SymKind::global ||
           k == SymKind::typedef_name;
}

// The token of the document at or just before a place (the word the cursor
// touches), as an index into its tokens, or -1.
int token_at(const FileIndex& f, Place at)
{
    const auto& t = f.scan.tokens;
    size_t off = f.text.offset(at);
    // Finds the first token that starts after the offset; the one before it is the only token that
    // can hold the place.
    auto it = std::upper_bound(t.begin(), t.end(), off, [](size_t o, const Token& k) { return o < k.off; });
    if (it == t.begin()) return -1;
    int k = static_cast<int>(it - t.begin()) - 1;
    const Token& tk = t[static_cast<size_t>(k)];
    // The end counts as touching: for a word at offsets 10 to 12, a cursor at 13 still gives that
    // word.
    if (off <= tk.off + tk.len) return k;
    return -1;
}

// Prefers an identifier over the punctuation beside it. With the cursor between `foo` and `(`,
// token_at returns the parenthesis because it starts there, and the step back finds foo, which
// ends at the same offset.
int ident_at(const FileIndex& f, Place at)
{
    int k = token_at(f, at);
    if (k >= 0 && f.scan.tokens[static_cast<size_t>(k)].kind == TokKind::ident) return k;
    const auto& t = f.scan.tokens;
    size_t off = f.text.offset(at);
    // The cursor right after a word, before a punctuator.
    if (k > 0 && t[static_cast<size_t>(k) - 1].kind == TokKind::ident &&
        t[static_cast<size_t>(k) - 1].off + t[static_cast<size_t>(k) - 1].len == off)
        return k - 1;
    // The cursor right before a word.
    size_t next = static_cast<size_t>(k + 1);
    if (next < t.size() && t[next].off == off && t[next].kind == TokKind::ident) return static_cast<int>(next);
    return -1;
}

// The function of the document whose body (or parameter list) holds an offset.
int enclosing_function(const FileIndex& f, size_t off)
{
    // The range runs from the function's name to its closing brace, so a place in the return type
    // belongs to no function.
    for (size_t k = 0; k < f.symbols.size(); ++k) {
        const Symbol& s = f.symbols[k];
        if (s.kind == SymKind::function && off >= s.scope_begin && off < s.scope_end) return static_cast<int>(k);
    }
    return -1;
}

// Looks in the document alone, and fn must be an index into its symbols or negative for none. The
// first match in reading order wins, and a function's parameters were recorded ahead of its
// locals.
SymRef find_local(const Project& p, int fn, std::string_view name)
{
    if (fn < 0) return {};
    const FileIndex& f = *p.files[0];
    for (size_t k = 0; k < f.symbols.size(); ++k) {
        const Symbol& s = f.symbols[k];
        if ((s.kind == SymKind::param || s.kind == SymKind::local) && s.owner == fn && s.name == name)
            return {0, static_cast<int>(k)};
    }
    return {};
}

// A name at file scope: a macro first (the preprocessor replaces it before
// anything else sees it), then a function's definition, then any other
// declaration; the document first, then its includes, then the built-in
// kit header.
SymRef find_global(const Project& p, std::string_view name, bool want_definition = true)
{
    // The lowest rank wins and the first found keeps a tie. With a prototype of f in the document
    // and its definition in an include, the definition is returned; with want_definition false
    // both rank 2 and the document's prototype stays.
    SymRef best;
    int best_rank = 99;
    int nfiles = static_cast<int>(p.files.size());
    // The extra round, where k equals the number of files, stands for the built-in kit header, so
    // it is searched last.
    for (int k = 0; k <= nfiles; ++k) {
        int fk = k < nfiles ? k : -1;
        const FileIndex& f = file_at(p, fk);
        for (size_t i = 0; i < f.symbols.size(); ++i) {
            const Symbol& s = f.symbols[i];
            if (s.name != name || !file_scope(s.kind)) continue;
            int rank = s.kind == SymKind::macro ? 0 : s.kind == SymKind::function && want_definition ? 1 : 2;
            if (rank < best_rank) {
                best_rank = rank;
                best = {fk, static_cast<int>(i)};
            }
        }
        // No other rank can beat a macro, so later files need no look.
        if (best_rank == 0) break;
    }
    return best;
}

// Searches in the same order as find_global and returns the first structure with this tag. An
// anonymous structure has an empty name and is reached through TypeRef::struct_symbol instead.
SymRef find_tag(const Project& p, std::string_view tag)
{
    int nfiles = static_cast<int>(p.files.size());
    for (int k = 0; k <= nfiles; ++k) {
        int fk = k < nfiles ? k : -1;
        const FileIndex& f = file_at(p, fk);
        for (size_t i = 0; i < f.symbols.size(); ++i)
            if (f.symbols[i].kind == SymKind::struct_tag && f.symbols[i].name == tag) return {fk, static_cast<int>(i)};
    }
    return {};
}

// The structure a type names (through typedefs), or nothing.
SymRef struct_of(const Project& p, int file, const TypeRef& t, int depth = 0)
{
    // Ends typedefs that lead back to each other, such as A named as B and B named as A, which
    // would otherwise recurse forever.
    if (depth > 8) return {};
    // struct_symbol is an index into the symbols of the file that holds the type, which is why the
    // file travels along with every type.
    if (t.struct_symbol >= 0) return {file, t.struct_symbol};
    if (t.is_struct) return find_tag(p, t.base);
    SymRef td = find_global(p, t.base, false);
    if (!td.valid()) return {};
    const Symbol& s = sym_at(p, td);
    if (s.kind != SymKind::typedef_name) return {};
    // Goes on in the typedef's own file, since a structure defined inside the typedef is numbered
    // there.
    return struct_of(p, td.file, s.type, depth + 1);
}

SymRef find_member(const Project& p, SymRef st, std::string_view name)
{
    if (!st.valid()) return {};
    const FileIndex& f = file_at(p, st.file);
    for (size_t k = 0; k < f.symbols.size(); ++k)
        if (f.symbols[k].kind == SymKind::member && f.symbols[k].owner == st.sym && f.symbols[k].name == name)
            return {st.file, static_cast<int>(k)};
    return {};
}

// A type together with the file whose symbols its struct_symbol refers to. ok is false when the
// name behind it was not found.
struct Typed {
    int file = -1;
    TypeRef type;
    bool ok = false;
};

Typed type_of_symbol(const Project& p, SymRef r)
{
    if (!r.valid()) return {};
    return {r.file, sym_at(p, r).type, true};
}

// The structure of the expression left of a '.' or '->' token in file f of
// the project: a chain of names, members, subscripts and calls.
SymRef struct_left_of(const Project& p, int fk, size_t dot)
{
    const FileIndex& f = file_at(p, fk);
    const auto& t = f.scan.tokens;
    enum class Step { name, member, subscript, call };
    // Steps are collected from right to left, each with the token it stands on; for a subscript or
    // a call that is the opening bracket.
    std::vector<std::pair<Step, size_t>> steps;
    size_t j = dot;
    // Read backwards: a chain is at most this many steps.
    for (int guard = 0; j > 0 && guard < 64; ++guard) {
        --j;
        std::string_view tx = f.tok(t[j]);
        if (tx == "]" || tx == ")") {
            std::string_view open = tx == "]" ? "[" : "(";
            int depth = 0;
            size_t k = j;
            // Walks back to the matching opening bracket, counting only brackets of this kind. k
            // is unsigned, so reaching 0 must end the search before the loop decrements it.
            for (;; --k) {
                std::string_view u = f.tok(t[k]);
                if (u == tx) ++depth;
                else if (u == open && --depth == 0) break;
                if (k == 0 || j - k > 4096) return {};
            }
            steps.push_back({tx == "]" ? Step::subscript : Step::call, k});
            j = k;
            continue;
        }
        // Other tokens, such as an operator or a literal, cannot be followed, and the caller then
        // gets no structure.
        if (t[j].kind != TokKind::ident) return {};
        bool member = j > 0 && (f.tok(t[j - 1]) == "." || f.tok(t[j - 1]) == "->");
        steps.push_back({member ? Step::member : Step::name, j});
        if (!member) break;
        --j;  // the operator
    }
    // A chain can only be typed from a plain name at its left end; a walk cut off by the step
    // limit is dropped here too.
    if (steps.empty() || steps.back().first != Step::name) return {};
    // For `a.b[1].c`, asked at the last dot, the steps were subscript, member b, name a. Reversed,
    // they give the type of a, then of its member b, then of one element.
    std::reverse(steps.begin(), steps.end());
    Typed cur;
    for (auto [step, k] : steps) {
        std::string_view name = f.tok(t[k]);
        switch (step) {
        case Step::name: {
            // Parameters and locals are looked up for the document only; in other files a name
            // goes straight to file scope.
            SymRef r = fk == 0 ? find_local(p, enclosing_function(f, t[k].off), name) : SymRef{};
            if (!r.valid()) r = find_global(p, name, false);
            cur = type_of_symbol(p, r);
            break;
        }
        case Step::member: {
            SymRef st = cur.ok ? struct_of(p, cur.file, cur.type) : SymRef{};
            cur = type_of_symbol(p, find_member(p, st, name));
            break;
        }
        case Step::subscript:
            // Dimensions go before pointers: with `struct S *a[3]`, a[0] is still a pointer to S.
            if (cur.type.dims > 0) --cur.type.dims;
            else if (cur.type.pointers > 0) --cur.type.pointers;
            break;
        case Step::call:
            // A function's (or a function pointer's) result: the structure
            // is found from the base type alone, whatever its pointers.
            cur.type.function = false;
            break;
        }
        // One unknown step makes all later ones unknown, so the walk stops.
        if (!cur.ok) return {};
    }
    return struct_of(p, cur.file, cur.type);
}

bool after_member_op(const FileIndex& f, size_t k)
{
    return k > 0 && (f.tok(f.scan.tokens[k - 1]) == "." || f.tok(f.scan.tokens[k - 1]) == "->");
}

// What the identifier token k of file fk names.
SymRef resolve(const Project& p, int fk, size_t k)
{
    // The order of the tests matters. What stands before the token decides first, then whether the
    // token is itself a declaration, then the locals of the enclosing function, and last file
    // scope.
    const FileIndex& f = file_at(p, fk);
    const Token& t = f.scan.tokens[k];
    std::string_view name = f.tok(t);
    // Returns even when no member is found, so that `p->size` is never taken for a global named
    // size. Tokens in directives skip this, since a dot there may be part of a file name.
    if (!t.in_directive && after_member_op(f, k))
        return find_member(p, struct_left_of(p, fk, k - 1), name);
    if (k > 0 && f.tok(f.scan.tokens[k - 1]) == "struct") return find_tag(p, name);
    // A member's own declaration.
    for (size_t i = 0; i < f.symbols.size(); ++i) {
        // Matched by place and not only by name: a member's declaration has no operator before it,
        // and the lookups below could give it to a global of the same name.
        const Symbol& s = f.symbols[i];
        if (s.line == t.line && s.col == t.col && s.name == name &&
            (s.kind == SymKind::member || s.kind == SymKind::struct_tag || s.kind == SymKind::param ||
             s.kind == SymKind::local))
            return {fk, static_cast<int>(i)};
    }
    if (fk == 0 && !t.in_directive) {
        SymRef r = find_local(p, enclosing_function(f, t.off), name);
        if (r.valid()) return r;
    }
    return find_global(p, name);
}

// The identifier of the document at a place and what it names: token -1
// and no symbol when the place touches no identifier.
struct NameAt {
    int tok = -1;
    SymRef ref;
};

NameAt name_at(const Project& p, Place at)
{
    NameAt n;
    n.tok = ident_at(*p.files[0], at);
    if (n.tok >= 0) n.ref = resolve(p, 0, static_cast<size_t>(n.tok));
    return n;
}

// Covers the name alone, not the whole declaration. A symbol of the built-in header gives file -1,
// which definition and references rule out before they call this.
Span span_of(const Project& p, SymRef r)
{
    const Symbol& s = sym_at(p, r);
    return {r.file, s.line, s.col, s.col + s.len};
}

// Empty when there is no owner, and also when the owner is a structure without a tag.
std::string owner_name(const Project& p, SymRef r)
{
    const Symbol& s = sym_at(p, r);
    if (s.owner < 0) return {};
    const FileIndex& f = file_at(p, r.file);
    return f.symbols[static_cast<size_t>(s.owner)].name;
}

// These are the protocol's numbers for completion entries. The outline uses a different set, so a
// function is 3 here and 12 there; do not share the two tables.
int completion_kind(SymKind k)
{
    switch (k) {
    case SymKind::macro: return 21;  // Constant
    case SymKind::function:
    case SymKind::prototype: return 3;
    case SymKind::typedef_name: return 25;
    case SymKind::struct_tag: return 22;
    case SymKind::member: return 5;
    case SymKind::param:
    case SymKind::local:
    case SymKind::global: return 6;
    }
    return 1;
}

// Builds a call with numbered places to fill in. A function f with the parameters `HWND hwnd` and
// `int` gives f(${1:hwnd}, ${2:arg2})$0: the second has no name, only a type word, so it is called
// arg2.
std::string snippet_of(const Symbol& s)
{
    std::string out = s.name + "(";
    int n = 0;
    for (const std::string& prm : s.params) {
        // The variable part gets no place of its own; the snippet ends with the named parameters.
        if (prm == "...") break;
        // The parameter's name: the last word of its declaration.
        size_t e = prm.size();
        while (e > 0 && !is_ident_char(prm[e - 1])) --e;
        size_t b = e;
        while (b > 0 && is_ident_char(prm[b - 1])) --b;
        std::string word = prm.substr(b, e - b);
        if (word.empty() || is_type_word(word)) word = "arg" + std::to_string(n + 1);
        out += (n ? ", " : "") + std::string("${") + std::to_string(n + 1) + ":" + word + "}";
        ++n;
    }
    return out + ")$0";
}

bool starts_with_nocase(std::string_view s, std::string_view prefix)
{
    return prefix.size() <= s.size() && q9::equals_ignoring_case(s.substr(0, prefix.size()), prefix);
}

std::string system_doc(const Symbol& s)
{
    int n = KitDocs::system_number(s.name);
    // The kind is tested as well as the name, so a local or a macro that shares a system
    // function's name does not get its text.
    if (n == 0 || (s.kind != SymKind::prototype && s.kind != SymKind::function)) return {};
    const auto& docs = kit_docs().function_docs;
    auto it = docs.find(s.name);
    std::string d = it != docs.end() ? it->second : std::string();
    return d;
}

// The innermost call whose argument list holds the offset: the index of its
// '(' token and the number of commas before the offset.
bool open_call(const FileIndex& f, size_t off, size_t& paren, int& commas)
{
    const auto& t = f.scan.tokens;
    // Starts from the first token at or after the offset, so a parenthesis that begins right at
    // the cursor does not count as open.
    auto it = std::lower_bound(t.begin(), t.end(), off, [](const Token& k, size_t o) { return k.off < o; });
    size_t j = static_cast<size_t>(it - t.begin());
    int depth = 0;
    commas = 0;
    for (int guard = 0; j > 0 && guard < 4096; ++guard) {
        --j;
        std::string_view tx = f.tok(t[j]);
        // Walking backwards, a closing bracket enters a finished group and its opening one leaves
        // it. In `f(a, g(b, c), ` the comma inside g is passed at depth 1, so the count for f is
        // 2.
        if (tx == ")" || tx == "]") ++depth;
        else if (tx == "[") --depth;
        else if (tx == "(") {
            if (depth == 0) {
                paren = j;
                return true;
            }
            --depth;
        } else if (tx == "," && depth == 0) ++commas;
        else if (tx == ";" || tx == "{" || tx == "}") return false;
        if (depth < 0) return false;
    }
    return false;
}

}  // namespace

CompletionAnswer complete(const Project& p, Place at, bool snippets)
{
    CompletionAnswer a;
    const FileIndex& f = *p.files[0];
    std::string_view line = f.text.line(at.line);
    // The column comes from outside and may lie past the end of the line, so it is held within it.
    // Only the part of the word left of the cursor filters the names.
    int c = std::clamp(at.col, 0, static_cast<int>(line.size()));
    int b = c;
    while (b > 0 && is_ident_char(line[static_cast<size_t>(b) - 1])) --b;
    std::string prefix(line.substr(static_cast<size_t>(b), static_cast<size_t>(c - b)));
    // The searches below start from the beginning of the word, so the half-typed word is not taken
    // for the token before it.
    size_t word_off = f.text.line_start(at.line) + static_cast<size_t>(b);
    std::set<std::string> seen;
    auto add = [&](const Symbol& s, std::string sort) {
        // The first symbol offered under a name wins, which is why locals are added before file
        // scope and the document before its includes. The set is touched last, so a name that
        // fails the prefix test is not recorded.
        if (s.name.empty() || !starts_with_nocase(s.name, prefix) || !seen.insert(s.name).second) return;
        CompletionEntry e;
        e.label = s.name;
        e.kind = completion_kind(s.kind);
        e.detail = s.decl;
        e.doc = system_doc(s);
        bool callable = s.kind == SymKind::function || s.kind == SymKind::prototype ||
                        (s.kind == SymKind::macro && !s.params.empty());
        e.snippet = snippets && callable && s.kind != SymKind::macro;
        e.insert = e.snippet ? snippet_of(s) : s.name;
        // The leading digit sets the group and the name orders within it, so `1zoom`, a local,
        // comes before `2abs`, a global.
        e.sort = std::move(sort) + s.name;
        a.items.push_back(std::move(e));
    };

    // After '.' or '->': the members of the structure on the left.
    const auto& toks = f.scan.tokens;
    auto it = std::lower_bound(toks.begin(), toks.end(), word_off, [](const Token& k, size_t o) { return k.off < o; });
    if (it != toks.begin()) {
        size_t k = static_cast<size_t>(it - toks.begin()) - 1;
        std::string_view op = f.tok(toks[k]);
        if (op == "." || op == "->") {
            SymRef st = struct_left_of(p, 0, k);
            if (st.valid()) {
                const FileIndex& sf = file_at(p, st.file);
                for (const Symbol& s : sf.symbols)
                    if (s.kind == SymKind::member && s.owner == st.sym) add(s, "0");
            }
            // Returns even with nothing found: names of file scope make no sense after a member
            // operator.
            return a;
        }
        if (op == "struct") {
            int nfiles = static_cast<int>(p.files.size());
            for (int fk = 0; fk <= nfiles; ++fk)
                for (const Symbol& s : file_at(p, fk < nfiles ? fk : -1).symbols)
                    if (s.kind == SymKind::struct_tag) add(s, "0");
            return a;
        }
    }
    // Inside q9CreateItem's arguments the item kinds and item ids come first.
    size_t paren = 0;
    int commas = 0;
    // The test of paren comes before paren - 1 is used, since a parenthesis may be the first token
    // of the file.
    bool in_create = open_call(f, word_off, paren, commas) && paren > 0 &&
                     f.tok(toks[paren - 1]) == "q9CreateItem";
    // The kind is the second argument, the id the third: the one the cursor
    // is at comes first.
    auto rank = [&](const Symbol& s) -> std::string {
        if (!in_create || s.kind != SymKind::macro) return "2";
        bool kind = s.name.rfind("ITEM_", 0) == 0, id = s.name.rfind("IDC_", 0) == 0;
        if (!kind && !id) return "2";
        // commas is 2 at the third argument, where ids get 0a and kinds 0b; at every other
        // argument it is the other way round.
        return (kind == (commas != 2)) ? "0a" : "0b";
    };
    int fn = enclosing_function(f, word_off);
    if (fn >= 0)
        for (const Symbol& s : f.symbols)
            if ((s.kind == SymKind::param || s.kind == SymKind::local) && s.owner == fn) add(s, "1");
    int nfiles = static_cast<int>(p.files.size());
    for (int fk = 0; fk <= nfiles; ++fk)
        for (const Symbol& s : file_at(p, fk < nfiles ? fk : -1).symbols)
            if (file_scope(s.kind)) add(s, rank(s));
    // Keywords come last and pass through the same set, so a symbol already offered under that
    // name is not repeated.
    for (std::string_view kw : keywords()) {
        std::string w(kw);
        if (!starts_with_nocase(w, prefix) || !seen.insert(w).second) continue;
        CompletionEntry e;
        e.label = w;
        e.kind = 14;
        e.insert = w;
        e.sort = "3" + w;
        a.items.push_back(std::move(e));
    }
    // The best first; past the limit the answer is cut and says so, and the
    // client asks again as the word grows.
    std::stable_sort(a.items.begin(), a.items.end(),
                     [](const CompletionEntry& x, const CompletionEntry& y) { return x.sort < y.sort; });
    if (a.items.size() > kMaxCompletionItems) {
        a.items.resize(kMaxCompletionItems);
        a.incomplete = true;
    }
    return a;
}

std::optional<HoverAnswer> hover(const Project& p, Place at)
{
    const FileIndex& f = *p.files[0];
    auto [k, r] = name_at(p, at);
    if (!r.valid()) return std::nullopt;
    const Symbol& s = sym_at(p, r);
    const Token& t = f.scan.tokens[static_cast<size_t>(k)];
    HoverAnswer h;
    // The marked range is the word under the cursor, while the text shown comes from the
    // declaration, which may be in another file.
    h.span = {0, t.line, t.col, t.col + static_cast<int>(t.len)};
    h.markdown = "```c\n" + s.decl + "\n```\n";
    std::string what = kind_name(s.kind);
    std::string owner = owner_name(p, r);
    if (!owner.empty()) what += (s.kind == SymKind::member ? " of struct " : " of ") + owner;
    int number = KitDocs::system_number(s.name);
    // For a system function the plain kind is replaced by its number and, where the guide has one,
    // its line of explanation.
    if (number && (s.kind == SymKind::prototype || s.kind == SymKind::function)) {
        what = "system function " + std::to_string(number);
        std::string doc = system_doc(s);
        if (!doc.empty()) what += ": " + doc;
    }
    h.markdown += what;
    return h;
}

std::optional<SignatureAnswer> signature_help(const Project& p, Place at)
{
    const FileIndex& f = *p.files[0];
    size_t paren = 0;
    int commas = 0;
    // The token before the parenthesis is read below, so a parenthesis at the very start of the
    // file is refused here.
    if (!open_call(f, f.text.offset(at), paren, commas) || paren == 0) return std::nullopt;
    const Token& callee = f.scan.tokens[paren - 1];
    if (callee.kind != TokKind::ident) return std::nullopt;
    SymRef r = resolve(p, 0, paren - 1);
    if (!r.valid()) return std::nullopt;
    const Symbol& s = sym_at(p, r);
    // A variable that is no function pointer has no parameters to show. Macros carry no function
    // flag and are let through by kind.
    if (!s.type.function && s.kind != SymKind::macro) return std::nullopt;
    SignatureAnswer a;
    a.label = s.decl;
    a.params = s.params;
    a.doc = system_doc(s);
    int last = static_cast<int>(s.params.size()) - 1;
    // Keeps the index on an existing parameter: with two parameters and three commas it stays at
    // 1, and with none it is 0. For a variadic function the last entry is `...`, so all further
    // arguments point at it.
    a.active = s.variadic && commas > last ? last : std::min(commas, std::max(last, 0));
    return a;
}

std::optional<Span> definition(const Project& p, Place at)
{
    SymRef r = name_at(p, at).ref;
    // The built-in header has no path, so there is no place an editor could open.
    if (!r.valid() || r.file < 0) return std::nullopt;
    return span_of(p, r);
}

namespace {

// Every token of the project that names the same as r.
std::vector<Span> uses_of(const Project& p, SymRef r)
{
    // Each token with the right text is resolved again and compared with r, so a local that hides
    // a global of the same name is not counted as a use of the global.
    std::vector<Span> out;
    const Symbol& s = sym_at(p, r);
    bool local = s.kind == SymKind::param || s.kind == SymKind::local;
    int nfiles = static_cast<int>(p.files.size());
    for (int fk = 0; fk < nfiles; ++fk) {
        if (local && fk != r.file) continue;
        const FileIndex& f = *p.files[static_cast<size_t>(fk)];
        const auto& t = f.scan.tokens;
        size_t from = 0, to = t.size();
        // A parameter or local can only be used within its function, so the walk starts at the
        // first token of that range and breaks off at its end.
        if (local) {
            const Symbol& fn = f.symbols[static_cast<size_t>(s.owner)];
            from = static_cast<size_t>(std::lower_bound(t.begin(), t.end(), fn.scope_begin, [](const Token& k, size_t o) {
                       return k.off < o;
                   }) - t.begin());
        }
        for (size_t k = from; k < to; ++k) {
            if (local && t[k].off >= f.symbols[static_cast<size_t>(s.owner)].scope_end) break;
            // The cheap comparison of length and text comes first, because resolve searches whole
            // symbol lists.
            if (t[k].kind != TokKind::ident || t[k].len != s.name.size() || f.tok(t[k]) != s.name) continue;
            if (resolve(p, fk, k) == r) out.push_back({fk, t[k].line, t[k].col, t[k].col + static_cast<int>(t[k].len)});
        }
    }
    return out;
}

bool is_identifier(const std::string& s)
{
    return !s.empty() && is_ident_start(s[0]) && std::all_of(s.begin(), s.end(), is_ident_char) && !is_keyword(s);
}

}  // namespace

std::vector<Span> references(const Project& p, Place at, bool include_declaration)
{
    SymRef r = name_at(p, at).ref;
    if (!r.valid()) return {};
    // The declaration is normally among the uses. It is taken out and then put in front on
    // request, so it appears once at most and always first.
    std::vector<Span> out = uses_of(p, r);
    if (r.file >= 0) {
        Span decl = span_of(p, r);
        auto same = [&](const Span& x) { return x.file == decl.file && x.line == decl.line && x.col == decl.col; };
        out.erase(std::remove_if(out.begin(), out.end(), same), out.end());
        if (include_declaration) out.insert(out.begin(), decl);
    }
    return out;
}

RenameAnswer prepare_rename(const Project& p, Place at)
{
    RenameAnswer a;
    const FileIndex& f = *p.files[0];
    auto [k, r] = name_at(p, at);
    // Only names that live inside one function of the document may be renamed, so that no other
    // file has to change.
    if (!r.valid() || r.file != 0 ||
        (sym_at(p, r).kind != SymKind::local && sym_at(p, r).kind != SymKind::param)) {
        a.fault = RenameFault::not_local;
        return a;
    }
    const Token& t = f.scan.tokens[static_cast<size_t>(k)];
    a.target = {0, t.line, t.col, t.col + static_cast<int>(t.len)};
    return a;
}

RenameAnswer rename_local(const Project& p, Place at, const std::string& new_name)
{
    // Runs the same checks as the preparing request, since a client may ask for the rename
    // directly.
    RenameAnswer a = prepare_rename(p, at);
    if (a.fault != RenameFault::none) return a;
    if (!is_identifier(new_name)) {
        a.fault = RenameFault::bad_name;
        return a;
    }
    const FileIndex& f = *p.files[0];
    SymRef r = name_at(p, at).ref;
    const Symbol& s = sym_at(p, r);
    // The old name again is no fault: the answer simply has no edits. Without this the check below
    // would find the name in use and refuse it.
    if (new_name == s.name) return a;
    // Any use of the new name inside the function (another local, a global
    // or a macro it calls) would change meaning: refused.
    const Symbol& fn = f.symbols[static_cast<size_t>(s.owner)];
    for (const Token& t : f.scan.tokens) {
        if (t.off < fn.scope_begin || t.off >= fn.scope_end) continue;
        if (t.kind == TokKind::ident && f.tok(t) == new_name) {
            a.fault = RenameFault::taken;
            return a;
        }
    }
    // A macro matters even if the function never uses it, because the preprocessor would replace
    // the new name wherever it is written. find_global ranks macros first, so one is found
    // whatever else has that name.
    SymRef macro = find_global(p, new_name);
    if (macro.valid() && sym_at(p, macro).kind == SymKind::macro) {
        a.fault = RenameFault::taken;
        return a;
    }
    // The edits include the declaration, because its own token resolves to the symbol.
    a.edits = uses_of(p, r);
    return a;
}

std::vector<OutlineEntry> outline(const Project& p)
{
    std::vector<OutlineEntry> out;
    const FileIndex& f = *p.files[0];
    std::map<int, size_t> structs;  // symbol -> entry (top level only)
    for (size_t k = 0; k < f.symbols.size(); ++k) {
        const Symbol& s = f.symbols[k];
        if (s.kind == SymKind::param || s.kind == SymKind::local) continue;
        if (s.name.empty() && s.kind != SymKind::struct_tag) continue;
        OutlineEntry e;
        e.name = s.name.empty() ? "(anonymous struct)" : s.name;
        e.detail = s.decl;
        e.kind = s.kind == SymKind::macro          ? 14
                 : s.kind == SymKind::function     ? 12
                 : s.kind == SymKind::prototype    ? 12
                 : s.kind == SymKind::typedef_name ? 26
                 : s.kind == SymKind::struct_tag   ? 23
                 : s.kind == SymKind::member       ? 8
                                                   : 13;
        // The whole range starts out equal to the name's range. Functions then extend to their
        // closing brace, and structures grow as their members arrive.
        e.line = e.name_line = s.line;
        e.col = e.name_col = s.col;
        e.end_line = s.line;
        e.end_col = e.name_end_col = s.col + s.len;
        if (s.kind == SymKind::function && s.scope_end > s.scope_begin) {
            Place end = f.text.place(s.scope_end);
            e.end_line = end.line;
            e.end_col = end.col;
        }
        if (s.kind == SymKind::member) {
            // Members of a nested structure find no entry here, since only structures without an
            // owner are entered in the map, and they are left out.
            auto it = structs.find(s.owner);
            if (it != structs.end()) {
                OutlineEntry& st = out[it->second];
                st.children.push_back(e);
                // A symbol keeps no end for a structure, so its range is stretched to the end of
                // the furthest member's name.
                if (e.end_line > st.end_line || (e.end_line == st.end_line && e.end_col > st.end_col)) {
                    st.end_line = e.end_line;
                    st.end_col = e.end_col;
                }
            }
            continue;
        }
        if (s.kind == SymKind::struct_tag) {
            if (s.owner >= 0) continue;  // nested: shown under nothing
            // Notes the position the entry gets in the push below. A position stays right while
            // out grows, where a pointer would not.
            structs[static_cast<int>(k)] = out.size();
        }
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace q9ls
