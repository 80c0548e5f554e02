#include "toolmsg.h"

// Placeholder until the socket channel lands: no receiver is ever found.
namespace q9 {

std::string toolmsg_socket_path() { return {}; }

ToolMsgSender::ToolMsgSender() = default;
ToolMsgSender::~ToolMsgSender() = default;

void ToolMsgSender::send(std::string_view) {}

}  // namespace q9
