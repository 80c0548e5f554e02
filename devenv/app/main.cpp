// q9dev: the macro development environment. One instance per user: a second
// start hands its file to the running window and exits with 0.
#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include "channel_bridge.h"
#include "main_window.h"
#include "platform.h"
#include "qt_translations.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("q9dev"));
    q9dev::install_qt_translations(app);  // without them Qt's own texts stay English
    const QStringList args = app.arguments();
    const QString file = args.size() > 1 ? QFileInfo(args[1]).absoluteFilePath() : QString();

    q9dev::ChannelBridge channel;
    if (channel.start() == q9::ToolMsgReceiver::Start::other_instance) {
        const QByteArray path = QFile::encodeName(file);
        if (q9::toolmsg_request_activation(std::string_view(path.data(), size_t(path.size()))))
            return 0;
    }

    q9dev::MainWindow window(QString::fromStdString(q9::program_folder()));
    q9dev::connect_channel(channel, window);
    window.show();
    if (!file.isEmpty()) window.openPath(file);
    return app.exec();
}
