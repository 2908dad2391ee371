// The driver architecture choice (dialog 130): two radio buttons, VxD and
// WDM, of which Windows keeps exactly one checked. The dialog only records
// the choice; the caller installs it.
#pragma once

#include "dialogs/dialog.h"

namespace kx {

class CDriverModelDlg : public CDialog {
 public:
  explicit CDriverModelDlg(Platform& platform, HWnd parent = nullptr);

  // Nonzero: VxD, 0: WDM. The caller sets the initial choice before DoModal
  // and reads the user's choice only when DoModal returned IDOK.
  int m_bUseVxd = 0;

 protected:
  // Checks the button of the initial choice and clears the other.
  BOOL OnInitDialog() override;
  bool OnClicked(int controlId) override;
};

}  // namespace kx
