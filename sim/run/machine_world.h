// Everything on the simulated PC that happens besides Setup: the clock, the
// programs Setup started, the timed events and the windows that come and go.
// Time moves only when Setup pauses or waits; whatever falls due on the way
// happens in time order: at one time, windows first, then events, then
// programs ending, each in the order of the machine's lists.
//
// What falls due next is kept in a schedule (a heap of times), so a pause
// costs the logarithm of what is pending, not a look at all of it. Events
// that fired leave machine.events in batches, and all of them by the time
// the world ends.
#pragma once

#include <functional>
#include <optional>
#include <queue>
#include <string>
#include <vector>

#include "sim/machine/machine.h"
#include "sim/run/transcript.h"

namespace kx::sim {

// Simulated time beyond which a run is taken to wait forever.
inline constexpr SimTime kStuckAfter = 24 * kHour;

struct SimProcess {
  DWORD id = 0;
  std::string program;  // the full path it was started from
  std::string commandLine;
  SimTime startedAt = 0;
  std::optional<SimTime> endsAt;  // empty: runs until the end of the run
  SimTime idleAt = 0;             // WaitForInputIdle returns from then on
  DWORD exitCode = 0;
  bool ended = false;
  std::vector<MachineAction> onEnd;
};

class MachineWorld {
 public:
  MachineWorld(Machine& machine, Transcript& transcript, bool realTime);
  ~MachineWorld();
  MachineWorld(const MachineWorld&) = delete;
  MachineWorld& operator=(const MachineWorld&) = delete;

  SimTime now() const { return now_; }

  // Moves the clock on by ms, carrying out on the way everything that falls
  // due. Throws StuckStop when the clock would pass kStuckAfter.
  void Advance(SimTime ms);
  // The same, but stops at the first moment something fell due after which
  // done() is true, and then returns true. A wait that would pass
  // kStuckAfter throws StuckStop with stuckReason (when given).
  bool AdvanceUntil(SimTime ms, const std::function<bool()>& done,
                    const std::string& stuckReason = {});
  // Carries out what is due now (events at time 0 before Setup starts).
  void FireDue();

  // Starts a program (its behaviour from the machine) and returns its id.
  DWORD StartProcess(const std::string& program, const std::string& commandLine);
  SimProcess* FindProcess(DWORD id);
  const std::vector<SimProcess>& processes() const { return processes_; }

  // Arms the events waiting for this trigger, counted from now. Only the first
  // trigger counts.
  void Trigger(const std::string& trigger);

  // Carries out one action; who is "event" or the program doing it.
  void Apply(const MachineAction& action, const std::string& who, DWORD ownerProcessId);

  // Closes a window of the machine (WM_CLOSE, its program ended, an event).
  void RemoveWindow(std::size_t index, const std::string& why);
  // Has a window of the machine go at a later time (a WM_CLOSE it answers
  // after Setup stopped waiting), unless it goes sooner anyway.
  void CloseWindowAt(std::size_t index, SimTime at);

 private:
  // A time at which something may fall due. An entry whose thing has
  // changed since (a window closed, a program ended, an event fired) is
  // dropped when it comes up.
  enum class DueKind { kWindowAppears, kWindowVanishes, kEvent, kProcessEnds };
  struct Due {
    SimTime at = 0;
    DueKind kind = DueKind::kEvent;
    std::size_t index = 0;  // in machine.windows, machine.events or processes_
    bool operator>(const Due& other) const { return at > other.at; }
  };

  std::optional<SimTime> NextDue(SimTime limit);
  void FireAt(SimTime when);
  void EndProcess(SimProcess& process);
  bool IsCurrent(const Due& due) const;
  // Puts the events and windows added to the machine since the last look
  // on the schedule.
  void ScheduleNew();
  void ScheduleEvent(std::size_t index);
  // Removes the fired events from machine.events.
  void DropFiredEvents();

  Machine& machine_;
  Transcript& transcript_;
  bool realTime_;
  SimTime now_ = 0;
  DWORD nextProcessId_ = 1;
  std::vector<SimProcess> processes_;
  std::vector<std::string> triggered_;

  std::priority_queue<Due, std::vector<Due>, std::greater<>> schedule_;
  std::size_t knownEvents_ = 0;
  std::size_t knownWindows_ = 0;
  std::vector<bool> fired_;  // by index in machine.events
  std::size_t firedCount_ = 0;
};

}  // namespace kx::sim
