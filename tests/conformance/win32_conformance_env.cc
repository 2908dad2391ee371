// The conformance tests' environment on the real API: the real platform
// backend and a scratch folder C:\KXCONF\ emptied for every test.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "conformance/conformance_env.h"
#include "win32/win32_platform.h"

namespace kx::conformance {
namespace {

constexpr char kRoot[] = "C:\\KXCONF\\";

void EmptyFolder(const std::string& folder) {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((folder + "*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = data.cFileName;
    if (name == "." || name == "..") continue;
    const std::string path = folder + name;
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      EmptyFolder(path + "\\");
      RemoveDirectoryA(path.c_str());
    } else {
      DeleteFileA(path.c_str());
    }
  } while (FindNextFileA(find, &data));
  FindClose(find);
}

class Win32ConformanceEnv : public ConformanceEnv {
 public:
  Win32ConformanceEnv() {
    CreateDirectoryA(kRoot, nullptr);
    EmptyFolder(kRoot);
  }
  ~Win32ConformanceEnv() override {
    for (HWND window : windows_) {
      if (IsWindow(window)) DestroyWindow(window);
    }
  }
  Platform& platform() override { return platform_; }
  std::string Root() override { return kRoot; }
  void WriteFile(const std::string& path, const std::string& bytes) override {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    ::DWORD written = 0;
    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
  }
  bool ReadFile(const std::string& path, std::string* bytes) override {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bytes->clear();
    char buffer[4096];
    ::DWORD got = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) {
      bytes->append(buffer, got);
    }
    CloseHandle(file);
    return true;
  }
  void CreateFolder(const std::string& path) override { CreateDirectoryA(path.c_str(), nullptr); }
  void SetMachineValue(const std::string& subKey, const std::string& name,
                       const std::string& text) override {
    SetMachineData(subKey, name, REG_SZ, std::string(text.c_str(), text.size() + 1));
  }
  // The key is made one name at a time: the ANSI registry calls take a path
  // of at most MAX_PATH characters, and a name of 255 needs the room. The
  // data is followed by a byte that is not zero, so that a string stored
  // without its terminator (on the Windows NT releases RegSetValueExA
  // counts one the caller left out) stays without it.
  void SetMachineData(const std::string& subKey, const std::string& name, DWORD type,
                      const std::string& bytes) override {
    HKEY key = HKEY_LOCAL_MACHINE;
    std::size_t start = 0;
    while (start <= subKey.size()) {
      const std::size_t end = std::min(subKey.find('\\', start), subKey.size());
      HKEY next = nullptr;
      const LONG made = RegCreateKeyExA(key, subKey.substr(start, end - start).c_str(), 0, nullptr,
                                        0, KEY_ALL_ACCESS, nullptr, &next, nullptr);
      if (key != HKEY_LOCAL_MACHINE) RegCloseKey(key);
      if (made != ERROR_SUCCESS) return;
      key = next;
      start = end + 1;
    }
    const std::string padded = bytes + 'X';
    RegSetValueExA(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(padded.data()),
                   static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
  }
  // A copy of this test program: started with no arguments the copies would
  // run the tests again, so the callers pass --gtest_list_tests.
  void WriteProgram(const std::string& path) override {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, sizeof self);
    CopyFileA(self, path.c_str(), FALSE);
  }
  void WriteNonProgram(const std::string& path) override { WriteFile(path, "not a program\r\n"); }
  void CreateTopWindow(const std::string& className, const std::string& title) override {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = className.c_str();
    RegisterClassA(&windowClass);  // fails harmlessly for a class already registered
    HWND window = CreateWindowExA(0, className.c_str(), title.c_str(), WS_OVERLAPPED, 0, 0, 100,
                                  100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (window) windows_.push_back(window);
  }
  std::string WindowTitle(HWnd window) override {
    char title[256] = {};
    GetWindowTextA(reinterpret_cast<HWND>(window), title, sizeof title);
    return title;
  }
  bool IsWine() override {
    return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
  }

 private:
  win32::Win32Platform platform_;
  std::vector<HWND> windows_;
};

}  // namespace

std::unique_ptr<ConformanceEnv> MakeConformanceEnv() {
  return std::make_unique<Win32ConformanceEnv>();
}

std::unique_ptr<ConformanceEnv> MakeNtConformanceEnv() { return nullptr; }

}  // namespace kx::conformance
