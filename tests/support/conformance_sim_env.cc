// The conformance tests' environment on the simulated PC: a Windows 98 SE
// machine with an empty scratch folder.
#include <string>

#include "conformance/conformance_env.h"
#include "sim/machine/machine.h"
#include "sim/machine/registry_data.h"
#include "sim/sim_platform.h"

namespace kx::conformance {
namespace {

constexpr char kRoot[] = "C:\\KXCONF\\";

class SimConformanceEnv : public ConformanceEnv {
 public:
  SimConformanceEnv() : machine_(sim::MakeMachine("98SE")), platform_(machine_) {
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
  void OpenWindow(const std::string& title) override {
    sim::Window w;
    w.title = title;
    w.className = "KxConformance";
    machine_.windows.push_back(w);
  }
  bool IsWine() override { return false; }

 private:
  sim::Machine machine_;
  sim::SimPlatform platform_;
};

}  // namespace

std::unique_ptr<ConformanceEnv> MakeConformanceEnv() {
  return std::make_unique<SimConformanceEnv>();
}

}  // namespace kx::conformance
