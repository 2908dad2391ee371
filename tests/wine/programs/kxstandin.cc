// kxstandin: stands in for a program that Setup starts (the Windows 2000/XP
// setup, the applications setup, SysTray.exe, the uninstaller, ...), for a
// program whose window Setup closes (the players), and for Wine's
// wineboot.exe, which ExitWindowsEx starts. It writes down what happens to it,
// one line per event, into the file KX_STANDIN_LOG names:
//
//   start|<program path>|<command line>|<current folder>
//   close|<program path>|<window title>      (its window got WM_CLOSE)
//   end|<program path>
//
// How a copy behaves comes from the profile file KX_STANDIN_PLAN names, in the
// section of the copy's file name (for example [TuneStack.exe]):
//
//   window_title = TuneStack    show a top-level window with this title ...
//   window_class = KxTuneStack  ... and this class, and run until it is closed
//   run_ms = 1500               otherwise end after this long (default 0)
//   exit_code = 0
//
// It has no console.
#include <windows.h>

#include <cstring>
#include <string>

namespace {

char logPath[MAX_PATH];
char modulePath[MAX_PATH];

void Note(const std::string& line) {
  if (logPath[0] == '\0') return;
  const std::string text = line + "\r\n";
  // Appends with the file locked for the write, so that two stand-ins
  // started at once do not mix their lines.
  for (int attempt = 0; attempt < 50; ++attempt) {
    HANDLE file = CreateFileA(logPath, FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
      CloseHandle(file);
      return;
    }
    Sleep(20);
  }
}

struct Plan {
  std::string windowTitle;
  std::string windowClass;
  DWORD runMs = 0;
  UINT exitCode = 0;
};

Plan ReadPlan() {
  Plan plan;
  char planPath[MAX_PATH];
  DWORD length = GetEnvironmentVariableA("KX_STANDIN_PLAN", planPath, sizeof planPath);
  if (length == 0 || length >= sizeof planPath) return plan;
  const char* slash = std::strrchr(modulePath, '\\');
  const char* section = slash != nullptr ? slash + 1 : modulePath;
  char text[MAX_PATH] = {};
  GetPrivateProfileStringA(section, "window_title", "", text, sizeof text, planPath);
  plan.windowTitle = text;
  GetPrivateProfileStringA(section, "window_class", "KxStandIn", text, sizeof text, planPath);
  plan.windowClass = text;
  plan.runMs = GetPrivateProfileIntA(section, "run_ms", 0, planPath);
  plan.exitCode = GetPrivateProfileIntA(section, "exit_code", 0, planPath);
  return plan;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    char title[256] = {};
    GetWindowTextA(window, title, sizeof title);
    Note(std::string("close|") + modulePath + "|" + title);
    DestroyWindow(window);
    return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void RunWindow(HINSTANCE instance, const Plan& plan) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = plan.windowClass.c_str();
  RegisterClassA(&windowClass);
  HWND window =
      CreateWindowA(plan.windowClass.c_str(), plan.windowTitle.c_str(), WS_OVERLAPPEDWINDOW, 0, 0,
                    200, 100, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return;
  ShowWindow(window, SW_SHOWNOACTIVATE);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  DWORD length = GetEnvironmentVariableA("KX_STANDIN_LOG", logPath, sizeof logPath);
  if (length == 0 || length >= sizeof logPath) logPath[0] = '\0';
  GetModuleFileNameA(nullptr, modulePath, sizeof modulePath);
  char cwd[MAX_PATH] = {};
  GetCurrentDirectoryA(sizeof cwd, cwd);
  Note(std::string("start|") + modulePath + "|" + GetCommandLineA() + "|" + cwd);

  const Plan plan = ReadPlan();
  if (!plan.windowTitle.empty()) {
    RunWindow(instance, plan);
  } else if (plan.runMs > 0) {
    Sleep(plan.runMs);
  }
  Note(std::string("end|") + modulePath);
  return static_cast<int>(plan.exitCode);
}
