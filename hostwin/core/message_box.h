// q9MessageBox's types and answers as the kit's host gives them: the low four
// bits of the type pick the buttons as Windows' MB_ numbers do (0 OK, 1 OK
// and Cancel, 2 Abort, Retry and Ignore, 3 Yes, No and Cancel, 4 Yes and No,
// 5 Retry and Cancel; others: OK), and each button answers its ID number.
#pragma once
#include <cstdint>
#include <vector>

namespace q9hostwin {

enum BoxAnswer : int32_t { kIdOk = 1, kIdCancel = 2, kIdAbort = 3, kIdRetry = 4, kIdIgnore = 5, kIdYes = 6, kIdNo = 7 };

// The buttons in the order shown.
std::vector<BoxAnswer> box_buttons(int32_t type);
// What closing the box without a button answers: Cancel where there is one,
// else No, else the first button.
BoxAnswer box_escape(int32_t type);

}  // namespace q9hostwin
