// Start-up and dispatch end to end through kxsetup: a bundled machine,
// installation media (a bundled medium with a different options file, files
// added or taken away) and Setup's command line go in; the path Setup takes
// is seen in what it starts, asks and changes, as the JSON report and the
// machine written afterwards show it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/kxsetup_runner.h"
#include "support/sim_machine.h"

namespace {

namespace fs = std::filesystem;
using kx::test::KxsetupResult;
using kx::test::ReadHostFile;
using kx::test::WriteHostFile;

struct DispatchCase {
  const char* what = "";
  const char* machine = "winme";     // a bundled machine
  const char* media = "new-layout";  // a bundled medium
  std::string setupIni = {};         // replaces the medium's options file; empty: kept
  std::vector<std::pair<std::string, std::string>> addToMedia = {};  // path, bytes
  std::vector<std::string> removeFromMedia = {};
  const char* program = nullptr;              // --program; null: D:\SETUP.EXE
  const char* arguments = "";                 // Setup's command line after its name
  std::vector<std::string> inReport = {};     // JSON texts the report holds
  std::vector<std::string> notInReport = {};  // ... and does not hold
  // A file of the machine written afterwards and a text it holds.
  std::pair<const char*, const char*> afterwards = {nullptr, nullptr};
  // Added to a copy of the machine's registry.reg.
  const char* registryAdded = nullptr;
  const char* answers = nullptr;  // an answers file's text
};

// JSON texts of the report.
std::string Started(const std::string& command) {
  std::string escaped;
  for (char c : command) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return "\"command\": \"" + escaped + "\"";
}
const std::string kNothingStarted = "\"started\": []";
const std::string kNoMessage = "\"message_boxes\": []";
const std::string kRestart = "\"restart_requested\": true";
const std::string kNoRestart = "\"restart_requested\": false";
const std::string kRunValueDeleted =
    "\"change\": \"value deleted\", \"key\": "
    "\"HKEY_LOCAL_MACHINE\\\\Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Run\", "
    "\"value\": \"Orvanta Applications\"";

std::string Options(const std::string& lines) { return "[InstallOption]\r\n" + lines; }

// The options file of a medium, whatever the case of its name.
fs::path OptionsFile(const fs::path& media) {
  for (const auto& entry : fs::directory_iterator(media)) {
    std::string name = entry.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "setup.ini") return entry.path();
  }
  return media / "setup.ini";
}

class KxsetupDispatch : public ::testing::Test {
 protected:
  KxsetupDispatch() : kxsetup_("dispatch") {}

  // Runs the case; the report and the machine afterwards go to the scratch folder.
  KxsetupResult RunCase(const DispatchCase& c, std::string* report, const fs::path& out) {
    const fs::path media = kxsetup_.CopyExample(std::string("media/") + c.media, "media");
    if (!c.setupIni.empty()) WriteHostFile(OptionsFile(media), c.setupIni);
    for (const auto& [path, bytes] : c.addToMedia) WriteHostFile(media / path, bytes);
    for (const std::string& path : c.removeFromMedia) fs::remove_all(media / path);
    const fs::path reportFile = kxsetup_.dir() / "report.json";
    fs::remove(reportFile);
    fs::remove_all(out);
    std::string machine = kx::test::ExamplePath(std::string("machines/") + c.machine);
    if (c.registryAdded != nullptr) {
      const fs::path copy = kxsetup_.CopyExample(std::string("machines/") + c.machine, "machine");
      WriteHostFile(copy / "registry.reg",
                    ReadHostFile(copy / "registry.reg") + "\r\n" + c.registryAdded);
      machine = copy.string();
    }
    std::vector<std::string> args = {"--quiet",           "--machine",    machine,
                                     "--media",           media.string(), "--report",
                                     reportFile.string(), "--out",        out.string()};
    if (c.program != nullptr) args.insert(args.end(), {"--program", c.program});
    if (c.answers != nullptr) {
      const fs::path answers = kxsetup_.dir() / "answers.ini";
      WriteHostFile(answers, c.answers);
      args.insert(args.end(), {"--answers", answers.string()});
    }
    args.insert(args.end(), {"--", c.arguments});
    const KxsetupResult r = kxsetup_.Run(args);
    *report = ReadHostFile(reportFile);
    return r;
  }

  kx::test::KxsetupRunner kxsetup_;
};

TEST_F(KxsetupDispatch, EachRowShowsInWhatSetupDoes) {
  const std::string kWin9x = "C:\\\\Program Files\\\\Kestrix\\\\WIN_9x";
  const std::string kWinMe = "C:\\\\Program Files\\\\Kestrix\\\\WIN_ME";
  const char* kOrvantaRunValue =
      "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run]\r\n"
      "\"Orvanta Applications\"=\"C:\\\\Program Files\\\\Orvanta\\\\TuneStack.exe /tray\"\r\n";
  const DispatchCase cases[] = {
      // The two switches, in any case and any of their forms.
      {.what = "/ap in lower case installs the applications only",
       .arguments = "/ap",
       .inReport = {Started("D:\\W2K-ME\\app\\Setup.exe"), kNoRestart},
       .notInReport = {"W2KSetup"}},
      {.what = "-Driver is the DRIVER switch: the unattended installation",
       .machine = "win98se",
       .arguments = "-Driver",
       .inReport = {kRestart, kWin9x}},
      {.what = "DriverOnly=1 without an argument installs the driver unattended",
       .machine = "win98",
       .setupIni = Options("DriverOnly=1\r\n"),
       .inReport = {kRestart}},
      {.what = "a missing setup.ini means WindowsMEDriver=1: the WDM driver on ME",
       .removeFromMedia = {"setup.ini"},
       .arguments = "/DRIVER",
       .inReport = {kRestart, kWinMe},
       .notInReport = {kWin9x}},
      // Windows 2000 and XP.
      {.what = "on Windows XP the AP switch installs the applications, without the hand-off",
       .machine = "winxp",
       .arguments = "-AP",
       .inReport = {"app\\\\Setup.exe\""},
       .notInReport = {"W2KSetup"}},
      {.what = "W2KSetup.dat comes before W2KSetup.exe; DRIVER passes /DRIVER on",
       .machine = "win2000",
       .addToMedia = {{"W2KSetup.exe", "MZ"}},
       .arguments = "DRIVER",
       .inReport = {Started("D:\\W2KSetup.dat /DRIVER")},
       .notInReport = {"W2KSetup.exe"}},
      {.what = "the old layout's W2KSetup.exe is the second candidate",
       .machine = "win2000",
       .media = "old-layout",
       .inReport = {Started("D:\\W2KSetup.exe"), kNoMessage},
       .notInReport = {"/DRIVER"}},
      {.what = "no Windows 2000/XP setup on the media: a message, nothing started",
       .machine = "winxp",
       .removeFromMedia = {"W2KSetup.dat"},
       .inReport = {kNothingStarted,
                    "\"caption\": \"Setup\", "
                    "\"text\": \"Can not find the setup program for Windows "
                    "2000/XP.\", \"buttons\": [\"OK\"]"}},
      {.what = "WebSetup=2 with DriverOnly=1 on XP hands over with /DRIVER, after the housekeeping",
       .machine = "winxp",
       .setupIni = Options("WebSetup=2\r\nDriverOnly=1\r\n"),
       .inReport = {Started("D:\\W2KSetup.dat /DRIVER"), kRunValueDeleted},
       .afterwards = {"C/WINDOWS/KXCDPLAY.INI", "UsingCDDA=0"},
       .registryAdded = kOrvantaRunValue},
      // The silent ends on NT 4.0.
      {.what = "a driver request on NT 4.0 ends at once, after the housekeeping",
       .machine = "nt4",
       .setupIni = Options("DriverOnly=0\r\n[Default]\r\nUsingCDDA=5\r\n"),
       .arguments = "/DRIVER",
       .inReport = {kNothingStarted, kNoMessage, kNoRestart, kRunValueDeleted},
       .afterwards = {"C/WINNT/KXCDPLAY.INI", "UsingCDDA=1"}},
      {.what = "a flat package on NT 4.0 ends at once",
       .machine = "nt4",
       .setupIni = Options("WebSetup=2\r\n"),
       .arguments = "/AP",
       .inReport = {kNothingStarted, kNoMessage, kNoRestart, kRunValueDeleted},
       .afterwards = {"C/WINNT/KXCDPLAY.INI", "UsingCDDA=0"}},
      // The flat package.
      {.what = "WebSetup=7 installs the flat package, whatever the switch",
       .machine = "win98se",
       .media = "web-flat",
       .setupIni = Options("WebSetup=7\r\nInstallWDMDriver=1\r\n"),
       .arguments = "/AP",
       .inReport = {kRestart, kWinMe},
       .notInReport = {"app\\\\Setup"}},
      // Where the media is: the program's own folder.
      {.what = "a program in a subfolder of the media has its media there",
       .machine = "winxp",
       .addToMedia = {{"CD/DISK1/setup.ini", Options("")}, {"CD/DISK1/W2KSetup.dat", "MZ"}},
       .program = "D:\\CD\\DISK1\\SETUP.EXE",
       .inReport = {Started("D:\\CD\\DISK1\\W2KSetup.dat")}},
      {.what = "a relative program path gives a drive-relative media folder",
       .machine = "winxp",
       .addToMedia = {{"CD/DISK1/W2KSetup.dat", "MZ"}},
       .program = "CD\\DISK1\\SETUP.EXE",
       .inReport = {Started("D:CD\\DISK1\\W2KSetup.dat")}},
  };
  const fs::path out = kxsetup_.dir() / "after";
  for (const DispatchCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string report;
    const KxsetupResult r = RunCase(c, &report, out);
    ASSERT_EQ(r.status, 0) << r.err;
    for (const std::string& text : c.inReport) {
      EXPECT_NE(report.find(text), std::string::npos) << text << "\n" << report;
    }
    for (const std::string& text : c.notInReport) {
      EXPECT_EQ(report.find(text), std::string::npos) << text << "\n" << report;
    }
    if (c.afterwards.first != nullptr) {
      EXPECT_NE(ReadHostFile(out / c.afterwards.first).find(c.afterwards.second), std::string::npos)
          << c.afterwards.first;
    }
  }
}

// What is no switch, or a switch the media's options override, leads to one
// of the dialogs, here cancelled at once. A dialog that is not built yet ends
// the run with kxsetup's status 4 naming it.
TEST_F(KxsetupDispatch, NoSwitchOpensADialog) {
  struct DialogCase {
    const char* machine;
    std::string setupIni;
    const char* arguments;
    int dialog;              // its resource number
    const char* notBuiltAs;  // how the not-available message names it
  };
  const DialogCase cases[] = {
      {"winme", "", "/AP /DRIVER", 102, "the main setup dialog"},
      {"win98", "", "/AP ", 102, "the main setup dialog"},
      {"nt4", "", "", 102, "the main setup dialog"},
      {"nt4", Options("WebSetup=1\r\n"), "/AP", 103, "the driver options dialog"},
      {"win95", Options("WebSetup=1\r\nInstallWDMDriver=1\r\n"), "/DRIVER", 131,
       "the driver options dialog"},
  };
  const fs::path out = kxsetup_.dir() / "after";
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(std::string(c.machine) + " " + c.arguments);
    const DispatchCase run{.machine = c.machine,
                           .setupIni = c.setupIni,
                           .arguments = c.arguments,
                           .answers = "[dialog any]\nend = Cancel\n"};
    std::string report;
    const KxsetupResult r = RunCase(run, &report, out);
    if (r.status == 4) {
      EXPECT_NE(r.err.find(c.notBuiltAs), std::string::npos) << r.err;
    } else {
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_NE(report.find("{\"dialog\": " + std::to_string(c.dialog) + ", "), std::string::npos)
          << report;
      EXPECT_NE(report.find("\"result\": 2"), std::string::npos) << report;
    }
    EXPECT_NE(report.find(kNothingStarted), std::string::npos) << report;
    EXPECT_NE(report.find(kNoRestart), std::string::npos) << report;
  }
}

}  // namespace
