// The buttons of q9MessageBox's types.
#include "message_box.h"

#include <algorithm>

namespace q9hostwin {

std::vector<BoxAnswer> box_buttons(int32_t type)
{
    // Bits above the low four play no part in the choice: type 0x24 masks to 4 and gives Yes and
    // No.
    switch (type & 0xF) {
    case 1: return {kIdOk, kIdCancel};
    case 2: return {kIdAbort, kIdRetry, kIdIgnore};
    case 3: return {kIdYes, kIdNo, kIdCancel};
    case 4: return {kIdYes, kIdNo};
    case 5: return {kIdRetry, kIdCancel};
    default: return {kIdOk};
    }
}

BoxAnswer box_escape(int32_t type)
{
    const std::vector<BoxAnswer> b = box_buttons(type);
    // The order matters for type 3, which has both: Cancel wins.
    for (BoxAnswer a : {kIdCancel, kIdNo})
        if (std::find(b.begin(), b.end(), a) != b.end()) return a;
    return b.front();
}

}  // namespace q9hostwin
