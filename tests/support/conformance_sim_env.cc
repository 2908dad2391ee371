// The conformance tests' environment on the simulated PC: a Windows 98 SE
// machine (or a Windows 2000 one) with an empty scratch folder.
#include <string>

#include "conformance/conformance_env.h"
#include "sim/machine/machine.h"
#include "sim/machine/registry_data.h"
#include "sim/sim_constants.h"
#include "sim/sim_platform.h"

namespace kx::conformance {
namespace {

constexpr char kRoot[] = "C:\\KXCONF\\";

class SimConformanceEnv : public ConformanceEnv {
 public:
  explicit SimConformanceEnv(const char* release)
      : machine_(sim::MakeMachine(release)), platform_(machine_) {
    machine_.files.CreateDirectories(kRoot);
  }
  Platform& platform() override { return platform_; }
  std::string Root() override { return kRoot; }
  void WriteFile(const std::string& path, const std::string& bytes) override {
    machine_.files.WriteFile(path, bytes);
  }
  bool ReadFile(const std::string& path, std::string* bytes) override {
    return machine_.files.ReadFile(machine_.files.FullPath(path).value_or(path), bytes);
  }
  void CreateFolder(const std::string& path) override { machine_.files.CreateDirectories(path); }
  void SetMachineValue(const std::string& subKey, const std::string& name,
                       const std::string& text) override {
    machine_.registry.SetValue("HKEY_LOCAL_MACHINE\\" + subKey, name, kRegSz, sim::SzData(text));
  }
  void SetMachineData(const std::string& subKey, const std::string& name, DWORD type,
                      const std::string& bytes) override {
    machine_.registry.SetValue("HKEY_LOCAL_MACHINE\\" + subKey, name, type, bytes);
  }
  // Any file starts on the simulated PC; a program without a behaviour ends
  // at once. One that will not start is a fault of the machine image.
  void WriteProgram(const std::string& path) override { WriteFile(path, "MZ"); }
  void WriteNonProgram(const std::string& path) override {
    WriteFile(path, "not a program\r\n");
    machine_.InjectFault(path, sim::FaultKind::kCannotStart);
  }
  // A new window goes to the top of the order, where FindWindowExA meets it
  // first.
  void CreateTopWindow(const std::string& className, const std::string& title) override {
    sim::Window window;
    window.className = className;
    window.title = title;
    machine_.windows.insert(machine_.windows.begin(), window);
  }
  std::string WindowTitle(HWnd window) override {
    const auto index = (reinterpret_cast<std::uintptr_t>(window) - sim::kWindowHandleBase) / 4;
    return index < machine_.windows.size() ? machine_.windows[index].title : std::string();
  }
  bool IsWine() override { return false; }

 private:
  sim::Machine machine_;
  sim::SimPlatform platform_;
};

}  // namespace

std::unique_ptr<ConformanceEnv> MakeConformanceEnv() {
  return std::make_unique<SimConformanceEnv>("98SE");
}

std::unique_ptr<ConformanceEnv> MakeNtConformanceEnv() {
  return std::make_unique<SimConformanceEnv>("2000");
}

}  // namespace kx::conformance
