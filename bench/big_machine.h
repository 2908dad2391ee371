// Large simulated PCs for the benchmarks, built in code: an INF folder of
// thousands of files (a few of them the old driver's), a registry of a
// hundred thousand keys (a few of them the old driver's devices), and
// installation media whose driver folder holds hundreds of megabytes.
#pragma once

#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "sim/machine/machine.h"
#include "sim/machine/registry_data.h"

namespace kx::bench {

inline std::string Number(int n, int width) {
  std::string text = std::to_string(n);
  return std::string(text.size() < static_cast<std::size_t>(width) ? width - text.size() : 0, '0') +
         text;
}

inline std::string Hex4(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", n & 0xFFFF);
  return text;
}

// A plausible INF of a few kilobytes; oldDriver makes its [Strings] name the
// card's old VxD driver, which marks it for retirement.
inline std::string InfText(int n, bool oldDriver) {
  std::string text =
      "[Version]\r\nSignature=\"$CHICAGO$\"\r\nClass=MEDIA\r\nProvider=%Mfg%\r\n\r\n";
  text += "[Manufacturer]\r\n%Mfg%=Models\r\n\r\n[Models]\r\n";
  for (int i = 0; i < 24; ++i) {
    text += "%Device" + std::to_string(i) + ".DeviceDesc%=Install,PCI\\VEN_" + Number(n % 9000, 4) +
            "&DEV_" + Number(i, 4) + "\r\n";
  }
  text += "\r\n[Install]\r\nCopyFiles=Files\r\nAddReg=Reg\r\n\r\n[Files]\r\n";
  for (int i = 0; i < 16; ++i) text += "drv" + Number(n, 5) + "_" + Number(i, 2) + ".sys\r\n";
  text += "\r\n[Reg]\r\n";
  for (int i = 0; i < 16; ++i) {
    text += "HKR,Settings,Option" + std::to_string(i) + ",1,0" + std::to_string(i % 2) + "\r\n";
  }
  text += "\r\n[Strings]\r\nMfg=\"Vendor " + std::to_string(n) + "\"\r\n";
  for (int i = 0; i < 24; ++i) {
    text += "Device" + std::to_string(i) + ".DeviceDesc=\"Vendor " + std::to_string(n) +
            " device " + std::to_string(i) + "\"\r\n";
  }
  text += std::string("SSC-Legacy.DeviceDesc=\"") +
          (oldDriver ? "KXI4720 legacy audio" : "Generic legacy audio") + "\"\r\n";
  return text;
}

struct InfFolderCounts {
  int files = 0;      // files made in the INF folder and its OTHER folder
  int oldDriver = 0;  // old driver INFs among them (in the INF folder with a PNF twin)
};

// Fills the INF folder to `files` files: OEMn.INF, KXn.INF and vendor INFs,
// each with its PNF twin, and INF files in OTHER; three INFs in fifty are
// the old driver's.
inline InfFolderCounts AddInfFolder(sim::Machine& m, int files) {
  const std::string inf = m.InfFolder();
  const std::string other = inf + "\\OTHER";
  m.files.CreateDirectories(other);
  InfFolderCounts counts;
  for (int n = 0; counts.files < files; ++n) {
    // One in fifty is the old driver's, in each place the retirement searches.
    const bool old = n % 50 == 10 || n % 50 == 21 || n % 50 == 32;
    const std::string text = InfText(n, old);
    std::string path;
    bool twin = true;
    switch (n % 10) {
      case 0:
        path = other + "\\VENDOR" + Number(n, 4) + ".INF";
        twin = false;
        break;
      case 1:
        path = inf + "\\KX" + Number(n, 5) + ".INF";
        break;
      case 2:
      case 3:
      case 4:
        path = inf + "\\OEM" + std::to_string(n) + ".INF";
        break;
      default:
        path = inf + "\\DEV" + Number(n, 5) + ".INF";
        break;
    }
    m.files.WriteFile(path, text);
    ++counts.files;
    if (twin && counts.files < files) {
      m.files.WriteFile(path.substr(0, path.size() - 3) + "PNF", "PNF " + text.substr(0, 512));
      ++counts.files;
    }
    counts.oldDriver += old;
  }
  return counts;
}

struct RegistryCounts {
  int keys = 0;           // keys made
  int oldDeviceKeys = 0;  // the card's device and MEDIA keys among them
};

// Grows the registry by `keys` keys: PCI devices (some of them the card's),
// MEDIA class instances (some of them the maker's) with their MediaResources
// entries, the card's virtual and child devices, and COM classes for the rest.
inline RegistryCounts AddRegistryKeys(sim::Machine& m, int keys) {
  sim::Registry& r = m.registry;
  RegistryCounts counts;
  auto key = [&](const std::string& path) {
    if (r.CreateKey(path)) ++counts.keys;
  };
  const std::string hklm = "HKEY_LOCAL_MACHINE\\";
  const int devices = keys / 33;  // 3,000 PCI devices in 100,000 keys
  for (int d = 0; d < devices; ++d) {
    const bool card = d % 500 == 3;
    const std::string device = hklm + "Enum\\PCI\\VEN_" + (card ? "1A9C" : Hex4(0x1000 + d * 37)) +
                               "&DEV_01" + Number(d % 100, 2) + "&SUBSYS_" + Number(d, 8);
    key(device);
    key(device + "\\BUS_00&DEV_" + Number(d % 32, 2) + "&FUNC_00");
    counts.oldDeviceKeys += card;
  }
  for (int c = 0; c < 4; ++c) key(hklm + "Enum\\KXI\\CHILD" + Number(c, 4));
  for (const char* v : {"SSC-SWMIDI", "SSC-DOSEMU", "SSC-LEGACY", "SSC-SBEMU", "SSC-JOYSTK"}) {
    key(hklm + "Enum\\VIRTUAL\\" + v + "\\0000");
  }
  const std::string media = hklm + "System\\CurrentControlSet\\Services\\Class\\MEDIA\\";
  const std::string resources = hklm + "System\\CurrentControlSet\\control\\MediaResources\\";
  for (int i = 0; i < 100; ++i) {
    const bool maker = i % 10 == 4;
    const std::string instance = media + Number(i, 4);
    r.SetValue(instance, "DriverDesc", kRegSz, sim::SzData("Audio device " + std::to_string(i)));
    r.SetValue(instance, "ProviderName", kRegSz,
               sim::SzData(maker ? "Kestrix Audio" : "Vendor " + std::to_string(i)));
    ++counts.keys;
    key(instance + "\\Drivers");
    key(instance + "\\Drivers\\wave");
    key(instance + "\\Drivers\\wave\\audio" + Number(i, 4) + ".drv");
    counts.oldDeviceKeys += maker;
    for (const char* type : {"aux", "midi", "mixer", "wave"}) {
      key(resources + type + "\\audio" + Number(i, 4) + ".drv<" + Number(i, 4) + ">");
    }
  }
  for (int n = 0; counts.keys < keys; ++n) {
    const std::string clsid = hklm + "Software\\Classes\\CLSID\\{" + Number(n, 8) +
                              "-0000-11D0-8000-00AA00" + Number(n % 1000000, 6) + "}";
    key(clsid);
    if (counts.keys < keys) key(clsid + "\\InprocServer32");
  }
  return counts;
}

// Writes count host files that hold totalBytes together into folder.
inline void WriteHostFiles(const std::filesystem::path& folder, int count,
                           std::uint64_t totalBytes) {
  std::filesystem::create_directories(folder);
  const std::uint64_t each = totalBytes / static_cast<std::uint64_t>(count);
  std::string block(each, '\0');
  for (std::uint64_t i = 0; i < each; ++i) block[i] = static_cast<char>((i * 131) >> 3);
  for (int n = 0; n < count; ++n) {
    block[0] = static_cast<char>(n);
    std::ofstream(folder / ("KXDATA" + Number(n, 4) + ".BIN"), std::ios::binary)
        .write(block.data(), static_cast<std::streamsize>(block.size()));
  }
}

// The process's peak resident memory in megabytes since the last ResetPeakMemory.
inline double PeakMemoryMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Starts a new peak-memory measurement where the kernel allows it.
inline void ResetPeakMemory() {
  if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

}  // namespace kx::bench
