// The person in front of the simulated PC. A question is answered by the
// first fitting rule of the answers file, else at the terminal (when there is
// one), else by the question's default button.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sim/run/answers.h"
#include "sim/run/question.h"

namespace kx::sim {

// The same question this many times in a row means nobody can end the run.
inline constexpr int kStuckQuestionRepeats = 100;

struct Reply {
  int button = 0;
  std::string by;  // "answers.ini:12", "terminal", "default button"
};

// How the person will deal with one showing of a dialog: the actions of an
// answers rule, or the terminal, or the default (OK as it stands).
struct DialogReply {
  std::vector<DialogAction> actions;  // empty with a terminal: ask it each time
  std::string by;
};

class User {
 public:
  // Shows the question at a terminal and returns the chosen button's id.
  using Ask = std::function<int(const Question&)>;
  // Draws the dialog at a terminal and returns the person's next action.
  using AskDialog = std::function<DialogAction(const DialogState&)>;

  User(Answers answers, Ask ask, AskDialog askDialog = {})
      : answers_(std::move(answers)), ask_(std::move(ask)), askDialog_(std::move(askDialog)) {}

  // Throws StuckStop when the question is the same as the ones before it for
  // the kStuckQuestionRepeats-th time in a row.
  Reply Answer(const Question& question);
  // For a dialog that is about to take input. Throws StuckStop when the same
  // dialog has come back kStuckQuestionRepeats times in a row.
  DialogReply Answer(const DialogState& dialog);
  // The next action at the terminal; kOk without one.
  DialogAction AskAtTerminal(const DialogState& dialog);
  bool hasDialogTerminal() const { return static_cast<bool>(askDialog_); }

 private:
  Answers answers_;
  Ask ask_;
  AskDialog askDialog_;
  // Throws StuckStop on the kStuckQuestionRepeats-th equal key in a row.
  void CountRepeat(const std::string& key, const std::string& what);
  std::string lastQuestion_;
  int repeats_ = 0;
};

}  // namespace kx::sim
