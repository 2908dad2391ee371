// The application's name, as the dialog framework gives it when no title
// string is defined: the program file's base name without its extension.
#pragma once

#include <string>

#include "platform/platform.h"

namespace kx {

// "SETUP" for "D:\SETUP.EXE", "Setup" for "C:\Web\Setup.exe". When the
// program path cannot be had, the caption every other message of Setup uses.
std::string ApplicationName(Platform& platform);

}  // namespace kx
