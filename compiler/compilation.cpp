// The compile entry. A compilation's whole state is one Compilation object,
// made fresh for each call and handed to every stage, so one process can run
// any number of compilations without one seeing anything of another.
#include "compilation.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>
#include <sys/stat.h>

#include "atomic_output.h"
#include "message_text.h"
#include "debuginfo.h"
#include "diag.h"
#include "lexer.h"
#include "objfile.h"
#include "parser.h"
#include "state.h"
#include "symbols.h"

namespace q9cc {

// The object file is the build's intermediate file, made again from its
// source whenever it is missing: it goes unsynced, which would cost as much
// time as compiling a small source.
constexpr q9::Durability kObjectDurability = q9::Durability::rebuildable;

Compilation::Compilation(std::string_view source, const CompileOptions& options) : opts(options)
{
    reader.source = source;
    cases.table.count = 1;  // the default's entry
    symbols_init(*this);
    lexer_start(*this);
}

Compilation::~Compilation()
{
    lexer_free(lex.scanner);
}

namespace {

// Writes the debug file of -g beside the object file, after the object file
// is complete: a debug file never describes an object that is not there.
// It goes through a temporary file like the object; an open failure reports
// the create message and a write failure the code segment's (the same text)
// with the debug file's name.
void write_debug_file(Compilation& c, const std::string& text)
{
    const CompileOptions& opts = c.opts;
    const std::string name = debug_file_name(opts.object_name);
    const std::string shown = q9::message_file_name(name);
    std::vector<std::string> inputs{opts.source_path.empty() ? std::string("/dev/stdin") : opts.source_path,
                                    opts.object_name};
    q9::AtomicOutput out;
    if (name.size() > kMaxObjectName || !out.open(name, inputs, q9::FileMode::keep_existing(), kObjectDurability)) {
        report(c, Msg::fr_S2002, shown.c_str());
        return;
    }
    if (!out.write(text.data(), text.size()) || !out.commit()) report(c, Msg::fr_S2006, shown.c_str());
}

// Writes the object file. It goes to a temporary file renamed over the
// target once complete, so a failed write (S2003 to S2006, which stop the
// compilation) leaves the old object file as it was. A program without main
// writes nothing: a file without its header would only mislead whoever reads
// it next.
void write_object(Compilation& c)
{
    const CompileOptions& opts = c.opts;
    CompileResult& res = c.result;
    const char* name = opts.object_name.c_str();
    // The name as the messages show it.
    const std::string shown_name = q9::message_file_name(opts.object_name);
    const char* shown = shown_name.c_str();
    q9::AtomicOutput out;
    if (!opts.object_name.empty()) {
        // The source itself (also through a hard link) is never overwritten.
        std::vector<std::string> inputs{opts.source_path.empty() ? std::string("/dev/stdin") : opts.source_path};
        if (opts.object_name.size() > kMaxObjectName || !out.open(opts.object_name, inputs, q9::FileMode::keep_existing(), kObjectDurability)) {
            report(c, Msg::fr_S2002, shown);
            return;
        }
    }
    ObjectImage img = build_object_image(c);
    if (!img.has_main) {
        struct stat st;
        if (out.fd() >= 0 && lstat(name, &st) == 0 && S_ISREG(st.st_mode)) std::remove(name);
        return;
    }
    const std::string debug_text = opts.debug_info ? debug_file_text(c) : std::string();
    if (opts.object_to_memory) {
        for (const auto* s : {&img.header, &img.data, &img.symbols, &img.code_length})
            res.object.insert(res.object.end(), s->begin(), s->end());
        res.object.insert(res.object.end(), img.code, img.code + img.code_size);
        res.object_written = true;
        res.debug = debug_text;
    }
    if (opts.object_name.empty()) return;
    auto write_section = [&](const std::vector<uint8_t>& bytes) { return out.write(bytes.data(), bytes.size()); };
    if (!write_section(img.header)) report(c, Msg::fr_S2003, shown);
    if (!write_section(img.data)) report(c, Msg::fr_S2004, shown);
    if (!write_section(img.symbols)) report(c, Msg::fr_S2005, shown);
    if (!write_section(img.code_length) || !out.write(img.code, img.code_size) || !out.commit())
        report(c, Msg::fr_S2006, shown);
    res.object_written = true;
    if (opts.debug_info) write_debug_file(c, debug_text);
}

}  // namespace

int exit_status(CompileOutcome outcome)
{
    switch (outcome) {
    case CompileOutcome::ok: return 0;
    case CompileOutcome::failed: return 1;
    case CompileOutcome::stopped: return -1;
    case CompileOutcome::no_resources:
    case CompileOutcome::internal_error: return 2;
    }
    return 2;
}

namespace {

// The outcome a CompileStop ends the compilation with.
CompileOutcome stop_outcome(const CompileStop& stop)
{
    return stop.status == -1 ? CompileOutcome::stopped
         : stop.status == 1  ? CompileOutcome::failed
                             : CompileOutcome::no_resources;
}

void set_outcome(CompileResult& res, CompileOutcome outcome)
{
    res.outcome = outcome;
    res.status = exit_status(outcome);
}

}  // namespace

// CompileStop is the compiler's non-local exit from deep in the parser to
// here; it and every other exception end at this frame.
void run_compilation(Compilation& c)
{
    // The frame's own address, not a local's: sanitizers may keep locals
    // on a stack of their own.
    const auto start = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    c.stack_limit = start > Compilation::kExprStackBudget ? start - Compilation::kExprStackBudget : 0;
    try {
        parse_translation_unit(c);
        if (!error_flag(c) && (!c.opts.object_name.empty() || c.opts.object_to_memory)) write_object(c);
        set_outcome(c.result, error_flag(c) ? CompileOutcome::failed : CompileOutcome::ok);
    } catch (const CompileStop& stop) {
        set_outcome(c.result, stop_outcome(stop));
    } catch (const std::bad_alloc&) {
        set_outcome(c.result, CompileOutcome::no_resources);  // as when the lexer finds no memory for its buffer
    } catch (...) {
        set_outcome(c.result, CompileOutcome::internal_error);
    }
}

namespace {

// A fresh compilation state, or none after the outcome the failure gives.
std::unique_ptr<Compilation> start(std::string_view source, const CompileOptions& opts, CompileResult& failure)
{
    try {
        return std::make_unique<Compilation>(source, opts);
    } catch (const CompileStop& stop) {
        set_outcome(failure, stop_outcome(stop));
    } catch (const std::bad_alloc&) {
        set_outcome(failure, CompileOutcome::no_resources);
    } catch (...) {
        set_outcome(failure, CompileOutcome::internal_error);
    }
    return nullptr;
}

}  // namespace

CompileResult compile(std::string_view source, const CompileOptions& opts) noexcept
{
    CompileResult res;
    std::unique_ptr<Compilation> c = start(source, opts, res);
    if (!c) return res;
    run_compilation(*c);
    return std::move(c->result);
}

const CompileResult& compile_then_exit(std::string_view source, const CompileOptions& opts) noexcept
{
    static CompileResult failure;
    Compilation* c = start(source, opts, failure).release();
    if (!c) return failure;
    run_compilation(*c);
    return c->result;
}

Diagnostic input_error(const char* name, bool too_large, bool english)
{
    CompileOptions quiet;
    quiet.english = english;
    Compilation c("", quiet);
    try {
        const std::string shown = name ? q9::message_file_name(name) : std::string("-");
        if (too_large) report(c, Msg::fr_S1005, shown.c_str());
        if (name) report(c, Msg::fr_S2001, shown.c_str());
        report(c, Msg::fr_S1002);
    } catch (const CompileStop&) {
    }
    return c.result.diagnostics.back();
}

}  // namespace q9cc
