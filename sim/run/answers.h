// Prepared answers to Setup's questions, read from an answers file:
//
//   ; tried in file order; the first rule that fits the question answers it
//   [message insert-cd]          "message", then any label
//   caption = Setup              pattern for the caption (optional)
//   text = Can not find*         pattern for the text (optional)
//   answer = Cancel              OK, Cancel, Abort, Retry, Ignore, Yes, No,
//                                Try Again, Continue
//   times = 2                    how often the rule may answer (default: always)
//
//   [dialog no-apps]             "dialog", then any label: one showing of a dialog
//   dialog = 102                 its resource number, or a pattern for its caption
//   uncheck = Install Applications   actions in file order, each key may repeat:
//   click = 1004                     click, check, uncheck a control (by id or
//   system menu = About*             text); open a system-menu entry (pattern);
//   command = 1                      send WM_COMMAND for an id (as a program would)
//   end = OK                     OK (default), Cancel or Close (the close box)
//   times = 1
//
// Patterns match the whole text, with case: * stands for any run of
// characters (line breaks included), ? for one character. A rule fits only a
// question that offers its answer's button.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sim/run/dialog_model.h"
#include "sim/run/question.h"

namespace kx::sim {

struct AnswerRule {
  std::string caption;  // pattern; empty matches any caption
  std::string text;     // pattern; empty matches any text
  int answer = 0;       // a button id
  int times = 0;        // 0: any number of times
  int line = 0;         // where the rule starts in its file, 0 for rules made in code
};

struct DialogRule {
  std::string dialog;                 // resource number, or caption pattern; empty: any dialog
  std::vector<DialogAction> actions;  // the last one ends the dialog
  int times = 0;
  int line = 0;
};

class Answers {
 public:
  Answers() = default;

  void Add(AnswerRule rule) { rules_.push_back(std::move(rule)); }
  void Add(DialogRule rule) { dialogRules_.push_back(std::move(rule)); }
  const std::vector<AnswerRule>& rules() const { return rules_; }
  const std::vector<DialogRule>& dialogRules() const { return dialogRules_; }
  bool empty() const { return rules_.empty() && dialogRules_.empty(); }

  // The first rule that fits and is not used up, counted as used once more;
  // null when none fits.
  const AnswerRule* Answer(const Question& question);
  // The same for a dialog about to take the person's input.
  const DialogRule* Answer(const DialogState& dialog);

  // Where the rules came from, for messages ("answers.ini").
  std::string fileName;

 private:
  std::vector<AnswerRule> rules_;
  std::vector<int> used_;
  std::vector<DialogRule> dialogRules_;
  std::vector<int> dialogUsed_;
};

// Reads an answers file. On the first malformed line: false, *error is
// "fileName:line: what is wrong" and *answers is left as it was.
bool ParseAnswers(std::string_view text, const std::string& fileName, Answers* answers,
                  std::string* error);

// The whole of text matches pattern (* any run, ? one character, with case).
bool WildcardMatch(std::string_view pattern, std::string_view text);

}  // namespace kx::sim
