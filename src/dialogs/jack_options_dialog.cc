#include "dialogs/jack_options_dialog.h"

namespace kx {

// The rules' view of the dialog's buttons.
class CJackOptionsDialog::Buttons : public OptionButtons {
 public:
  explicit Buttons(CJackOptionsDialog& dialog) : dialog_(dialog) {}
  bool IsChecked(int id) const override { return dialog_.IsChecked(id); }
  void SetCheck(int id, bool checked) override { dialog_.SetCheck(id, checked); }
  void Enable(int id, bool enabled) override { dialog_.EnableControl(id, enabled); }

 private:
  CJackOptionsDialog& dialog_;
};

CJackOptionsDialog::CJackOptionsDialog(Platform& platform, int templateId, HWnd parent)
    : CDialog(platform, templateId, parent) {}

void CJackOptionsDialog::SetInitialJackStates() {
  Buttons buttons(*this);
  SetInitialJackOptions(buttons);
}

bool CJackOptionsDialog::OnClicked(int controlId) {
  Buttons buttons(*this);
  return OnJackControlClicked(buttons, controlId);
}

DriverOptionChoices CJackOptionsDialog::ReadChoices() {
  Buttons buttons(*this);
  return ReadDriverOptionChoices(buttons);
}

}  // namespace kx
