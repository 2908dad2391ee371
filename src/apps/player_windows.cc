#include "apps/player_windows.h"

#include "platform/close_window.h"

namespace kx {
namespace {

constexpr char kRackPlayerTitle[] = "TuneStack";
constexpr const char* kPlayerTitles[] = {"Disc Player", "Synth Player", "Track Player"};
constexpr DWORD kClosePauseMs = 500;

}  // namespace

void ClosePlayerWindows(Platform& platform, PlayerClosePause pause) {
  platform.BeginStep("ClosePlayerWindows");
  if (CloseWindowTitled(platform, kRackPlayerTitle)) {
    platform.Sleep(kClosePauseMs);
  } else {
    for (const char* title : kPlayerTitles) CloseWindowTitled(platform, title);
  }
  if (pause == PlayerClosePause::kFinalPause) platform.Sleep(kClosePauseMs);
}

}  // namespace kx
