// The person at the terminal: how a dialog is drawn and how typed answers
// become actions on it.
#include "sim/kxsetup/terminal_user.h"

#include <gtest/gtest.h>

#include <sstream>

#include "res/resource_ids.h"

namespace kx::sim {
namespace {

DialogState MainDialog() {
  DialogState dialog =
      DialogFromTemplate(*res::FindDialogTemplate(res::kMainDialog, res::kEnglish));
  dialog.Find(res::kInstallAppsBox)->checked = true;
  dialog.Find(res::kInstallDriverBox)->enabled = false;
  dialog.Find(res::kWaitText)->visible = false;
  dialog.systemMenu = {{0, "-"}, {16, "&About Setup..."}};
  return dialog;
}

TEST(TerminalDialog, TypedAnswersBecomeActions) {
  using Kind = DialogAction::Kind;
  struct Case {
    const char* typed;
    Kind kind;
    const char* target;
  };
  const Case cases[] = {
      {"1\n", Kind::kClick, "1001"},  // controls numbered in template order
      {"2\n", Kind::kClick, "1002"},
      {"3\n", Kind::kClick, "1"},
      {"\n", Kind::kOk, ""},
      {" Cancel \n", Kind::kCancel, ""},
      {"close\n", Kind::kClose, ""},
      {"about\n", Kind::kSystemMenu, "*About*"},
      {"9\nmaybe\n2\n", Kind::kClick, "1002"},  // wrong answers are asked again
      {"x\nx\nx\nx\nx\n1\n", Kind::kOk, ""},    // five wrong answers: OK
      {"", Kind::kOk, ""},                      // end of input: OK
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::istringstream in(c.typed);
    std::ostringstream out;
    const DialogAction action = AskDialogAtTerminal(MainDialog(), in, out);
    EXPECT_EQ(action.kind, c.kind);
    EXPECT_EQ(action.target, c.target);
  }
}

TEST(TerminalDialog, DrawsCaptionControlsAndStates) {
  std::istringstream in("\n");
  std::ostringstream out;
  AskDialogAtTerminal(MainDialog(), in, out);
  const std::string drawn = out.str();
  for (const char* line :
       {"+== dialog \"PCI Audio Device Driver And Applications Setup Program\"",
        "|     \"Please select the installation options:\"", "| [1] [x] Install Applications",
        "| [2] [ ] Install Device Driver (disabled)", "| [3] <OK>", "| [4] <Cancel>", "about"}) {
    EXPECT_NE(drawn.find(line), std::string::npos) << line << "\n" << drawn;
  }
  EXPECT_EQ(drawn.find("Please wait"), std::string::npos) << "a hidden control is drawn";
}

}  // namespace
}  // namespace kx::sim
