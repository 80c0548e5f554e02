// The system functions, grouped as the number table groups them; each list
// ends with number 0.
#pragma once
#include "sys_call.h"

namespace q9host {

extern const SysEntry kStdioFunctions[];
extern const SysEntry kStdlibFunctions[];
extern const SysEntry kStringFunctions[];

}  // namespace q9host
