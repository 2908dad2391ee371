// Setup on bundled machines that play a fault: a window that answers WM_CLOSE
// late or never, a program that will not start, a registry key that cannot be
// enumerated, a source list or a device list that cannot be built. Each run
// ends as it should, neither crashing nor hanging nor claiming what did not
// happen.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "sim/run/change_text.h"
#include "support/kxsetup_runner.h"
#include "support/sim_machine.h"

namespace kx {
namespace {

constexpr char kCardDevice[] =
    "PCI\\VEN_1A9C&DEV_0111&SUBSYS_00011A9C&REV_01\\BUS_00&DEV_0A&FUNC_00";

sim::RunResult RunWith(sim::Machine& m, const std::string& arguments) {
  sim::RunOptions options;
  options.arguments = arguments;
  return sim::RunSetup(m, options);
}

std::string Transcript(const sim::RunResult& r) {
  std::string text;
  for (const sim::TranscriptEntry& e : r.transcript) text += FormatTranscriptEntry(e) + "\n";
  return text;
}

bool Mentions(const sim::RunResult& r, const std::string& part) {
  return Transcript(r).find(part) != std::string::npos;
}

sim::Window& WindowTitled(sim::Machine& m, const std::string& title) {
  for (sim::Window& w : m.windows) {
    if (w.title == title) return w;
  }
  ADD_FAILURE() << "no window " << title;
  return m.windows.front();
}

bool HasDevice(const sim::Machine& m, const std::string& instance) {
  for (const sim::Device& d : m.devices) {
    if (d.instanceId == instance) return true;
  }
  return false;
}

// The WDM driver installation adds the staging folder to the installation
// sources; when they cannot be read they are left as they are, and Windows
// is still asked to find the card again.
TEST(MachineFaults, ASourceListThatCannotBeQueriedIsLeftAsItStands) {
  for (const bool fault : {false, true}) {
    SCOPED_TRACE(fault ? "cannot query" : "as it is");
    sim::Machine m = test::BundledMachine("winme", "new-layout");
    if (fault) m.InjectFault(sim::Fault{"", sim::FaultKind::kCannotQuery, 0});
    const std::vector<std::string> before = m.SourceList();
    const sim::RunResult r = RunWith(m, "/DRIVER");
    ASSERT_EQ(r.outcome, sim::RunOutcome::kCompleted) << r.message;
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.restartRequested);
    EXPECT_TRUE(Mentions(r, "CM_Reenumerate_DevNode: the device tree is re-enumerated"));
    std::vector<std::string> expected = before;
    if (!fault) expected.push_back("C:\\Program Files\\Kestrix\\WIN_ME");
    EXPECT_EQ(m.SourceList(), expected) << Transcript(r);
  }
}

// Setup sends WM_CLOSE to the mixer and the players and waits for the
// answer at most 10 s: a late answer within that holds it that long, a window
// that goes by other means holds it until then, and a window that answers
// later or never holds it 10 s, after which the installation goes on as usual.
TEST(MachineFaults, AWindowThatAnswersWmCloseLateOrNeverHoldsSetupAtMostTenSeconds) {
  struct Case {
    const char* machine;
    const char* arguments;
    const char* window;
    sim::CloseBehaviour onClose;
    sim::SimTime delay;
    std::optional<sim::SimTime> vanishes;
    sim::SimTime held;
  };
  const Case cases[] = {
      {"winme", "/DRIVER", "Mixer", sim::CloseBehaviour::kLate, 5 * sim::kSecond, std::nullopt,
       5 * sim::kSecond},
      {"winme", "/DRIVER", "Mixer", sim::CloseBehaviour::kLate, 30 * sim::kSecond, std::nullopt,
       10 * sim::kSecond},
      {"winme", "/DRIVER", "Mixer", sim::CloseBehaviour::kNever, 0, 4 * sim::kSecond,
       4 * sim::kSecond},
      {"winme", "/DRIVER", "Mixer", sim::CloseBehaviour::kNever, 0, std::nullopt,
       10 * sim::kSecond},
      {"win98se", "/AP", "TuneStack", sim::CloseBehaviour::kNever, 0, std::nullopt,
       10 * sim::kSecond},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.window) + " held " + std::to_string(c.held));
    sim::Machine first = test::BundledMachine(c.machine, "new-layout");
    const sim::RunResult usual = RunWith(first, c.arguments);
    ASSERT_EQ(usual.outcome, sim::RunOutcome::kCompleted) << usual.message;

    sim::Machine m = test::BundledMachine(c.machine, "new-layout");
    sim::Window& window = WindowTitled(m, c.window);
    window.onClose = c.onClose;
    window.closeDelay = c.delay;
    window.vanishesAt = c.vanishes;
    const sim::RunResult r = RunWith(m, c.arguments);
    ASSERT_EQ(r.outcome, sim::RunOutcome::kCompleted) << r.message;
    EXPECT_EQ(r.endTime, usual.endTime + c.held) << Transcript(r);
    EXPECT_EQ(r.exitCode, usual.exitCode);
    EXPECT_EQ(r.restartRequested, usual.restartRequested);
    EXPECT_EQ(r.fileChanges.size(), usual.fileChanges.size());
    EXPECT_EQ(r.started.size(), usual.started.size());
  }
}

// A program that is there but will not start: the previous applications'
// uninstaller is not waited for (their registration stays and the new
// package is still started), and the pending DirectX setup has not taken
// over, so Windows is restarted as when it is cancelled.
TEST(MachineFaults, AProgramThatWillNotStartIsNotTakenForStarted) {
  sim::Machine se = test::BundledMachine("win98se", "new-layout");
  se.InjectFault("C:\\WINDOWS\\IsUninst.exe", sim::FaultKind::kCannotStart);
  sim::RunResult r = RunWith(se, "/AP");
  ASSERT_EQ(r.outcome, sim::RunOutcome::kCompleted) << r.message;
  ASSERT_EQ(r.started.size(), 2u);
  EXPECT_FALSE(r.started[0].started);
  EXPECT_EQ(r.started[0].error, 11u);
  EXPECT_TRUE(r.started[1].started) << r.started[1].command;
  EXPECT_TRUE(se.registry.KeyExists(
      "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvanta Applications"));

  sim::Machine dx = test::BundledMachine("win98se-directx", "web-flat");
  dx.InjectFault("D:\\DirectX\\DXSETUP.EXE", sim::FaultKind::kCannotStart);
  r = RunWith(dx, "");
  ASSERT_EQ(r.outcome, sim::RunOutcome::kCompleted) << r.message;
  EXPECT_TRUE(r.restartRequested) << Transcript(r);
  ASSERT_FALSE(r.started.empty());
  EXPECT_EQ(r.started.back().command, "D:\\DirectX\\DXSETUP.EXE");
  EXPECT_FALSE(r.started.back().started);
}

// Old driver keys are looked for by enumerating their parents: a parent that
// cannot be enumerated ends its own walk only, and the removal goes on.
TEST(MachineFaults, AKeyThatCannotBeEnumeratedEndsOnlyItsOwnWalk) {
  constexpr char kMedia[] = "HKLM\\System\\CurrentControlSet\\Services\\Class\\MEDIA";
  constexpr char kOldMedia[] = "HKLM\\System\\CurrentControlSet\\Services\\Class\\MEDIA\\0001";
  constexpr char kOldDevice[] = "HKLM\\Enum\\PCI\\VEN_1A9C&DEV_0111&SUBSYS_00011A9C&REV_01";
  struct Case {
    const char* key;
    const char* stays;  // the old key its walk would have found
    const char* goes;   // found by another walk
  };
  const Case cases[] = {
      {"HKLM\\Enum\\PCI", kOldDevice, kOldMedia},
      {kMedia, kOldMedia, kOldDevice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    sim::Machine m = test::BundledMachine("win98", "web-dialog");
    m.InjectFault(c.key, sim::FaultKind::kCannotEnumerate);
    const sim::RunResult r = RunWith(m, "");
    ASSERT_EQ(r.outcome, sim::RunOutcome::kCompleted) << r.message;
    EXPECT_TRUE(r.restartRequested);
    EXPECT_TRUE(m.registry.KeyExists(c.stays)) << Transcript(r);
    EXPECT_FALSE(m.registry.KeyExists(c.goes)) << Transcript(r);
    EXPECT_FALSE(m.registry.KeyExists("HKLM\\Enum\\KXI\\CHILD0000"));
  }
}

// Without a device list the card cannot be removed before Windows finds it
// again; Setup goes on with the installation.
TEST(MachineFaults, ADeviceListThatCannotBeBuiltLeavesTheCardInPlace) {
  sim::Machine m = test::BundledMachine("winme", "new-layout");
  m.InjectFault(sim::Fault{"", sim::FaultKind::kCannotBuild, 0});
  const sim::RunResult r = RunWith(m, "/DRIVER");
  ASSERT_EQ(r.outcome, sim::RunOutcome::kCompleted) << r.message;
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.restartRequested);
  EXPECT_TRUE(HasDevice(m, kCardDevice));
  EXPECT_TRUE(Mentions(r, "SetupDiGetClassDevsA: the device list cannot be built, error 8"));
  EXPECT_FALSE(Mentions(r, "SetupDiRemoveDevice"));
}

// The faults as machine.ini lines, through the kxsetup command: a mixer that
// answers WM_CLOSE late or never and sources that cannot be read make a run
// that completes.
TEST(MachineFaults, KxsetupPlaysTheFaultsOfMachineIni) {
  test::KxsetupRunner kxsetup("faults-ini");
  const std::filesystem::path machine = kxsetup.CopyExample("machines/winme", "winme");
  const std::string ini = test::ReadHostFile(machine / "machine.ini");
  auto withMixer = [&](const std::string& onClose) {
    test::WriteHostFile(
        machine / "machine.ini",
        test::ReplacedOnce(ini, "class = KxMixerFrame\r\n",
                           "class = KxMixerFrame\r\non_close = " + onClose + "\r\n") +
            "\r\n[faults]\r\nsource list = cannot query, error 5\r\n");
    return kxsetup.Run({"--machine", machine.string(), "--", "/DRIVER"});
  };
  test::KxsetupResult r = withMixer("late 5s");
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* line :
       {"SendMessageTimeoutA: window \"Mixer\" answers WM_CLOSE after 5s",
        "    5.000  WM_CLOSE: window \"Mixer\" (class KxMixerFrame) closes",
        "SetupQuerySourceListA: the installation sources cannot be read, error 5"}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  }
  r = withMixer("never");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("SendMessageTimeoutA: window \"Mixer\" does not answer WM_CLOSE within "
                       "10s; Setup stops waiting"),
            std::string::npos)
      << r.out;

  // The summary says why a program did not start.
  const std::filesystem::path se = kxsetup.CopyExample("machines/win98se", "win98se");
  test::WriteHostFile(se / "machine.ini",
                      test::ReadHostFile(se / "machine.ini") +
                          "\r\n[faults]\r\nC:\\WINDOWS\\IsUninst.exe = cannot start\r\n");
  r = kxsetup.Run({"--machine", se.string(), "--quiet", "--", "/AP"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("(not started: not a program Windows can start, error 11)"),
            std::string::npos)
      << r.out;
}

}  // namespace
}  // namespace kx
