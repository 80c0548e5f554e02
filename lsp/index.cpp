// The declaration reader over a file's tokens.
#include "index.h"

#include <algorithm>

namespace q9ls {

// Turns the tokens of one file into a flat list of symbols, without a full parse. index_file
// stores the text, scans it and starts a Reader, which records the macros first and then walks the
// tokens outside directives one declaration at a time. A declaration is a base type followed by
// declarators; a structure body or a function body leads back into the declaration reader for its
// members or locals. Reading steps pass token indexes along and return where to go on. Symbols
// refer to their owner by index, so the list is only ever appended to.
const char* kind_name(SymKind k)
{
    switch (k) {
    case SymKind::macro: return "macro";
    case SymKind::function: return "function";
    case SymKind::prototype: return "function declaration";
    case SymKind::global: return "global variable";
    case SymKind::typedef_name: return "type";
    case SymKind::struct_tag: return "structure";
    case SymKind::member: return "member";
    case SymKind::param: return "parameter";
    case SymKind::local: return "local variable";
    }
    return "name";
}

namespace {

// Words a C programmer may write that the language lacks; read as part of a
// type so that the declaration around them is still indexed.
bool is_foreign_type_word(std::string_view w)
{
    return w == "unsigned" || w == "signed" || w == "long" || w == "short" || w == "const" || w == "static" ||
           w == "volatile" || w == "register" || w == "float";
}

// One declared name with what surrounds it. name_tok stays SIZE_MAX when there is no name, as in
// the parameter `int` of `f(int)`. The numbers index the Reader's toks_, not the scan's tokens.
struct Declarator {
    size_t name_tok = SIZE_MAX;
    size_t first = 0, last = 0;  // tokens of the declarator
    int pointers = 0;
    int dims = 0;
    bool function = false;
    std::vector<std::pair<size_t, size_t>> params;  // token ranges [from, to)
    bool variadic = false;
};

// Keeps pointers into the scan's tokens, so the scan must not change while a Reader lives. The set
// of type names is its own copy, which grows with each typedef read.
class Reader {
public:
    Reader(FileIndex& f, const std::set<std::string>& types) : f_(f), types_(types)
    {
        for (const Token& t : f.scan.tokens)
            if (!t.in_directive) toks_.push_back(&t);
    }
    void run();

private:
    // Gives an empty text past the end, so look-ahead such as text(i + 1) needs no bounds check.
    std::string_view text(size_t i) const { return i < toks_.size() ? f_.tok(*toks_[i]) : std::string_view(); }
    bool at(size_t i, std::string_view s) const { return i < toks_.size() && text(i) == s; }
    bool ident(size_t i) const { return i < toks_.size() && toks_[i]->kind == TokKind::ident; }
    std::string join(size_t from, size_t to) const;
    size_t skip_balanced(size_t i) const;  // at an opening bracket: past its match
    size_t skip_statement(size_t i) const; // past the next ';' at depth 0, or before an unmatched '}'
    bool starts_type(size_t i, bool in_body) const;
    // Reads a base type at i; returns the index after it, or i when there is none.
    size_t base_type(size_t i, TypeRef& t, int owner_struct);
    size_t declarator(size_t i, Declarator& d) const;
    size_t declaration(size_t i, SymKind var_kind, int owner, bool in_body);
    size_t function_body(size_t i, int fn);
    int add(Symbol s);
    Symbol make(SymKind k, size_t name_tok) const;

    FileIndex& f_;
    std::set<std::string> types_;
    std::vector<const Token*> toks_;
    int depth_ = 0;  // structures inside structures being read
};

// Structures nested deeper than this are skipped, not read: the reader
// recurses into each body.
constexpr int kMaxStructNesting = 32;

std::string Reader::join(size_t from, size_t to) const
{
    std::string s;
    for (size_t i = from; i < to && i < toks_.size(); ++i) {
        // Blanks of whatever length become one, and those before the first token are dropped.
        if (i > from && toks_[i]->space_before) s += ' ';
        s += text(i);
    }
    return s;
}

size_t Reader::skip_balanced(size_t i) const
{
    int depth = 0;
    for (; i < toks_.size(); ++i) {
        std::string_view t = text(i);
        if (t == "(" || t == "[" || t == "{") ++depth;
        else if (t == ")" || t == "]" || t == "}") {
            // Brackets of all three kinds share one depth and are not checked against each other.
            // Without a closing bracket the loop runs out and the result is the number of tokens.
            if (--depth <= 0) return i + 1;
        }
    }
    return i;
}

size_t Reader::skip_statement(size_t i) const
{
    while (i < toks_.size()) {
        std::string_view t = text(i);
        if (t == ";") return i + 1;
        // The brace is left unread, so that a caller inside a body still sees where the body ends.
        if (t == "}") return i;
        if (t == "(" || t == "[" || t == "{") {
            i = skip_balanced(i);
            continue;
        }
        ++i;
    }
    return i;
}

bool Reader::starts_type(size_t i, bool in_body) const
{
    std::string_view t = text(i);
    if (is_type_word(t) || t == "struct" || t == "typedef" || t == "extern" || is_foreign_type_word(t)) return true;
    if (!ident(i) || is_keyword(t)) return false;
    if (!in_body) return true;
    // Inside a body `T x;` or `T *x;` with T a known type.
    return types_.count(std::string(t)) > 0 && (ident(i + 1) || at(i + 1, "*"));
}

Symbol Reader::make(SymKind k, size_t name_tok) const
{
    Symbol s;
    s.kind = k;
    if (name_tok < toks_.size()) {
        const Token& t = *toks_[name_tok];
        s.name = std::string(f_.tok(t));
        s.line = t.line;
        s.col = t.col;
        s.len = static_cast<int>(t.len);
    }
    return s;
}

// Returns the symbol's index. Hold on to that and not to a reference across calls, since appending
// may move the whole vector.
int Reader::add(Symbol s)
{
    f_.symbols.push_back(std::move(s));
    return static_cast<int>(f_.symbols.size()) - 1;
}

// Foreign words around the type are stepped over and do not reach t.base: `const int` gives the
// base `int`, while the caller's joined text still shows both words. A structure with a body is
// also recorded here, together with its members.
size_t Reader::base_type(size_t i, TypeRef& t, int owner_struct)
{
    size_t start = i;
    while (is_foreign_type_word(text(i))) ++i;
    std::string_view w = text(i);
    if (is_type_word(w)) {
        t.base = std::string(w);
        ++i;
    } else if (w == "struct") {
        t.is_struct = true;
        ++i;
        size_t tag = SIZE_MAX;
        if (ident(i)) {
            tag = i;
            t.base = std::string(text(i));
            ++i;
        }
        if (at(i, "{") && depth_ >= kMaxStructNesting) {
            i = skip_balanced(i);
        } else if (at(i, "{")) {
            ++depth_;
            // A structure without a tag takes the place of its opening brace, and its name is
            // emptied just below.
            Symbol s = tag != SIZE_MAX ? make(SymKind::struct_tag, tag) : make(SymKind::struct_tag, i);
            if (tag == SIZE_MAX) {
                s.name.clear();
                s.len = 0;
            }
            s.decl = "struct " + t.base;
            s.owner = owner_struct;
            // The structure is added before its members, because they need its index as owner; the
            // outline also relies on meeting a structure ahead of its members.
            int sid = add(std::move(s));
            t.struct_symbol = sid;
            size_t end = skip_balanced(i);
            size_t k = i + 1;
            // end lies past the closing brace, so the loop stops on the brace itself. For `{ int
            // a; }` starting at token 0, end is 5 and k runs from 1 to 3.
            while (k + 1 < end) {
                if (at(k, ";")) {
                    ++k;
                    continue;
                }
                size_t next = declaration(k, SymKind::member, sid, false);
                k = next > k ? next : k + 1;
            }
            i = end;
            --depth_;
        }
    } else if (ident(i) && !is_keyword(w)) {
        t.base = std::string(w);
        ++i;
    } else {
        // Returning start, even after foreign words were passed, is how the caller learns that no
        // type was read.
        return start;
    }
    while (is_foreign_type_word(text(i))) ++i;
    return i;
}

size_t Reader::declarator(size_t i, Declarator& d) const
{
    d.first = i;
    while (at(i, "*")) {
        ++d.pointers;
        ++i;
    }
    if (at(i, "(") && at(i + 1, "*")) {
        // A function pointer: (*name)(params)
        ++i;
        while (at(i, "*")) {
            ++d.pointers;
            ++i;
        }
        if (ident(i)) d.name_tok = i++;
        while (i < toks_.size() && !at(i, ")") && !at(i, ";")) ++i;
        if (at(i, ")")) ++i;
        d.function = true;
    } else if (ident(i) && !is_keyword(text(i))) {
        d.name_tok = i++;
    }
    // Suffixes may repeat: `a[2][3]` counts two dimensions, and `(*fp)(int)` gets its parameter
    // list here after the name was read above.
    for (;;) {
        if (at(i, "[")) {
            ++d.dims;
            i = skip_balanced(i);
        } else if (at(i, "(")) {
            size_t end = skip_balanced(i);
            d.function = true;
            size_t from = i + 1;
            int depth = 0;
            for (size_t k = i + 1; k < end; ++k) {
                std::string_view t = text(k);
                if (t == "(" || t == "[") ++depth;
                else if ((t == ")" || t == "]") && depth > 0) --depth;
                // A parameter ends at a comma outside nested brackets or at the closing
                // parenthesis, which is the token where k + 1 == end. `(int a, char *b)` gives two
                // ranges, `(void)` gives none, and `...` only sets the flag.
                if ((t == "," && depth == 0) || k + 1 == end) {
                    if (k > from) {
                        if (k - from == 1 && text(from) == "...") d.variadic = true;
                        else if (!(k - from == 1 && text(from) == "void")) d.params.emplace_back(from, k);
                    }
                    from = k + 1;
                }
            }
            i = end;
        } else {
            break;
        }
    }
    d.last = i;
    return i;
}

// Reads one declaration with all its comma-separated names and returns the index after it.
// var_kind is the kind for names that turn out to be neither typedefs nor functions; owner is the
// structure or function they belong to, or -1.
size_t Reader::declaration(size_t i, SymKind var_kind, int owner, bool in_body)
{
    bool is_typedef = false, is_extern = false;
    size_t start = i;
    while (at(i, "typedef") || at(i, "extern")) {
        (text(i) == "typedef" ? is_typedef : is_extern) = true;
        ++i;
    }
    TypeRef base;
    // Only a structure defined among members gets an owner; one defined at file scope or in a
    // function body gets -1.
    size_t b = base_type(i, base, var_kind == SymKind::member ? owner : -1);
    if (b == i) return skip_statement(start);
    std::string base_text = join(i, b);
    if (base.struct_symbol >= 0) base_text = "struct " + base.base;  // not the whole body
    i = b;
    for (;;) {
        // A new one for every name, since stars and dimensions belong to a single name: in `int
        // *a, b;` only a is a pointer.
        Declarator d;
        size_t next = declarator(i, d);
        if (d.name_tok != SIZE_MAX) {
            SymKind kind = is_typedef ? SymKind::typedef_name
                           : var_kind == SymKind::global && d.function && d.pointers == 0
                               ? (at(next, "{") ? SymKind::function : SymKind::prototype)
                               : var_kind;
            Symbol s = make(kind, d.name_tok);
            s.type = base;
            s.type.pointers += d.pointers;
            s.type.dims = d.dims;
            s.type.function = d.function;
            s.decl = base_text + " " + join(d.first, d.last);
            s.owner = owner;
            s.external = is_extern;
            s.variadic = d.variadic;
            for (auto [from, to] : d.params) s.params.push_back(join(from, to));
            if (s.variadic) s.params.push_back("...");
            // From here on a function body can recognise a local declared with this type.
            if (kind == SymKind::typedef_name) types_.insert(s.name);
            int id = add(std::move(s));
            if (kind == SymKind::function) {
                // The range starts at the name, so the parameter list falls inside it and its
                // names are found like those of the body.
                f_.symbols[id].scope_begin = toks_[d.name_tok]->off;
                for (auto [from, to] : d.params) {
                    TypeRef pt;
                    size_t pb = base_type(from, pt, -1);
                    Declarator pd;
                    declarator(pb, pd);
                    // The declarator reader does not know where this parameter ends, so a name at
                    // or past `to` is not taken as its name.
                    if (pd.name_tok == SIZE_MAX || pd.name_tok >= to) continue;
                    Symbol p = make(SymKind::param, pd.name_tok);
                    p.type = pt;
                    // An array parameter is a pointer in C: `char s[10]` is stored with one
                    // pointer and no dimensions.
                    p.type.pointers += pd.pointers + (pd.dims > 0 ? 1 : 0);
                    p.type.function = pd.function;
                    p.decl = join(from, to);
                    p.owner = id;
                    add(std::move(p));
                }
                // A definition ends with its body, not with a semicolon, so no further declarators
                // are looked for.
                return function_body(next, id);
            }
        }
        i = next;
        if (at(i, "=")) {
            // No initialisers in the language; read past one all the same.
            while (i < toks_.size() && !at(i, ",") && !at(i, ";") && !at(i, "}")) {
                if (at(i, "(") || at(i, "{") || at(i, "[")) i = skip_balanced(i);
                else ++i;
            }
        }
        if (at(i, ",")) {
            ++i;
            continue;
        }
        if (at(i, ";")) return i + 1;
        if (in_body && at(i, "}")) return i;
        return i > start ? skip_statement(i) : start + 1;
    }
}

size_t Reader::function_body(size_t i, int fn)
{
    size_t end = skip_balanced(i);
    size_t k = i + 1;
    bool statement_start = true;
    while (k + 1 < end) {
        std::string_view t = text(k);
        // Declarations are looked for only where a statement can begin, so a `T * x` in the middle
        // of an expression is not taken for one.
        if (statement_start && starts_type(k, true) && !at(k, "typedef")) {
            size_t next = declaration(k, SymKind::local, fn, true);
            k = next > k ? next : k + 1;
            statement_start = true;
            continue;
        }
        // Braces count as well, so locals of inner blocks are found; all of them get the function
        // as owner, with no record of their block.
        statement_start = t == ";" || t == "{" || t == "}";
        ++k;
    }
    // Taken only after the loop, because the locals added there may have moved the vector.
    Symbol& f = f_.symbols[static_cast<size_t>(fn)];
    f.scope_end = end > 0 && end - 1 < toks_.size() ? toks_[end - 1]->off + 1 : f_.text.str().size();
    return end;
}

void Reader::run()
{
    for (const Directive& d : f_.scan.directives) {
        if (d.kind != Directive::Kind::define) continue;
        // name_token indexes the scan's full token list; toks_ has no directive tokens.
        const Token& t = f_.scan.tokens[d.name_token];
        Symbol s;
        s.kind = SymKind::macro;
        s.name = std::string(f_.tok(t));
        s.line = t.line;
        s.col = t.col;
        s.len = static_cast<int>(t.len);
        s.params = d.params;
        s.decl = "#define " + s.name;
        // Tested instead of the parameter count, so that a macro defined with empty parentheses
        // keeps them in its text.
        if (d.function_like) {
            s.decl += "(";
            for (size_t k = 0; k < d.params.size(); ++k) s.decl += (k ? ", " : "") + d.params[k];
            s.decl += ")";
        }
        if (!d.body.empty()) s.decl += " " + d.body;
        add(std::move(s));
    }
    size_t i = 0;
    while (i < toks_.size()) {
        if (at(i, ";") || at(i, "}")) {
            ++i;
            continue;
        }
        size_t next = declaration(i, SymKind::global, -1, false);
        i = next > i ? next : i + 1;
    }
}

}  // namespace

// The text is stored before it is scanned, since tokens hold offsets that are read back from the
// stored copy. The caller's set of types is not changed; typedefs found here reach the caller only
// as symbols.
std::shared_ptr<FileIndex> index_file(std::string path, std::string utf8_text, const std::set<std::string>& types)
{
    auto f = std::make_shared<FileIndex>();
    f->path = std::move(path);
    f->text.assign(std::move(utf8_text));
    f->scan = scan(f->text.str());
    Reader(*f, types).run();
    return f;
}

}  // namespace q9ls
