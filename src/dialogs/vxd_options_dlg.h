// Dialog 103 of the web-setup mode: the jack and legacy-port options of the
// VxD driver, whose Install runs the VxD installation.
#pragma once

#include <string>

#include "dialogs/jack_options_dialog.h"

namespace kx {

class CVxdOptionsDlg : public CJackOptionsDialog {
 public:
  explicit CVxdOptionsDlg(Platform& platform, HWnd parent = nullptr);

  // The package folder, with a trailing backslash (from OnInitDialog on).
  std::string SourceDir;
  // setup.ini FullPackage: the package brings its own wavetable banks.
  int m_fullPackage = 0;

 protected:
  // Sets the dialog's icon, finds the package folder (without completing a
  // drive-less path with the current drive), reads FullPackage from the
  // package's "Setup.ini" and sets the initial jack states.
  BOOL OnInitDialog() override;
  // Install: InstallVxdDriver with the boxes as they stand. Never returns.
  void OnOK() override;
  HIcon DialogIcon() override { return m_hIcon; }

 private:
  HIcon m_hIcon = nullptr;
};

}  // namespace kx
