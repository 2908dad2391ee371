// Dialog 131 of the web-setup mode: the jack and legacy-device options of the
// WDM driver, whose Install runs the WDM installation.
#pragma once

#include <string>

#include "dialogs/jack_options_dialog.h"

namespace kx {

class CWdmOptionsDlg : public CJackOptionsDialog {
 public:
  explicit CWdmOptionsDlg(Platform& platform, HWnd parent = nullptr);

  // The package folder, with a trailing backslash (from OnInitDialog on).
  std::string SourceDir;

 protected:
  // Finds the package folder as start-up does and sets the initial jack
  // states. No options file is read.
  BOOL OnInitDialog() override;
  // Install: InstallWdmDriver with the boxes as they stand. Never returns.
  void OnOK() override;
};

}  // namespace kx
