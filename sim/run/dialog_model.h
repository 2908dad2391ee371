// A dialog on the simulated PC as the person sees it: built from Setup's
// dialog templates, its controls with their texts and their check, enabled
// and visible states, and the ways the person can act on it.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/types.h"
#include "res/dialog_templates.h"

namespace kx::sim {

enum class ControlKind { kPushButton, kDefaultButton, kCheckBox, kRadio, kGroupBox, kLabel, kIcon };

struct DialogControl {
  int id = -1;  // res::kNoId for controls nobody addresses
  ControlKind kind = ControlKind::kLabel;
  std::string text;         // UTF-8
  bool groupStart = false;  // WS_GROUP: a new group of radio buttons begins here
  bool checked = false;
  bool enabled = true;
  bool visible = true;
};

struct DialogState {
  int templateId = 0;
  std::string caption;
  bool hasSystemMenu = false;
  std::vector<DialogControl> controls;  // in template order
  bool visible = true;
  // Items Setup appended to the system menu: command and text ("-": separator).
  std::vector<std::pair<UINT, std::string>> systemMenu;

  DialogControl* Find(int id);
  const DialogControl* Find(int id) const;
  // By id ("1002") or by text, ignoring '&', case and surrounding blanks.
  DialogControl* FindByName(std::string_view name);
  // What an automatic check box or radio button does when clicked: a check
  // box toggles; a radio button becomes checked and the other radio buttons
  // of its group are cleared. Other controls are unchanged.
  void ApplyClick(DialogControl& control);
};

DialogState DialogFromTemplate(const res::DialogTemplate& dialogTemplate);

// A control as one line: "[x] Install Applications", "(o) Virtual-Device (VxD)",
// "<OK>", "\"Please wait .....\"", with "(disabled)" when it is.
std::string ControlText(const DialogControl& control);
// The dialog on one line, for the transcript: its caption and the controls
// that can be seen.
std::string DialogSummary(const DialogState& dialog);

// What the person does to a dialog.
struct DialogAction {
  enum class Kind {
    kClick,       // click a control (by id or text)
    kCheck,       // click a check box or radio button unless already checked
    kUncheck,     // click a check box unless already clear
    kOk,          // the OK button (or Enter)
    kCancel,      // Escape (IDCANCEL)
    kClose,       // the close box
    kSystemMenu,  // an entry of the system menu, by its text
    kCommand,     // a WM_COMMAND for a control id sent by another program
  };
  Kind kind = Kind::kOk;
  std::string target;  // control or menu entry; a control id for kCommand
};

// "click \"Install Device Driver\"", "OK", "system menu \"About*\"".
std::string DescribeAction(const DialogAction& action);

}  // namespace kx::sim
