// Asking another program's window to close without hanging on it.
#pragma once

#include "platform/platform.h"

namespace kx {

// How long Setup waits for a window to answer WM_CLOSE before it goes on.
inline constexpr UINT kCloseAnswerWaitMs = 10000;

// Sends WM_CLOSE to the first top-level window with this exact title and
// waits for the answer at most kCloseAnswerWaitMs (not at all for a program
// Windows takes to be hung). Whether the window answered or closed is not
// checked. False when there is no such window.
bool CloseWindowTitled(Platform& platform, const char* title);

}  // namespace kx
