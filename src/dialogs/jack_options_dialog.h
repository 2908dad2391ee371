// What the two driver options dialogs (103 and 131) share: a dialog whose
// jack controls follow the one set of jack rules (dialogs/jack_options.h)
// and whose choices are read from its buttons when Install is pressed.
#pragma once

#include "dialogs/dialog.h"
#include "dialogs/jack_options.h"

namespace kx {

class CJackOptionsDialog : public CDialog {
 protected:
  CJackOptionsDialog(Platform& platform, int templateId, HWnd parent);

  // The initial states of the five jack controls (OnInitDialog).
  void SetInitialJackStates();
  // The five jack handlers; the legacy-port boxes toggle by themselves.
  bool OnClicked(int controlId) override;
  // The jack and legacy-port boxes as they stand.
  DriverOptionChoices ReadChoices();

 private:
  class Buttons;
};

}  // namespace kx
