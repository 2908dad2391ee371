// The conformance tests' environment on the real API: the real platform
// backend and a scratch folder C:\KXCONF\ emptied for every test.
#include <windows.h>

#include <string>
#include <vector>

#include "conformance/conformance_env.h"
#include "win32/win32_platform.h"

namespace kx::conformance {
namespace {

constexpr char kRoot[] = "C:\\KXCONF\\";
constexpr char kWindowClass[] = "KxConformance";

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
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, subKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS) {
      return;
    }
    RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
  }
  void OpenWindow(const std::string& title) override {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassA(&windowClass);  // fails harmlessly once registered
    windows_.push_back(CreateWindowExA(0, kWindowClass, title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0,
                                       100, 100, nullptr, nullptr, windowClass.hInstance, nullptr));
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

}  // namespace kx::conformance
