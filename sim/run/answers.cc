/*
 * Reads an answers file into an Answers object and, during a run, picks the first rule that fits
 * each question or dialog. ParseAnswers hands the text to the INI parser, then turns each [message
 * ...] section into an AnswerRule and each [dialog ...] section into a DialogRule. It builds into
 * a local Answers that replaces *answers only after every section has parsed, so a failed read
 * leaves the caller's rules as they were. The two Answer overloads walk their rules in file order,
 * skip rules that are used up, and count each use in used_ or dialogUsed_. Those counters are
 * grown to the rule lists' sizes on every call. WildcardMatch serves the caption, text and dialog
 * patterns.
 */
#include "sim/run/answers.h"

#include <algorithm>

#include "platform/text.h"
#include "sim/profile/ini_document.h"

namespace kx::sim {
namespace {

// Writes "file:line: message" into *error and returns false, so each parse failure is a single
// `return Fail(...)`.
bool Fail(std::string* error, const std::string& fileName, int line, const std::string& message) {
  *error = fileName + ":" + std::to_string(line) + ": " + message;
  return false;
}

// True when the question's buttons include this id; a rule whose answer names a button the
// question does not offer never fits it.
bool Offers(const Question& question, int button) {
  return std::find(question.buttons.begin(), question.buttons.end(), button) !=
         question.buttons.end();
}

// "line 12: what" from the INI parser becomes "file:12: what".
std::string WithFileName(const std::string& fileName, const std::string& parserError) {
  constexpr std::string_view kPrefix = "line ";
  if (StartsWith(parserError, kPrefix)) {
    const std::size_t colon = parserError.find(':');
    if (colon != std::string::npos) {
      return fileName + ":" + parserError.substr(kPrefix.size(), colon - kPrefix.size()) +
             parserError.substr(colon);
    }
  }
  return fileName + ": " + parserError;
}

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view text) {
  // Iterative matching with one back-tracking point: linear in practice and
  // never recursive, whatever the pattern.
  std::size_t p = 0, t = 0;
  std::size_t starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    // '?' consumes exactly one character of any kind; other characters must be equal, so matching
    // keeps case.
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // Remembers the star and the text position where it currently matches nothing; a later star
      // replaces this point, since only the most recent star needs to stretch.
      starP = p++;
      starT = t;
    } else if (starP != std::string_view::npos) {
      // A mismatch after a star: the star swallows one more text character and matching resumes
      // just after it. For "a*b*c" against "aXXbYY" the last star keeps stretching until t reaches
      // the end with 'c' unmatched.
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Trailing stars match the empty rest; anything else left in the pattern means the text ran out
  // first.
  return p == pattern.size();
}

const AnswerRule* Answers::Answer(const Question& question) {
  // Rules added since the last call get a zero count while earlier counts are kept; counts belong
  // to positions, so the order of rules_ must not change between calls.
  used_.resize(rules_.size(), 0);
  for (std::size_t i = 0; i < rules_.size(); ++i) {
    const AnswerRule& rule = rules_[i];
    // times 0 means unlimited; otherwise a rule stops fitting once it has answered that many
    // times.
    if (rule.times > 0 && used_[i] >= rule.times) continue;
    if (!rule.caption.empty() && !WildcardMatch(rule.caption, question.caption)) continue;
    if (!rule.text.empty() && !WildcardMatch(rule.text, question.text)) continue;
    if (!Offers(question, rule.answer)) continue;
    // Only a fitting rule is counted. The returned pointer points into rules_ and becomes invalid
    // if a later Add reallocates it.
    ++used_[i];
    return &rule;
  }
  return nullptr;
}

const DialogRule* Answers::Answer(const DialogState& dialog) {
  dialogUsed_.resize(dialogRules_.size(), 0);
  for (std::size_t i = 0; i < dialogRules_.size(); ++i) {
    const DialogRule& rule = dialogRules_[i];
    if (rule.times > 0 && dialogUsed_[i] >= rule.times) continue;
    const std::string& want = rule.dialog;
    // An all-digit value is a resource number, compared as text against templateId, so "0102"
    // never fits template 102. Anything else is a caption pattern, and an empty value fits any
    // dialog.
    const bool byNumber =
        !want.empty() && want.find_first_not_of("0123456789") == std::string::npos;
    if (byNumber ? std::to_string(dialog.templateId) != want
                 : !want.empty() && !WildcardMatch(want, dialog.caption)) {
      continue;
    }
    ++dialogUsed_[i];
    return &rule;
  }
  return nullptr;
}

namespace {

bool ParseTimes(const profile::IniEntry& entry, const std::string& fileName, int* times,
                std::string* error) {
  const std::string& v = entry.value;
  // At most six digits keeps stoi within int range, and checking for empty or non-digit values
  // first keeps stoi from throwing. Zero is refused because a stored 0 would mean unlimited.
  if (v.empty() || v.size() > 6 || v.find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(v) == 0) {
    return Fail(error, fileName, entry.line,
                "times must be a whole number from 1 to 999999, not '" + v + "'");
  }
  *times = std::stoi(v);
  return true;
}

// Action keys may repeat and are kept in file order. 'dialog' and 'times' may each appear once,
// and 'end' must be the last entry. All key and end values are compared ignoring case.
bool ParseDialogRule(const profile::IniSection& section, const std::string& fileName,
                     DialogRule* rule, std::string* error) {
  using Kind = DialogAction::Kind;
  struct ActionKey {
    const char* key;
    Kind kind;
  };
  constexpr ActionKey kActionKeys[] = {
      {"click", Kind::kClick},     {"check", Kind::kCheck},
      {"uncheck", Kind::kUncheck}, {"system menu", Kind::kSystemMenu},
      {"command", Kind::kCommand},
  };
  rule->line = section.line;
  bool seenDialog = false, seenTimes = false, seenEnd = false;
  for (const profile::IniEntry& entry : section.entries) {
    if (seenEnd) {
      return Fail(error, fileName, entry.line, "nothing may follow 'end' in a dialog rule");
    }
    const ActionKey* action = nullptr;
    for (const ActionKey& known : kActionKeys) {
      if (EqualsIgnoreCase(entry.key, known.key)) action = &known;
    }
    if (action != nullptr) {
      if (entry.value.empty()) {
        return Fail(error, fileName, entry.line, "'" + entry.key + "' needs a value");
      }
      // A command target must be one to five digits; the empty case has already been refused
      // above.
      if (action->kind == Kind::kCommand &&
          (entry.value.size() > 5 ||
           entry.value.find_first_not_of("0123456789") != std::string::npos)) {
        return Fail(error, fileName, entry.line,
                    "command takes a control id, not '" + entry.value + "'");
      }
      rule->actions.push_back({action->kind, entry.value});
    } else if (EqualsIgnoreCase(entry.key, "dialog")) {
      if (seenDialog) return Fail(error, fileName, entry.line, "'dialog' given twice in one rule");
      seenDialog = true;
      rule->dialog = entry.value;
    } else if (EqualsIgnoreCase(entry.key, "times")) {
      if (seenTimes) return Fail(error, fileName, entry.line, "'times' given twice in one rule");
      seenTimes = true;
      if (!ParseTimes(entry, fileName, &rule->times, error)) return false;
    } else if (EqualsIgnoreCase(entry.key, "end")) {
      seenEnd = true;
      if (EqualsIgnoreCase(entry.value, "OK")) {
        rule->actions.push_back({Kind::kOk, {}});
      } else if (EqualsIgnoreCase(entry.value, "Cancel")) {
        rule->actions.push_back({Kind::kCancel, {}});
      } else if (EqualsIgnoreCase(entry.value, "Close")) {
        rule->actions.push_back({Kind::kClose, {}});
      } else {
        return Fail(error, fileName, entry.line,
                    "end must be OK, Cancel or Close, not '" + entry.value + "'");
      }
    } else {
      return Fail(error, fileName, entry.line,
                  "unknown key '" + entry.key +
                      "' (dialog, click, check, uncheck, system menu, command, end, times)");
    }
  }
  // Without an 'end' entry the rule ends with OK, so the last action always closes the dialog.
  if (!seenEnd) rule->actions.push_back({Kind::kOk, {}});
  return true;
}

bool IsSection(std::string_view name, std::string_view kind) {
  // The section name must be the kind itself or the kind followed by a space and a label, ignoring
  // case: "dialog" and "Dialog x" qualify, "messages" does not.
  return EqualsIgnoreCase(name.substr(0, kind.size()), kind) &&
         (name.size() == kind.size() || name[kind.size()] == ' ');
}

}  // namespace

bool ParseAnswers(std::string_view text, const std::string& fileName, Answers* answers,
                  std::string* error) {
  profile::IniDocument document;
  std::string parserError;
  if (!profile::ParseIniDocument(text, &document, &parserError)) {
    *error = WithFileName(fileName, parserError);
    return false;
  }
  // Everything is built here first; the caller's Answers is touched only on full success.
  Answers parsed;
  parsed.fileName = fileName;
  for (const profile::IniSection& section : document.sections) {
    const std::string_view name = section.name;
    if (IsSection(name, "dialog")) {
      DialogRule rule;
      if (!ParseDialogRule(section, fileName, &rule, error)) return false;
      parsed.Add(std::move(rule));
      continue;
    }
    if (!IsSection(name, "message")) {
      return Fail(error, fileName, section.line,
                  "unknown section [" + section.name +
                      "] (answers are [message ...] and [dialog ...] sections)");
    }
    AnswerRule rule;
    rule.line = section.line;
    // Indexed by which: caption, text, answer, times. The duplicate check runs after the value is
    // parsed, so a bad second value is reported as bad rather than as a duplicate.
    bool seen[4] = {};
    for (const profile::IniEntry& entry : section.entries) {
      int which = -1;
      if (EqualsIgnoreCase(entry.key, "caption")) {
        which = 0;
        rule.caption = entry.value;
      } else if (EqualsIgnoreCase(entry.key, "text")) {
        which = 1;
        rule.text = entry.value;
      } else if (EqualsIgnoreCase(entry.key, "answer")) {
        which = 2;
        rule.answer = ButtonFromName(entry.value);
        // ButtonFromName returning 0 is treated as "no such button name".
        if (rule.answer == 0) {
          return Fail(error, fileName, entry.line,
                      "unknown button '" + entry.value +
                          "' (OK, Cancel, Abort, Retry, Ignore, Yes, No, Try Again, Continue)");
        }
      } else if (EqualsIgnoreCase(entry.key, "times")) {
        which = 3;
        if (!ParseTimes(entry, fileName, &rule.times, error)) return false;
      } else {
        return Fail(error, fileName, entry.line,
                    "unknown key '" + entry.key + "' (caption, text, answer, times)");
      }
      if (seen[which]) {
        return Fail(error, fileName, entry.line, "'" + entry.key + "' given twice in one rule");
      }
      seen[which] = true;
    }
    // The answer is the only required key; a missing caption or text leaves the pattern empty,
    // which matches anything.
    if (!seen[2]) {
      return Fail(error, fileName, section.line, "the rule has no 'answer'");
    }
    parsed.Add(std::move(rule));
  }
  *answers = std::move(parsed);
  return true;
}

}  // namespace kx::sim
