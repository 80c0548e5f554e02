// The compile entry. Every module keeps its state in globals of its own; they
// are all put back to their start here, so one process can run any number of
// compilations.
#include "compilation.h"

#include <cerrno>
#include <cstdio>
#include <new>
#include <sys/stat.h>

#include "arena.h"
#include "atomic_output.h"
#include "codegen.h"
#include "decl.h"
#include "diag.h"
#include "diag_state.h"
#include "front_msg.h"
#include "instr.h"
#include "lexer.h"
#include "listing.h"
#include "objfile.h"
#include "parser_state.h"
#include "stmt.h"
#include "symbols.h"
#include "sysfuncs.h"
#include "types.h"

namespace q9cc {
namespace {

bool g_listing = false;

void reset_all(std::string_view source, const CompileOptions& opts)
{
    diag_reset(opts.echo_stdout, opts.sender);
    arena_reset();
    symbols_reset();
    types_reset();
    decl_reset();
    g_parser = ParserState{};
    lexer_reset(source);
    instr_reset();
    codegen_reset();
    stmt_reset();
    listing_reset();
    g_listing = opts.listing;
}

// Writes the object file. It goes to a temporary file renamed over the
// target once complete, so a failed write (S2003 to S2006, which stop the
// compilation) leaves the old object file as it was. A program without main
// writes nothing: a file without its header would only mislead whoever reads
// it next.
void write_object(const CompileOptions& opts, CompileResult& res)
{
    const char* name = opts.object_name.c_str();
    q9::AtomicOutput out;
    if (!opts.object_name.empty()) {
        // The source itself (also through a hard link) is never overwritten.
        std::vector<std::string> inputs{opts.source_path.empty() ? std::string("/dev/stdin") : opts.source_path};
        if (!out.open(opts.object_name, inputs)) {
            report_diagnostic(q9msg::fr_S2002, name);
            return;
        }
    }
    ObjectImage img = build_object_image();
    if (!img.has_main) {
        struct stat st;
        if (out.fd() >= 0 && lstat(name, &st) == 0 && S_ISREG(st.st_mode)) std::remove(name);
        return;
    }
    if (opts.object_to_memory) {
        for (const auto* s : {&img.header, &img.data, &img.symbols, &img.code_length})
            res.object.insert(res.object.end(), s->begin(), s->end());
        res.object.insert(res.object.end(), img.code, img.code + img.code_size);
        res.object_written = true;
    }
    if (opts.object_name.empty()) return;
    auto write_section = [&](const std::vector<uint8_t>& bytes) { return out.write(bytes.data(), bytes.size()); };
    if (!write_section(img.header)) report_diagnostic(q9msg::fr_S2003, name);
    if (!write_section(img.data)) report_diagnostic(q9msg::fr_S2004, name);
    if (!write_section(img.symbols)) report_diagnostic(q9msg::fr_S2005, name);
    if (!write_section(img.code_length) || !out.write(img.code, img.code_size) || !out.commit())
        report_diagnostic(q9msg::fr_S2006, name);
    res.object_written = true;
}

}  // namespace

bool listing_flag() { return g_listing; }

CompileResult compile(std::string_view source, const CompileOptions& opts)
{
    CompileResult res;
    try {
        reset_all(source, opts);
        sort_system_functions();
        parse_translation_unit();
        if (!error_flag() && (!opts.object_name.empty() || opts.object_to_memory)) write_object(opts, res);
        res.status = error_flag() ? 1 : 0;
    } catch (const CompileStop& stop) {
        res.status = stop.status;
    } catch (const std::bad_alloc&) {
        res.status = 2;  // as when the lexer finds no memory for its buffer
    }
    lexer_release();
    res.output = std::move(g_diag.output);
    res.diagnostics = std::move(g_diag.diagnostics);
    g_diag.output.clear();
    g_diag.diagnostics.clear();
    return res;
}

}  // namespace q9cc

namespace q9cc {

int report_input_error(const char* name, q9::ToolMsgSender* sender, bool too_large)
{
    diag_reset(true, sender);
    lexer_reset("");
    try {
        if (too_large) report_diagnostic(q9msg::fr_S1005, name ? name : "-");
        if (name) report_diagnostic(q9msg::fr_S2001, name);
        report_diagnostic(q9msg::fr_S1002);
    } catch (const CompileStop& stop) {
        return stop.status;
    }
    return -1;
}

}  // namespace q9cc
