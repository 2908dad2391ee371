// The bundled machines and media run end to end, checked on their effects:
// the unattended driver installations, the flat package with and without a
// pending DirectX setup, and the applications-only path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/machine/machine_image.h"
#include "sim/run/change_text.h"
#include "support/sim_machine.h"

namespace kx {
namespace {

constexpr char kStaging[] = "C:\\Program Files\\Kestrix\\";
constexpr char kContinuationFile[] = "C:\\WINDOWS\\KXISETUP.INI";
constexpr char kStartMessage[] =
    "The driver will be installed now. It need a few minutes to complete.";
constexpr char kFinalMessage[] = "Setup completed! The system will restart now!";

sim::RunResult RunWith(sim::Machine& m, const std::string& arguments) {
  sim::RunOptions options;
  options.arguments = arguments;
  return sim::RunSetup(m, options);
}

std::string Read(const sim::Machine& m, const std::string& path) {
  std::string bytes;
  m.files.ReadFile(path, &bytes);
  return bytes;
}

std::string Transcript(const sim::RunResult& r) {
  std::string text;
  for (const sim::TranscriptEntry& e : r.transcript) text += FormatTranscriptEntry(e) + "\n";
  return text;
}

std::vector<std::string> MessageTexts(const sim::RunResult& r) {
  std::vector<std::string> texts;
  for (const sim::MessageBoxRecord& box : r.messageBoxes) texts.push_back(box.text);
  return texts;
}

std::vector<std::string> Steps(const sim::RunResult& r) {
  std::vector<std::string> steps;
  for (const sim::TranscriptEntry& e : r.transcript) {
    if (e.what.rfind("[step] ", 0) == 0) steps.push_back(e.what.substr(7));
  }
  return steps;
}

struct DriverCase {
  const char* machine;
  const char* media;
  const char* arguments;
  const char* stagedDriver;  // below the staging root
  const char* driverText;    // its content tells the media folder it came from
  bool registersOemInf;
  bool patchesInfCopies;  // the VxD INF copies in the INF folders point at the staging folder
  std::size_t renames;    // old system files scheduled for renaming
};

// The DRIVER switch installs, on each release, the architecture setup.ini
// chooses, from that architecture's folder of the media, and restarts.
TEST(BundledScenarios, DriverSwitchInstallsTheRightArchitectureOnEachRelease) {
  const char* vxd95 = "Kestrix test data: VxD audio driver for Windows 95.\n";
  const char* vxd98 = "Kestrix test data: VxD audio driver for Windows 98 and ME.\n";
  const char* wdm = "Kestrix test data: WDM audio driver.\n";
  const DriverCase cases[] = {
      {"win95", "new-layout", "/DRIVER", "WIN_9x\\kxvxd.vxd", vxd95, false, true, 0},
      {"win95", "old-layout", "-driver", "WIN_9x\\kxvxd.vxd", vxd95, false, true, 0},
      {"win98", "new-layout", "/DRIVER", "WIN_9x\\kxvxd.vxd", vxd98, false, true, 10},
      {"win98se", "new-layout", "DRIVER", "WIN_9x\\kxvxd.vxd", vxd98, false, true, 10},
      {"winme", "new-layout", "/DRIVER", "WIN_ME\\kxwdm.sys", wdm, true, false, 0},
      {"winme", "old-layout", "/DRIVER", "WIN_ME\\kxwdm.sys", wdm, true, false, 0},
  };
  for (const DriverCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.machine << " " << c.media);
    sim::Machine m = test::BundledMachine(c.machine, c.media);
    const sim::RunResult r = RunWith(m, c.arguments);
    ASSERT_EQ(r.outcome, sim::RunOutcome::kCompleted) << r.message << Transcript(r);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.restartRequested);
    EXPECT_EQ(r.restartFlags, kEwxReboot);
    EXPECT_EQ(MessageTexts(r), (std::vector<std::string>{kStartMessage, kFinalMessage}));
    EXPECT_EQ(Read(m, kStaging + std::string(c.stagedDriver)), c.driverText);
    EXPECT_TRUE(m.devices.size() == 1) << "only the card's device node is removed";
    EXPECT_EQ(m.oemInfs.size(), c.registersOemInf ? 1u : 0u);
    EXPECT_EQ(r.renames.size(), c.renames);
    if (c.patchesInfCopies) {
      for (const char* copy :
           {"C:\\WINDOWS\\INF\\KXVXD.INF", "C:\\WINDOWS\\INF\\OTHER\\KXVXD.INF"}) {
        EXPECT_NE(Read(m, copy).find("1=%DiskName%,,0, C:\\PROGRA~1\\KESTRIX\\WIN_9X\r\n"),
                  std::string::npos)
            << copy;
      }
    }
    // The mixer staged from the driver folder starts with Windows.
    const std::optional<sim::RegistryValue> run = m.registry.GetValue(
        "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", "Kestrix Mixer");
    ASSERT_TRUE(run);
    EXPECT_EQ(run->data, sim::SzData("C:\\WINDOWS\\NewMixer.exe /startup"));
  }
}

// The run reads as the steps of the unattended installation, in order.
TEST(BundledScenarios, DriverRunOnMeReadsAsTheStepList) {
  sim::Machine m = test::BundledMachine("winme", "new-layout");
  const sim::RunResult r = RunWith(m, "/DRIVER");
  ASSERT_EQ(r.outcome, sim::RunOutcome::kCompleted) << r.message;
  EXPECT_EQ(Steps(r), (std::vector<std::string>{
                          "UnattendedDriver", "QuiesceMixerAndTray", "StageDriverFiles",
                          "RetireOldDriverFiles(0)", "PatchInfSourceDisks", "RegisterWdmDriver",
                          "RemovePresentAudioDevices", "WaitForInstallerWindows", "WaitForGamePort",
                          "WaitForInstallerWindows", "FinishAndRestart"}))
      << Transcript(r);
  // The installer's window comes at 3.5 s and goes at 10.5 s: the first wait
  // ends five empty seconds later, the second five seconds after that, and
  // the final pause precedes the Run entry and the restart.
  EXPECT_EQ(r.endTime, 24500) << Transcript(r);
}

struct PackageCase {
  const char* what;
  const char* machine;
  bool directXPending;
  const char* stagedDriver;
  bool restarts;
};

// The flat package installs unattended too; a pending DirectX installation
// takes over its end instead of the restart.
TEST(BundledScenarios, FlatPackageInstallsAndHandsOverToAPendingDirectXSetup) {
  const PackageCase cases[] = {
      {"WDM on ME", "winme", false, "WIN_ME\\kxwdm.sys", true},
      {"WDM on 98 SE, DirectX pending", "win98se", true, "WIN_ME\\kxwdm.sys", false},
      {"VxD on 98 first edition", "win98", false, "WIN_9x\\kxvxd.vxd", true},
      {"VxD on 95, DirectX pending", "win95", true, "WIN_9x\\kxvxd.vxd", false},
  };
  for (const PackageCase& c : cases) {
    SCOPED_TRACE(c.what);
    sim::Machine m = test::BundledMachine(c.machine, "web-flat");
    if (c.directXPending) {
      m.files.WriteFile(kContinuationFile,
                        "[Need_To_InstallDriver]\r\nInstallDX=YES\r\n"
                        "InstallDXCommand=D:\\DirectX\\DXSETUP.EXE\r\n"
                        "[Need_To_Install_DX]\r\nInstall=YES\r\n");
    }
    const sim::RunResult r = RunWith(m, "");
    ASSERT_EQ(r.outcome, sim::RunOutcome::kCompleted) << r.message << Transcript(r);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.restartRequested, c.restarts);
    EXPECT_TRUE(m.files.FileExists(kStaging + std::string(c.stagedDriver)));
    EXPECT_TRUE(m.files.FileExists("C:\\WINDOWS\\INF\\CATALOG\\kxaudio.cat"));
    const bool vxd = std::string(c.stagedDriver).rfind("WIN_9x", 0) == 0;
    EXPECT_EQ(m.files.FileExists(kStaging + std::string("WIN_9x\\026\\Bank026.dat")), vxd);
    if (c.directXPending) {
      EXPECT_EQ(MessageTexts(r),
                (std::vector<std::string>{kStartMessage,
                                          "DirectX will be installed now. Please make sure the "
                                          "installation CD is in your CDROM."}));
      ASSERT_FALSE(r.started.empty());
      EXPECT_EQ(r.started.back().command, "D:\\DirectX\\DXSETUP.EXE");
      EXPECT_EQ(r.started.back().via, "WinExec");
      EXPECT_NE(Read(m, kContinuationFile).find("InstallDXCommand=NO"), std::string::npos);
    } else {
      EXPECT_EQ(MessageTexts(r), (std::vector<std::string>{kStartMessage, kFinalMessage}));
      EXPECT_FALSE(m.files.FileExists(kContinuationFile));
    }
  }
}

// The AP switch on the bundled 98 SE machine: the rack player is closed, the
// installed package is uninstalled (its uninstaller runs for six seconds and
// removes its registration) and the package's setup for the VxD driver is
// started from the new layout's folder. An uninstaller that ends with exit
// code 259, the code that also means "still running", is seen to end as well.
TEST(BundledScenarios, ApSwitchReplacesTheApplicationsPackage) {
  for (DWORD exitCode : {DWORD{0}, kStillActive}) {
    SCOPED_TRACE(exitCode);
    sim::Machine m = test::BundledMachine("win98se", "new-layout");
    sim::ProgramBehaviour* uninstaller = nullptr;
    for (sim::ProgramBehaviour& program : m.programs) {
      if (program.path == "C:\\WINDOWS\\IsUninst.exe") uninstaller = &program;
    }
    ASSERT_NE(uninstaller, nullptr);
    uninstaller->exitCode = exitCode;
    const sim::RunResult r = RunWith(m, "/ap");
    ASSERT_EQ(r.outcome, sim::RunOutcome::kCompleted) << r.message;
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(r.restartRequested);
    EXPECT_TRUE(r.messageBoxes.empty());
    EXPECT_EQ(Steps(r), (std::vector<std::string>{"RunApplicationsOnly", "ClosePlayerWindows",
                                                  "UninstallPreviousApps", "SelectAppsSetupPath",
                                                  "LaunchAppsSetup"}));
    ASSERT_EQ(r.started.size(), 2u) << Transcript(r);
    EXPECT_EQ(r.started[0].command,
              "C:\\WINDOWS\\IsUninst.exe -f\"C:\\Program Files\\Orvanta\\Uninst.isu\" -a");
    EXPECT_EQ(r.started[1].command, "D:\\W95-98\\app\\Setup.exe");
    EXPECT_EQ(r.started[1].currentFolder, "D:\\W2K-ME");
    EXPECT_EQ(r.started[1].at, 7000) << "started once the uninstaller has ended";
    EXPECT_FALSE(m.registry.KeyExists(
        "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
        "Orvanta Applications"));
    // TuneStack alone is closed: the Disc Player stays open.
    bool discPlayerOpen = false;
    for (const sim::Window& w : m.windows) discPlayerOpen |= w.title == "Disc Player" && !w.gone;
    EXPECT_TRUE(discPlayerOpen);
  }
}

}  // namespace
}  // namespace kx
