// A debug session with the kit's one debug engine, q9run --dap, spoken to in
// the Debug Adapter Protocol over a byte stream: the requests of a start
// (initialize, launch, the breakpoints, configurationDone), the steps and
// the stop, and what a stop shows (the stack, the variables of the chosen
// frame as a tree that opens on demand, the watch expressions), kept here as
// plain records. The driver carries the bytes both ways (write, feed) and
// hears of every change through the listener; the session never blocks.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "dap_framing.h"

namespace q9dev {

enum class SessionState { idle, starting, running, stopped, ended };
enum class Step { go, over, into, out };

struct DebugFrame {
    int id = 0;
    std::string name, path;  // path: the source as the engine names it (absolute)
    int line = 0;
};

struct DebugVariable {
    std::string name, value, type;
    int reference = 0;       // >0: has parts, read when expanded
    bool loaded = false;     // its parts are read
    std::vector<DebugVariable> children;
};

struct DebugWatch {
    std::string expression;
    std::string value;       // the result, or the message why there is none
    bool ok = false;
};

struct SessionEvent {
    enum Kind {
        state_changed,       // state() changed
        stopped,             // stopped: the stack is read (frames(), stop_line())
        inspected,           // every request of a stop, frame choice or expansion is answered
        output,              // text of category ("stdout": the macro's, else the engine's)
        failed,              // a request failed: text says why
    } kind = state_changed;
    std::string text, category;
};

struct DebugLaunch {
    std::string program;         // the package, absolute
    std::string source;          // the source's path as the breakpoints name it
    std::vector<int> breakpoints;
    bool stop_on_error = true;   // stop at a run-time error
};

class DebugSession {
public:
    using Write = std::function<void(const std::string& bytes)>;
    using Listener = std::function<void(const SessionEvent&)>;
    DebugSession(Write write, Listener listener);
    ~DebugSession();
    DebugSession(const DebugSession&) = delete;
    DebugSession& operator=(const DebugSession&) = delete;

    // Starts the session (the adapter runs already and reads what is written).
    void start(const DebugLaunch& launch);
    // Bytes from the adapter.
    void feed(std::string_view bytes);
    // The adapter's output ended (it exited or could not start).
    void adapter_ended();

    SessionState state() const { return state_; }
    bool active() const { return state_ == SessionState::starting || state_ == SessionState::running || state_ == SessionState::stopped; }

    // While stopped.
    void resume(Step how);
    // Ends the run; the session ends when the adapter has answered.
    void stop();
    // The source's breakpoints changed: sent at once while a run goes on.
    void set_breakpoints(const std::vector<int>& lines);

    // What the stop shows.
    const std::vector<DebugFrame>& frames() const { return frames_; }
    std::size_t selected_frame() const { return selected_; }
    void select_frame(std::size_t index);
    // The selected frame's line and source; 0 / "" while not stopped.
    int stop_line() const;
    std::string stop_path() const;
    const std::string& stop_reason() const { return stop_reason_; }
    const std::string& stop_text() const { return stop_text_; }

    // The scopes (locals, parameters, globals) of the selected frame, each
    // with its variables; a path is the indices from the scope down.
    const std::vector<DebugVariable>& scopes() const { return scopes_; }
    const DebugVariable* variable(const std::vector<std::size_t>& path) const;
    void expand(const std::vector<std::size_t>& path);
    void set_value(const std::vector<std::size_t>& path, const std::string& value);

    const std::vector<DebugWatch>& watches() const { return watches_; }
    void add_watch(const std::string& expression);
    void remove_watch(std::size_t index);

    // The run's exit code once the adapter told it; -1 before.
    int exit_code() const { return exit_code_; }
    // The session was ended by stop(), not by the run's end.
    bool stopped_by_user() const { return stopped_by_user_; }

private:
    using Handler = std::function<void(const nlohmann::json& response)>;
    void request(const std::string& command, const nlohmann::json& arguments, Handler on_response);
    // A request of what a stop shows: its answer counts towards inspected.
    void inspect(const std::string& command, const nlohmann::json& arguments, Handler on_response);
    void handle(const nlohmann::json& message);
    void on_event(const nlohmann::json& message);
    void configure();
    void read_stack();
    void read_scopes();
    void load_children(std::vector<std::size_t> path);
    void evaluate_watches();
    void set_state(SessionState s);
    void notify(SessionEvent::Kind kind, std::string text = {}, std::string category = {});
    void end();
    DebugVariable* node(const std::vector<std::size_t>& path);

    Write write_;
    Listener listener_;
    DapReader reader_;
    SessionState state_ = SessionState::idle;
    DebugLaunch launch_;
    int seq_ = 0;
    std::map<int, Handler> pending_;
    int inspecting_ = 0;
    uint64_t generation_ = 0;   // one per stop and frame choice: older answers are dropped
    bool disconnecting_ = false, stopped_by_user_ = false, configured_ = false;
    std::vector<DebugFrame> frames_;
    std::size_t selected_ = 0;
    std::vector<DebugVariable> scopes_;
    std::vector<DebugWatch> watches_;
    std::string stop_reason_, stop_text_;
    int exit_code_ = -1;
};

}  // namespace q9dev
