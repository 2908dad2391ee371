// Feeds arbitrary bytes to the answers-file reader. A rejected text must name
// its line and leave the answers as they were; every accepted rule must be
// usable: a known button, a use count that holds, patterns that match their
// own text, a dialog's actions ending it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/text.h"
#include "sim/run/answers.h"

namespace {

using kx::sim::AnswerRule;
using kx::sim::Answers;
using kx::sim::DialogAction;
using kx::sim::DialogRule;
using kx::sim::Question;

bool NamesItsLine(const std::string& error) {
  constexpr std::string_view kPrefix = "input.ini:";
  if (!kx::StartsWith(error, kPrefix)) return false;
  std::size_t at = kPrefix.size();
  const std::size_t digits = at;
  while (at < error.size() && error[at] >= '0' && error[at] <= '9') ++at;
  return at > digits && error.compare(at, 2, ": ") == 0;
}

Answers Starting() {
  Answers answers;
  AnswerRule rule;
  rule.answer = 1;
  answers.Add(rule);
  return answers;
}

// A question every rule's patterns fit, offering the rule's button among
// others.
Question QuestionFor(const AnswerRule& rule) {
  Question q;
  q.caption = rule.caption;
  q.text = rule.text;
  q.buttons = {1, 2, rule.answer};
  q.defaultButton = 1;
  return q;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Answers answers = Starting();
  std::string error;
  if (!kx::sim::ParseAnswers(text, "input.ini", &answers, &error)) {
    FUZZ_CHECK(NamesItsLine(error));
    FUZZ_CHECK(answers.rules().size() == 1 && answers.rules()[0].answer == 1);
    FUZZ_CHECK(answers.dialogRules().empty());
    return 0;
  }

  int lastLine = 0;
  for (const AnswerRule& rule : answers.rules()) {
    FUZZ_CHECK(std::string_view(kx::sim::ButtonName(rule.answer)) != "?");
    FUZZ_CHECK(rule.times >= 0 && rule.times <= 999999);
    FUZZ_CHECK(rule.line > lastLine);
    lastLine = rule.line;
    // A pattern read literally is one of the texts it matches.
    FUZZ_CHECK(kx::sim::WildcardMatch(rule.caption, rule.caption));
    FUZZ_CHECK(kx::sim::WildcardMatch(rule.text, rule.text));
  }

  // A dialog rule ends the dialog with its last action and only there; a sent
  // command names a control id.
  lastLine = 0;
  for (const DialogRule& rule : answers.dialogRules()) {
    FUZZ_CHECK(rule.line > lastLine);
    lastLine = rule.line;
    FUZZ_CHECK(!rule.actions.empty());
    FUZZ_CHECK(rule.times >= 0 && rule.times <= 999999);
    for (std::size_t i = 0; i < rule.actions.size(); ++i) {
      const DialogAction::Kind kind = rule.actions[i].kind;
      const bool ends = kind == DialogAction::Kind::kOk || kind == DialogAction::Kind::kCancel ||
                        kind == DialogAction::Kind::kClose;
      FUZZ_CHECK(ends == (i + 1 == rule.actions.size()));
      if (kind == DialogAction::Kind::kCommand) {
        const std::string& id = rule.actions[i].target;
        FUZZ_CHECK(!id.empty() && id.size() <= 5 &&
                   id.find_first_not_of("0123456789") == std::string::npos);
      }
    }
  }

  // The first rule answers its own question until it is used up; whatever
  // answers must offer a button the question has.
  if (!answers.rules().empty()) {
    const AnswerRule first = answers.rules()[0];
    const Question question = QuestionFor(first);
    const int asks = first.times > 0 && first.times < 5 ? first.times : 5;
    for (int i = 0; i < asks; ++i) {
      const AnswerRule* rule = answers.Answer(question);
      FUZZ_CHECK(rule == &answers.rules()[0]);
    }
    for (int i = 0; i < 3; ++i) {
      const AnswerRule* rule = answers.Answer(question);
      if (rule == nullptr) break;
      FUZZ_CHECK(first.times == 0 || rule != &answers.rules()[0] || first.times > 5);
      bool offered = false;
      for (int b : question.buttons) offered = offered || b == rule->answer;
      FUZZ_CHECK(offered);
    }
  }
  return 0;
}
