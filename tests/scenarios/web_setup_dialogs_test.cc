// The web-setup mode end to end: Setup started from a flat package with
// WebSetup=1 shows the VxD or the WDM options dialog and installs through it.
#include <gtest/gtest.h>

#include <string>

#include "sim/machine/machine_image.h"
#include "support/sim_machine.h"

namespace kx {
namespace {

sim::Machine ExampleMachine(const std::string& name, const std::string& media) {
  sim::Machine m;
  std::string error;
  EXPECT_TRUE(sim::LoadMachineImage(test::ExamplePath("machines/" + name), &m, &error)) << error;
  test::MountExampleMedia(m, media);
  return m;
}

sim::RunResult RunWithDialogAnswer(sim::Machine& m, const std::string& dialogRule,
                                   const std::string& arguments = "") {
  sim::RunOptions options;
  options.arguments = arguments;
  std::string error;
  EXPECT_TRUE(sim::ParseAnswers(dialogRule, "answers.ini", &options.answers, &error)) << error;
  return sim::RunSetup(m, options);
}

TEST(WebSetupDialogs, TheVxdPackageInstallsThroughDialog103) {
  sim::Machine m = ExampleMachine("win98", "web-dialog");
  const sim::RunResult r = RunWithDialogAnswer(
      m, "[dialog]\ndialog = 103\ncheck = Disable MIDI port (device)\ncheck = 1001\nend = OK\n");
  ASSERT_EQ(r.outcome, sim::RunOutcome::kCompleted) << r.message;
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_EQ(r.dialogs.size(), 1u);
  EXPECT_EQ(r.dialogs[0].templateId, 103);
  EXPECT_TRUE(r.restartRequested);

  // The INF-folder copy carries the boxes; the staged copy is the package's.
  const std::string package = test::FileText(m, "D:\\KXVXD.INF");
  std::string installed = test::ReplacedOnce(package, "DISMPU,1,0", "DISMPU,1,1");
  installed = test::ReplacedOnce(installed, "DISJSTK,1,0", "DISJSTK,1,1");
  installed = test::ReplacedOnce(installed, "1=%DiskName%,,0\r\n",
                                 "1=%DiskName%,,0, C:\\Program Files\\Kestrix\\WIN_9x\r\n");
  EXPECT_EQ(test::FileText(m, "C:\\WINDOWS\\INF\\OTHER\\KXVXD.INF"), installed);
  EXPECT_EQ(test::FileText(m, "C:\\Program Files\\Kestrix\\WIN_9x\\KXVXD.INF"), package);
}

TEST(WebSetupDialogs, TheWdmPackageInstallsThroughDialog131) {
  sim::Machine m = ExampleMachine("win98se", "web-dialog-wdm");
  const sim::RunResult r =
      RunWithDialogAnswer(m, "[dialog]\ndialog = 131\nclick = 1012\nclick = 1000\nend = OK\n");
  ASSERT_EQ(r.outcome, sim::RunOutcome::kCompleted) << r.message;
  ASSERT_EQ(r.dialogs.size(), 1u);
  EXPECT_EQ(r.dialogs[0].templateId, 131);
  EXPECT_TRUE(r.restartRequested);

  std::string staged = test::ReplacedOnce(test::FileText(m, "D:\\KXAUDIO.INF"), "0x00010001,0x03",
                                          "0x00010001,0x02");
  staged = test::ReplacedOnce(staged, "0x00010001,0x05", "0x00010001,0x02");
  EXPECT_EQ(test::FileText(m, "C:\\Program Files\\Kestrix\\WIN_ME\\KXAUDIO.INF"), staged);
}

TEST(WebSetupDialogs, CancelEndsWithoutInstalling) {
  struct CancelCase {
    const char* machine;
    const char* media;
    int dialog;
  };
  for (const CancelCase& c :
       {CancelCase{"win98", "web-dialog", 103}, CancelCase{"win98se", "web-dialog-wdm", 131}}) {
    SCOPED_TRACE(c.media);
    sim::Machine m = ExampleMachine(c.machine, c.media);
    const sim::RunResult r = RunWithDialogAnswer(m, "[dialog]\nend = Cancel\n");
    ASSERT_EQ(r.outcome, sim::RunOutcome::kCompleted) << r.message;
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.dialogs.size(), 1u);
    EXPECT_EQ(r.dialogs[0].templateId, c.dialog);
    EXPECT_FALSE(r.restartRequested);
    EXPECT_FALSE(m.files.FolderExists("C:\\Program Files\\Kestrix"));
  }
}

}  // namespace
}  // namespace kx
