// The whole state of one preprocessor run, passed to every function of the
// preprocessor. A run builds a fresh State and drops it at the end, so several
// runs in one process (tests, the fuzzer) never see each other's macros,
// sources, buffers or counts.
#pragma once
#include <array>
#include <cstdint>
#include <ctime>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "cp932.h"
#include "q9cpp.h"

namespace q9 {
class AtomicOutput;
}

namespace q9pp {

// Fixed sizes of the preprocessor's tables and buffers.
constexpr int kWorkSize = 10000;      // token text + pushed-back characters
constexpr int kMaxSources = 8;        // main file and 7 nested includes
constexpr size_t kNameMax = 79;       // file name held in a source entry
constexpr size_t kPathMax = 99;       // include candidate path
constexpr size_t kDefineNameMax = 99; // name part of -D
constexpr size_t kMaxKitPath = 4095;  // a header in the kit's folder (a path the system takes)
constexpr int kMaxIncludeDirs = 10;
constexpr int kCondLevels = 8;
constexpr int kMacroChains = 1024;
constexpr int kMaxExpansions = 100;
constexpr int kMaxArgs = 200;
constexpr int kMaxParams = 79;        // placeholder index byte stays below 0x7F
constexpr int kMaxExprDepth = 200;    // nesting of ( and unary operators in #if
constexpr size_t kMaxInputSize = size_t(64) << 20;  // one file or standard input
// A run stops at the 100th error, as a C compiler does at its error limit:
// past that the messages only bury the first one.
constexpr int kMaxErrors = 100;
// kMaxOutputBytes and kMaxExpansionsPerUse are in q9cpp.h (RunLimits).

// The line after `n`. Numbers stop at the largest int: `#line 2147483647`
// followed by more lines must not overflow the counters.
inline int next_line(int n)
{
    return n == INT32_MAX ? n : n + 1;
}

// The line `count` lines before `n`, for text pushed back to be read again.
// `#line` takes its number modulo 2^32, so a line may be far below zero; it
// stops at the smallest int instead of overflowing.
inline int lines_before(int n, int count)
{
    const int64_t v = int64_t(n) - count;
    return v < INT32_MIN ? INT32_MIN : static_cast<int>(v);
}

// Special bytes inside the work buffer and macro bodies.
constexpr unsigned char kMarker = 0x7F;  // end of one expansion; also starts a placeholder

// Thrown by a fatal message or an internal error; the run ends with `status`.
struct Stop {
    int status;
};

// Which bytes start a double-byte character: a constant table per -y choice
// (options.cpp).
using q9::cp932::LeadTable;

// What -MD, -MF, -MT, -MQ and -MP ask for: make dependencies beside the output.
struct DependencyOptions {
    bool write = false;                // -MD
    std::string file;                  // -MF; empty: named after the output
    std::vector<std::string> targets;  // -MT as given, -MQ quoted for make; empty: the output
    bool phony = false;                // -MP: an empty rule for every header
};

struct Source {
    std::string data;          // the whole file, read at open
    size_t pos = 0;            // next byte while the source is not the innermost
    std::string name;          // at most kNameMax bytes
    int line = 0;
    bool read_error = false;
    bool zero_reported = false;
};

struct Place {
    std::string name;
    int line = 0;
};

struct State;
using BuiltinFn = void (*)(State&);

constexpr uint8_t kDefined = 1;
constexpr uint8_t kBuiltin = 2;

struct Macro {
    Macro* next = nullptr;
    std::string name;
    std::string body;
    BuiltinFn builtin = nullptr;
    uint8_t flags = 0;
    int nparams = -1;
};

struct State {
    // options
    bool line_comments = false;    // -B
    bool nested_comments = false;  // -c
    bool no_line_lines = false;    // -s
    bool no_warnings = false;      // -w
    bool trace_define = false;     // -xd
    char language = 0;             // 0 English, else Japanese
    std::vector<std::string> include_dirs;
    bool utf8_input = false;       // --input-charset=utf-8: sources are UTF-8, written in CP932
    bool no_kit_include = false;   // -nostdinc
    DependencyOptions deps;        // -MD, -MF, -MT, -MQ, -MP

    int status = 0;
    RunLimits limits;
    int errors = 0;                // error messages so far (warnings do not count)

    // output
    std::string out;
    int out_fd = -1;               // -1: kept in `out` (in-memory run)
    q9::AtomicOutput* out_file = nullptr;  // -o once opened: replaced only once the run has read all its input
    std::string out_file_name;
    bool input_failed = false;     // an input file could not be opened or read
    bool out_error = false;        // also set by a runaway output, so that it is neither written nor kept
    char flushed_last = '\n';      // last byte already handed to out_fd
    size_t out_flushed = 0;        // bytes already handed to out_fd
    int out_line = 0;

    // the kit's include folder (beside the program), searched after the -I
    // folders; empty for none
    std::string kit_include;
    // every file read, by the path it was opened as, in the order first read
    std::vector<std::string> dependencies;
    std::set<std::string> dependency_set;
    bool utf8_noted = false;       // the note on a UTF-8 source was given

    // messages
    DiagnosticSink sink;
    std::tm start_time{};

    // sources
    Source sources[kMaxSources];
    int nsources = 0;
    const unsigned char* in_p = nullptr;   // reading position in the innermost source
    const unsigned char* in_end = nullptr;
    bool mid_token = false;        // the token reader has read a token's first byte
    bool sync_pending = false;     // an included file ended inside a token

    // work buffer: token text grows up from 0, pushed-back text down from the top
    char work[kWorkSize];
    int ts = 0;                    // token start
    int te = 0;                    // terminating zero of the last token
    int pb = kWorkSize;            // next pushed-back byte
    int last_kind = 0;
    bool literal_closed = false;
    bool directive_mode = false;
    const LeadTable* lead = &q9::cp932::kLeadCp932;  // lead bytes of double-byte characters (-y)

    // conditional stack
    int cond_depth = 0;
    Place cond[kCondLevels];

    // macros
    Macro* chains[kMacroChains] = {};
    std::deque<Macro> macros;
    Macro* expansions[kMaxExpansions] = {};
    int nexpansions = 0;
    long use_expansions = 0;       // expansions since the outermost one began
    std::vector<int> args;         // start, length pairs of collected arguments
    int expr_depth = 0;
    int expr_cur = 0;              // the evaluator's current token or operator
    int expr_nesting = 0;          // readers nested inside argument lists and built-ins
};

}  // namespace q9pp
