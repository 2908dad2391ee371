// The simulated platform's modal dialogs: a dialog built from Setup's
// templates in the machine's language, shown to the person (answers file,
// terminal, or the default OK), with Windows' behaviour of automatic check
// boxes and radio buttons, and every showing and click in the transcript.
#include <cstring>

#include "platform/text.h"
#include "res/dialog_templates.h"
#include "res/resource_ids.h"
#include "sim/run/run_stop.h"
#include "sim/sim_constants.h"
#include "sim/sim_platform.h"

namespace kx::sim {
namespace {

constexpr std::uintptr_t kMenuOffset = kDialogHandleStride - 1;

std::uintptr_t Value(HWnd window) { return reinterpret_cast<std::uintptr_t>(window); }

// Text as the system menu shows it: without the access-key mark.
std::string MenuText(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != '&') out += c;
  }
  return out;
}

}  // namespace

SimPlatform::SimDialog* SimPlatform::DialogFromHandle(HWnd window) {
  const auto it = dialogs_.find(Value(window));
  return it == dialogs_.end() ? nullptr : it->second;
}

SimPlatform::SimDialog* SimPlatform::ControlFromHandle(HWnd window, DialogControl** control) {
  const std::uintptr_t value = Value(window);
  if (value < kDialogHandleBase) return nullptr;
  const std::uintptr_t base = value - (value - kDialogHandleBase) % kDialogHandleStride;
  const std::uintptr_t offset = value - base;
  const auto it = dialogs_.find(base);
  if (it == dialogs_.end() || offset == 0 || offset > it->second->state.controls.size()) {
    return nullptr;
  }
  *control = &it->second->state.controls[offset - 1];
  return it->second;
}

HWnd SimPlatform::ControlHandle(HWnd dialog, const SimDialog& open,
                                const DialogControl& control) const {
  const std::size_t index = static_cast<std::size_t>(&control - open.state.controls.data());
  return reinterpret_cast<HWnd>(Value(dialog) + 1 + index);
}

const DialogState* SimPlatform::OpenDialog(HWnd dialog) const {
  const auto it = dialogs_.find(Value(dialog));
  return it == dialogs_.end() ? nullptr : &it->second->state;
}

std::string SimPlatform::DialogName(const SimDialog& dialog) const {
  return "dialog " + std::to_string(dialog.state.templateId);
}

INT_PTR SimPlatform::DialogBoxParamA(int templateId, HWnd /*parent*/, DialogHost* host) {
  Call();
  // Windows takes the template of the user's language, else the English one.
  const res::DialogTemplate* found = res::FindDialogTemplate(templateId, machine_.language);
  if (found == nullptr) found = res::FindDialogTemplate(templateId, res::kEnglish);
  if (found == nullptr || host == nullptr) {
    lastError_ = kErrorResourceNameNotFound;
    return -1;
  }

  SimDialog dialog;
  dialog.state = DialogFromTemplate(*found);
  dialog.host = host;
  dialog.record = dialogRecords_.size();
  dialogRecords_.push_back({world_.now(), templateId, dialog.state.caption, false, {}, 0});
  const HWnd handle =
      reinterpret_cast<HWnd>(kDialogHandleBase + nextDialog_++ * kDialogHandleStride);
  dialogs_[Value(handle)] = &dialog;
  // The dialog is gone when this returns, also when the run unwinds.
  struct Closer {
    std::map<std::uintptr_t, SimDialog*>& open;
    std::uintptr_t key;
    ~Closer() { open.erase(key); }
  } closer{dialogs_, Value(handle)};

  Note(DialogName(dialog) + " opens: \"" + dialog.state.caption + "\"");
  host->OnInitDialog(handle);
  if (!dialog.ended) {
    dialogRecords_[dialog.record].shown = true;
    Note(DialogName(dialog) + " shown: " + DialogSummary(dialog.state));
    const DialogReply reply = user_.Answer(dialog.state);
    for (const DialogAction& action : reply.actions) {
      if (dialog.ended) break;
      if (!Act(dialog, action, reply.by)) {
        throw StuckStop{reply.by + ": " + DialogName(dialog) + " has no " +
                        (action.kind == DialogAction::Kind::kSystemMenu ? "system menu entry \""
                                                                        : "control \"") +
                        action.target + "\""};
      }
    }
    // The terminal's actions, one at a time; without a terminal the answers
    // have ended the dialog or cannot.
    int refused = 0;
    while (!dialog.ended) {
      if (!user_.hasDialogTerminal() || !reply.actions.empty()) {
        throw StuckStop{DialogName(dialog) + " \"" + dialog.state.caption +
                        "\" is still open after " + reply.by + " (" + DialogSummary(dialog.state) +
                        ")"};
      }
      const DialogAction action = user_.AskAtTerminal(dialog.state);
      if (!Act(dialog, action, "terminal") && ++refused >= kStuckQuestionRepeats) {
        throw StuckStop{"the terminal gave no usable action for " + DialogName(dialog)};
      }
    }
  }
  dialogRecords_[dialog.record].result = dialog.result;
  return dialog.result;
}

bool SimPlatform::Act(SimDialog& dialog, const DialogAction& action, const std::string& by) {
  using Kind = DialogAction::Kind;
  dialogRecords_[dialog.record].actions.push_back(DescribeAction(action));
  Note(DialogName(dialog) + ": " + DescribeAction(action) + " (" + by + ")");
  switch (action.kind) {
    case Kind::kClick:
    case Kind::kCheck:
    case Kind::kUncheck: {
      DialogControl* control = dialog.state.FindByName(action.target);
      if (control == nullptr) return false;
      if (action.kind != Kind::kClick && control->checked == (action.kind == Kind::kCheck)) {
        Note(DialogName(dialog) + ": \"" + control->text + "\" is already so");
        return true;
      }
      Click(dialog, *control);
      return true;
    }
    case Kind::kOk: {
      DialogControl* ok = dialog.state.Find(kIdOk);
      if (ok == nullptr) {
        dialog.host->OnCommand(kIdOk);
      } else {
        Click(dialog, *ok);
      }
      return true;
    }
    case Kind::kCancel:
      // Escape sends IDCANCEL whether or not there is a Cancel button.
      dialog.host->OnCommand(kIdCancel);
      return true;
    case Kind::kClose:
      if (dialog.state.hasSystemMenu) dialog.host->OnClose();
      return true;
    case Kind::kSystemMenu:
      for (const auto& [command, text] : dialog.state.systemMenu) {
        if (text != "-" && WildcardMatch(action.target, MenuText(text))) {
          dialog.host->OnSysCommand(command);
          return true;
        }
      }
      return false;
    case Kind::kCommand:
      dialog.host->OnCommand(std::stoi(action.target));
      return true;
  }
  return false;
}

void SimPlatform::Click(SimDialog& dialog, DialogControl& control) {
  if (!control.visible || !control.enabled) {
    Note(DialogName(dialog) + ": \"" + control.text + "\" is " +
         (control.visible ? "disabled" : "hidden") + "; the click does nothing");
    return;
  }
  const bool isButton =
      control.kind == ControlKind::kPushButton || control.kind == ControlKind::kDefaultButton ||
      control.kind == ControlKind::kCheckBox || control.kind == ControlKind::kRadio;
  if (!isButton) return;
  dialog.state.ApplyClick(control);
  dialog.host->OnCommand(control.id);
}

BOOL SimPlatform::EndDialog(HWnd window, INT_PTR result) {
  Call();
  SimDialog* dialog = DialogFromHandle(window);
  if (dialog == nullptr) {
    lastError_ = kErrorInvalidWindowHandle;
    return kFalse;
  }
  if (!dialog->ended) {
    dialog->ended = true;
    dialog->result = result;
    const char* name = result == kIdOk ? "IDOK" : result == kIdCancel ? "IDCANCEL" : nullptr;
    Note(DialogName(*dialog) + " ends: " + (name ? name : std::to_string(result)));
  }
  return kTrue;
}

HWnd SimPlatform::GetDlgItem(HWnd window, int controlId) {
  Call();
  SimDialog* dialog = DialogFromHandle(window);
  DialogControl* control = dialog ? dialog->state.Find(controlId) : nullptr;
  if (control == nullptr) {
    lastError_ = dialog ? kErrorControlIdNotFound : kErrorInvalidWindowHandle;
    return nullptr;
  }
  return ControlHandle(window, *dialog, *control);
}

UINT SimPlatform::IsDlgButtonChecked(HWnd window, int controlId) {
  Call();
  SimDialog* dialog = DialogFromHandle(window);
  const DialogControl* control = dialog ? dialog->state.Find(controlId) : nullptr;
  return control != nullptr && control->checked ? kBstChecked : kBstUnchecked;
}

BOOL SimPlatform::CheckDlgButton(HWnd window, int controlId, UINT check) {
  Call();
  SimDialog* dialog = DialogFromHandle(window);
  DialogControl* control = dialog ? dialog->state.Find(controlId) : nullptr;
  if (control == nullptr) return kFalse;
  control->checked = check == kBstChecked;
  return kTrue;
}

BOOL SimPlatform::SetDlgItemTextA(HWnd window, int controlId, const char* text) {
  Call();
  SimDialog* dialog = DialogFromHandle(window);
  DialogControl* control = dialog ? dialog->state.Find(controlId) : nullptr;
  if (control == nullptr) return kFalse;
  control->text = text ? text : "";
  return kTrue;
}

HMenu SimPlatform::GetSystemMenu(HWnd window, BOOL /*revert*/) {
  Call();
  SimDialog* dialog = DialogFromHandle(window);
  if (dialog == nullptr || !dialog->state.hasSystemMenu) return nullptr;
  return reinterpret_cast<HMenu>(Value(window) + kMenuOffset);
}

BOOL SimPlatform::AppendMenuA(HMenu menu, UINT flags, std::uintptr_t id, const char* text) {
  Call();
  const auto value = reinterpret_cast<std::uintptr_t>(menu);
  if (value < kMenuOffset) return kFalse;
  SimDialog* dialog = DialogFromHandle(reinterpret_cast<HWnd>(value - kMenuOffset));
  if (dialog == nullptr || !dialog->state.hasSystemMenu) return kFalse;
  const bool separator = (flags & kMfSeparator) != 0;
  dialog->state.systemMenu.emplace_back(static_cast<UINT>(id),
                                        separator ? "-" : std::string(text ? text : ""));
  return kTrue;
}

int SimPlatform::LoadStringA(UINT id, char* buffer, int size) {
  Call();
  if (buffer == nullptr || size <= 0) return 0;
  for (const res::StringResource& string : res::StringResources()) {
    if (static_cast<UINT>(string.id) != id) continue;
    const std::size_t length = std::min(string.text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, string.text.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
  }
  buffer[0] = '\0';
  return 0;
}

HIcon SimPlatform::LoadIconA(int resourceId) {
  Call();
  if (resourceId != res::kSetupIcon) return nullptr;
  return reinterpret_cast<HIcon>(kIconHandleBase + static_cast<std::uintptr_t>(resourceId));
}

}  // namespace kx::sim
