// The jack rules as the person meets them in the two options dialogs: the
// clicks reach each dialog's handlers and the choices end up in the INF that
// Windows installs from.
#include "dialogs/jack_options_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/vxd_options_dlg.h"
#include "dialogs/wdm_options_dlg.h"
#include "support/sim_machine.h"

namespace kx {
namespace {

const char* const kVxdLines[] = {"HKR,Config,DISMPU,1,", "HKR,Config,DISJSTK,1,",
                                 "HKR,Config,LINEINasREAR,1,", "HKR,Config,LINEINasBASS,1,",
                                 "HKR,Config,MICasBASS,1,"};
const std::string kVxdInf =
    "[SourceDisksNames]\r\n1=Disk\r\n\r\n[KXVXD.AddReg]\r\n"
    "HKR,Config,DISMPU,1,0\r\nHKR,Config,DISJSTK,1,0\r\nHKR,Config,LINEINasREAR,1,1\r\n"
    "HKR,Config,LINEINasBASS,1,0\r\nHKR,Config,MICasBASS,1,0\r\n";

const char* const kWdmLines[] = {"HKR,\"Settings\",\"EnableLegacy\",",
                                 "HKR,\"Settings\",\"JackConfig\","};
const std::string kWdmInf =
    "[KXAUDIO.AddReg]\r\n"
    "HKR,\"Settings\",\"EnableLegacy\",    0x00010001,0x03,0,0,0\r\n"
    "HKR,\"Settings\",\"JackConfig\",      0x00010001,0x05,0,0,0\r\n";

// The digit each option line carries: the last one of a VxD line, the one at
// column 48 of a WDM line.
std::string OptionDigits(const std::string& inf, const char* const* lines, std::size_t count,
                         bool lastDigit) {
  std::string digits;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t start = inf.find(lines[i]);
    if (start == std::string::npos) return "(no line " + std::string(lines[i]) + ")";
    const std::size_t end = inf.find("\r\n", start);
    digits += lastDigit ? inf[end - 1] : inf[start + 48];
  }
  return digits;
}

// Runs a dialog on Windows ME from a flat package on D:, with the person's
// clicks as an answers rule, and returns its INF afterwards.
template <typename Dialog>
std::string InstallThrough(const std::string& clicks, const char* inf, const std::string& bytes,
                           const char* installed, int* result) {
  sim::Machine m = sim::MakeMachine("ME");
  test::AddMedia(m, {{inf, bytes}});
  sim::SimOptions options;
  std::string error;
  EXPECT_TRUE(
      sim::ParseAnswers("[dialog]\n" + clicks + "end = OK\n", "a.ini", &options.answers, &error))
      << error;
  sim::SimPlatform p(m, options);
  Dialog dialog(p);
  const sim::CallOutcome outcome = p.Run([&] { *result = static_cast<int>(dialog.DoModal()); });
  EXPECT_EQ(outcome.end, sim::CallEnd::kExited);
  EXPECT_TRUE(p.restartRequested());
  return test::FileText(m, installed);
}

TEST(JackOptionsDialogTest, BothDialogsFollowTheJackRules) {
  struct JackCase {
    const char* what;
    std::string clicks;  // answers-file actions
    const char* vxd;     // DISMPU, DISJSTK, LINEINasREAR, LINEINasBASS, MICasBASS
    const char* wdm;     // EnableLegacy, JackConfig; null: dialog 131 has no such box
  };
  const JackCase cases[] = {
      {"the initial state", "", "00100", "31"},
      {"microphone shares the subwoofer beside line-in on rear", "click = 1013\n", "00101", "35"},
      {"line-in on center excludes both others", "click = 1013\nclick = 1012\n", "00010", "32"},
      {"jacks on the sound card, whatever the disabled boxes show", "click = 1012\nclick = 1007\n",
       "00000", "30"},
      {"a disabled box cannot be clicked; back on the motherboard the checks are as before",
       "click = 1012\nclick = 1007\nclick = 1013\nclick = 1006\n", "00010", "32"},
      {"clicking a checked box leaves it checked", "click = 1013\nclick = 1011\n", "00101", "35"},
      {"MIDI port, or legacy devices, off", "click = 1000\n", "10100", "21"},
      {"game port off", "click = 1001\n", "01100", nullptr},
      {"legacy off with the jacks on the sound card", "click = 1000\nclick = 1007\n", "10000",
       "20"},
  };
  for (const JackCase& c : cases) {
    SCOPED_TRACE(c.what);
    int result = 0;
    const std::string vxd = InstallThrough<CVxdOptionsDlg>(c.clicks, "KXVXD.INF", kVxdInf,
                                                           "C:\\WINDOWS\\INF\\KXVXD.INF", &result);
    EXPECT_EQ(OptionDigits(vxd, kVxdLines, 5, true), c.vxd);
    if (c.wdm == nullptr) continue;
    const std::string wdm =
        InstallThrough<CWdmOptionsDlg>(c.clicks, "KXAUDIO.INF", kWdmInf,
                                       "C:\\Program Files\\Kestrix\\WIN_ME\\KXAUDIO.INF", &result);
    EXPECT_EQ(OptionDigits(wdm, kWdmLines, 2, false), c.wdm);
  }
}

// The VxD dialog takes the program's folder as written; the WDM dialog
// completes a folder without a drive letter with the current drive, as
// start-up does. Only the VxD dialog reads FullPackage, from "Setup.ini".
TEST(JackOptionsDialogTest, EachDialogFindsItsPackageFolder) {
  struct FolderCase {
    const char* commandLine;
    const char* vxdFolder;
    const char* wdmFolder;
    int fullPackage;
  };
  const FolderCase cases[] = {
      {"D:\\SETUP.EXE", "D:\\", "D:\\", 1},
      {"\"D:\\Web Package\\SETUP.EXE\" /AP", "D:\\Web Package\\", "D:\\Web Package\\", 0},
      {"\\Web\\SETUP.EXE /AP", "\\Web\\", "C:\\Web\\", 0},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.commandLine);
    sim::Machine m = sim::MakeMachine("ME");
    test::AddMedia(m, {{"Setup.ini", "[InstallOption]\r\nFullPackage=1\r\n"},
                       {"Web Package\\Setup.ini", "[InstallOption]\r\nFullPackage=0\r\n"}});
    m.startFolder = "C:\\WINDOWS";
    sim::SimOptions options;
    options.commandLine = c.commandLine;
    std::string error;
    ASSERT_TRUE(sim::ParseAnswers("[dialog]\nend = Cancel\n", "a.ini", &options.answers, &error));
    sim::SimPlatform p(m, options);
    CVxdOptionsDlg vxd(p);
    CWdmOptionsDlg wdm(p);
    EXPECT_EQ(vxd.DoModal(), kIdCancel);
    EXPECT_EQ(wdm.DoModal(), kIdCancel);
    EXPECT_EQ(vxd.SourceDir, c.vxdFolder);
    EXPECT_EQ(vxd.m_fullPackage, c.fullPackage);
    EXPECT_EQ(wdm.SourceDir, c.wdmFolder);
    EXPECT_FALSE(p.restartRequested());
  }
}

}  // namespace
}  // namespace kx
