// The person at the terminal: questions and dialogs as they are shown, what
// each reply chooses, and that kxsetup asks there only when it has a terminal.
#include "sim/kxsetup/terminal_user.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "res/resource_ids.h"
#include "sim/kxsetup/kxsetup_command.h"
#include "support/kxsetup_runner.h"
#include "support/sim_machine.h"

namespace kx::sim {
namespace {

// Yes, No, Cancel with the second button (No) the default.
Question YesNoCancel() {
  return MessageBoxQuestion("Setup", "Restart Windows now?\nSetup has finished.", 0x0003 | 0x0100);
}

TEST(TerminalUser, EachReplyChoosesAButton) {
  const int yes = ButtonFromName("Yes"), no = ButtonFromName("No"), cancel = kIdCancel;
  struct Case {
    const char* typed;
    int answer;
    int hints;  // "Answer with ..." lines shown
  };
  const Case cases[] = {
      {"\n", no, 0},                  // Enter takes the default
      {"1\n", yes, 0},                // a button's number
      {" 3 \r\n", cancel, 0},         // blanks and CR around it
      {"cancel\n", cancel, 0},        // a button's name, any case
      {"4\n0\nyes\n", yes, 2},        // numbers that name no button
      {"Retry\n2\n", no, 1},          // a button the box does not have
      {"", no, 0},                    // end of input: the default
      {"x\nx\nx\nx\nx\n1\n", no, 5},  // five wrong replies: the default
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.typed << '"');
    std::istringstream in(c.typed);
    std::ostringstream shown;
    EXPECT_EQ(AskAtTerminal(YesNoCancel(), in, shown), c.answer);
    std::size_t hints = 0;
    for (std::size_t at = shown.str().find("Answer with"); at != std::string::npos;
         at = shown.str().find("Answer with", at + 1)) {
      ++hints;
    }
    EXPECT_EQ(hints, static_cast<std::size_t>(c.hints)) << shown.str();
  }
}

TEST(TerminalUser, ShowsTheCaptionEveryLineAndTheButtons) {
  std::istringstream in("\n");
  std::ostringstream shown;
  AskAtTerminal(YesNoCancel(), in, shown);
  EXPECT_EQ(shown.str(),
            "\n+-- message box \"Setup\"\n"
            "| Restart Windows now?\n"
            "| Setup has finished.\n"
            "+-- [1] Yes [2] No [3] Cancel   (Enter: No)\n"
            "> ");
}

// kxsetup asks at the terminal when it has one; a rule of the answers file
// for the question comes first.
TEST(TerminalUser, KxsetupAsksThereUnlessAnAnswerIsPrepared) {
  // Without a Windows 2000/XP setup on the media Setup says it cannot find it.
  test::KxsetupRunner scratch("terminal");
  const std::filesystem::path media = scratch.CopyExample("media/new-layout", "media");
  std::filesystem::remove(media / "W2KSetup.dat");
  const std::filesystem::path answers = scratch.dir() / "answers.ini";
  test::WriteHostFile(answers, "[message]\ntext = Can not find*\nanswer = OK\n");

  for (const bool prepared : {false, true}) {
    SCOPED_TRACE(prepared ? "with an answers file" : "without an answers file");
    std::vector<std::string> arguments = {"--machine", test::ExamplePath("machines/winxp"),
                                          "--media", media.string(), "--quiet"};
    if (prepared) arguments.insert(arguments.end(), {"--answers", answers.string()});
    KxsetupEnvironment environment;
    environment.examplesDir = test::ExamplePath("");
    std::istringstream typed("1\n");
    std::ostringstream prompts, out, err;
    environment.terminal = &typed;
    environment.prompts = &prompts;
    ASSERT_EQ(RunKxsetup(arguments, environment, out, err), kExitCompleted) << err.str();
    EXPECT_EQ(prompts.str().find("| Can not find the setup program for Windows 2000/XP.") !=
                  std::string::npos,
              !prepared)
        << prompts.str();
    EXPECT_NE(out.str().find("-> OK"), std::string::npos) << out.str();
  }
}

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
