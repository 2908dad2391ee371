#include "deploy/quiesce_mixer_and_tray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/sim_machine.h"

namespace kx {
namespace {

constexpr char kTray[] =
    "HKEY_USERS\\.DEFAULT\\Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Systray";
constexpr char kMixerDef[] = "C:\\WINDOWS\\mixerdef.ini";

// The transcript reduced to what this step orders: the start message, the
// pauses, the tray start and the wait cursor.
std::vector<std::string> Steps(const sim::SimPlatform& p) {
  std::vector<std::string> steps;
  for (const sim::TranscriptEntry& e : p.transcript().entries()) {
    if (e.what.rfind("message box", 0) == 0) steps.push_back("message");
    if (e.isPause) steps.push_back(e.what);
    if (e.what.rfind("WinExec \"SysTray.exe\"", 0) == 0) steps.push_back("tray");
    if (e.what == "wait cursor on") steps.push_back("cursor");
  }
  return steps;
}

sim::Machine MachineWithMixer() {
  sim::Machine m = sim::MakeMachine("98SE");
  for (int i = 0; i < 2; ++i) {
    sim::Window mixer;
    mixer.title = "Mixer";
    mixer.className = "KxMixerFrame" + std::to_string(i);
    m.windows.push_back(mixer);
  }
  m.files.WriteFile(kMixerDef, "[RUNTIME]\r\nInitialize=1\r\n");
  return m;
}

TEST(QuiesceMixerAndTrayTest, EachCallerHasItsMessageWaitCursorAndPauses) {
  struct VariantCase {
    CallerVariant variant;
    std::vector<std::string> steps;
  };
  const VariantCase cases[] = {
      {CallerVariant::MainDialogStaging, {"Sleep 1000 ms", "tray", "Sleep 500 ms", "cursor"}},
      {CallerVariant::MainDialogVxdInstall,
       {"message", "Sleep 1000 ms", "tray", "Sleep 500 ms", "cursor"}},
      {CallerVariant::UnattendedDriver,
       {"message", "Sleep 1000 ms", "tray", "Sleep 500 ms", "cursor"}},
      {CallerVariant::WebPackageInstall,
       {"message", "cursor", "Sleep 1000 ms", "tray", "Sleep 500 ms"}},
      {CallerVariant::InstallWdmDriver, {"tray", "Sleep 500 ms"}},
  };
  for (const VariantCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.variant));
    sim::Machine m = MachineWithMixer();
    sim::SimPlatform p(m);
    DeploymentContext context;
    context.variant = c.variant;
    QuiesceMixerAndTray(p, context);
    EXPECT_EQ(Steps(p), c.steps);
    // Only the first "Mixer" window is closed.
    EXPECT_TRUE(m.windows[0].gone);
    EXPECT_FALSE(m.windows[1].gone);
    for (const sim::MessageBoxRecord& box : p.messageBoxes()) {
      EXPECT_EQ(box.text, "The driver will be installed now. It need a few minutes to complete.");
      EXPECT_EQ(box.caption, "Setup");
      EXPECT_FALSE(box.owned);
    }
  }
}

// The volume-service bit is cleared and the word written back with the type
// it was read with, also when the bit was clear already.
TEST(QuiesceMixerAndTrayTest, ClearsTheVolumeServiceBitKeepingTheValueType) {
  struct ServicesCase {
    DWORD type;
    DWORD before;
    DWORD after;
  };
  for (const ServicesCase& c :
       {ServicesCase{kRegDword, 0x1f, 0x1b}, ServicesCase{kRegBinary, 0x07, 0x03},
        ServicesCase{kRegDword, 0x03, 0x03}}) {
    SCOPED_TRACE(c.before);
    sim::Machine m = sim::MakeMachine("ME");
    m.registry.SetValue(kTray, "Services", c.type, sim::DwordData(c.before));
    sim::SimPlatform p(m);
    QuiesceMixerAndTray(p, DeploymentContext{});
    const std::optional<sim::RegistryValue> value = m.registry.GetValue(kTray, "Services");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, c.type);
    EXPECT_EQ(value->data, sim::DwordData(c.after));
  }
}

TEST(QuiesceMixerAndTrayTest, MarksAnExistingMixerSettingsFileOnly) {
  sim::Machine m = MachineWithMixer();
  sim::SimPlatform p(m);
  QuiesceMixerAndTray(p, DeploymentContext{});
  std::string settings;
  ASSERT_TRUE(m.files.ReadFile(kMixerDef, &settings));
  EXPECT_EQ(settings, "[RUNTIME]\r\nInitialize=0\r\n");

  sim::Machine without = sim::MakeMachine("ME");
  sim::SimPlatform q(without);
  QuiesceMixerAndTray(q, DeploymentContext{});
  EXPECT_FALSE(without.files.FileExists(kMixerDef));
  EXPECT_EQ(q.Now(), 1500);  // the 1000 ms pause comes without a mixer window too
}

}  // namespace
}  // namespace kx
