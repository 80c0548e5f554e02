// q9host's batch mode: q9run's entry with a PNG writer (see as_q9run.h).
#include "as_q9run.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "png_output.h"
#include "run_command.h"

namespace q9hostwin {

namespace {

// Qt's own warnings (a missing runtime folder, font notes) would mix with
// q9run's trace and messages on standard error; in batch mode they are
// dropped, and only a fatal one still ends the program.
void quiet_qt_messages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "q9host: %s\n", text.toLocal8Bit().constData());
        std::abort();
    }
}

// The application the painter needs lives only while a picture is made, so
// a run without --png starts no part of Qt.
bool write_png(const q9host::PictureRequest& r)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(quiet_qt_messages);
    int argc = 1;
    char name[] = "q9host";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    return write_drawing_png(r.drawing, r.palette, r.path, r.inputs, r.width).ok();
}

}  // namespace

int run_as_q9run(int argc, char** argv)
{
    // q9run's arguments with q9host's name before them.
    std::vector<char*> args{argv[0]};
    for (int i = 2; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    q9host::RunHooks hooks;
    hooks.write_png = write_png;
    return q9host::run_command(int(args.size()) - 1, args.data(), hooks);
}

}  // namespace q9hostwin
