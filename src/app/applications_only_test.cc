#include "app/applications_only.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/sim_machine.h"

namespace kx {
namespace {

const std::vector<test::MediaFile> kAppsSetups = {
    {"W95-98\\app\\Setup.exe", "MZ"},
    {"W2K-ME\\app\\Setup.exe", "MZ"},
    {"NT40\\app\\Setup.exe", "MZ"},
};

struct AppsOnlyRun {
  sim::CallOutcome end;
  std::vector<std::string> started;
  std::vector<sim::MessageBoxRecord> boxes;
};

AppsOnlyRun RunAppsOnly(sim::Machine& m, const SetupOptions& options) {
  sim::SimPlatform p(m);
  const WindowsVersionFlags os = ClassifyWindows(p);
  AppsOnlyRun run;
  run.end = p.Run([&] { RunApplicationsOnly(p, os, "D:\\", options); });
  for (const sim::StartedProgram& s : p.started()) run.started.push_back(s.command);
  run.boxes = p.messageBoxes();
  return run;
}

// The architecture comes from setup.ini alone; the user is never asked.
TEST(RunApplicationsOnlyTest, StartsTheSetupOfTheArchitectureSetupIniChooses) {
  struct ArchitectureCase {
    const char* release;
    int windows98SEDriver;
    int windowsMEDriver;
    const char* started;
  };
  const ArchitectureCase cases[] = {
      {"95", 1, 1, "D:\\W95-98\\app\\Setup.exe"},
      {"98", 1, 1, "D:\\W95-98\\app\\Setup.exe"},  // first edition: always VxD
      {"98SE", 0, 1, "D:\\W95-98\\app\\Setup.exe"},
      {"98SE", 1, 0, "D:\\W2K-ME\\app\\Setup.exe"},
      {"ME", 1, 0, "D:\\W95-98\\app\\Setup.exe"},
      {"ME", 0, 1, "D:\\W2K-ME\\app\\Setup.exe"},
      {"NT4", 0, 0, "D:\\NT40\\app\\Setup.exe"},
      {"XP", 0, 0, "D:\\W2K-ME\\app\\Setup.exe"},
  };
  for (const ArchitectureCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.release << " 98SE=" << c.windows98SEDriver << " ME=" << c.windowsMEDriver);
    sim::Machine m = sim::MakeMachine(c.release);
    test::AddMedia(m, kAppsSetups);
    SetupOptions options;
    options.Windows98SEDriver = c.windows98SEDriver;
    options.WindowsMEDriver = c.windowsMEDriver;
    const AppsOnlyRun run = RunAppsOnly(m, options);
    EXPECT_EQ(run.end.end, sim::CallEnd::kExited);
    EXPECT_EQ(run.end.exitCode, 0);
    EXPECT_EQ(run.started, std::vector<std::string>{c.started});
    EXPECT_TRUE(run.boxes.empty());
  }
}

TEST(RunApplicationsOnlyTest, AMissingSetupIsReportedAndTheProcessEnds) {
  for (const char* release : {"98SE", "NT4"}) {
    SCOPED_TRACE(release);
    sim::Machine m = sim::MakeMachine(release);
    test::AddMedia(m, {{"WIN_9x\\app\\Readme.txt", "no setup here"}});
    const AppsOnlyRun run = RunAppsOnly(m, SetupOptions{});
    EXPECT_EQ(run.end.end, sim::CallEnd::kExited);
    EXPECT_EQ(run.end.exitCode, 0);
    EXPECT_TRUE(run.started.empty());
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].text, "Can not find the Orvanta Applications setup program.");
    EXPECT_EQ(run.boxes[0].caption, "Setup");
    EXPECT_EQ(run.boxes[0].type, kMbOk);
    EXPECT_FALSE(run.boxes[0].owned);
  }
}

}  // namespace
}  // namespace kx
