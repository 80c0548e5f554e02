// The DAP server: one thread reads and answers requests; the engine's
// events (stops, the macro's output, the end) arrive from the machine's
// thread. Both write through one lock, one whole message at a time.
#include "dap.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

#include "cp932.h"
#include "debug_msg.h"
#include "engine.h"
#include "messages.h"

namespace q9debug {

using json = nlohmann::json;
using q9host::format;

#define DMSG(name) (::q9host::pick(::q9msg::name##_en, ::q9msg::name##_ja))

namespace {

constexpr int kThreadId = 1;

// The engine's messages are in the chosen language's encoding; the
// protocol's texts are UTF-8.
std::string utf8(const std::string& text) { return q9host::japanese() ? q9::cp932::to_utf8(text) : text; }

// One message's body, or none at the end of the input (or a header that
// breaks the framing).
std::optional<std::string> read_message(FILE* in)
{
    size_t length = 0;
    bool have_length = false;
    while (true) {
        std::string line;
        int c;
        while ((c = std::fgetc(in)) != EOF && c != '\n') {
            if (line.size() >= kMaxDapHeader) return std::nullopt;
            line += static_cast<char>(c);
        }
        if (c == EOF) return std::nullopt;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) {
            if (have_length) break;
            continue;  // blank lines before a header
        }
        static constexpr char kLength[] = "Content-Length:";
        if (line.compare(0, sizeof kLength - 1, kLength) == 0) {
            char* end = nullptr;
            const unsigned long long n = std::strtoull(line.c_str() + sizeof kLength - 1, &end, 10);
            if (end == line.c_str() + sizeof kLength - 1 || n > kMaxDapMessage) return std::nullopt;
            length = static_cast<size_t>(n);
            have_length = true;
        }
    }
    std::string body(length, '\0');
    if (length && std::fread(body.data(), 1, length, in) != length) return std::nullopt;
    return body;
}

class Server {
public:
    Server(FILE* in, FILE* out, DapHost host) : in_(in), out_(out), host_(std::move(host)) {}

    int run()
    {
        while (!done_) {
            std::optional<std::string> body = read_message(in_);
            if (!body) break;
            json request;
            try {
                request = json::parse(*body);
            } catch (const json::exception&) {
                continue;  // not JSON: nothing to answer to
            }
            if (!request.is_object()) continue;
            const auto type = request.find("type");
            if (type == request.end() || !type->is_string() || *type != "request") continue;
            // The fields every answer names: a seq that is no integer or a
            // command that is no string counts as none, so that no answer
            // (a failure's included) stumbles over them.
            if (auto seq = request.find("seq"); seq != request.end() && !seq->is_number_integer()) request.erase(seq);
            if (auto cmd = request.find("command"); cmd != request.end() && !cmd->is_string()) request.erase(cmd);
            handle(request);
        }
        if (host_.closing) host_.closing();
        if (engine_) engine_->terminate();
        return 0;
    }

private:
    void send(json message)
    {
        std::lock_guard lock(write_mu_);
        message["seq"] = ++seq_;
        const std::string text = message.dump(-1, ' ', false, json::error_handler_t::replace);
        std::fprintf(out_, "Content-Length: %zu\r\n\r\n", text.size());
        std::fwrite(text.data(), 1, text.size(), out_);
        std::fflush(out_);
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

    void on_engine(const EngineEvent& e)
    {
        switch (e.kind) {
        case EngineEvent::output:
            event("output", {{"category", e.category}, {"output", e.category == "stdout" ? q9::cp932::to_utf8(e.text) : utf8(e.text)}});
            break;
        case EngineEvent::stopped: {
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
        if (host_.observe) host_.observe(e);
    }

    json source_of(const std::string& file) const
    {
        const std::string path = engine_->source_path(file);
        const size_t slash = path.find_last_of('/');
        return {{"name", slash == std::string::npos ? path : path.substr(slash + 1)}, {"path", path}};
    }

    json variable_json(const Variable& v) const
    {
        return {{"name", v.name}, {"value", v.value}, {"type", v.type}, {"variablesReference", v.reference}};
    }

    bool launched(const json& request)
    {
        if (engine_) return true;
        fail(request, utf8(DMSG(ev_not_stopped)));
        return false;
    }

    void launch(const json& request, const json& args)
    {
        LaunchOptions o;
        o.program = args.value("program", "");
        if (o.program.empty()) return fail(request, utf8(DMSG(dbg_no_program)));
        o.answers = args.value("answers", "");
        o.debug_file = args.value("debugFile", "");
        o.stack_size = args.value("stackSize", o.stack_size);
        o.heap_size = args.value("heapSize", o.heap_size);
        o.step_limit = args.value("stepLimit", o.step_limit);
        o.stop_on_entry = args.value("stopOnEntry", false);
        no_debug_ = args.value("noDebug", false);
        engine_ = std::make_unique<Engine>([this](const EngineEvent& e) { on_engine(e); });
        std::string error;
        if ((host_.launch && !host_.launch(o, *engine_, error)) || !engine_->load(o, error)) {
            engine_.reset();
            return fail(request, utf8(error));
        }
        respond(request);
        for (const std::string& w : engine_->warnings()) event("output", {{"category", "console"}, {"output", utf8(w) + "\n"}});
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
        const json args = request.contains("arguments") && request["arguments"].is_object() ? request["arguments"] : json::object();
        try {
            dispatch(request, command, args);
        } catch (const json::exception&) {
            fail(request, utf8(format(DMSG(dbg_bad_request), command.c_str())));
        }
    }

    void dispatch(const json& request, const std::string& command, const json& args)
    {
        if (command == "initialize") {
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
            if (engine_) return fail(request, utf8(format(DMSG(dbg_bad_request), command.c_str())));
            launch(request, args);
        } else if (command == "setBreakpoints") {
            if (!launched(request)) return;
            const json source = args.value("source", json::object());
            std::vector<LineBreakpoint> lines;
            for (const json& b : args.value("breakpoints", json::array()))
                lines.push_back({b.value("line", 0), b.value("condition", ""), b.value("hitCondition", ""), b.value("logMessage", "")});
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
            if (engine_) engine_->set_stop_on_error(on && !no_debug_);
            respond(request, {{"breakpoints", json::array()}});
        } else if (command == "configurationDone") {
            respond(request);
            if (engine_) engine_->start();
        } else if (command == "threads") {
            respond(request, {{"threads", json::array({{{"id", kThreadId}, {"name", "main"}}})}});
        } else if (command == "stackTrace") {
            if (!launched(request)) return;
            const std::vector<StackFrame> frames = engine_->stack_trace();
            const size_t start = args.value("startFrame", 0u), levels = args.value("levels", 0u);
            json out = json::array();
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
    std::unique_ptr<Engine> engine_;
};

}  // namespace

int serve_dap(FILE* in, FILE* out, DapHost host)
{
    Server server(in, out, std::move(host));
    return server.run();
}

}  // namespace q9debug
