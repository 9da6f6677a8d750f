// The default message handling of the full-screen saver window: it hides
// the cursor, keeps the window active, and turns user input into attempts
// to close the saver.
#pragma once

#include "platform/win16_types.h"

LRESULT SaverDefaultProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace shell::testing {
// Back to the state of a fresh process (not tracking, not closing), so that
// one test process can run several saver windows one after another.
void ResetInputWatch();
}  // namespace shell::testing
