// The About box (dialog 100): the program's icon, version and copyright, and
// an OK button. Opened from the main dialog's system menu.
#pragma once

#include "dialogs/dialog.h"
#include "res/resource_ids.h"

namespace kx {

class CAboutDlg : public CDialog {
 public:
  explicit CAboutDlg(Platform& platform, HWnd parent = nullptr)
      : CDialog(platform, res::kAboutDialog, parent) {}
};

}  // namespace kx
