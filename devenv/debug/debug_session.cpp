// The debug session: requests out, responses and events in, and the records
// of a stop kept up to date.
#include "debug_session.h"

#include <nlohmann/json.hpp>

#include "cp932.h"

namespace q9dev {

using json = nlohmann::json;

namespace {

// A missing key or a value of another type gives an empty text, so an odd message from the adapter
// does not throw here.
std::string text_of(const json& j, const char* key)
{
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

int int_of(const json& j, const char* key)
{
    auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<int>() : 0;
}

const json& body_of(const json& message)
{
    // Static, because the function returns a reference that must outlive the call.
    static const json kEmpty = json::object();
    auto it = message.find("body");
    return it != message.end() && it->is_object() ? *it : kEmpty;
}

const json& array_of(const json& j, const char* key)
{
    static const json kEmpty = json::array();
    auto it = j.find(key);
    return it != j.end() && it->is_array() ? *it : kEmpty;
}

// A response without a boolean "success" counts as failed.
bool succeeded(const json& response)
{
    auto it = response.find("success");
    return it != response.end() && it->is_boolean() && it->get<bool>();
}

DebugVariable variable_of(const json& v)
{
    DebugVariable out;
    out.name = text_of(v, "name");
    out.value = text_of(v, "value");
    out.type = text_of(v, "type");
    out.reference = int_of(v, "variablesReference");
    return out;
}

// The arguments of setBreakpoints: every line of the source, sent whole each time.
json breakpoints_arguments(const std::string& source, const std::vector<int>& lines)
{
    json marks = json::array();
    for (int l : lines) marks.push_back({{"line", l}});
    return {{"source", {{"path", source}}}, {"breakpoints", std::move(marks)}};
}

// The bytes with each sequence that is not UTF-8 replaced by U+FFFD: a
// message with a stray byte is still read rather than lost whole.
std::string valid_utf8(std::string_view in)
{
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size();) {
        const q9::cp932::Utf8Char c = q9::cp932::utf8_at(in, i);
        if (c.ok()) {
            out.append(in.substr(i, c.length));
            i += c.length;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

}  // namespace

DebugSession::DebugSession(Write write, Listener listener) : write_(std::move(write)), listener_(std::move(listener)) {}

DebugSession::~DebugSession() = default;

void DebugSession::notify(SessionEvent::Kind kind, std::string text, std::string category)
{
    if (listener_) listener_({kind, std::move(text), std::move(category)});
}

void DebugSession::set_state(SessionState s)
{
    if (s == state_) return;
    state_ = s;
    notify(SessionEvent::state_changed);
}

void DebugSession::request(const std::string& command, const json& arguments, Handler on_response)
{
    const int seq = ++seq_;
    // The handler is stored before the bytes go out, so it is found even if the driver feeds the
    // answer from within write_. Without a handler the answer is dropped in handle().
    if (on_response) pending_[seq] = std::move(on_response);
    const json message = {{"seq", seq}, {"type", "request"}, {"command", command}, {"arguments", arguments}};
    // The replace handler puts U+FFFD for invalid UTF-8 in the arguments; the default one would
    // throw.
    write_(frame_dap_message(message.dump(-1, ' ', false, json::error_handler_t::replace)));
}

void DebugSession::inspect(const std::string& command, const json& arguments, Handler on_response)
{
    ++inspecting_;
    // The generation at sending is kept with the request. If a stop, a frame choice or a resume
    // raises the counter before the answer comes, the answer is still counted but its content is
    // dropped.
    const uint64_t generation = generation_;
    request(command, arguments, [this, generation, on_response = std::move(on_response)](const json& r) {
        if (generation == generation_ && state_ == SessionState::stopped) on_response(r);
        // The count goes down after the handler has run, because the handler may send further
        // requests. When the stack's answer comes as the last one open, the count is 1; a scopes
        // request and two watches raise it to 4, and it falls to 3. Counting down first would
        // report inspected between the stack and the scopes.
        if (--inspecting_ == 0 && state_ == SessionState::stopped) notify(SessionEvent::inspected);
    });
}

void DebugSession::start(const DebugLaunch& launch)
{
    if (active()) return;
    launch_ = launch;
    // The watches are not cleared: they carry over into the next run and keep their last values
    // until evaluated again.
    frames_.clear();
    scopes_.clear();
    exit_code_ = -1;
    disconnecting_ = stopped_by_user_ = configured_ = false;
    set_state(SessionState::starting);
    request("initialize",
            {{"clientID", "q9dev"}, {"adapterID", "q9"}, {"linesStartAt1", true}, {"columnsStartAt1", true},
             {"pathFormat", "path"}},
            [this](const json& r) {
                if (!succeeded(r)) {
                    // The reason is reported before stop(), so the listener hears it while the
                    // session is still active.
                    notify(SessionEvent::failed, text_of(r, "message"));
                    return stop();
                }
                request("launch", {{"program", launch_.program}, {"stopOnEntry", false}}, [this](const json& l) {
                    // Success changes nothing here: the state becomes running with the answer to
                    // configurationDone.
                    if (succeeded(l)) return;
                    notify(SessionEvent::failed, text_of(l, "message"));
                    stop();
                });
            });
}

// After the adapter's initialized event: the breakpoints, then the run.
void DebugSession::configure()
{
    // A repeated initialized event must not send the configuration twice.
    if (configured_) return;
    configured_ = true;
    request("setBreakpoints", breakpoints_arguments(launch_.source, launch_.breakpoints), nullptr);
    request("setExceptionBreakpoints",
            {{"filters", launch_.stop_on_error ? json::array({"runtime"}) : json::array()}}, nullptr);
    // Sent last, since it tells the adapter that the breakpoints are complete and the program may
    // run.
    request("configurationDone", json::object(), [this](const json&) {
        // A stopped event may arrive before this answer; the check keeps the answer from turning
        // that stop back into running.
        if (state_ == SessionState::starting) set_state(SessionState::running);
    });
}

void DebugSession::set_breakpoints(const std::vector<int>& lines)
{
    // Kept even when nothing is sent: before the initialized event, configure() will send this
    // list.
    launch_.breakpoints = lines;
    if (!configured_ || !active() || disconnecting_) return;
    request("setBreakpoints", breakpoints_arguments(launch_.source, lines), nullptr);
}

void DebugSession::feed(std::string_view bytes)
{
    reader_.feed(bytes);
    // One chunk may hold several messages or a part of one, so whole bodies are taken until none
    // is left.
    while (std::optional<std::string> body = reader_.next()) {
        // With exceptions turned off, a body that is not JSON parses to a discarded value; it is
        // no object and is skipped.
        json message = json::parse(valid_utf8(*body), nullptr, false);
        if (message.is_object()) handle(message);
    }
}

void DebugSession::handle(const json& message)
{
    const std::string type = text_of(message, "type");
    if (type == "response") {
        auto it = pending_.find(int_of(message, "request_seq"));
        if (it == pending_.end()) return;
        // The handler is moved out and erased before the call, because it may change pending_
        // itself: a disconnect answer runs end(), which clears the map, and others add requests.
        Handler h = std::move(it->second);
        pending_.erase(it);
        h(message);
    } else if (type == "event") {
        on_event(message);
    }
}

void DebugSession::on_event(const json& message)
{
    const std::string event = text_of(message, "event");
    const json& body = body_of(message);
    if (event == "initialized") {
        configure();
    } else if (event == "output") {
        notify(SessionEvent::output, text_of(body, "output"), text_of(body, "category"));
    } else if (event == "stopped") {
        // A stop that arrives after the disconnect was sent would bring the session back to
        // stopped while it is ending.
        if (disconnecting_) return;
        stop_reason_ = text_of(body, "reason");
        stop_text_ = text_of(body, "text");
        // Raised before read_stack(), so the new requests carry the new number and answers
        // belonging to the previous stop no longer match.
        ++generation_;
        frames_.clear();
        scopes_.clear();
        // The listener hears of the state while frames_ is still empty; SessionEvent::stopped
        // follows when the stack has been read.
        set_state(SessionState::stopped);
        read_stack();
    } else if (event == "exited") {
        // The code is kept; the end of the session waits for the terminated event.
        exit_code_ = int_of(body, "exitCode");
    } else if (event == "terminated") {
        if (!disconnecting_) {
            // Set before sending, so stop() does not send a second disconnect. stopped_by_user_
            // stays false, which tells this end from one by stop().
            disconnecting_ = true;
            request("disconnect", json::object(), [this](const json&) { end(); });
        }
    }
}

void DebugSession::read_stack()
{
    inspect("stackTrace", {{"threadId", 1}}, [this](const json& r) {
        for (const json& f : array_of(body_of(r), "stackFrames")) {
            DebugFrame frame;
            frame.id = int_of(f, "id");
            frame.name = text_of(f, "name");
            frame.line = int_of(f, "line");
            if (auto s = f.find("source"); s != f.end() && s->is_object()) frame.path = text_of(*s, "path");
            frames_.push_back(std::move(frame));
        }
        selected_ = 0;
        // The listener may resume from within this call. Then frames_ is empty, and the two calls
        // below return at their range check.
        notify(SessionEvent::stopped);
        read_scopes();
        evaluate_watches();
    });
}

void DebugSession::select_frame(std::size_t index)
{
    if (state_ != SessionState::stopped || index >= frames_.size()) return;
    // Answers for the frame chosen before are dropped from here on, so its variables cannot mix
    // with those of the new one.
    ++generation_;
    selected_ = index;
    scopes_.clear();
    read_scopes();
    evaluate_watches();
}

int DebugSession::stop_line() const
{
    return state_ == SessionState::stopped && selected_ < frames_.size() ? frames_[selected_].line : 0;
}

std::string DebugSession::stop_path() const
{
    return state_ == SessionState::stopped && selected_ < frames_.size() ? frames_[selected_].path : std::string();
}

void DebugSession::read_scopes()
{
    if (selected_ >= frames_.size()) return;
    inspect("scopes", {{"frameId", frames_[selected_].id}}, [this](const json& r) {
        scopes_.clear();
        for (const json& s : array_of(body_of(r), "scopes")) {
            DebugVariable scope;
            scope.name = text_of(s, "name");
            scope.reference = int_of(s, "variablesReference");
            scopes_.push_back(std::move(scope));
        }
        // The variables of each scope are requested at once, so the first level is there without
        // an expand().
        for (std::size_t i = 0; i < scopes_.size(); ++i) load_children({i});
    });
}

// Follows the indices from the scope down: {0, 2, 1} is the second part of the third variable in
// the first scope. An index out of range gives null. The pointer holds until the tree changes, so
// handlers keep the path and look it up again.
DebugVariable* DebugSession::node(const std::vector<std::size_t>& path)
{
    if (path.empty() || path[0] >= scopes_.size()) return nullptr;
    DebugVariable* v = &scopes_[path[0]];
    for (std::size_t k = 1; k < path.size(); ++k) {
        if (path[k] >= v->children.size()) return nullptr;
        v = &v->children[path[k]];
    }
    return v;
}

const DebugVariable* DebugSession::variable(const std::vector<std::size_t>& path) const
{
    return const_cast<DebugSession*>(this)->node(path);
}

void DebugSession::load_children(std::vector<std::size_t> path)
{
    DebugVariable* v = node(path);
    if (!v || v->reference <= 0 || v->loaded) return;
    // Set when the request is sent, not when it is answered, so a second expand() meanwhile does
    // not ask again.
    v->loaded = true;
    inspect("variables", {{"variablesReference", v->reference}}, [this, path](const json& r) {
        DebugVariable* v = node(path);
        if (!v) return;
        v->children.clear();
        for (const json& c : array_of(body_of(r), "variables")) v->children.push_back(variable_of(c));
    });
}

void DebugSession::expand(const std::vector<std::size_t>& path)
{
    if (state_ == SessionState::stopped) load_children(path);
}

void DebugSession::set_value(const std::vector<std::size_t>& path, const std::string& value)
{
    // A path of one index names a scope, which has no value to set.
    if (state_ != SessionState::stopped || path.size() < 2) return;
    const DebugVariable* parent = node({path.begin(), path.end() - 1});
    const DebugVariable* v = node(path);
    if (!parent || !v) return;
    // The protocol names a variable by its container's reference and its own name, hence the
    // parent.
    inspect("setVariable", {{"variablesReference", parent->reference}, {"name", v->name}, {"value", value}},
            [this, path](const json& r) {
                DebugVariable* v = node(path);
                if (!v) return;
                if (!succeeded(r)) return notify(SessionEvent::failed, text_of(r, "message"));
                const json& b = body_of(r);
                v->value = text_of(b, "value");
                if (b.contains("type")) v->type = text_of(b, "type");
                v->reference = int_of(b, "variablesReference");
                // The new value may have other parts. The old ones are dropped, and the next
                // expand() reads them by the new reference.
                v->loaded = false;
                v->children.clear();
                // A watch may depend on the variable just changed.
                evaluate_watches();
            });
}

void DebugSession::add_watch(const std::string& expression)
{
    watches_.push_back({expression, {}, false});
    // In other states the watch waits for the next stop, when read_stack() evaluates it.
    if (state_ == SessionState::stopped) evaluate_watches();
}

void DebugSession::remove_watch(std::size_t index)
{
    if (index < watches_.size()) watches_.erase(watches_.begin() + std::ptrdiff_t(index));
}

void DebugSession::evaluate_watches()
{
    if (selected_ >= frames_.size()) return;
    for (std::size_t i = 0; i < watches_.size(); ++i) {
        const std::string expression = watches_[i].expression;
        inspect("evaluate", {{"expression", expression}, {"frameId", frames_[selected_].id}, {"context", "watch"}},
                [this, i, expression](const json& r) {
                    // The list may have changed since the request. With watches a, b, c and a
                    // removed, the answer for b at index 1 finds c there and is dropped.
                    if (i >= watches_.size() || watches_[i].expression != expression) return;
                    watches_[i].ok = succeeded(r);
                    watches_[i].value = watches_[i].ok ? text_of(body_of(r), "result") : text_of(r, "message");
                });
    }
}

void DebugSession::resume(Step how)
{
    if (state_ != SessionState::stopped) return;
    // Indexed by Step, so the order must stay that of the enum: go, over, into, out.
    static const char* const kCommands[] = {"continue", "next", "stepIn", "stepOut"};
    ++generation_;
    frames_.clear();
    scopes_.clear();
    // Set before the request is sent, so a stop that follows quickly is not overwritten with
    // running.
    set_state(SessionState::running);
    request(kCommands[static_cast<int>(how)], {{"threadId", 1}}, nullptr);
}

void DebugSession::stop()
{
    if (!active() || disconnecting_) return;
    disconnecting_ = true;
    stopped_by_user_ = true;
    // The session stays active until the answer; an adapter that exits without one is covered by
    // adapter_ended().
    request("disconnect", {{"terminateDebuggee", true}}, [this](const json&) { end(); });
}

void DebugSession::end()
{
    if (state_ == SessionState::ended || state_ == SessionState::idle) return;
    // Late answers find no handler after this. Since they would not count down either, inspecting_
    // is reset with it.
    pending_.clear();
    inspecting_ = 0;
    frames_.clear();
    scopes_.clear();
    set_state(SessionState::ended);
}

// Ends the session without a disconnect, as nobody is left to answer one. The exit code stays -1
// unless an exited event came before.
void DebugSession::adapter_ended()
{
    if (active()) {
        disconnecting_ = true;
        end();
    }
}

}  // namespace q9dev
