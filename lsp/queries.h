// The answers to the editor's questions about a document, from its index:
// completion, hover, signature help, definition, references, rename and the
// document's symbols. Places are byte places in the files; the server
// converts them to the client's encoding.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "analysis.h"

namespace q9ls {

// A symbol of the project: which file (index into Project::files, or -1 for
// the built-in kit header) and which symbol.
struct SymRef {
    int file = -1;
    int sym = -1;
    bool valid() const { return sym >= 0; }
    bool operator==(const SymRef&) const = default;
};

struct Span {
    int file = 0;  // index into Project::files
    int line = 0;
    int col = 0;
    int end_col = 0;
};

struct CompletionEntry {
    std::string label;
    int kind = 1;          // the protocol's CompletionItemKind
    std::string detail;    // the declaration
    std::string doc;       // the guide's line, for system functions
    std::string insert;    // snippet text when snippets are on, else the label
    bool snippet = false;
    std::string sort;
};

struct CompletionAnswer {
    std::vector<CompletionEntry> items;
    bool incomplete = false;
};

// More than this many completion entries are cut (the answer says so).
inline constexpr size_t kMaxCompletionItems = 1000;

CompletionAnswer complete(const Project& p, Place at, bool snippets);

struct HoverAnswer {
    std::string markdown;
    Span span;
};
std::optional<HoverAnswer> hover(const Project& p, Place at);

struct SignatureAnswer {
    std::string label;
    std::vector<std::string> params;
    std::string doc;
    int active = 0;
};
std::optional<SignatureAnswer> signature_help(const Project& p, Place at);

// The declaration of the name at a place; nothing when it is only in the
// built-in copy of the kit header (no file to go to).
std::optional<Span> definition(const Project& p, Place at);

std::vector<Span> references(const Project& p, Place at, bool include_declaration);

enum class RenameFault { none, not_local, bad_name, taken };
struct RenameAnswer {
    RenameFault fault = RenameFault::none;
    std::vector<Span> edits;
    Span target;
};
RenameAnswer prepare_rename(const Project& p, Place at);
RenameAnswer rename_local(const Project& p, Place at, const std::string& new_name);

struct OutlineEntry {
    std::string name;
    std::string detail;
    int kind = 13;  // the protocol's SymbolKind
    int line = 0, col = 0, end_line = 0, end_col = 0;  // the whole declaration
    int name_line = 0, name_col = 0, name_end_col = 0;
    std::vector<OutlineEntry> children;
};
std::vector<OutlineEntry> outline(const Project& p);

}  // namespace q9ls
