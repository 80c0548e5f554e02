// The DAP server: one thread reads and answers requests; the engine's
// events (stops, the macro's output, the end) arrive from the machine's
// thread. Both write through one lock, one whole message at a time. The
// output is batched (output_batch.h): a line per event would cost more than
// the run itself for a macro that calls many services; a flusher thread
// sends what waits a short time, and a stop or the end sends it first.
#include "dap.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>
#include <vector>

#include "content_length.h"
#include "cp932.h"
#include "debug_msg.h"
#include "engine.h"
#include "messages.h"
#include "output_batch.h"

namespace q9debug {

using json = nlohmann::json;
using q9host::format;

// Pastes _en and _ja onto the name, so both texts must exist in messages.h. The picked text still
// has to go through utf8() before it enters a message.
#define DMSG(name) (::q9host::pick(::q9msg::name##_en, ::q9msg::name##_ja))

namespace {

// The "threads" answer and every "stopped" event carry this same id, which is how the client ties
// a stop to the thread it lists.
constexpr int kThreadId = 1;
// How long output may wait for more before it is sent.
constexpr std::chrono::milliseconds kOutputDelay{20};

// The engine's messages are in the chosen language's encoding; the
// protocol's texts are UTF-8.
std::string utf8(const std::string& text) { return q9host::japanese() ? q9::cp932::to_utf8(text) : text; }

// One message's body, or none at the end of the input (or a faulty length
// or header, which breaks the framing). The bytes are read as the reader
// wants them, so nothing past the message is waited for.
std::optional<std::string> read_message(FILE* in, q9::FrameReader& reader)
{
    // The reader belongs to run() and keeps its state between calls, so one reader must serve the
    // whole input.
    std::string piece;
    while (true) {
        std::optional<q9::Frame> f = reader.next();
        if (f && f->fault == q9::FrameFault::no_length) continue;  // passed over, as blank lines are
        if (f) return f->fault == q9::FrameFault::none ? std::optional(std::move(f->body)) : std::nullopt;
        piece.resize(reader.wanted());
        // fread blocks until the piece is full, so a short count means the end of the input or a
        // read error. Either ends the session, and a message cut off halfway is dropped.
        if (std::fread(piece.data(), 1, piece.size(), in) != piece.size()) return std::nullopt;
        reader.feed(piece);
    }
}

// Runs one debug session over a pair of streams. The thread in run() owns done_, no_debug_ and the
// engine pointer; batch_mu_ guards batch_ and closing_; write_mu_ guards seq_ and out_. Where both
// locks are needed, batch_mu_ is taken first, and the reverse order could deadlock with the
// flusher.
class Server {
public:
    Server(FILE* in, FILE* out, DapHost host) : in_(in), out_(out), host_(std::move(host)) {}

    int run()
    {
        q9::FrameReader reader({kMaxDapHeader, kMaxDapMessage});
        // Only "disconnect" sets done_. After "terminate" the loop goes on reading, so the client
        // can still send its "disconnect".
        while (!done_) {
            std::optional<std::string> body = read_message(in_, reader);
            if (!body) break;
            json request;
            try {
                request = json::parse(*body);
            } catch (const json::exception&) {
                // The frame was read whole, so the stream stands at the next header and only this
                // one message is lost.
                continue;  // not JSON: nothing to answer to
            }
            if (!request.is_object()) continue;
            const auto type = request.find("type");
            if (type == request.end() || !type->is_string() || *type != "request") continue;
            // The fields every answer names: a seq that is no integer or a
            // command that is no string counts as none, so that no answer
            // (a failure's included) stumbles over them.
            if (auto seq = request.find("seq"); seq != request.end() && !seq->is_number_integer()) request.erase(seq);
            // value() throws when a field has the wrong type, and handle() reads the command
            // outside its try block. Once erased, the field falls back to "" there, and a missing
            // seq is answered as 0.
            if (auto cmd = request.find("command"); cmd != request.end() && !cmd->is_string()) request.erase(cmd);
            handle(request);
        }
        if (host_.closing) host_.closing();
        if (engine_) engine_->terminate();
        // The flusher has to be joined before the Server is destroyed: destroying a std::thread
        // that is still joinable ends the process.
        stop_flusher();
        return 0;
    }

private:
    void send(json message)
    {
        std::vector<json> one;
        one.push_back(std::move(message));
        send_all(one);
    }

    // Several messages in one write.
    void send_all(std::vector<json>& messages)
    {
        if (messages.empty()) return;
        std::lock_guard lock(write_mu_);
        std::string frames;
        for (json& message : messages) {
            // Numbered under write_mu_, so the seq values rise in the order the messages are
            // written, whichever thread sends them.
            message["seq"] = ++seq_;
            // By default dump() throws on text that is not valid UTF-8. With replace, the bad
            // bytes become U+FFFD and the message still goes out.
            const std::string text = message.dump(-1, ' ', false, json::error_handler_t::replace);
            frames += q9::frame_body(text);
        }
        std::fwrite(frames.data(), 1, frames.size(), out_);
        // Without the flush a short message could sit in the stream's buffer while the client
        // waits for it.
        std::fflush(out_);
    }

    // The batch's pieces as output events, in one write (under batch_mu_,
    // so that pieces taken earlier are written earlier). A macro that prints
    // a line per service call makes a piece of each category per line: each
    // event is put together here rather than as a JSON object, which costs
    // several times more; the texts are escaped as every message's are.
    void send_output(std::vector<OutputPiece> pieces)
    {
        if (pieces.empty()) return;
        std::string frames, body;
        std::lock_guard lock(write_mu_);
        for (OutputPiece& p : pieces) {
            // The macro's own output is converted from CP932 whatever the chosen language; the
            // other categories hold the engine's texts and are converted only when that language
            // is Japanese.
            const json text = p.category == "stdout" ? q9::cp932::to_utf8(p.text) : utf8(p.text);
            // The keys stand in sorted order, as json's own dump would write them. Only the
            // category and the text can hold characters that need escaping, so only they pass
            // through dump().
            body = "{\"body\":{\"category\":";
            body += json(p.category).dump();
            body += ",\"output\":";
            body += text.dump(-1, ' ', false, json::error_handler_t::replace);
            body += "},\"event\":\"output\",\"seq\":";
            body += std::to_string(++seq_);
            body += ",\"type\":\"event\"}";
            frames += q9::frame_body(body);
        }
        std::fwrite(frames.data(), 1, frames.size(), out_);
        std::fflush(out_);
    }

    // On the flusher's thread: once a line waits, waits kOutputDelay for
    // more, then sends the batch's lines.
    void flush_loop()
    {
        // The lock is held except inside the two waits, so send_output() runs with batch_mu_ held
        // and then takes write_mu_.
        std::unique_lock lock(batch_mu_);
        while (true) {
            // The condition is tested before sleeping as well, so a line that came while the
            // flusher was sending is not missed.
            batch_cv_.wait(lock, [&] { return closing_ || batch_.has_line_end(); });
            if (closing_) return;
            // Yields true only when closing. More output does not cut the wait short: a line at 0
            // ms and another at 15 ms leave in one write at about 20 ms. If a stop has emptied the
            // batch meanwhile, there is nothing to take and send_output() returns at once.
            if (batch_cv_.wait_for(lock, kOutputDelay, [&] { return closing_; })) return;
            send_output(batch_.take(OutputBatch::Take::lines));
        }
    }

    void stop_flusher()
    {
        {
            // Set under the lock, so the change cannot fall between the flusher's test of closing_
            // and its going to sleep, which would leave join() waiting. The lock is released
            // before the join because the flusher needs it to wake up.
            std::lock_guard lock(batch_mu_);
            closing_ = true;
        }
        batch_cv_.notify_all();
        // Not joinable when no launch succeeded, as launch() is what starts the thread.
        if (flusher_.joinable()) flusher_.join();
    }

    void event(const std::string& name, json body = json::object())
    {
        send({{"type", "event"}, {"event", name}, {"body", std::move(body)}});
    }

    void respond(const json& request, json body = json::object())
    {
        send({{"type", "response"},
              {"request_seq", request.value("seq", 0)},
              {"success", true},
              {"command", request.value("command", "")},
              {"body", std::move(body)}});
    }

    void fail(const json& request, const std::string& message)
    {
        send({{"type", "response"},
              {"request_seq", request.value("seq", 0)},
              {"success", false},
              {"command", request.value("command", "")},
              {"message", message},
              {"body", {{"error", {{"id", 1}, {"format", message}}}}}});
    }

    // The callback launch() hands to the engine. Output is collected in the batch; a stop or the
    // end is written at once, behind what was collected.
    void on_engine(const EngineEvent& e)
    {
        if (e.kind == EngineEvent::output) {
            std::lock_guard lock(batch_mu_);
            const bool had_line_end = batch_.has_line_end();
            // When add() returns true the lines are sent here without the delay. Otherwise the
            // flusher is woken only by the first complete line: after that it is already in its
            // timed wait and would gain nothing from another call.
            if (batch_.add(e.category, e.text)) send_output(batch_.take(OutputBatch::Take::lines));
            else if (!had_line_end && batch_.has_line_end()) batch_cv_.notify_one();
        } else {
            // Every output before the stop or the end, then the event.
            std::lock_guard lock(batch_mu_);
            // Takes an unfinished line too, unlike the flusher. batch_mu_ stays held until the
            // event is written, so no later output can slip in between.
            send_output(batch_.take(OutputBatch::Take::all));
            announce(e);
        }
        // Called with both locks released, so a slow observer does not hold up the flusher or the
        // answers.
        if (host_.observe) host_.observe(e);
    }

    void announce(const EngineEvent& e)
    {
        switch (e.kind) {
        case EngineEvent::output: break;
        case EngineEvent::stopped: {
            // Indexed by the value of e.reason, so the strings must keep the order of that
            // enumeration, and a new reason needs its string here.
            static const char* const kReasons[] = {"entry", "breakpoint", "function breakpoint", "step", "pause", "exception"};
            json body = {{"reason", kReasons[static_cast<int>(e.reason)]}, {"threadId", kThreadId}, {"allThreadsStopped", true}};
            if (!e.breakpoints.empty()) body["hitBreakpointIds"] = e.breakpoints;
            if (!e.text.empty()) {
                body["text"] = utf8(e.text);
                body["description"] = utf8(e.text);
            }
            event("stopped", body);
            break;
        }
        case EngineEvent::exited:
            event("exited", {{"exitCode", e.exit_code}});
            event("terminated");
            break;
        case EngineEvent::continued: break;  // the continue request's answer says so
        }
    }

    json source_of(const std::string& file) const
    {
        // Uses engine_ unchecked, so callers must have passed launched() first. For a path
        // "/src/a.c" the name is "a.c"; a path without a slash serves as the name unchanged.
        const std::string path = engine_->source_path(file);
        const size_t slash = path.find_last_of('/');
        return {{"name", slash == std::string::npos ? path : path.substr(slash + 1)}, {"path", path}};
    }

    json variable_json(const Variable& v) const
    {
        return {{"name", v.name}, {"value", v.value}, {"type", v.type}, {"variablesReference", v.reference}};
    }

    // When this returns false the request has already been answered with a failure, so the caller
    // must return without answering again.
    bool launched(const json& request)
    {
        if (engine_) return true;
        fail(request, utf8(DMSG(ev_not_stopped)));
        return false;
    }

    void launch(const json& request, const json& args)
    {
        // All arguments are read before the engine is created. One of the wrong type throws out to
        // handle() while engine_ is still null, so the client may try "launch" again.
        LaunchOptions o;
        o.program = args.value("program", "");
        if (o.program.empty()) return fail(request, utf8(DMSG(dbg_no_program)));
        o.answers = args.value("answers", "");
        o.debug_file = args.value("debugFile", "");
        // An absent limit keeps the default that LaunchOptions sets.
        o.stack_size = args.value("stackSize", o.stack_size);
        o.heap_size = args.value("heapSize", o.heap_size);
        o.step_limit = args.value("stepLimit", o.step_limit);
        o.stop_on_entry = args.value("stopOnEntry", false);
        o.trace = args.value("trace", true);
        no_debug_ = args.value("noDebug", false);
        engine_ = std::make_unique<Engine>([this](const EngineEvent& e) { on_engine(e); });
        std::string error;
        // The host's hook is optional and comes first; if it refuses, load() is not called. Either
        // failure drops the engine again, so launched() keeps refusing requests and a new "launch"
        // is accepted.
        if ((host_.launch && !host_.launch(o, *engine_, error)) || !engine_->load(o, error)) {
            engine_.reset();
            return fail(request, utf8(error));
        }
        respond(request);
        for (const std::string& w : engine_->warnings()) event("output", {{"category", "console"}, {"output", utf8(w) + "\n"}});
        if (!flusher_.joinable()) flusher_ = std::thread([this] { flush_loop(); });
        // Sent only now because it invites the client to set its breakpoints, and those requests
        // need a loaded engine. The macro itself waits for "configurationDone".
        event("initialized");
    }

    json breakpoint_json(const BreakpointResult& r, const json* source) const
    {
        json b = {{"id", r.id}, {"verified", r.verified}};
        if (r.line) b["line"] = r.line;
        if (!r.message.empty()) b["message"] = utf8(r.message);
        if (source) b["source"] = *source;
        return b;
    }

    void handle(const json& request)
    {
        const std::string command = request.value("command", "");
        // Missing arguments, or ones that are no object, become an empty object, since value()
        // throws on anything else.
        const json args = request.contains("arguments") && request["arguments"].is_object() ? request["arguments"] : json::object();
        try {
            // An argument of the wrong type, such as "line": "12" as a string, makes value() throw
            // and is answered as a bad request; the session goes on.
            dispatch(request, command, args);
        } catch (const json::exception&) {
            fail(request, utf8(format(DMSG(dbg_bad_request), command.c_str())));
        }
    }

    void dispatch(const json& request, const std::string& command, const json& args)
    {
        if (command == "initialize") {
            // Each feature announced here is backed by a branch or an argument read below, so the
            // two must change together.
            respond(request, {{"supportsConfigurationDoneRequest", true},
                              {"supportsFunctionBreakpoints", true},
                              {"supportsConditionalBreakpoints", true},
                              {"supportsHitConditionalBreakpoints", true},
                              {"supportsLogPoints", true},
                              {"supportsSetVariable", true},
                              {"supportsEvaluateForHovers", true},
                              {"supportsTerminateRequest", true},
                              {"exceptionBreakpointFilters",
                               json::array({{{"filter", "runtime"}, {"label", utf8(DMSG(dbg_runtime_filter))}, {"default", true}}})}});
        } else if (command == "launch") {
            // The engine stays set after the macro has ended, so a session gets one successful
            // launch.
            if (engine_) return fail(request, utf8(format(DMSG(dbg_bad_request), command.c_str())));
            launch(request, args);
        } else if (command == "setBreakpoints") {
            if (!launched(request)) return;
            const json source = args.value("source", json::object());
            std::vector<LineBreakpoint> lines;
            for (const json& b : args.value("breakpoints", json::array()))
                lines.push_back({b.value("line", 0), b.value("condition", ""), b.value("hitCondition", ""), b.value("logMessage", "")});
            // With noDebug the engine still gets the call, but with an empty list, so nothing can
            // stop the run.
            if (no_debug_) lines.clear();
            std::string path = source.value("path", source.value("name", ""));
            json out = json::array();
            for (const BreakpointResult& r : engine_->set_breakpoints(path, lines)) out.push_back(breakpoint_json(r, &source));
            respond(request, {{"breakpoints", out}});
        } else if (command == "setFunctionBreakpoints") {
            if (!launched(request)) return;
            std::vector<std::string> names;
            for (const json& b : args.value("breakpoints", json::array())) names.push_back(b.value("name", ""));
            if (no_debug_) names.clear();
            json out = json::array();
            for (const BreakpointResult& r : engine_->set_function_breakpoints(names)) out.push_back(breakpoint_json(r, nullptr));
            respond(request, {{"breakpoints", out}});
        } else if (command == "setExceptionBreakpoints") {
            bool on = false;
            for (const json& f : args.value("filters", json::array()))
                if (f.is_string() && f.get<std::string>() == "runtime") on = true;
            // "runtime" is the filter offered in the "initialize" answer; noDebug overrides it.
            if (engine_) engine_->set_stop_on_error(on && !no_debug_);
            respond(request, {{"breakpoints", json::array()}});
        } else if (command == "configurationDone") {
            // Answered before the start, so the answer precedes whatever the running macro sends
            // from its own thread.
            respond(request);
            if (engine_) engine_->start();
        } else if (command == "threads") {
            respond(request, {{"threads", json::array({{{"id", kThreadId}, {"name", "main"}}})}});
        } else if (command == "stackTrace") {
            if (!launched(request)) return;
            const std::vector<StackFrame> frames = engine_->stack_trace();
            const size_t start = args.value("startFrame", 0u), levels = args.value("levels", 0u);
            json out = json::array();
            // levels 0 means all frames. With startFrame 2, levels 3 and ten frames, frames 2, 3
            // and 4 are sent, while totalFrames stays 10 so that the client can ask for the rest.
            for (size_t i = start; i < frames.size() && (!levels || i < start + levels); ++i) {
                const StackFrame& f = frames[i];
                json frame = {{"id", f.id}, {"name", f.function.empty() ? "?" : f.function}, {"line", f.line}, {"column", 1}};
                if (!f.file.empty()) frame["source"] = source_of(f.file);
                char pc[16];
                std::snprintf(pc, sizeof pc, "0x%08X", static_cast<unsigned>(f.pc));
                frame["instructionPointerReference"] = pc;
                out.push_back(frame);
            }
            respond(request, {{"stackFrames", out}, {"totalFrames", frames.size()}});
        } else if (command == "scopes") {
            if (!launched(request)) return;
            json out = json::array();
            for (const Scope& s : engine_->scopes(args.value("frameId", 0)))
                out.push_back({{"name", utf8(s.name)}, {"variablesReference", s.reference}, {"expensive", false}});
            respond(request, {{"scopes", out}});
        } else if (command == "variables") {
            if (!launched(request)) return;
            json out = json::array();
            for (const Variable& v : engine_->variables(args.value("variablesReference", 0))) out.push_back(variable_json(v));
            respond(request, {{"variables", out}});
        } else if (command == "evaluate") {
            if (!launched(request)) return;
            Variable v;
            std::string error;
            if (!engine_->evaluate(args.value("expression", ""), args.value("frameId", 0), v, error)) return fail(request, utf8(error));
            respond(request, {{"result", v.value}, {"type", v.type}, {"variablesReference", v.reference}});
        } else if (command == "setVariable") {
            if (!launched(request)) return;
            Variable v;
            std::string error;
            if (!engine_->set_variable(args.value("variablesReference", 0), args.value("name", ""), args.value("value", ""), v, error))
                return fail(request, utf8(error));
            respond(request, {{"value", v.value}, {"type", v.type}, {"variablesReference", v.reference}});
        } else if (command == "continue" || command == "next" || command == "stepIn" || command == "stepOut") {
            if (!launched(request)) return;
            // Answered before resuming: a short step may stop at once, and its "stopped" event
            // from the machine's thread could otherwise overtake the answer.
            respond(request, command == "continue" ? json{{"allThreadsContinued", true}} : json::object());
            engine_->resume(command == "continue" ? Resume::go
                            : command == "next"   ? Resume::next
                            : command == "stepIn" ? Resume::step_in
                                                  : Resume::step_out);
        } else if (command == "pause") {
            if (!launched(request)) return;
            respond(request);
            engine_->pause();
        } else if (command == "terminate" || command == "disconnect") {
            // Read before terminate(), which may change it. If the engine was running and does not
            // count as ended right after the call, "terminate" sends the "terminated" event
            // itself.
            const bool was_running = engine_ && !engine_->ended();
            if (engine_) engine_->terminate();
            respond(request);
            if (command == "disconnect") done_ = true;
            else if (was_running && engine_ && !engine_->ended()) event("terminated");
        } else {
            fail(request, utf8(format(DMSG(dbg_unknown_request), command.c_str())));
        }
    }

    FILE* in_;
    FILE* out_;
    DapHost host_;
    std::mutex write_mu_;
    int seq_ = 0;
    bool done_ = false, no_debug_ = false;
    // The output waiting to be sent (batch_mu_ before write_mu_).
    std::mutex batch_mu_;
    std::condition_variable batch_cv_;
    OutputBatch batch_;
    bool closing_ = false;
    std::thread flusher_;
    // Declared last and so destroyed first, while the locks and the batch its callback uses still
    // exist.
    std::unique_ptr<Engine> engine_;
};

}  // namespace

// Blocks until the client disconnects or the input ends or breaks its framing, and returns 0 in
// each case. The streams are left open for the caller.
int serve_dap(FILE* in, FILE* out, DapHost host)
{
    Server server(in, out, std::move(host));
    return server.run();
}

}  // namespace q9debug
