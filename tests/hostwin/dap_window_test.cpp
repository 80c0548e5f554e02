// q9host --dap in process (offscreen): the DAP server of q9run --dap on its
// own thread, the macro running in the window. A breakpoint in the bar's
// handler stops a click made on the bar; the window stays live and a second
// click waits; the stop shows its line and variables; continuing goes on;
// terminate, Stop and closing the window each end the session.
#include <fcntl.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QtTest>
#include <deque>
#include <mutex>
#include <thread>

#include "bar_widget.h"
#include "debug_link.h"
#include "host_window.h"
#include "hostwin_text.h"
#include "pipeline.h"
#include "sheet_widget.h"

using namespace q9hostwin;

namespace {

constexpr int kWaitMs = 20'000;

// A bar with one button; each click counts and prints.
const char* const kClicker = R"(#include <q9macro.h>

int clicks;

int on_command(HWND hwnd, int id, int code)
{
    int twice;
    if (id != IDC_BUTTON1 || code != Q9_CLICKED)
        return q9DispatchProc(hwnd, id, code);
    clicks = clicks + 1;
    twice = clicks * 2;
    printf("click %d\n", twice);
    return 1;
}

int main()
{
    HWND hwnd;
    hwnd = q9GetWindow();
    q9CreateItem(hwnd, ITEM_BUTTON, IDC_BUTTON1, 16, "Go", 40);
    q9SetProc(0, on_command);
    return 0;
}
)";
constexpr int kCountLine = 10;  // clicks = clicks + 1;

// Builds name.q9p with its debug file name.q9g, as q9dev's debug build does.
std::string build_debug(const q9e2e::Scratch& s, const std::string& name, const std::string& source)
{
    using q9e2e::kit;
    q9e2e::write_text(s.dir + name + ".c", source);
    const std::string i = name + ".i$", o = name + ".o$";
    for (const std::vector<std::string>& argv :
         {std::vector<std::string>{kit("q9cpp"), "-I" + kit("include"), "-o" + i, name + ".c"},
          {kit("q9cc"), "-g", "-o" + o, i},
          {kit("q9bind"), name + ".bmp", o, name + ".q9p"}}) {
        const q9e2e::Ran r = q9e2e::run_program(argv, s.dir);
        if (r.status != 0) return {};
    }
    return s.dir + name + ".q9p";
}

// The client's end of a pair of pipes to a DebugLink: requests written
// whole, messages read on a thread of their own into a list the test looks
// through while the Qt loop runs (the launch needs the window's thread).
class Client {
public:
    Client()
    {
        int to[2], from[2];
        if (pipe2(to, O_CLOEXEC) != 0 || pipe2(from, O_CLOEXEC) != 0) std::abort();
        server_in = fdopen(to[0], "rb");
        request_fd_ = to[1];
        server_out = fdopen(from[1], "wb");
        reply_fd_ = from[0];
        reader_ = std::thread([this] { read_all(); });
    }
    // After the server has ended.
    ~Client()
    {
        close_input();
        std::fclose(server_out);
        reader_.join();
        std::fclose(server_in);
        ::close(reply_fd_);
    }
    // The server's ends, for DebugLink::serve.
    FILE* server_in = nullptr;
    FILE* server_out = nullptr;

    void send(const QString& command, const QJsonObject& args = {})
    {
        const QJsonObject req{{u"seq"_qs, ++seq_}, {u"type"_qs, u"request"_qs}, {u"command"_qs, command}, {u"arguments"_qs, args}};
        const QByteArray body = QJsonDocument(req).toJson(QJsonDocument::Compact);
        const QByteArray frame = "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        if (request_fd_ >= 0 && ::write(request_fd_, frame.constData(), size_t(frame.size())) != frame.size()) std::abort();
    }
    // The end of the client's input: the server then ends.
    void close_input()
    {
        if (request_fd_ >= 0) ::close(request_fd_);
        request_fd_ = -1;
    }
    // The first message not taken yet that matches, waiting (with the Qt
    // loop running) at most kWaitMs; an empty object when none came.
    template <class Pred>
    QJsonObject take(Pred pred)
    {
        QJsonObject found;
        auto look = [&] {
            std::lock_guard lock(mu_);
            for (auto it = messages_.begin(); it != messages_.end(); ++it)
                if (pred(*it)) {
                    found = *it;
                    seen_.push_back(*it);
                    messages_.erase(it);
                    return true;
                }
            return false;
        };
        return QTest::qWaitFor(look, kWaitMs) ? found : QJsonObject{};
    }
    QJsonObject response(const QString& command)
    {
        return take([&](const QJsonObject& m) { return m[u"type"_qs] == u"response"_qs && m[u"command"_qs] == command; });
    }
    QJsonObject event(const QString& name)
    {
        return take([&](const QJsonObject& m) { return m[u"type"_qs] == u"event"_qs && m[u"event"_qs] == name; });
    }
    // The request's answer, taken with the Qt loop running.
    QJsonObject ask(const QString& command, const QJsonObject& args = {})
    {
        send(command, args);
        return response(command);
    }
    // Everything the macro printed, as output events, so far.
    QString stdout_text()
    {
        QString out;
        std::lock_guard lock(mu_);
        for (const std::deque<QJsonObject>* list : {&seen_, &messages_})
            for (const QJsonObject& m : *list)
                if (m[u"event"_qs] == u"output"_qs && m[u"body"_qs][u"category"_qs] == u"stdout"_qs)
                    out += m[u"body"_qs][u"output"_qs].toString();
        return out;
    }

private:
    void read_all()
    {
        FILE* in = fdopen(dup(reply_fd_), "rb");
        char line[256];
        while (std::fgets(line, sizeof line, in)) {
            long n = 0;
            if (std::sscanf(line, "Content-Length: %ld", &n) != 1) continue;
            if (!std::fgets(line, sizeof line, in)) break;  // the blank line
            QByteArray body(n, '\0');
            if (std::fread(body.data(), 1, size_t(n), in) != size_t(n)) break;
            std::lock_guard lock(mu_);
            messages_.push_back(QJsonDocument::fromJson(body).object());
        }
        std::fclose(in);
    }

    int request_fd_ = -1, reply_fd_ = -1;
    int seq_ = 0;
    std::thread reader_;
    std::mutex mu_;
    std::deque<QJsonObject> messages_, seen_;
};

WindowOptions window_options()
{
    WindowOptions o;
    o.session.palette = q9::kDefaultPenPalette;
    o.session.frozen_clock = true;
    return o;
}

// A window with its debug server, served by a client; the client's input
// ends first when the test does, so that the server always ends.
struct Debugged {
    HostWindow w{window_options()};
    Client c;
    DebugLink link{w, {}};
    Debugged() { link.serve(c.server_in, c.server_out); }
    ~Debugged() { c.close_input(); }
};

bool listening(HostWindow& w) { return w.session() && w.session()->phase() == SessionPhase::listening; }

// initialize and launch; the window then shows the package.
bool launch(Client& c, const std::string& package)
{
    c.ask(u"initialize"_qs, {{u"adapterID"_qs, u"q9"_qs}});
    const QJsonObject r = c.ask(u"launch"_qs, {{u"program"_qs, QString::fromStdString(package)}});
    return r[u"success"_qs].toBool() && !c.event(u"initialized"_qs).isEmpty();
}

QJsonObject line_breakpoint(const std::string& package, int line)
{
    const QString source = QString::fromStdString(package.substr(0, package.size() - 4) + ".c");
    return {{u"source"_qs, QJsonObject{{u"path"_qs, source}}}, {u"breakpoints"_qs, QJsonArray{QJsonObject{{u"line"_qs, line}}}}};
}

// name -> value of a variables response.
QMap<QString, QString> values(const QJsonObject& response)
{
    QMap<QString, QString> out;
    for (const QJsonValue& v : response[u"body"_qs][u"variables"_qs].toArray())
        out[v[u"name"_qs].toString()] = v[u"value"_qs].toString();
    return out;
}

}  // namespace

class DapWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Q_INIT_RESOURCE(hostwin); }

    // The main path: a breakpoint set while the macro listens is placed at
    // once; a click on the bar stops in on_command on its line with its
    // variables while the window stays live and a second click waits;
    // continue goes on to the second click's stop, then to the end of the
    // handler; terminate ends the run and disconnect the server.
    void aClickOnTheBarStopsAtABreakpointAndContinues()
    {
        q9e2e::Scratch dir;
        const std::string package = build_debug(dir, "clicker", kClicker);
        QVERIFY(!package.empty());
        Debugged d;
        HostWindow& w = d.w;
        Client& c = d.c;
        DebugLink& link = d.link;
        QVERIFY(!w.isVisible());  // nothing to show before the launch
        QVERIFY(launch(c, package));
        QVERIFY(w.isVisible());
        QVERIFY(w.windowTitle().contains(u"clicker.q9p"_qs));
        QVERIFY(c.ask(u"configurationDone"_qs)[u"success"_qs].toBool());
        QTRY_VERIFY_WITH_TIMEOUT(listening(w) && w.bar()->widgetFor(5001), kWaitMs);

        const QJsonObject set = c.ask(u"setBreakpoints"_qs, line_breakpoint(package, kCountLine));
        QVERIFY2(!set.isEmpty(), "setBreakpoints waited for the user's next event");
        QCOMPARE(set[u"body"_qs][u"breakpoints"_qs][0][u"line"_qs].toInt(), kCountLine);

        QTest::mouseClick(w.bar()->widgetFor(5001), Qt::LeftButton);
        const QJsonObject stop = c.event(u"stopped"_qs);
        QCOMPARE(stop[u"body"_qs][u"reason"_qs].toString(), u"breakpoint"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(w.phaseText(), text(q9msg::state_debug_stopped), kWaitMs);
        // Live while stopped: it repaints, and a click made now waits.
        w.sheet()->zoomBy(2);
        w.repaint();
        QTest::mouseClick(w.bar()->widgetFor(5001), Qt::LeftButton);
        QTest::qWait(100);
        QCOMPARE(w.traceText().count(u"host: @click 5001"_qs), 1);

        const QJsonObject st = c.ask(u"stackTrace"_qs, {{u"threadId"_qs, 1}});
        const QJsonObject top = st[u"body"_qs][u"stackFrames"_qs][0].toObject();
        QCOMPARE(top[u"name"_qs].toString(), u"on_command"_qs);
        QCOMPARE(top[u"line"_qs].toInt(), kCountLine);
        QCOMPARE(top[u"source"_qs][u"path"_qs].toString(), QString::fromStdString(dir.dir) + u"clicker.c"_qs);
        const QJsonArray scopes = c.ask(u"scopes"_qs, {{u"frameId"_qs, 0}})[u"body"_qs][u"scopes"_qs].toArray();
        QCOMPARE(scopes.size(), 3);  // locals, parameters, globals
        const auto params = values(c.ask(u"variables"_qs, {{u"variablesReference"_qs, scopes[1][u"variablesReference"_qs]}}));
        QCOMPARE(params.value(u"id"_qs), u"5001"_qs);
        const auto globals = values(c.ask(u"variables"_qs, {{u"variablesReference"_qs, scopes[2][u"variablesReference"_qs]}}));
        QCOMPARE(globals.value(u"clicks"_qs), u"0"_qs);

        // On to the second click, which waited.
        QVERIFY(c.ask(u"continue"_qs, {{u"threadId"_qs, 1}})[u"success"_qs].toBool());
        QVERIFY(!c.event(u"stopped"_qs).isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(w.traceText().count(u"host: @click 5001"_qs), 2, kWaitMs);
        const QJsonArray scopes2 = c.ask(u"scopes"_qs, {{u"frameId"_qs, 0}})[u"body"_qs][u"scopes"_qs].toArray();
        const auto globals2 = values(c.ask(u"variables"_qs, {{u"variablesReference"_qs, scopes2[2][u"variablesReference"_qs]}}));
        QCOMPARE(globals2.value(u"clicks"_qs), u"1"_qs);
        c.ask(u"continue"_qs, {{u"threadId"_qs, 1}});
        QTRY_VERIFY_WITH_TIMEOUT(listening(w) && w.phaseText() == text(q9msg::state_listening), kWaitMs);
        // The macro's output reaches the client and the window's log alike.
        QTRY_COMPARE_WITH_TIMEOUT(c.stdout_text(), u"click 2\nclick 4\n"_qs, kWaitMs);
        QCOMPARE(w.outputText(), u"click 2\nclick 4\n"_qs);

        QVERIFY(c.ask(u"terminate"_qs)[u"success"_qs].toBool());
        QVERIFY(!c.event(u"exited"_qs).isEmpty());
        QVERIFY(!c.event(u"terminated"_qs).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(w.runEnded(), kWaitMs);
        QSignalSpy ended(&link, &DebugLink::serverEnded);
        QVERIFY(c.ask(u"disconnect"_qs)[u"success"_qs].toBool());
        QTRY_VERIFY_WITH_TIMEOUT(link.finished(), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, kWaitMs);
    }

    // Stop while the debugger holds the run at a breakpoint, and closing
    // the window while the macro listens: either ends the run, and the
    // client hears exited and terminated.
    void stopAndClosingTheWindowEndTheSession_data()
    {
        QTest::addColumn<bool>("close");
        QTest::newRow("Stop at a breakpoint") << false;
        QTest::newRow("closing the window") << true;
    }
    void stopAndClosingTheWindowEndTheSession()
    {
        QFETCH(bool, close);
        q9e2e::Scratch dir;
        const std::string package = build_debug(dir, "clicker", kClicker);
        QVERIFY(!package.empty());
        Debugged d;
        HostWindow& w = d.w;
        Client& c = d.c;
        DebugLink& link = d.link;
        QVERIFY(launch(c, package));
        c.ask(u"setBreakpoints"_qs, line_breakpoint(package, kCountLine));
        c.ask(u"configurationDone"_qs);
        QTRY_VERIFY_WITH_TIMEOUT(listening(w) && w.bar()->widgetFor(5001), kWaitMs);
        if (close) {
            w.close();
        } else {
            QTest::mouseClick(w.bar()->widgetFor(5001), Qt::LeftButton);
            QVERIFY(!c.event(u"stopped"_qs).isEmpty());
            w.stopRun();
        }
        const QJsonObject exited = c.event(u"exited"_qs);
        QVERIFY(!exited.isEmpty());
        QVERIFY(!c.event(u"terminated"_qs).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(w.runEnded(), kWaitMs);
        if (close) {
            QCOMPARE(exited[u"body"_qs][u"exitCode"_qs].toInt(), 0);
            QVERIFY(w.traceText().endsWith(u"host: @close\n"_qs));
        } else {
            QVERIFY(w.lastEnd()->stopped);
        }
        // The end of the client's input ends the server too.
        c.close_input();
        QTRY_VERIFY_WITH_TIMEOUT(link.finished(), kWaitMs);
    }

    // The debugger may end the run at once when Stop asks it to: the run's
    // own Stop flag is up by then, so that the run's end reads as stopped.
    void stopRaisesTheRunsFlagBeforeItAsksTheDebugger()
    {
        RunSession* session = nullptr;  // before the window: its end calls Stop again
        int asked = 0;
        bool flag_up = false;
        HostWindow w(WindowOptions{});
        session = w.startDebugRun("none.q9p", [&] {
            ++asked;
            q9host::RunOptions opt;
            session->machine_options(opt);
            flag_up = opt.stop && opt.stop->load();
        });
        w.stopRun();
        QCOMPARE(asked, 1);
        QVERIFY(flag_up);
        w.forgetDebugger();
    }

    // The client's input ending while the run is held at a stop ends the
    // run and the server, never leaving the window waiting.
    void theInputEndingAtAStopEndsTheRun()
    {
        q9e2e::Scratch dir;
        const std::string package = build_debug(dir, "clicker", kClicker);
        QVERIFY(!package.empty());
        Debugged d;
        HostWindow& w = d.w;
        Client& c = d.c;
        DebugLink& link = d.link;
        QVERIFY(launch(c, package));
        c.ask(u"setBreakpoints"_qs, line_breakpoint(package, kCountLine));
        c.ask(u"configurationDone"_qs);
        QTRY_VERIFY_WITH_TIMEOUT(listening(w) && w.bar()->widgetFor(5001), kWaitMs);
        QTest::mouseClick(w.bar()->widgetFor(5001), Qt::LeftButton);
        QVERIFY(!c.event(u"stopped"_qs).isEmpty());
        c.close_input();
        QTRY_VERIFY_WITH_TIMEOUT(link.finished() && w.runEnded(), kWaitMs);
    }

    // Without a debugger: the macro's standard output goes to q9host's own
    // too, and a run-time error is written to its standard error as q9run
    // writes it, with the line for q9dev to jump to.
    void outputAndARunTimeErrorReachTheStandardStreams()
    {
        q9e2e::Scratch dir;
        const q9e2e::Build b = q9e2e::build_macro(
            dir.dir, "fault", "#include <q9macro.h>\nint main()\n{\n    int *p;\n    printf(\"before\\n\");\n    p = 0;\n    return *p;\n}\n");
        QVERIFY2(b.ok, b.messages.c_str());
        FILE* out = std::tmpfile();
        FILE* err = std::tmpfile();
        WindowOptions o = window_options();
        o.session.package = b.package;
        o.echo_output = out;
        o.error_output = err;
        HostWindow w(o);
        QVERIFY(w.startRun());
        QTRY_VERIFY_WITH_TIMEOUT(w.runEnded(), kWaitMs);
        auto contents = [](FILE* f) {
            std::fflush(f);
            std::rewind(f);
            std::string s;
            for (int ch; (ch = std::fgetc(f)) != EOF;) s += char(ch);
            std::fclose(f);
            return s;
        };
        QCOMPARE(contents(out), std::string("before\n"));
        const q9e2e::Ran ran = q9e2e::run_program({q9e2e::kit("q9run"), "-q", "fault.q9p"}, dir.dir);
        QCOMPARE(ran.status, 70);
        QVERIFY2(ran.err.rfind("q9run: ", 0) == 0 && ran.err.find("(line 7)") != std::string::npos, ran.err.c_str());
        QCOMPARE(contents(err), "q9host: " + ran.err.substr(7));
    }
};

QObject* make_dap_window_test() { return new DapWindowTest; }

#include "dap_window_test.moc"
