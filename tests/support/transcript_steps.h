// Test support: a run's transcript read as a list of steps, for tests that
// check the order in which an installation does things.
//
// Each transcript line becomes a short step (a named step of Setup as it
// marks it, "StageDriverFiles"; "close TuneStack", "create
// C:\Program Files\", "copy D:\A.INF -> C:\WINDOWS\INF\A.INF", "message
// Setup: ...", "SleepEx 3000 ms x60"), lines of no interest to an order (file
// attributes, the machine's own events) are left out, and a step equal to the
// one before it is kept once, so a cleanup that deletes ten keys reads as one
// "purge device keys".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sim/sim_platform.h"

namespace kx::test {

std::vector<std::string> TranscriptSteps(const sim::SimPlatform& platform);

// Only the pauses, in order: "Sleep 500 ms", "SleepEx 3000 ms x60".
std::vector<std::string> TranscriptPauses(const sim::SimPlatform& platform);

// A piece of Setup run on the platform (it may end the process) and what it
// did, read as above.
struct RecordedRun {
  sim::CallOutcome outcome;
  std::vector<std::string> steps;
  std::vector<std::string> pauses;
  std::vector<sim::MessageBoxRecord> messages;
  bool restart = false;
};
RecordedRun RunAndRecord(sim::SimPlatform& platform, const std::function<void()>& run);

}  // namespace kx::test
