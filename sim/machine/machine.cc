#include "sim/machine/machine.h"

#include <optional>

#include "platform/text.h"

namespace kx::sim {
namespace {

constexpr char kSetupKey[] =
    "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Setup";
constexpr char kSourcesValue[] = "Installation Sources";

std::optional<RegistryFault> AsRegistryFault(FaultKind kind) {
  switch (kind) {
    case FaultKind::kCannotOpen:
      return RegistryFault::CannotOpen;
    case FaultKind::kCannotWrite:
      return RegistryFault::CannotWrite;
    case FaultKind::kCannotDelete:
      return RegistryFault::CannotDelete;
    case FaultKind::kCannotEnumerate:
      return RegistryFault::CannotEnumerate;
    default:
      return std::nullopt;
  }
}

std::optional<FileFault> AsFileFault(FaultKind kind) {
  switch (kind) {
    case FaultKind::kCannotOpen:
      return FileFault::CannotOpen;
    case FaultKind::kCannotWrite:
      return FileFault::CannotWrite;
    case FaultKind::kCannotDelete:
      return FileFault::CannotDelete;
    case FaultKind::kCannotStart:
      return FileFault::CannotStart;
    default:
      return std::nullopt;
  }
}

}  // namespace

void Machine::SetRelease(const WindowsRelease& newRelease) {
  release = newRelease;
  windowsFolder = DefaultWindowsFolder(release);
  systemFolder = DefaultSystemFolder(release);
  registry.SetNtBehaviour(release.IsNt());
}

void Machine::SetCurrentUser(const std::string& userKey) {
  currentUser = userKey;
  registry.SetCurrentUserKey(userKey);
}

void Machine::AddDrive(char letter, DriveOptions options, std::string imageFolder) {
  letter = AsciiUpper(letter);
  files.AddDrive(letter, options);
  for (Drive& d : drives) {
    if (d.letter == letter) {
      d = {letter, std::move(imageFolder), options, false};
      return;
    }
  }
  drives.push_back({letter, std::move(imageFolder), options, false});
}

const Drive* Machine::FindDrive(char letter) const {
  for (const Drive& d : drives) {
    if (d.letter == AsciiUpper(letter)) return &d;
  }
  return nullptr;
}

std::string Machine::InfFolder() const { return WithTrailingBackslash(windowsFolder) + "INF"; }

std::vector<std::string> Machine::SourceList() const {
  std::vector<std::string> list;
  const std::optional<RegistryValue> value = registry.GetValue(kSetupKey, kSourcesValue);
  if (!value || value->type != kRegMultiSz) return list;
  std::size_t start = 0;
  const std::string& data = value->data;
  while (start < data.size()) {
    const std::size_t end = data.find('\0', start);
    const std::string entry = data.substr(start, end == std::string::npos ? end : end - start);
    if (entry.empty()) break;
    list.push_back(entry);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return list;
}

void Machine::SetSourceList(const std::vector<std::string>& list) {
  std::string data;
  for (const std::string& entry : list) data += entry + '\0';
  data += '\0';
  registry.SetValue(kSetupKey, kSourcesValue, kRegMultiSz, data);
}

const ProgramBehaviour* Machine::FindProgram(std::string_view path) const {
  for (const ProgramBehaviour& p : programs) {
    if (EqualsIgnoreCase(p.path, path)) return &p;
  }
  return nullptr;
}

void Machine::InjectFault(const std::string& path, FaultKind kind) {
  InjectFault(Fault{path, kind, 0});
}

void Machine::InjectFault(const Fault& fault) {
  faults.push_back(fault);
  std::string key;
  if (ExpandRootKeyName(fault.path, &key)) {
    if (const std::optional<RegistryFault> f = AsRegistryFault(fault.kind)) {
      registry.InjectFault(key, *f);
    }
  } else if (const std::optional<FileFault> f = AsFileFault(fault.kind)) {
    files.InjectFault(fault.path, *f);
  }
}

const Fault* Machine::ListFault(FaultKind kind) const {
  for (const Fault& f : faults) {
    if (f.kind == kind) return &f;
  }
  return nullptr;
}

}  // namespace kx::sim
