#include "sim/run/user.h"

#include <algorithm>

#include "sim/run/run_stop.h"

namespace kx::sim {

void User::CountRepeat(const std::string& key, const std::string& what) {
  repeats_ = key == lastQuestion_ ? repeats_ + 1 : 1;
  lastQuestion_ = key;
  if (repeats_ >= kStuckQuestionRepeats) {
    throw StuckStop{what + " came back " + std::to_string(kStuckQuestionRepeats) +
                    " times in a row"};
  }
}

Reply User::Answer(const Question& question) {
  CountRepeat(question.caption + '\0' + question.text + '\0' + std::to_string(question.type),
              "the message box \"" + question.caption + "\" (\"" + question.text + "\")");

  if (const AnswerRule* rule = answers_.Answer(question)) {
    std::string by = answers_.fileName.empty() ? "answers" : answers_.fileName;
    if (rule->line > 0) by += ":" + std::to_string(rule->line);
    return {rule->answer, by};
  }
  if (ask_) {
    const int chosen = ask_(question);
    if (std::find(question.buttons.begin(), question.buttons.end(), chosen) !=
        question.buttons.end()) {
      return {chosen, "terminal"};
    }
  }
  return {question.defaultButton, "default button"};
}

}  // namespace kx::sim

namespace kx::sim {

DialogReply User::Answer(const DialogState& dialog) {
  CountRepeat(
      std::string("dialog\0", 7) + std::to_string(dialog.templateId) + '\0' + DialogSummary(dialog),
      "the dialog \"" + dialog.caption + "\"");
  if (const DialogRule* rule = answers_.Answer(dialog)) {
    std::string by = answers_.fileName.empty() ? "answers" : answers_.fileName;
    if (rule->line > 0) by += ":" + std::to_string(rule->line);
    return {rule->actions, by};
  }
  if (askDialog_) return {{}, "terminal"};
  return {{DialogAction{DialogAction::Kind::kOk, {}}}, "default"};
}

DialogAction User::AskAtTerminal(const DialogState& dialog) {
  if (!askDialog_) return {DialogAction::Kind::kOk, {}};
  return askDialog_(dialog);
}

}  // namespace kx::sim
