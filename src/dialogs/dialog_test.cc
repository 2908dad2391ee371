// The dialog layer on the simulated PC: how the person's actions reach a
// dialog, how automatic check boxes and radio buttons behave, and how a
// dialog that cannot be left is stopped.
#include "dialogs/dialog.h"

#include <gtest/gtest.h>

#include "res/resource_ids.h"
#include "support/sim_machine.h"

namespace kx {
namespace {

// A dialog that records what reached it; like the main dialog it adds the
// About entry to its system menu and starts with both boxes checked.
class RecordingDialog : public CDialog {
 public:
  RecordingDialog(Platform& platform, int templateId) : CDialog(platform, templateId) {}
  std::vector<std::string> seen;
  bool addAbout = true;

 protected:
  BOOL OnInitDialog() override {
    if (addAbout) {
      HMenu menu = platform().GetSystemMenu(m_hWnd, kFalse);
      platform().AppendMenuA(menu, kMfSeparator, 0, nullptr);
      platform().AppendMenuA(menu, kMfString, 16, "&About Setup...");
    }
    if (templateId() == res::kMainDialog) {
      SetCheck(res::kInstallAppsBox, true);
      SetCheck(res::kInstallDriverBox, true);
    }
    return kTrue;
  }
  bool OnClicked(int id) override {
    seen.push_back("click " + std::to_string(id) + (IsChecked(id) ? " checked" : " clear"));
    return true;
  }
  void OnSysCommand(UINT id) override {
    seen.push_back("syscommand " + std::to_string(id));
    if ((id & kSysCommandMask) != 16) CDialog::OnSysCommand(id);
  }
  void OnCancel() override {
    seen.push_back("cancel");
    CDialog::OnCancel();
  }
};

sim::SimOptions Rules(const std::string& text) {
  sim::SimOptions options;
  std::string error;
  EXPECT_TRUE(sim::ParseAnswers(text, "a.ini", &options.answers, &error)) << error;
  return options;
}

struct Case {
  const char* name;
  int dialog;
  const char* answers;
  INT_PTR result;
  std::vector<std::string> seen;
};

TEST(DialogLayer, ActionsReachTheDialogAsWindowsSendsThem) {
  const Case cases[] = {
      {"default is OK as shown", 102, "", kIdOk, {}},
      {"auto check box toggles before the click arrives",
       102,
       "[dialog]\nuncheck = Install Applications\nclick = 1002\nclick = 1002\n",
       kIdOk,
       {"click 1001 clear", "click 1002 clear", "click 1002 checked"}},
      {"check of a checked box does nothing", 102, "[dialog]\ncheck = 1001\n", kIdOk, {}},
      {"radio button clears the other of its group",
       130,
       "[dialog]\nclick = Virtual-Device (VxD)\nclick = 1005\n",
       kIdOk,
       {"click 1004 checked", "click 1005 checked"}},
      {"close box cancels", 102, "[dialog]\nend = Close\n", kIdCancel, {"cancel"}},
      {"Escape cancels", 100, "[dialog]\nend = Cancel\n", kIdCancel, {"cancel"}},
      {"system menu entry by its text",
       102,
       "[dialog]\nsystem menu = About Setup...\nend = Cancel\n",
       kIdCancel,
       {"syscommand 16", "cancel"}},
      {"rule chosen by caption",
       102,
       "[dialog]\ndialog = About*\nend = Cancel\n[dialog]\ndialog = PCI*\nend = Close\n",
       kIdCancel,
       {"cancel"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Machine m = sim::MakeMachine("ME");
    sim::SimPlatform platform(m, Rules(c.answers));
    RecordingDialog dialog(platform, c.dialog);
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(dialog.seen, c.seen);
    ASSERT_EQ(platform.dialogs().size(), 1u);
    EXPECT_TRUE(platform.dialogs()[0].shown);
  }
}

TEST(DialogLayer, TheTerminalActsUntilTheDialogEnds) {
  using Kind = sim::DialogAction::Kind;
  std::vector<sim::DialogAction> typed = {
      {Kind::kClick, "1001"}, {Kind::kClick, "Install Everything"}, {Kind::kOk, ""}};
  std::size_t next = 0;
  sim::SimOptions options;
  options.askDialog = [&](const sim::DialogState&) { return typed.at(next++); };
  sim::Machine m = sim::MakeMachine("ME");
  sim::SimPlatform platform(m, options);
  RecordingDialog dialog(platform, res::kMainDialog);
  EXPECT_EQ(dialog.DoModal(), kIdOk);
  EXPECT_EQ(dialog.seen, std::vector<std::string>{"click 1001 clear"});
  EXPECT_EQ(next, typed.size()) << "an unknown control at the terminal is asked again";
}

TEST(DialogLayer, DisabledAndHiddenControlsIgnoreClicks) {
  class Disabling : public RecordingDialog {
   public:
    using RecordingDialog::RecordingDialog;
    BOOL OnInitDialog() override {
      EnableControl(res::kInstallDriverBox, false);
      ShowControl(res::kInstallAppsBox, false);
      return kTrue;
    }
  };
  sim::Machine m = sim::MakeMachine("ME");
  sim::SimPlatform platform(m, Rules("[dialog]\nclick = 1002\nclick = 1001\ncommand = 1002\n"));
  Disabling dialog(platform, res::kMainDialog);
  EXPECT_EQ(dialog.DoModal(), kIdOk);
  // Only the command sent by another program gets through, and the box is unchanged.
  EXPECT_EQ(dialog.seen, std::vector<std::string>{"click 1002 clear"});
  EXPECT_NE(test::TranscriptText(platform).find("\"Install Device Driver\" is disabled"),
            std::string::npos);
}

TEST(DialogLayer, DialogsThatCannotBeLeftAreStopped) {
  struct Stuck {
    const char* name;
    const char* answers;
    const char* reason;
  };
  const Stuck cases[] = {
      {"no such control", "[dialog]\nclick = Install Everything\n", "has no control"},
      {"no system menu entry", "[dialog]\nsystem menu = Help*\n", "has no system menu entry"},
      {"OK disabled by the answers", "[dialog]\nuncheck = 1001\nuncheck = 1002\nend = OK\n",
       "is still open"},
  };
  class OkFollowsBoxes : public RecordingDialog {
   public:
    using RecordingDialog::RecordingDialog;
    bool OnClicked(int) override {
      EnableControl(kIdOk, IsChecked(1001) || IsChecked(1002));
      return true;
    }
  };
  for (const Stuck& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Machine m = sim::MakeMachine("ME");
    sim::SimPlatform platform(m, Rules(c.answers));
    const sim::CallOutcome end = platform.Run([&] {
      OkFollowsBoxes dialog(platform, res::kMainDialog);
      dialog.DoModal();
    });
    EXPECT_EQ(end.end, sim::CallEnd::kStuck);
    EXPECT_NE(end.message.find(c.reason), std::string::npos) << end.message;
  }
}

TEST(DialogLayer, ADialogShownAgainAndAgainIsStopped) {
  sim::Machine m = sim::MakeMachine("ME");
  sim::SimPlatform platform(m);
  const sim::CallOutcome end = platform.Run([&] {
    for (;;) {
      RecordingDialog dialog(platform, res::kAboutDialog);
      dialog.DoModal();
    }
  });
  EXPECT_EQ(end.end, sim::CallEnd::kStuck);
  EXPECT_EQ(platform.dialogs().size(), static_cast<std::size_t>(sim::kStuckQuestionRepeats));
}

TEST(DialogLayer, TemplatesComeInTheUsersLanguageElseEnglish) {
  struct Language {
    int language;
    const char* caption;
  };
  const Language cases[] = {
      {res::kFrench,
       "Programme d'installation du pilote de peripherique Audio PCI et des applications"},
      {1031, "PCI Audio Device Driver And Applications Setup Program"},  // German: none
  };
  for (const Language& c : cases) {
    sim::Machine m = sim::MakeMachine("ME");
    m.language = c.language;
    sim::SimPlatform platform(m);
    RecordingDialog dialog(platform, res::kMainDialog);
    dialog.DoModal();
    EXPECT_EQ(platform.dialogs().at(0).caption, c.caption);
  }
  sim::Machine m = sim::MakeMachine("ME");
  sim::SimPlatform platform(m);
  RecordingDialog missing(platform, 999);
  EXPECT_EQ(missing.DoModal(), -1);
}

}  // namespace
}  // namespace kx
