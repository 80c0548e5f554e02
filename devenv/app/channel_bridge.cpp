// Tool messages and activation requests from the channel, as Qt signals.
#include "channel_bridge.h"

#include "file_names.h"

#include "main_window.h"

namespace q9dev {

ChannelBridge::ChannelBridge(QObject* parent)
    : QObject(parent),
      receiver_([this](char type, std::string_view text) {
          QByteArray bytes(text.data(), qsizetype(text.size()));
          if (type == 'M') Q_EMIT toolMessage(bytes);
          else if (type == 'A') Q_EMIT activationRequested(bytes);
      })
{
}

ChannelBridge::~ChannelBridge()
{
    for (QSocketNotifier* n : notifiers_) delete n;
    receiver_.stop();
}

q9::ToolMsgReceiver::Start ChannelBridge::start(const std::string& socket_path)
{
    auto s = socket_path.empty() ? receiver_.start() : receiver_.start(socket_path);
    watch();
    return s;
}

void ChannelBridge::drain()
{
    receiver_.poll(0);
    watch();
}

void ChannelBridge::watch()
{
    // The set of connected tools changes with every poll: watch it afresh.
    // A notifier may be the one whose signal is running: retire it later.
    for (QSocketNotifier* n : notifiers_) {
        n->setEnabled(false);
        n->deleteLater();
    }
    notifiers_.clear();
    for (int fd : receiver_.watched_fds()) {
        auto* n = new QSocketNotifier(fd, QSocketNotifier::Read);
        connect(n, &QSocketNotifier::activated, this, &ChannelBridge::drain);
        notifiers_.push_back(n);
    }
}

void connect_channel(ChannelBridge& channel, MainWindow& window)
{
    QObject::connect(&channel, &ChannelBridge::toolMessage, &window, &MainWindow::appendToolMessage);
    QObject::connect(&channel, &ChannelBridge::activationRequested, &window,
                     [&window](const QByteArray& path) {
                         if (window.isMinimized()) window.showNormal();
                         window.raise();
                         window.activateWindow();
                         if (!path.isEmpty()) window.openWhenFree(decode_file_name(path));
                     });
}

}  // namespace q9dev
