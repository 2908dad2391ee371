/*
 * Builds the dialog state the simulated person acts on from a dialog template, changes it the way
 * clicks on automatic check boxes and radio buttons would, and renders it as one-line text.
 * DialogFromTemplate copies the template's id, caption and system-menu flag, then each control's
 * id, text, group-start and disabled bits, with KindOf choosing the control kind from its class
 * and style. Find and FindByName locate the targets of answer actions, ApplyClick updates check
 * states, and ControlText, DialogSummary and DescribeAction write the transcript lines.
 */
#include "sim/run/dialog_model.h"

#include "platform/text.h"
#include "res/resource_ids.h"

namespace kx::sim {
namespace {

ControlKind KindOf(const res::ControlTemplate& control) {
  if (control.windowClass == res::ControlClass::kStatic) {
    return (control.style & 0x1F) == res::kSsIcon ? ControlKind::kIcon : ControlKind::kLabel;
  }
  // Statics are told apart by the low five style bits and buttons by the low four; any other
  // button style counts as a plain push button.
  switch (control.style & 0x0F) {
    case res::kBsDefPushButton:
      return ControlKind::kDefaultButton;
    case res::kBsAutoCheckBox:
      return ControlKind::kCheckBox;
    case res::kBsAutoRadioButton:
      return ControlKind::kRadio;
    case res::kBsGroupBox:
      return ControlKind::kGroupBox;
    default:
      return ControlKind::kPushButton;
  }
}

// The text as a person reads it: without the '&' that marks the access key.
std::string Readable(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An '&' is dropped and the following character is kept as is, so "&OK" reads "OK" and "&&"
    // reads as one '&'. A trailing '&' is kept.
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

std::string Trimmed(std::string_view text) {
  // Only spaces are trimmed; text made only of spaces becomes empty.
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

DialogControl* DialogState::Find(int id) {
  for (DialogControl& control : controls) {
    // Controls with res::kNoId are never returned, even when asked for that id; otherwise the
    // first control in template order wins.
    if (control.id == id && id != res::kNoId) return &control;
  }
  return nullptr;
}

const DialogControl* DialogState::Find(int id) const {
  // The non-const search does not modify anything, so casting away const here is only there to
  // share the code.
  return const_cast<DialogState*>(this)->Find(id);
}

DialogControl* DialogState::FindByName(std::string_view name) {
  const std::string wanted = Trimmed(name);
  // One to six digits are taken as an id ("1004" looks up id 1004), so a control whose text is
  // only digits cannot be found by its text.
  if (!wanted.empty() && wanted.size() <= 6 &&
      wanted.find_first_not_of("0123456789") == std::string::npos) {
    return Find(std::stoi(wanted));
  }
  for (DialogControl& control : controls) {
    // Icons carry no readable text. Both sides lose '&' and blanks and are compared ignoring case;
    // the first match in template order is returned.
    if (control.kind == ControlKind::kIcon) continue;
    if (EqualsIgnoreCase(Trimmed(Readable(control.text)), Trimmed(Readable(wanted)))) {
      return &control;
    }
  }
  return nullptr;
}

void DialogState::ApplyClick(DialogControl& control) {
  // A check box toggles whatever its enabled state; kinds other than check box and radio button
  // are left alone.
  if (control.kind == ControlKind::kCheckBox) {
    control.checked = !control.checked;
    return;
  }
  if (control.kind != ControlKind::kRadio) return;
  // The group reaches from the last control marked as a group start up to
  // the next one.
  std::size_t index = static_cast<std::size_t>(&control - controls.data());
  std::size_t first = index;
  while (first > 0 && !controls[first].groupStart) --first;
  std::size_t end = index + 1;
  while (end < controls.size() && !controls[end].groupStart) ++end;
  for (std::size_t i = first; i < end; ++i) {
    if (controls[i].kind == ControlKind::kRadio) controls[i].checked = false;
  }
  control.checked = true;
}

DialogState DialogFromTemplate(const res::DialogTemplate& dialogTemplate) {
  DialogState dialog;
  dialog.templateId = dialogTemplate.id;
  dialog.caption = dialogTemplate.caption;
  dialog.hasSystemMenu = (dialogTemplate.style & res::kWsSysMenu) != 0;
  for (const res::ControlTemplate& source : dialogTemplate.controls) {
    DialogControl control;
    control.id = source.id;
    control.kind = KindOf(source);
    control.text = source.text;
    control.groupStart = (source.style & res::kWsGroup) != 0;
    control.enabled = (source.style & res::kWsDisabled) == 0;
    dialog.controls.push_back(std::move(control));
  }
  return dialog;
}

std::string ControlText(const DialogControl& control) {
  std::string text;
  const std::string label = Readable(control.text);
  switch (control.kind) {
    case ControlKind::kCheckBox:
      text = std::string(control.checked ? "[x] " : "[ ] ") + label;
      break;
    case ControlKind::kRadio:
      text = std::string(control.checked ? "(o) " : "( ) ") + label;
      break;
    case ControlKind::kPushButton:
    case ControlKind::kDefaultButton:
      text = "<" + label + ">";
      break;
    case ControlKind::kGroupBox:
      text = "-- " + label + " --";
      break;
    case ControlKind::kIcon:
      text = "(icon)";
      break;
    case ControlKind::kLabel:
      text = "\"" + label + "\"";
      break;
  }
  // The suffix is added for every kind, icons and labels included.
  if (!control.enabled) text += " (disabled)";
  return text;
}

std::string DialogSummary(const DialogState& dialog) {
  // The caption is quoted as stored; only control labels lose their '&' markers.
  std::string text = "\"" + dialog.caption + "\":";
  for (const DialogControl& control : dialog.controls) {
    // Hidden controls, icons, group boxes without a title and labels without an id are left out of
    // the summary.
    if (!control.visible || control.kind == ControlKind::kIcon) continue;
    if (control.kind == ControlKind::kGroupBox && control.text.empty()) continue;
    if (control.kind == ControlKind::kLabel && control.id == res::kNoId) continue;
    text += " " + ControlText(control);
  }
  return text;
}

std::string DescribeAction(const DialogAction& action) {
  switch (action.kind) {
    case DialogAction::Kind::kClick:
      return "click \"" + action.target + "\"";
    case DialogAction::Kind::kCheck:
      return "check \"" + action.target + "\"";
    case DialogAction::Kind::kUncheck:
      return "uncheck \"" + action.target + "\"";
    case DialogAction::Kind::kOk:
      return "OK";
    case DialogAction::Kind::kCancel:
      return "Cancel";
    case DialogAction::Kind::kClose:
      return "close box";
    case DialogAction::Kind::kSystemMenu:
      return "system menu \"" + action.target + "\"";
    case DialogAction::Kind::kCommand:
      return "WM_COMMAND " + action.target;
  }
  // Reached only for a kind value outside the listed enumerators.
  return "?";
}

}  // namespace kx::sim
