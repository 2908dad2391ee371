// The installation that Install runs in the WDM options dialog (131): the
// driver deployment for the WDM driver from a flat package, with the user's
// jack and legacy-device options written into the staged INF.
#pragma once

#include <string>

#include "dialogs/jack_options.h"
#include "platform/platform.h"

namespace kx {

// What the dialog hands its installer, read when Install is pressed.
struct WdmInstallRequest {
  std::string sourceDir;  // the package folder, with a trailing backslash
  DriverOptionChoices options;
  HWnd dialog = nullptr;  // hidden at the start; owner of the later message boxes
};

// Closes the card's players and the mixer, announces the installation, hides
// the dialog and quiets the mixer and tray; refuses every Windows but 98 SE
// and ME (caption: the application's name); removes the present device, the
// old device keys and the old INF files; stages the package with the options
// written into the staged INF before it is copied to the INF folders; points
// the INF copies at the staging folder; registers the driver and waits for
// Windows to install it (the mixer device count, the installer windows, the
// tray's volume service, the game port); and restarts Windows. Ends the
// process with exit code 0 in every case.
[[noreturn]] void InstallWdmDriver(Platform& platform, const WdmInstallRequest& request);

}  // namespace kx
