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

std::optional<std::string> Step(const sim::TranscriptEntry& e) {
  const std::string_view what = e.what;
  if (Starts(what, "[step] ")) return std::string(what.substr(7));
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

// Consecutive pauses of the same call and length make one step, whatever
// the machine did in between.
class StepList {
 public:
  void AddPause(const sim::TranscriptEntry& e) {
    if (pause_ != e.what) Flush();
    pause_ = e.what;
    repeat_ += e.repeat;
  }
  void Add(const std::string& step) {
    Flush();
    if (steps_.empty() || steps_.back() != step) steps_.push_back(step);
  }
  std::vector<std::string> Take() {
    Flush();
    return std::move(steps_);
  }

 private:
  void Flush() {
    if (repeat_ > 0)
      steps_.push_back(repeat_ > 1 ? pause_ + " x" + std::to_string(repeat_) : pause_);
    pause_.clear();
    repeat_ = 0;
  }

  std::vector<std::string> steps_;
  std::string pause_;
  int repeat_ = 0;
};

}  // namespace

std::vector<std::string> TranscriptSteps(const sim::SimPlatform& platform) {
  StepList steps;
  for (const sim::TranscriptEntry& e : platform.transcript().entries()) {
    if (e.isPause) {
      steps.AddPause(e);
    } else if (const std::optional<std::string> step = Step(e)) {
      steps.Add(*step);
    }
  }
  return steps.Take();
}

std::vector<std::string> TranscriptPauses(const sim::SimPlatform& platform) {
  StepList pauses;
  for (const sim::TranscriptEntry& e : platform.transcript().entries()) {
    if (e.isPause) pauses.AddPause(e);
  }
  return pauses.Take();
}

RecordedRun RunAndRecord(sim::SimPlatform& platform, const std::function<void()>& run) {
  RecordedRun recorded;
  recorded.outcome = platform.Run(run);
  recorded.steps = TranscriptSteps(platform);
  recorded.pauses = TranscriptPauses(platform);
  recorded.messages = platform.messageBoxes();
  recorded.restart = platform.restartRequested();
  return recorded;
}

}  // namespace kx::test
