// The Windows a platform conformance test runs against: the simulated PC in
// the host test program, the real API (under Wine) in kx_conformance.exe.
// Tests set up files and keys through the environment and then exercise the
// platform interface; where the real API and the simulated PC disagree, the
// simulated PC is wrong unless the row names a known Wine difference.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace kx::conformance {

class ConformanceEnv {
 public:
  virtual ~ConformanceEnv() = default;
  virtual Platform& platform() = 0;
  // An empty scratch folder on drive C:, ending in a backslash.
  virtual std::string Root() = 0;
  virtual void WriteFile(const std::string& path, const std::string& bytes) = 0;
  virtual bool ReadFile(const std::string& path, std::string* bytes) = 0;
  virtual void CreateFolder(const std::string& path) = 0;
  // Creates HKEY_LOCAL_MACHINE\subKey with a string value.
  virtual void SetMachineValue(const std::string& subKey, const std::string& name,
                               const std::string& text) = 0;
  // Opens a hidden top-level window with this title that closes when it gets
  // WM_CLOSE.
  virtual void OpenWindow(const std::string& title) = 0;
  // The real API as Wine provides it (for the known Wine differences).
  virtual bool IsWine() = 0;
};

// One per test, made by the backend the program is built with.
std::unique_ptr<ConformanceEnv> MakeConformanceEnv();

}  // namespace kx::conformance
