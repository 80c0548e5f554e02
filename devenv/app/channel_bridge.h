// Brings the tool message channel into the Qt event loop: the receiver's
// sockets are watched with socket notifiers, so tool messages arrive while
// the window goes on painting.
#pragma once
#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <vector>

#include "toolmsg.h"

namespace q9dev {

class ChannelBridge : public QObject {
    Q_OBJECT
public:
    explicit ChannelBridge(QObject* parent = nullptr);
    ~ChannelBridge() override;

    // Starts listening at the socket path (default: the kit's channel path).
    q9::ToolMsgReceiver::Start start(const std::string& socket_path = {});

    // Handles whatever has arrived, without waiting (a build's end calls this
    // so no message can trail behind the result line).
    void drain();

Q_SIGNALS:
    void toolMessage(const QByteArray& cp932_text);
    void activationRequested(const QByteArray& path);

private:
    void watch();

    q9::ToolMsgReceiver receiver_;
    std::vector<QSocketNotifier*> notifiers_;
};

class MainWindow;

// Tool messages into the window's output pane; an activation request raises
// the window and opens the file that came with it once the window is free.
void connect_channel(ChannelBridge& channel, MainWindow& window);

}  // namespace q9dev
