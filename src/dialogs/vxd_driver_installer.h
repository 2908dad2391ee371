// The installation that Install runs in the VxD options dialog (103): the
// VxD driver from a flat package, with the user's jack and legacy-port
// options written into the INF copies Windows installs from.
#pragma once

#include <string>

#include "dialogs/jack_options.h"
#include "platform/platform.h"

namespace kx {

// What the dialog hands its installer, read when Install is pressed.
struct VxdInstallRequest {
  std::string sourceDir;  // the package folder, with a trailing backslash
  int fullPackage = 0;    // setup.ini FullPackage: the package brings its own wavetable banks
  DriverOptionChoices options;
  HWnd dialog = nullptr;  // owner of the message boxes
};

// Closes the card's players, refuses Windows NT and 2000 ("Information"),
// takes the older drivers' registry entries and files out of the way, stages
// the package under "C:\Program Files\Kestrix\WIN_9x\", copies its INF files
// into the INF folder (its OTHER subfolder when there is one) with the options
// written into them, points those copies at the staging folder, refreshes an
// installed mixer program, and restarts Windows. Ends the process with exit
// code 0 in every case.
//
// Unlike the deployment steps, this run leaves the mixer window, the tray and
// the mixer's Run entry alone and makes no pause before the final message.
[[noreturn]] void InstallVxdDriver(Platform& platform, const VxdInstallRequest& request);

}  // namespace kx
