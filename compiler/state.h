// The state of one compilation, every module's part of it in one object. The
// compile entry makes a fresh one per call and hands it to every stage, so
// nothing of one compilation can reach the next.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "compilation.h"
#include "debuginfo.h"
#include "instr.h"
#include "labels.h"
#include "lexer.h"
#include "node.h"
#include "shared_map.h"
#include "symbols.h"
#include "types.h"

namespace q9cc {

// Anonymous memory mapped without backing store: pages cost nothing until a
// compilation touches them, and they read as zero.
class MappedPages {
public:
    MappedPages() = default;
    MappedPages(const MappedPages&) = delete;
    MappedPages& operator=(const MappedPages&) = delete;
    ~MappedPages();
    // Reserves n bytes; throws CompileStop{2} when the system has no room.
    void reserve(size_t n);
    char* data() const { return base_; }
    size_t size() const { return size_; }
    // Makes at least the first `needed` bytes present (arena.cpp), a step of
    // one system call at a time rather than a fault per page, and returns
    // how many are. The steps double from 64 KiB to 256 KiB, so that a small
    // compilation zeroes no more pages than it uses.
    size_t make_present(size_t needed);
    size_t present() const { return present_; }

private:
    char* base_ = nullptr;
    size_t size_ = 0;
    size_t present_ = 0;  // bytes from the base made present
};

// Diagnostics so far and the standard-output text (diag.cpp).
struct DiagState {
    int errors = 0;      // F diagnostics so far
};

// The source reader (reader.cpp).
struct ReaderState {
    std::string_view source;
    size_t pos = 0;          // next unread byte of the source
    bool at_end = false;
    int line = 0;
    int logical = 0;
    // The last stored line handed over ended in its newline. The lexer counts
    // that newline when it matches it, which is when the scanner looks past
    // it; so the line after it is not counted again when it is handed over.
    bool after_newline = false;
    char file[256] = {};     // without its quotes
};

// The lexer (lexer.l): the literal being read, the ring of identifier
// buffers, the data segment, and the reentrant scanner itself.
struct LexerState {
    static constexpr int kLiteralMax = 1024;
    static constexpr int kNameSlots = 16;
    char literal[kLiteralMax] = {};
    int literal_len = 0;
    char names[kNameSlots][32] = {};
    unsigned name_next = 0;
    std::vector<uint8_t> data;
    int32_t data_size = kFirstDataAddress;
    void* scanner = nullptr;  // the flex scanner (yyscan_t)
};

// One arena: a reserved address range filled from its start (arena.h).
struct ArenaBlock {
    MappedPages pages;
    size_t used = 0;
};

// The seven name tables (symbols.cpp), in one mapping of zero pages. A slot
// holds 1 + the index of its entry, 0 when empty; the entries of a table lie
// side by side in the order they were made, so the pages a compilation
// touches are those its names fill, not every page a hash lands on.
struct SymbolTables {
    MappedPages pages;
    uint32_t* slots[TableCount] = {};
    SymbolEntry* entries[TableCount] = {};
    // Slots filled since the table was last emptied, so emptying costs what
    // was used rather than the whole table; entry n filled slot filled[n].
    std::vector<int> filled[TableCount];
    // A set bit for the first two bytes of every type name entered (the
    // lexer asks about every identifier, and hardly any names a type).
    uint64_t type_name_bits = 0;
};

// The shared basic types (types.cpp).
struct BasicTypes {
    Ctor string_ptr{CtorPointer, 0, 0, nullptr, nullptr};
    TypeRecord chr{BaseChar, nullptr, nullptr, nullptr, 0, 0, 1, nullptr, nullptr};
    TypeRecord integer{BaseInt, nullptr, nullptr, nullptr, 0, 0, 4, nullptr, nullptr};
    TypeRecord dbl{BaseDouble, nullptr, nullptr, nullptr, 0, 0, 8, nullptr, nullptr};
    TypeRecord string{BaseChar, nullptr, nullptr, nullptr, 0, 0, 4, nullptr, &string_ptr};
    BasicTypes() = default;
    BasicTypes(const BasicTypes&) = delete;
    BasicTypes& operator=(const BasicTypes&) = delete;
};

// The code buffer and its references (instr.cpp).
struct CodeBuffer {
    MappedPages pages;
    Instr* code = nullptr;          // kCodeSlots instructions
    int32_t count = kFirstCodeAddress;
    bool overflowed = false;
    // Reference n at index n - 1. The names live in the arenas, which outlast
    // the object file's fix-ups.
    std::vector<const char*> function_refs;
    std::vector<const char*> label_refs;
};

// Records shared between expressions (convert.cpp, expr.cpp): made once per
// record or value, never changed once built. One made in a function's body
// lives in the records the function gives back at its end, so it counts only
// while its generation is the current one; one made outside every body lasts.
template <class V> struct SharedEntry {
    V value = nullptr;
    uint32_t generation = 0;
};
struct SharedRecords {
    static constexpr uint32_t kLasting = 0;
    uint32_t generation = 1;  // moves on when a function gives back its records
    SharedMap<const TypeRecord*, SharedEntry<TypeRecord*>> pointer_types;
    SharedMap<const TypeRecord*, SharedEntry<TypeRecord*>> element_types;
    SharedMap<const TypeRecord*, SharedEntry<TypeRecord*>> result_types;
    SharedMap<uint64_t, SharedEntry<Node*>> constants;  // char and int by kind and value
    SharedMap<const TypeRecord*, SharedEntry<Node*>> variable_refs;
};

// The function whose body is compiled (stmt.cpp).
struct FunctionState {
    TypeRecord* function = nullptr;
    bool open = false;
    // Where the function's own records start in the local arena (set as its
    // definition is taken up, until its end gives them back), and whether one
    // of them is known outside the function (a function declared in its body
    // enters the global table), which keeps them past its end.
    size_t local_mark = 0;
    bool marked = false;
    bool records_escape = false;
    bool overflow_reported = false;
    bool register_overflow = false;  // an expression needed a 53rd register
};

// Compiler labels and the label stack (labels.cpp).
struct LabelState {
    static constexpr int kStack = 512;
    int32_t next = 0;  // 0, 2, 4, ... for the whole run
    const char* stack[kStack] = {};
    int depth = 0;
    std::vector<int32_t> refs_at;  // label references emitted since the last resolve
    LabelSlots slots{};
};

// Case tables of switch statements (switch.cpp).
struct CaseEntry {
    int32_t value;
    const char* label;
};
struct CaseTable {
    static constexpr int kEntries = 512;
    CaseEntry entries[kEntries];  // entry 0: the default label
    int count;
};
struct SwitchState {
    static constexpr int kSaved = 32;
    CaseTable table{};
    // Saved tables live on the heap only while switches nest, so a
    // compilation without switches costs nothing here.
    std::unique_ptr<CaseTable> saved[kSaved];
    int saved_count = 0;
};

// The debug listing (listing.cpp).
struct ListingState {
    int32_t listed_upto = kFirstCodeAddress;
    std::unordered_map<const void*, uint32_t> identities;
};

// The grammar actions' own state (parser.y).
struct ParserState {
    int function_depth = 0;  // 0 at file level, 1 inside a function body
    bool typedef_flag = false;
    // Where chains of one-symbol reductions end, by state, nonterminal and
    // lookahead (the parser's unit_chains.inc); a key of 0 is an empty slot.
    static constexpr int kChainBits = 10;
    uint32_t chain_key[1 << kChainBits] = {};
    int16_t chain_state[1 << kChainBits] = {};
};

struct Compilation {
    Compilation(std::string_view source, const CompileOptions& options);
    ~Compilation();
    Compilation(const Compilation&) = delete;
    Compilation& operator=(const Compilation&) = delete;

    const CompileOptions& opts;
    CompileResult result;     // output, diagnostics, object as they come

    DiagState diag;
    ReaderState reader;
    LexerState lex;
    ArenaBlock arenas[2];
    SymbolTables symbols;
    BasicTypes types;
    int32_t global_size = 0;  // bytes of the globals declared so far
    int32_t local_size = 0;   // bytes of the current function's locals
    // The lowest stack address code generation may reach, 4 MiB below where
    // the compilation started (emit.cpp): every expression that fits the
    // code buffer stays well within it.
    static constexpr uintptr_t kExprStackBudget = 4 << 20;
    uintptr_t stack_limit = 0;
    ParserState parser;
    CodeBuffer code;
    SharedRecords shared;
    FunctionState fn;
    LabelState labels;
    SwitchState cases;
    ListingState listing;
    DebugInfoState debug;     // -g
};

// Runs the compilation: parse, generate, write the object file. Fills
// c.result (status, object); output and diagnostics are there already.
void run_compilation(Compilation& c);

// The shared record for key in cache, made by make() when there is none
// that still counts.
template <class Map, class Key, class Make>
auto shared_record(Compilation& c, Map& cache, const Key& key, Make&& make) -> decltype(make())
{
    if (auto* e = cache.find(key);
        e && e->value && (e->generation == SharedRecords::kLasting || e->generation == c.shared.generation))
        return e->value;
    // make() may add entries (a variable's reference makes its pointer
    // type), so the entry is taken only once the record is made.
    auto value = make();
    auto& e = cache.insert(key);
    e.value = value;
    e.generation = c.fn.marked ? c.shared.generation : SharedRecords::kLasting;
    return value;
}

}  // namespace q9cc
