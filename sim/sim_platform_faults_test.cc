// The faults a machine image can hold, as the calls show them to Setup: a
// window that answers WM_CLOSE late or never, a program that will not start,
// a key that cannot be enumerated, a source list or device list that cannot
// be built.
#include <gtest/gtest.h>

#include "sim/machine/registry_data.h"
#include "sim/sim_constants.h"
#include "sim/sim_platform.h"
#include "support/sim_machine.h"

namespace kx::sim {
namespace {

Window Answering(const char* title, CloseBehaviour onClose, SimTime delay = 0) {
  Window w = test::OpenWindow(title, "");
  w.onClose = onClose;
  w.closeDelay = delay;
  return w;
}

TEST(SimPlatformFaults, SendMessageWaitsForAWindowThatAnswersWmCloseLateOrNever) {
  Machine m = MakeMachine("98");
  Window hung = Answering("Hung", CloseBehaviour::kNever);
  hung.vanishesAt = 2 * kMinute;
  m.windows = {Answering("Mixer", CloseBehaviour::kLate, 30 * kSecond), hung,
               Answering("Stuck", CloseBehaviour::kNever)};
  SimPlatform p(m);
  const HWnd mixer = p.FindWindowExA(nullptr, nullptr, nullptr, "Mixer");
  p.SendMessageA(mixer, kWmClose, 0, 0);
  EXPECT_EQ(p.Now(), 30 * kSecond);
  EXPECT_EQ(p.FindWindowExA(nullptr, nullptr, nullptr, "Mixer"), nullptr);

  // One that never answers holds the caller until it goes by other means.
  p.SendMessageA(p.FindWindowExA(nullptr, nullptr, nullptr, "Hung"), kWmClose, 0, 0);
  EXPECT_EQ(p.Now(), 2 * kMinute);

  // With nothing to make it go, the run cannot go on.
  const HWnd stuck = p.FindWindowExA(nullptr, nullptr, nullptr, "Stuck");
  const CallOutcome end = p.Run([&] { p.SendMessageA(stuck, kWmClose, 0, 0); });
  EXPECT_EQ(end.end, CallEnd::kStuck);
  EXPECT_NE(end.message.find("\"Stuck\" never answers WM_CLOSE"), std::string::npos) << end.message;
}

// SendMessageTimeoutA gives up when the limit runs out: the clock moves on by
// the limit, the call fails with ERROR_TIMEOUT, and a late window still closes
// when its answer comes. An answer within the limit comes as without one.
TEST(SimPlatformFaults, SendMessageTimeoutGivesUpOnAWindowThatAnswersTooLate) {
  Machine m = MakeMachine("98");
  Window gone = Answering("Gone", CloseBehaviour::kNever);
  gone.vanishesAt = 40 * kSecond;
  m.windows = {Answering("Soon", CloseBehaviour::kLate, 3 * kSecond),
               Answering("Late", CloseBehaviour::kLate, 30 * kSecond),
               Answering("Hung", CloseBehaviour::kNever), gone};
  SimPlatform p(m);
  const auto send = [&](const char* title) {
    std::uintptr_t answer = 7;
    const bool sent =
        p.SendMessageTimeoutA(p.FindWindowExA(nullptr, nullptr, nullptr, title), kWmClose, 0, 0,
                              kSmtoAbortIfHung, 10 * kSecond, &answer) != 0;
    if (sent) {
      EXPECT_EQ(answer, 0u) << title;
    }
    return sent;
  };

  EXPECT_TRUE(send("Soon"));
  EXPECT_EQ(p.Now(), 3 * kSecond);
  EXPECT_EQ(p.FindWindowExA(nullptr, nullptr, nullptr, "Soon"), nullptr);

  EXPECT_FALSE(send("Late"));
  EXPECT_EQ(p.GetLastError(), 1460u);
  EXPECT_EQ(p.Now(), 13 * kSecond);
  EXPECT_NE(p.FindWindowExA(nullptr, nullptr, nullptr, "Late"), nullptr);

  EXPECT_FALSE(send("Hung"));
  EXPECT_EQ(p.GetLastError(), 1460u);
  EXPECT_EQ(p.Now(), 23 * kSecond);
  p.Sleep(10 * kSecond);
  EXPECT_EQ(p.FindWindowExA(nullptr, nullptr, nullptr, "Late"), nullptr);
  EXPECT_NE(p.FindWindowExA(nullptr, nullptr, nullptr, "Hung"), nullptr);

  // A window that goes while the sender waits ends the wait: no answer came.
  EXPECT_FALSE(send("Gone"));
  EXPECT_EQ(p.GetLastError(), 1400u);
  EXPECT_EQ(p.Now(), 40 * kSecond);
}

TEST(SimPlatformFaults, AProgramThatWillNotStartFailsWithTheReleasesError) {
  struct Case {
    const char* release;
    DWORD createProcessError;
  };
  for (const Case& c : {Case{"95", kErrorBadFormat}, Case{"XP", kErrorBadExeFormat}}) {
    SCOPED_TRACE(c.release);
    Machine m = MakeMachine(c.release);
    m.files.CreateDirectories("C:\\Program Files\\Orvanta");
    m.files.WriteFile("C:\\Program Files\\Orvanta\\Uninst.exe", "MZ");
    m.InjectFault("C:\\Program Files\\Orvanta\\Uninst.exe", FaultKind::kCannotStart);
    SimPlatform p(m);
    // WinExec gives 11 on every release, whichever name reaches the file.
    EXPECT_EQ(p.WinExec("C:\\PROGRA~1\\ORVANTA\\UNINST.EXE -a", kSwShow), 11u);
    EXPECT_EQ(p.WinExec("C:\\Program Files\\Orvanta\\NoSuch.exe", kSwShow), 2u);
    std::string command = "\"C:\\Program Files\\Orvanta\\Uninst.exe\" -a";
    ProcessInformation info;
    EXPECT_EQ(p.CreateProcessA(nullptr, command.data(), kFalse, 0, nullptr, nullptr, &info),
              kFalse);
    EXPECT_EQ(p.GetLastError(), c.createProcessError);
    ASSERT_EQ(p.started().size(), 3u);
    for (const StartedProgram& s : p.started()) EXPECT_FALSE(s.started);
    // Other programs still start.
    EXPECT_GT(p.WinExec("SYSTRAY.EXE", kSwShow), 31u);
  }
}

TEST(SimPlatformFaults, AKeyThatCannotBeEnumeratedStillOpens) {
  Machine m = MakeMachine("98");
  m.registry.SetValue("HKLM\\Enum\\PCI\\VEN_1A9C&DEV_0111", "Class", kRegSz, SzData("MEDIA"));
  m.registry.SetValue("HKLM\\Enum\\PCI", "Note", kRegSz, SzData("x"));
  m.InjectFault("HKLM\\Enum\\PCI", FaultKind::kCannotEnumerate);
  SimPlatform p(m);
  HKey pci = nullptr;
  ASSERT_EQ(p.RegOpenKeyExA(kHkeyLocalMachine, "Enum\\PCI", 0, kKeyRead, &pci), kErrorSuccess);
  char name[256] = {};
  DWORD size = sizeof name;
  EXPECT_EQ(p.RegEnumKeyExA(pci, 0, name, &size), kErrorAccessDenied);
  size = sizeof name;
  EXPECT_EQ(p.RegEnumValueA(pci, 0, name, &size, nullptr, nullptr, nullptr), kErrorAccessDenied);
  DWORD type = 0;
  EXPECT_EQ(p.RegQueryValueExA(pci, "Note", &type, nullptr, nullptr), kErrorSuccess);
  // Its subkeys enumerate as before.
  HKey device = nullptr;
  ASSERT_EQ(p.RegOpenKeyExA(pci, "VEN_1A9C&DEV_0111", 0, kKeyRead, &device), kErrorSuccess);
  size = sizeof name;
  EXPECT_EQ(p.RegEnumValueA(device, 0, name, &size, nullptr, nullptr, nullptr), kErrorSuccess);
  EXPECT_STREQ(name, "Class");
}

TEST(SimPlatformFaults, TheSourceListAndTheDeviceListCanFailToBeBuilt) {
  Machine m = MakeMachine("ME");
  m.devices.push_back({"PCI\\VEN_1A9C&DEV_0111\\1", {"PCI\\VEN_1A9C&DEV_0111"}, false});
  m.InjectFault(Fault{"", FaultKind::kCannotQuery, 0});
  m.InjectFault(Fault{"", FaultKind::kCannotBuild, 1004});
  SimPlatform p(m);
  const char** list = nullptr;
  UINT count = 7;
  EXPECT_EQ(p.SetupQuerySourceListA(kSrclistSystem | kSrclistUser, &list, &count), kFalse);
  EXPECT_EQ(p.GetLastError(), kListFaultError);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(count, 7u);
  EXPECT_EQ(p.SetupDiGetClassDevsA(nullptr, nullptr, nullptr, kDigcfPresent | kDigcfAllClasses),
            kInvalidDevInfo);
  EXPECT_EQ(p.GetLastError(), 1004u);
}

}  // namespace
}  // namespace kx::sim
