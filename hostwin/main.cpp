// q9host: runs a macro package in the host window.
// q9host [--record FILE] [-s STEPS] [--frozen-clock] X.q9p
// q9host --as-q9run Q9RUN-ARGS: q9run's command without a window (q9run --png).
// q9host --dap [-j] [options]: a debug session over standard input and
// output, the launch request naming the package (as q9run --dap).
#include <QApplication>
#include <QFile>
#include <cstdio>
#include <cstring>

#include "as_q9run.h"
#include "debug_link.h"
#include "drawing_file.h"
#include "host_window.h"
#include "hostwin_text.h"
#include "messages.h"
#include "cli.h"
#include "descriptors.h"

int main(int argc, char** argv)
{
    // q9run --png hands its command here: run as q9run does, the picture painted without a display.
    if (argc > 1 && std::strcmp(argv[1], "--as-q9run") == 0) return q9hostwin::run_as_q9run(argc, argv);
    Q_INIT_RESOURCE(hostwin);
    q9::reserve_standard_descriptors();
    // Answered before the application is made, so they need no display.
    if (int s = q9::answer_help_or_version(q9::Tool::q9host, argc, argv); s >= 0) return s;
    QApplication app(argc, argv);
    // The machine's messages (a run-time error, Stop) in the window's language.
    q9host::set_japanese(true);
    q9hostwin::WindowOptions options;
    options.session.palette = q9host::host_pen_palette();
    const QStringList args = app.arguments();
    qsizetype i = 1;
    bool bad = false, dap = false, japanese = false;
    q9hostwin::DebugLinkOptions debug;
    for (; i < args.size() && args[i].startsWith(u'-'); ++i) {
        if (args[i] == u"--record" && i + 1 < args.size()) {
            options.record_path = args[++i];
        } else if (args[i] == u"-s" && i + 1 < args.size()) {
            bool ok = false;
            options.session.step_limit = args[++i].toULongLong(&ok);
            debug.step_limit = options.session.step_limit;
            bad = bad || !ok;
        } else if (args[i] == u"--frozen-clock") {
            options.session.frozen_clock = true;
        } else if (args[i] == u"--dap") {
            dap = true;
        } else if (args[i] == u"-j") {
            japanese = true;
        } else {
            bad = true;
        }
    }
    if (bad || i + (dap ? 0 : 1) != args.size()) {
        std::fprintf(stderr, "%s\n", q9hostwin::text(q9msg::usage).toLocal8Bit().constData());
        return 64;
    }
    if (dap) {
        // The protocol's texts as q9run --dap gives them: English unless -j.
        // Standard output is the protocol's: the macro's output reaches the
        // client as output events only. The window shows at launch, and the
        // program ends when the client disconnects, not when the window closes.
        q9host::set_japanese(japanese);
        debug.frozen_clock = options.session.frozen_clock;
        q9hostwin::HostWindow window(options);
        app.setQuitOnLastWindowClosed(false);
        q9hostwin::DebugLink link(window, debug);
        QObject::connect(&link, &q9hostwin::DebugLink::serverEnded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        link.serve(stdin, stdout);
        return app.exec();
    }
    options.echo_output = stdout;
    options.error_output = stderr;
    options.session.package = QFile::encodeName(args[i]).toStdString();
    q9hostwin::HostWindow window(options);
    window.show();
    window.startRun();
    return app.exec();
}
