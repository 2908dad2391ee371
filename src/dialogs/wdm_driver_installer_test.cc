#include "dialogs/wdm_driver_installer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/sim_machine.h"
#include "support/transcript_steps.h"

namespace kx {
namespace {

constexpr char kDialogTitle[] = "PCI Audio Device Driver Setup Program for Windows 98 SE/ME";
constexpr char kStagedInf[] = "C:\\Program Files\\Kestrix\\WIN_ME\\KXAUDIO.INF";
constexpr char kSystray[] =
    "HKU\\.DEFAULT\\Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Systray";

const std::string kPackageInf =
    "[Version]\r\nSignature=\"$CHICAGO$\"\r\n\r\n"
    "[SourceDisksNames]\r\n200=\"Kestrix WDM Audio Driver Disk\",,,\r\n\r\n"
    "[SourceDisksFiles]\r\nkxwdm.sys=200\r\nkxaudio.cat=200\r\n\r\n"
    "[KXAUDIO.AddReg]\r\n"
    "HKR,\"Settings\",\"EnableLegacy\",    0x00010001,0x03,0,0,0\r\n"
    "HKR,\"Settings\",\"JackConfig\",      0x00010001,0x05,0,0,0\r\n";

void AddEvent(sim::Machine& m, sim::SimTime afterReenumeration, const char* action) {
  sim::TimedEvent event;
  event.at = afterReenumeration;
  event.trigger = sim::kReenumerateTrigger;
  std::string error;
  ASSERT_TRUE(sim::ParseMachineAction(action, &event.action, &error)) << error;
  m.events.push_back(event);
}

// A machine with the card on an older driver, the players and the mixer
// running, and the options dialog on the screen. Windows installs the card
// once the device tree is re-enumerated: its installer window shows from 2 s
// to 9 s, the new mixer device comes at 4 s and the tray's volume service is
// back at 20 s.
sim::Machine OldDriverMachine(const char* release) {
  sim::Machine m = sim::MakeMachine(release);
  m.devices.push_back({"PCI\\VEN_1A9C&DEV_0111&SUBSYS_00011A9C&REV_01\\BUS_00&DEV_0A&FUNC_00",
                       {"PCI\\VEN_1A9C&DEV_0111&SUBSYS_00011A9C&REV_01"},
                       false});
  m.registry.CreateKey("HKLM\\Enum\\PCI\\VEN_1A9C&DEV_0111&SUBSYS_00011A9C&REV_01");
  m.files.WriteFile("C:\\WINDOWS\\INF\\OEM5.INF",
                    "[Strings]\r\nSSC-Legacy.DeviceDesc=\"KXI4720/K3DX PCI Audio Device\"\r\n");
  m.windows.push_back(test::OpenWindow("TuneStack", "KxTuneStack"));
  m.windows.push_back(test::OpenWindow("Mixer", "KxMixerFrame"));
  m.windows.back().onClose = sim::CloseBehaviour::kIgnores;
  m.windows.push_back(test::OpenWindow(kDialogTitle, "#32770"));
  test::AddMedia(
      m, {{"KXAUDIO.INF", kPackageInf}, {"kxwdm.sys", "WDM driver"}, {"kxaudio.cat", "catalog"}});
  AddEvent(m, 2000, "open window \"Kestrix Driver Installation\" class \"KXDNINST\"");
  AddEvent(m, 4000, "mixer devices 2");
  AddEvent(m, 9000, "close window class \"KXDNINST\"");
  AddEvent(m, 20000,
           (std::string("set value ") + kSystray + " \"Services\"=dword:00000007").c_str());
  return m;
}

test::RecordedRun RunWdmInstall(sim::Machine& m, const DriverOptionChoices& options = {},
                                sim::SimOptions simOptions = {}) {
  sim::SimPlatform p(m, simOptions);
  WdmInstallRequest request;
  request.sourceDir = "D:\\";
  request.options = options;
  request.dialog = p.FindWindowExA(nullptr, nullptr, nullptr, kDialogTitle);
  return test::RunAndRecord(p, [&] { InstallWdmDriver(p, request); });
}

// Up to the refusal point: the players, the mixer, the announcement, the
// hidden dialog and the quiesced tray.
const std::vector<std::string> kOpeningSteps = {
    "InstallWdmDriver",
    "wait cursor",
    "ClosePlayerWindows",
    "close TuneStack",
    "Sleep 500 ms",
    "close Mixer",
    "Sleep 500 ms",
    "message Setup: The driver will be installed now. It need a few minutes to complete.",
    std::string("ShowWindow ") + kDialogTitle + " 0",
    "QuiesceMixerAndTray",
    "close Mixer",
    "clear tray volume bit",
    "start SysTray.exe",
    "Sleep 500 ms",
};

TEST(InstallWdmDriverTest, RunsItsStepsInOrder) {
  for (const char* release : {"98SE", "ME"}) {
    SCOPED_TRACE(release);
    sim::Machine m = OldDriverMachine(release);
    const test::RecordedRun run = RunWdmInstall(m);

    std::vector<std::string> expected = kOpeningSteps;
    const std::vector<std::string> rest = {
        "RemovePresentAudioDevices",
        "remove device",
        "PurgeLegacyDeviceKeys",
        "purge device keys",
        "RetireOldDriverFiles(0)",
        "delete C:\\WINDOWS\\INF\\OEM5.INF",
        "StageDriverFiles",
        "create C:\\WINDOWS\\INF\\OTHER\\",
        "create C:\\WINDOWS\\INF\\CATALOG\\",
        "create C:\\Program Files\\Kestrix\\",
        "create C:\\Program Files\\Kestrix\\WIN_ME\\",
        "copy D:\\kxaudio.cat -> C:\\Program Files\\Kestrix\\WIN_ME\\kxaudio.cat",
        "copy D:\\kxaudio.cat -> C:\\WINDOWS\\OPTIONS\\CABS\\kxaudio.cat",
        "copy D:\\KXAUDIO.INF -> C:\\Program Files\\Kestrix\\WIN_ME\\KXAUDIO.INF",
        "copy D:\\KXAUDIO.INF -> C:\\WINDOWS\\OPTIONS\\CABS\\KXAUDIO.INF",
        "PatchWdmInfSettings",
        "edit C:\\Program Files\\Kestrix\\WIN_ME\\KXAUDIO.INF",
        "copy C:\\Program Files\\Kestrix\\WIN_ME\\KXAUDIO.INF -> C:\\WINDOWS\\INF\\KXAUDIO.INF",
        "copy C:\\Program Files\\Kestrix\\WIN_ME\\KXAUDIO.INF -> "
        "C:\\WINDOWS\\INF\\OTHER\\KXAUDIO.INF",
        "copy D:\\kxwdm.sys -> C:\\Program Files\\Kestrix\\WIN_ME\\kxwdm.sys",
        "copy D:\\kxwdm.sys -> C:\\WINDOWS\\OPTIONS\\CABS\\kxwdm.sys",
        "copy D:\\kxaudio.cat -> C:\\WINDOWS\\INF\\CATALOG\\kxaudio.cat",
        "PatchInfSourceDisks",
        "source disks C:\\WINDOWS\\INF\\KXAUDIO.INF",
        "source disks C:\\WINDOWS\\INF\\OTHER\\KXAUDIO.INF",
        "RegisterWdmDriver",
    };
    expected.insert(expected.end(), rest.begin(), rest.end());
    // Windows 98 SE installs from the INF copies; ME registers the staged INF.
    if (std::string(release) == "ME") expected.push_back("register OEM INF");
    const std::vector<std::string> end = {
        "add installation source",
        "re-enumerate devices",
        "SleepEx 3000 ms x2",  // the new mixer device
        "WaitForInstallerWindows",
        "SleepEx 1000 ms x7",  // the installer window until 9 s, then five empty passes
        "SleepEx 2000 ms x4",  // the tray's volume service
        "WaitForInstallerWindows",
        "SleepEx 1000 ms x5",
        "FinishAndRestart",
        "SleepEx 5000 ms",
        "message Setup: Setup completed! The system will restart now!",
        "restart",
        "exit(0)",
    };
    expected.insert(expected.end(), end.begin(), end.end());
    EXPECT_EQ(run.steps, expected);

    EXPECT_EQ(run.outcome.end, sim::CallEnd::kExited);
    EXPECT_EQ(run.outcome.exitCode, 0);
    ASSERT_EQ(run.messages.size(), 2u);
    EXPECT_FALSE(run.messages[0].owned);
    EXPECT_TRUE(run.messages[1].owned);
    EXPECT_FALSE(m.registry.GetValue("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                                     "Kestrix Mixer"));
  }
}

TEST(InstallWdmDriverTest, RefusesAllButWindows98SeAndMeAfterQuiescing) {
  struct RefusalCase {
    const char* release;
    const char* program;
    const char* caption;  // the application's name
  };
  const RefusalCase cases[] = {
      {"95", "D:\\SETUP.EXE", "SETUP"},  {"98", "D:\\SETUP.EXE", "SETUP"},
      {"NT4", "D:\\SETUP.EXE", "SETUP"}, {"2000", "D:\\SETUP.EXE", "SETUP"},
      {"XP", "D:\\SETUP.EXE", "SETUP"},  {"98", "C:\\Web.v2\\KxWdm.exe", "KxWdm"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(std::string(c.release) + " " + c.program);
    sim::Machine m = OldDriverMachine(c.release);
    sim::SimOptions simOptions;
    simOptions.modulePath = c.program;
    const test::RecordedRun run = RunWdmInstall(m, {}, simOptions);

    std::vector<std::string> expected = kOpeningSteps;
    expected.push_back(std::string("message ") + c.caption +
                       ": This WDM driver can only be installed on Windows 98SE/ME/2000");
    expected.push_back("exit(0)");
    EXPECT_EQ(run.steps, expected);
    ASSERT_EQ(run.messages.size(), 2u);
    EXPECT_TRUE(run.messages[1].owned);
    EXPECT_EQ(run.outcome.exitCode, 0);
    EXPECT_FALSE(run.restart);
    EXPECT_EQ(m.devices.size(), 1u);
    EXPECT_FALSE(m.files.FolderExists("C:\\Program Files\\Kestrix"));
  }
}

// The pauses after the re-enumeration: the mixer device count (3 s passes, at
// most 60), the installer windows (1 s passes until five are empty), the
// tray's volume service (2 s passes, at most 30, only after a slow mixer
// device), the game port (2 s passes, at most 20, only when the card's legacy
// port is enabled), the installer windows again, the final 5 s.
TEST(InstallWdmDriverTest, WaitsForWindowsToInstallTheCard) {
  struct WaitCase {
    const char* what;
    std::vector<std::pair<sim::SimTime, std::string>> events;  // after re-enumeration
    bool servicesMissing;
    bool legacyPortEnabled;
    std::vector<std::string> pauses;
  };
  const std::string servicesBack =
      std::string("set value ") + kSystray + " \"Services\"=dword:00000007";
  const WaitCase cases[] = {
      {"nothing comes: 180 s for the mixer, 60 s for the tray",
       {},
       false,
       false,
       {"SleepEx 3000 ms x60", "SleepEx 1000 ms x5", "SleepEx 2000 ms x30", "SleepEx 1000 ms x5",
        "SleepEx 5000 ms"}},
      {"a mixer device already counted at the start is no new device",
       {{0, "mixer devices 2"}},
       false,
       false,
       {"SleepEx 3000 ms x60", "SleepEx 1000 ms x5", "SleepEx 2000 ms x30", "SleepEx 1000 ms x5",
        "SleepEx 5000 ms"}},
      {"the tray's service comes back during the wait",
       {{7000, "mixer devices 2"}, {19000, servicesBack}},
       false,
       false,
       {"SleepEx 3000 ms x3", "SleepEx 1000 ms x5", "SleepEx 2000 ms x3", "SleepEx 1000 ms x5",
        "SleepEx 5000 ms"}},
      {"no Services value: no tray wait",
       {},
       true,
       false,
       {"SleepEx 3000 ms x60", "SleepEx 1000 ms x10", "SleepEx 5000 ms"}},
      {"the legacy game port enabled and never installed",
       {{1000, "mixer devices 2"}, {2000, servicesBack}},
       false,
       true,
       {"SleepEx 3000 ms", "SleepEx 1000 ms x5", "SleepEx 2000 ms x20", "SleepEx 1000 ms x5",
        "SleepEx 5000 ms"}},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.what);
    sim::Machine m = sim::MakeMachine("ME");
    test::AddMedia(m, {{"KXAUDIO.INF", kPackageInf}});
    for (const auto& [at, action] : c.events) AddEvent(m, at, action.c_str());
    if (c.servicesMissing) m.registry.DeleteValue(kSystray, "Services");
    if (c.legacyPortEnabled) {
      const std::string device = "HKLM\\System\\CurrentControlSet\\Services\\Class\\MEDIA\\0000";
      m.registry.SetValue(device, "DriverDesc", kRegSz,
                          sim::SzData("KXI4720/K3DX PCI Audio Device"));
      m.registry.SetValue(device + "\\Settings", "EnableLegacy", kRegDword, sim::DwordData(3));
    }
    const test::RecordedRun run = RunWdmInstall(m);
    // The first two pauses (after closing the programs, after starting the
    // tray program) make the first entry.
    ASSERT_FALSE(run.pauses.empty());
    EXPECT_EQ(run.pauses.front(), "Sleep 500 ms x2");
    EXPECT_EQ(std::vector<std::string>(run.pauses.begin() + 1, run.pauses.end()), c.pauses);
    EXPECT_TRUE(run.restart);
  }
}

// The staged INF carries the options; the INF-folder copies are made from it
// and then pointed at the staging folder; the package stays as shipped.
TEST(InstallWdmDriverTest, WritesTheOptionsIntoTheStagedInfBeforeCopyingIt) {
  DriverOptionChoices soundCardNoLegacy;
  soundCardNoLegacy.jacksOnSoundCard = true;
  soundCardNoLegacy.lineInSharesCenter = true;
  soundCardNoLegacy.disableLegacyPort = true;
  struct OptionCase {
    const char* what;
    DriverOptionChoices options;
    const char* enableLegacy;
    const char* jackConfig;
  };
  const OptionCase cases[] = {
      {"the initial state", {}, "0x03", "0x01"},
      {"jacks on the sound card, legacy devices off", soundCardNoLegacy, "0x02", "0x00"},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.what);
    sim::Machine m = sim::MakeMachine("ME");
    test::AddMedia(m, {{"KXAUDIO.INF", kPackageInf}});
    RunWdmInstall(m, c.options);

    std::string staged =
        test::ReplacedOnce(kPackageInf, "0x03,0,0,0", std::string(c.enableLegacy) + ",0,0,0");
    staged = test::ReplacedOnce(staged, "0x05,0,0,0", std::string(c.jackConfig) + ",0,0,0");
    EXPECT_EQ(test::FileText(m, kStagedInf), staged);
    const std::string installed =
        test::ReplacedOnce(staged, "200=\"Kestrix WDM Audio Driver Disk\",,,",
                           "200=\"Kestrix WDM Audio Driver Disk\",,,C:\\PROGRA~1\\KESTRIX\\WIN_ME");
    EXPECT_EQ(test::FileText(m, "C:\\WINDOWS\\INF\\KXAUDIO.INF"), installed);
    EXPECT_EQ(test::FileText(m, "C:\\WINDOWS\\INF\\OTHER\\KXAUDIO.INF"), installed);
    EXPECT_EQ(test::FileText(m, "D:\\KXAUDIO.INF"), kPackageInf);
  }
}

}  // namespace
}  // namespace kx
