#include "sim/machine/machine_image.h"

#include <fstream>
#include <sstream>

#include "sim/files/host_scratch.h"
#include "sim/machine/image_checks.h"
#include "sim/machine/machine_ini.h"
#include "sim/registry/reg_file.h"

namespace kx::sim {
namespace {

namespace fs = std::filesystem;

// machine.ini and registry.reg of a plausible image are far smaller.
constexpr std::uintmax_t kLargestImageFile = 64u << 20;

bool ReadHostFile(const fs::path& path, std::string* bytes, std::string* error) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) {
    *error = path.string() + ": cannot read (" + ec.message() + ")";
    return false;
  }
  if (size > kLargestImageFile) {
    *error = path.string() + ": too large (" + std::to_string(size) + " bytes)";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in && !in.eof()) {
    *error = path.string() + ": cannot read";
    return false;
  }
  *bytes = text.str();
  return true;
}

bool WriteHostFile(const fs::path& path, const std::string& bytes, std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    *error = path.string() + ": cannot write";
    return false;
  }
  return true;
}

// An image file too large for LoadMachineImage would make an image that
// does not load again.
bool CheckLoadable(const fs::path& name, const std::string& bytes, std::string* error) {
  if (bytes.size() <= kLargestImageFile) return true;
  *error = name.string() + ": would be " + std::to_string(bytes.size() >> 20) +
           " MB, more than the " + std::to_string(kLargestImageFile >> 20) +
           " MB an image may hold; nothing was written";
  return false;
}

}  // namespace

bool LoadMachineImage(const fs::path& folder, Machine* out, std::string* error) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    *error = folder.string() + (fs::exists(folder, ec) ? ": not a folder" : ": no such folder");
    return false;
  }
  const fs::path iniPath = folder / "machine.ini";
  std::string bytes;
  if (!ReadHostFile(iniPath, &bytes, error)) return false;
  Machine m;
  std::map<char, int> driveLines;
  if (!ParseMachineIni(bytes, iniPath.string(), &m, error, &driveLines)) return false;

  const fs::path regPath = folder / "registry.reg";
  if (fs::exists(regPath, ec)) {
    if (!ReadHostFile(regPath, &bytes, error)) return false;
    if (!LoadRegFile(bytes, regPath.string(), m.registry, error)) return false;
  }

  for (const Drive& d : m.drives) {
    if (!fs::is_directory(folder / d.imageFolder, ec)) {
      *error = iniPath.string() + ":" + std::to_string(driveLines[d.letter]) + ": drive " +
               std::string(1, d.letter) + ": the image has no folder '" + d.imageFolder + "'";
      return false;
    }
  }
  if (!CheckDriveFolders(folder, m, iniPath.string(), driveLines, error)) return false;
  for (const Drive& d : m.drives) {
    const fs::path host = folder / d.imageFolder;
    const std::string where = iniPath.string() + ":" + std::to_string(driveLines[d.letter]) + ": ";
    std::string driveError;
    if (!m.files.LoadDriveFromHost(d.letter, host, &driveError)) {
      *error = where + "drive " + std::string(1, d.letter) + ": " + driveError;
      return false;
    }
  }
  const std::vector<Fault> faults = m.faults;
  m.faults.clear();
  for (const Fault& f : faults) m.InjectFault(f);
  *out = std::move(m);
  return true;
}

bool SaveMachineImage(const Machine& machine, const fs::path& target, std::string* error) {
  std::error_code ec;
  const fs::path parent = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  if (!fs::is_directory(parent, ec)) {
    *error = parent.string() + ": no such folder";
    return false;
  }
  std::string why;
  if (!IsReplaceableImage(target, &why)) {
    *error = target.string() + ": " + why;
    return false;
  }
  const std::string ini = FormatMachineIni(machine);
  const std::string registry = SaveRegFile(machine.registry);
  if (!CheckLoadable(target / "machine.ini", ini, error) ||
      !CheckLoadable(target / "registry.reg", registry, error)) {
    return false;
  }
  const fs::path temp = ScratchPath(target, "new");
  auto abandon = [&](const std::string& message) {
    *error = message;
    std::error_code ignored;
    fs::remove_all(temp, ignored);
    return false;
  };
  if (!fs::create_directory(temp, ec)) return abandon(temp.string() + ": " + ec.message());
  std::string message;
  if (!WriteHostFile(temp / "machine.ini", ini, &message) ||
      !WriteHostFile(temp / "registry.reg", registry, &message)) {
    return abandon(message);
  }
  for (const Drive& d : machine.drives) {
    if (d.transient) continue;
    const std::string folder = d.imageFolder.empty() ? std::string(1, d.letter) : d.imageFolder;
    if (!machine.files.SaveDriveToHost(d.letter, temp / folder, &message)) {
      return abandon(target.string() + ": drive " + std::string(1, d.letter) + ": " + message);
    }
  }

  // Swap the new image in: the old one (if any) steps aside first and is
  // removed only once the new one is in place.
  const fs::path old = ScratchPath(target, "old");
  const bool hadOld = fs::exists(target, ec);
  if (hadOld) {
    fs::rename(target, old, ec);
    if (ec) return abandon(target.string() + ": cannot replace (" + ec.message() + ")");
  }
  fs::rename(temp, target, ec);
  if (ec) {
    const std::string why = ec.message();
    if (hadOld) fs::rename(old, target, ec);
    return abandon(target.string() + ": cannot write (" + why + ")");
  }
  if (hadOld) fs::remove_all(old, ec);
  return true;
}

}  // namespace kx::sim
