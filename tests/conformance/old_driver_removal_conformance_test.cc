// The old-driver removal operations against the real registry and files and
// against the simulated PC: the same machine before, the same machine after.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cleanup/old_driver_removal.h"
#include "conformance/conformance_env.h"

namespace kx::conformance {
namespace {

class OldDriverRemovalConformance : public ::testing::Test {
 protected:
  OldDriverRemovalConformance() : env_(MakeConformanceEnv()), p_(env_->platform()) {
    char folder[kMaxPath] = {};
    p_.GetWindowsDirectoryA(folder, sizeof folder);
    windows_ = folder;
  }
  ~OldDriverRemovalConformance() override {
    for (const char* key :
         {"Enum\\PCI\\VEN_1A9C&DEV_0111&SUBSYS_00011A9C", "Enum\\PCI\\VEN_8086&DEV_7110",
          "Enum\\VIRTUAL\\SSC-SWMIDI", "SOFTWARE\\ASIO", "Software\\Classes\\Space3D",
          "System\\CurrentControlSet\\services\\Class\\MEDIA\\0001",
          "System\\CurrentControlSet\\services\\Class\\MEDIA\\0000"}) {
      p_.RegDeleteKeyA(kHkeyLocalMachine, key);
    }
  }
  bool KeyExists(HKey root, const char* path) {
    HKey key = nullptr;
    if (p_.RegOpenKeyExA(root, path, 0, kKeyQueryValue, &key) != kErrorSuccess) return false;
    p_.RegCloseKey(key);
    return true;
  }
  bool FileExists(const std::string& path) {
    std::string bytes;
    return env_->ReadFile(path, &bytes);
  }

  std::unique_ptr<ConformanceEnv> env_;
  Platform& p_;
  std::string windows_;
};

TEST_F(OldDriverRemovalConformance, PurgeTakesTheCardsKeysAndKeepsTheRest) {
  const std::string media = "System\\CurrentControlSet\\services\\Class\\MEDIA\\";
  env_->SetMachineValue(media + "0000", "ProviderName", "Microsoft");
  env_->SetMachineValue(media + "0001", "ProviderName", "kestrix Technology");
  const std::string resources = "System\\CurrentControlSet\\control\\MediaResources\\";
  env_->SetMachineValue(resources + "wave\\kxaudio.drv<0001>", "Description", "Kestrix");
  env_->SetMachineValue(resources + "wave\\mmdevldr.vxd<0000>", "Description", "Microsoft");
  env_->SetMachineValue("Enum\\PCI\\VEN_1A9C&DEV_0111&SUBSYS_00011A9C\\BUS_00&DEV_0A", "Driver",
                        "MEDIA\\0001");
  env_->SetMachineValue("Enum\\PCI\\VEN_8086&DEV_7110\\BUS_00&DEV_07", "Driver", "System\\0001");
  env_->SetMachineValue("Enum\\VIRTUAL\\SSC-SWMIDI\\0000", "Driver", "MEDIA\\0002");
  env_->SetMachineValue("SOFTWARE\\ASIO\\Kestrix", "CLSID", "{x}");
  env_->SetMachineValue("Software\\Classes\\Space3D", "", "old");

  EXPECT_EQ(PurgeLegacyDeviceKeys(p_), kPurgeDeviceKeysDeleted);

  struct Row {
    HKey root;
    std::string path;
    bool remains;
  };
  const Row rows[] = {
      {kHkeyLocalMachine, media + "0000", true},
      {kHkeyLocalMachine, media + "0001", false},
      {kHkeyLocalMachine, resources + "wave\\mmdevldr.vxd<0000>", true},
      {kHkeyLocalMachine, resources + "wave\\kxaudio.drv<0001>", false},
      {kHkeyLocalMachine, "Enum\\PCI\\VEN_1A9C&DEV_0111&SUBSYS_00011A9C", false},
      {kHkeyLocalMachine, "Enum\\PCI\\VEN_8086&DEV_7110\\BUS_00&DEV_07", true},
      {kHkeyLocalMachine, "Enum\\VIRTUAL\\SSC-SWMIDI", false},
      {kHkeyLocalMachine, "SOFTWARE\\ASIO", false},
      {kHkeyClassesRoot, "Space3D", false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(KeyExists(row.root, row.path.c_str()), row.remains) << row.path;
  }
}

TEST_F(OldDriverRemovalConformance, RetiringDeletesOldInfsAndSchedulesRenames) {
  const std::string inf = windows_ + "\\INF\\";
  env_->CreateFolder(inf);
  env_->CreateFolder(inf + "OTHER\\");
  env_->CreateFolder(windows_ + "\\SYSTEM\\");
  const std::string oldVxd = "[Strings]\r\nSSC-Legacy.DeviceDesc=\"KXI4720 legacy device\"\r\n";
  const std::string oldWdm = "[Strings]\r\nWDM_KXPCI.Wave.szPname=\"Kestrix Wave\"\r\n";
  const std::string other = "[Strings]\r\nSSC-Legacy.DeviceDesc=\"Other maker\"\r\n";
  struct File {
    std::string path;
    std::string bytes;
    bool remains;
  };
  const File files[] = {
      {inf + "OTHER\\KXOLD.INF", oldVxd, false},
      {inf + "OTHER\\KXOLD.PNF", "pnf", false},
      {inf + "OTHER\\KEEP.INF", other, true},
      {inf + "KXAUDIO.INF", oldWdm, false},
      {inf + "oem7.inf", oldWdm, false},
      {inf + "oem7.PNF", "pnf", false},
      {inf + "oem8.inf", other, true},
      {windows_ + "\\SYSTEM\\KXAUDIO.VXD", "vxd", true},
      {windows_ + "\\SYSTEM\\K3D.DLL", "dll", true},
  };
  for (const File& f : files) env_->WriteFile(f.path, f.bytes);
  env_->WriteFile(windows_ + "\\WIN.INI", "[windows]\r\nload=\r\nrun=C:\\OLD\\KXMPU.EXE\r\n");

  RetireOldDriverFiles(p_, 1);

  for (const File& f : files) EXPECT_EQ(FileExists(f.path), f.remains) << f.path;
  // The renames in the order of the old-file list, read back key by key.
  const std::string wininit = windows_ + "\\WININIT.INI";
  char value[kMaxPath] = {};
  EXPECT_GT(p_.GetPrivateProfileStringA("rename", (windows_ + "\\SYSTEM\\K3D.OLD").c_str(), "",
                                        value, sizeof value, wininit.c_str()),
            0u);
  EXPECT_EQ(std::string(value), windows_ + "\\SYSTEM\\K3D.DLL");
  EXPECT_GT(p_.GetPrivateProfileStringA("rename", (windows_ + "\\SYSTEM\\KXAUDIO.OLD").c_str(), "",
                                        value, sizeof value, wininit.c_str()),
            0u);
  EXPECT_EQ(std::string(value), windows_ + "\\SYSTEM\\KXAUDIO.VXD");
  char keys[1024] = {};
  const DWORD length =
      p_.GetPrivateProfileStringA("rename", nullptr, "", keys, sizeof keys, wininit.c_str());
  std::vector<std::string> names;
  for (const char* name = keys; name < keys + length && *name; name += std::strlen(name) + 1) {
    names.emplace_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{windows_ + "\\SYSTEM\\K3D.OLD",
                                             windows_ + "\\SYSTEM\\KXAUDIO.OLD"}));
  // The run= line is blanked: a read of it gives nothing (the blank is trimmed).
  EXPECT_EQ(p_.GetPrivateProfileStringA("windows", "run", "dflt", value, sizeof value, "WIN.INI"),
            0u);
  EXPECT_EQ(p_.GetPrivateProfileStringA("windows", "load", "dflt", value, sizeof value, "WIN.INI"),
            0u);
}

TEST_F(OldDriverRemovalConformance, NoPresentCardLeavesTheArgumentsAlone) {
  char hardwareId[kHardwareIdBufferSize];
  std::strcpy(hardwareId, kCardHardwareId);
  int removeDevice = 1;
  EXPECT_EQ(RemovePresentAudioDevices(p_, hardwareId, &removeDevice), 0);
  EXPECT_STREQ(hardwareId, kCardHardwareId);
  EXPECT_EQ(removeDevice, 1);
}

}  // namespace
}  // namespace kx::conformance
