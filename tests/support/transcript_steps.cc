#include "support/transcript_steps.h"

#include <optional>
#include <string_view>

namespace kx::test {
namespace {

bool Starts(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The text between the first pair of double quotes after from.
std::string Quoted(std::string_view text, std::size_t from = 0) {
  const std::size_t start = text.find('"', from);
  if (start == std::string_view::npos) return std::string(text);
  const std::size_t end = text.find('"', start + 1);
  return std::string(text.substr(start + 1, end - start - 1));
}

std::string PauseStep(const sim::TranscriptEntry& e) {
  return e.repeat > 1 ? e.what + " x" + std::to_string(e.repeat) : e.what;
}

std::optional<std::string> Step(const sim::TranscriptEntry& e) {
  const std::string_view what = e.what;
  if (e.isPause) return PauseStep(e);
  if (what == "wait cursor on") return "wait cursor";
  if (Starts(what, "WM_CLOSE: window ")) return "close " + Quoted(what);
  if (Starts(what, "message box ")) {
    const std::string caption = Quoted(what);
    const std::size_t textAt = what.find("\": \"") + 2;
    return "message " + caption + ": " + Quoted(what, textAt);
  }
  if (Starts(what, "ShowWindow "))
    return "ShowWindow " + Quoted(what) + std::string(what.substr(what.rfind(' ')));
  if (Starts(what, "RegDeleteKeyA ")) return "purge device keys";
  if (Starts(what, "DeleteFileA ")) return "delete " + std::string(what.substr(12));
  if (Starts(what, "CreateDirectoryA ")) return "create " + std::string(what.substr(17));
  if (Starts(what, "CopyFileA ")) return "copy " + std::string(what.substr(10));
  if (Starts(what, "fwrite ")) return "edit " + std::string(what.substr(7, what.rfind(": ") - 7));
  if (Starts(what, "SetupDiRemoveDevice ")) return "remove device";
  if (Starts(what, "SetupCopyOEMInfA ")) return "register OEM INF";
  if (Starts(what, "SetupSetSourceListA")) return "add installation source";
  if (Starts(what, "CM_Reenumerate_DevNode")) return "re-enumerate devices";
  if (Starts(what, "WinExec ")) return "start " + Quoted(what);
  if (Starts(what, "ExitWindowsEx")) return "restart";
  if (Starts(what, "exit(")) return std::string(what);
  if (Starts(what, "RegSetValueExA ")) {
    if (Contains(what, "Applets\\Systray")) return "clear tray volume bit";
    return "set " + std::string(what.substr(15, what.find('=') - 15));
  }
  if (Starts(what, "WritePrivateProfileStringA ")) {
    if (Contains(what, "\\WININIT.INI ") || Contains(what, "\\WIN.INI ")) {
      return "schedule renames";
    }
    if (Contains(what, "mixerdef.ini")) return "reset mixer settings";
    if (Contains(what, "[SourceDisks")) {
      return "source disks " + std::string(what.substr(27, what.find(" [") - 27));
    }
    return std::string(what);
  }
  return std::nullopt;  // attributes, the machine's events, ...
}

}  // namespace

std::vector<std::string> TranscriptSteps(const sim::SimPlatform& platform) {
  std::vector<std::string> steps;
  for (const sim::TranscriptEntry& e : platform.transcript().entries()) {
    const std::optional<std::string> step = Step(e);
    if (step && (steps.empty() || steps.back() != *step)) steps.push_back(*step);
  }
  return steps;
}

std::vector<std::string> TranscriptPauses(const sim::SimPlatform& platform) {
  std::vector<std::string> pauses;
  for (const sim::TranscriptEntry& e : platform.transcript().entries()) {
    if (e.isPause) pauses.push_back(PauseStep(e));
  }
  return pauses;
}

}  // namespace kx::test
