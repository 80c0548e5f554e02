// q9dev: the macro development environment. One instance per user: a second
// start hands its file to the running window and exits with 0.
#include <QApplication>

#include "channel_bridge.h"
#include "cli.h"
#include "descriptors.h"
#include "file_names.h"
#include "main_window.h"
#include "file_places.h"
#include "qt_catalogue.h"

int main(int argc, char** argv)
{
    // A file opened while 0, 1 or 2 is closed must not take that number.
    q9::reserve_standard_descriptors();
    // Before QApplication, which needs a display.
    if (int status = q9::answer_help_or_version(q9::Tool::q9dev, argc, argv); status >= 0) return status;
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("q9dev"));
    q9::install_qt_japanese(app);  // without them Qt's own texts stay English
    // The file's name as the bytes it was given (Qt's own arguments are
    // taken out of argv by now); app.arguments() would lose bytes that are
    // not UTF-8.
    const QString file = argc > 1 ? q9dev::absolute_file_name(q9dev::decode_file_name(QByteArrayView(argv[1])))
                                  : QString();

    q9dev::ChannelBridge channel;
    if (channel.start() == q9::ToolMsgReceiver::Start::other_instance) {
        const std::string path = q9dev::file_name_bytes(file);
        if (q9::toolmsg_request_activation(std::string_view(path))) return 0;  // the path, not a socket
    }

    q9dev::MainWindow window(q9dev::decode_file_name(q9::program_folder()));
    q9dev::connect_channel(channel, window);
    window.show();
    if (!file.isEmpty()) window.openPath(file);
    return app.exec();
}
