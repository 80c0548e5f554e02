// The driver's view of the diagnostic state (the compile entry sets it up).
#pragma once
#include <string>

#include "toolmsg.h"

namespace q9cc {

struct DiagState {
    bool error = false;
    int errors = 0;  // F diagnostics so far
    bool echo = false;
    std::string output;
    std::string diagnostics;
    q9::ToolMsgSender* sender = nullptr;
};

extern DiagState g_diag;

void diag_reset(bool echo, q9::ToolMsgSender* sender);

}  // namespace q9cc
