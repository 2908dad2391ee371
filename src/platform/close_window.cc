#include "platform/close_window.h"

namespace kx {

bool CloseWindowTitled(Platform& platform, const char* title) {
  const HWnd window = platform.FindWindowExA(nullptr, nullptr, nullptr, title);
  if (window == nullptr) return false;
  std::uintptr_t answer = 0;
  platform.SendMessageTimeoutA(window, kWmClose, 0, 0, kSmtoAbortIfHung, kCloseAnswerWaitMs,
                               &answer);
  return true;
}

}  // namespace kx
