#include "sim/run/machine_world.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/text.h"
#include "sim/registry/reg_file.h"
#include "sim/run/run_stop.h"

namespace kx::sim {
namespace {

std::string WindowName(const Window& w) {
  std::string out = "window \"" + w.title + "\"";
  if (!w.className.empty()) out += " (class " + w.className + ")";
  return out;
}

bool WindowMatches(const Window& w, const MachineAction& a) {
  if (a.matchTitle && !EqualsIgnoreCase(w.title, a.title)) return false;
  if (a.matchClass && !EqualsIgnoreCase(w.className, a.className)) return false;
  return true;
}

}  // namespace

MachineWorld::MachineWorld(Machine& machine, Transcript& transcript, bool realTime)
    : machine_(machine), transcript_(transcript), realTime_(realTime) {
  ScheduleNew();
}

MachineWorld::~MachineWorld() { DropFiredEvents(); }

void MachineWorld::ScheduleNew() {
  auto& events = machine_.events;
  fired_.resize(events.size(), false);
  for (; knownEvents_ < events.size(); ++knownEvents_) ScheduleEvent(knownEvents_);
  for (; knownWindows_ < machine_.windows.size(); ++knownWindows_) {
    const Window& w = machine_.windows[knownWindows_];
    if (w.appearsAt > now_) schedule_.push({w.appearsAt, DueKind::kWindowAppears, knownWindows_});
    if (w.vanishesAt && *w.vanishesAt > now_) {
      schedule_.push({*w.vanishesAt, DueKind::kWindowVanishes, knownWindows_});
    }
  }
}

void MachineWorld::ScheduleEvent(std::size_t index) {
  const TimedEvent& e = machine_.events[index];
  if (e.trigger.empty() && !fired_[index]) schedule_.push({e.at, DueKind::kEvent, index});
}

bool MachineWorld::IsCurrent(const Due& due) const {
  switch (due.kind) {
    case DueKind::kWindowAppears: {
      const Window& w = machine_.windows[due.index];
      return !w.gone && w.appearsAt == due.at;
    }
    case DueKind::kWindowVanishes: {
      const Window& w = machine_.windows[due.index];
      return !w.gone && w.vanishesAt == due.at;
    }
    case DueKind::kEvent: {
      const TimedEvent& e = machine_.events[due.index];
      return !fired_[due.index] && e.trigger.empty() && e.at == due.at;
    }
    case DueKind::kProcessEnds: {
      const SimProcess& p = processes_[due.index];
      return !p.ended && p.endsAt == due.at;
    }
  }
  return false;
}

void MachineWorld::DropFiredEvents() {
  if (firedCount_ == 0) return;
  auto& events = machine_.events;
  std::vector<std::size_t> newIndex(events.size());
  std::size_t kept = 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    newIndex[i] = kept;
    if (i >= fired_.size() || !fired_[i]) {
      if (kept != i) events[kept] = std::move(events[i]);
      ++kept;
    }
  }
  knownEvents_ = knownEvents_ < events.size() ? newIndex[knownEvents_] : kept;
  events.resize(kept);
  // The schedule's events move with them; fired ones leave it.
  std::vector<Due> entries;
  entries.reserve(schedule_.size());
  for (; !schedule_.empty(); schedule_.pop()) {
    Due due = schedule_.top();
    if (due.kind == DueKind::kEvent) {
      if (due.index < fired_.size() && fired_[due.index]) continue;
      due.index = newIndex[due.index];
    }
    entries.push_back(due);
  }
  schedule_ = decltype(schedule_)(std::greater<>(), std::move(entries));
  fired_.assign(kept, false);
  firedCount_ = 0;
}

void MachineWorld::Advance(SimTime ms) { AdvanceUntil(ms, nullptr); }

bool MachineWorld::AdvanceUntil(SimTime ms, const std::function<bool()>& done,
                                const std::string& stuckReason) {
  if (ms <= 0) return false;
  SimTime target = now_ + ms;
  const bool stuck = target > kStuckAfter;
  if (stuck) target = kStuckAfter;
  auto moveTo = [&](SimTime when) {
    if (realTime_ && when > now_)
      std::this_thread::sleep_for(std::chrono::milliseconds(when - now_));
    now_ = std::max(now_, when);
  };
  while (const std::optional<SimTime> due = NextDue(target)) {
    moveTo(*due);
    FireAt(now_);
    if (done && done()) return true;
  }
  moveTo(target);
  if (stuck) {
    throw StuckStop{!stuckReason.empty() ? stuckReason
                                         : "Setup has been waiting for more than " +
                                               FormatDuration(kStuckAfter) + " of simulated time"};
  }
  return false;
}

void MachineWorld::FireDue() {
  while (const std::optional<SimTime> due = NextDue(now_)) {
    if (*due > now_) break;
    FireAt(now_);
  }
}

std::optional<SimTime> MachineWorld::NextDue(SimTime limit) {
  ScheduleNew();
  while (!schedule_.empty() && !IsCurrent(schedule_.top())) schedule_.pop();
  if (schedule_.empty() || schedule_.top().at > limit) return std::nullopt;
  return schedule_.top().at;
}

void MachineWorld::FireAt(SimTime when) {
  std::vector<std::size_t> windows, events, processes;
  while (!schedule_.empty() && schedule_.top().at <= when) {
    const Due due = schedule_.top();
    schedule_.pop();
    if (!IsCurrent(due)) continue;
    switch (due.kind) {
      case DueKind::kWindowAppears:
      case DueKind::kWindowVanishes:
        windows.push_back(due.index);
        break;
      case DueKind::kEvent:
        events.push_back(due.index);
        break;
      case DueKind::kProcessEnds:
        processes.push_back(due.index);
        break;
    }
  }
  for (auto* list : {&windows, &events, &processes}) std::sort(list->begin(), list->end());

  for (const std::size_t i : windows) {
    const Window& w = machine_.windows[i];
    if (w.gone) continue;
    if (w.vanishesAt && *w.vanishesAt == when) {
      RemoveWindow(i, "[machine]");
    } else if (w.appearsAt == when) {
      transcript_.Add(now_, "[machine] " + WindowName(w) + " opens");
    }
  }

  for (const std::size_t i : events) {
    fired_[i] = true;
    ++firedCount_;
  }
  for (const std::size_t i : events) Apply(machine_.events[i].action, "[event]", 0);

  for (const std::size_t i : processes) {
    if (!processes_[i].ended) EndProcess(processes_[i]);
  }
  if (firedCount_ * 2 >= machine_.events.size()) DropFiredEvents();
}

DWORD MachineWorld::StartProcess(const std::string& program, const std::string& commandLine) {
  SimProcess p;
  p.id = nextProcessId_++;
  p.program = program;
  p.commandLine = commandLine;
  p.startedAt = now_;
  p.idleAt = now_;
  p.endsAt = now_;
  std::vector<MachineAction> onStart;
  if (const ProgramBehaviour* b = machine_.FindProgram(program)) {
    p.endsAt = b->runsFor ? std::optional<SimTime>(now_ + *b->runsFor) : std::nullopt;
    p.exitCode = b->exitCode;
    p.idleAt = now_ + b->idleAfter;
    p.onEnd = b->onEnd;
    onStart = b->onStart;
  }
  const DWORD id = p.id;
  if (p.endsAt && *p.endsAt > now_) {
    schedule_.push({*p.endsAt, DueKind::kProcessEnds, processes_.size()});
  }
  processes_.push_back(std::move(p));
  const std::string who = "[" + program + "]";
  for (const MachineAction& a : onStart) Apply(a, who, id);
  SimProcess* started = FindProcess(id);
  if (!started->ended && started->endsAt && *started->endsAt <= now_) EndProcess(*started);
  return id;
}

SimProcess* MachineWorld::FindProcess(DWORD id) {
  for (SimProcess& p : processes_) {
    if (p.id == id) return &p;
  }
  return nullptr;
}

void MachineWorld::EndProcess(SimProcess& process) {
  process.ended = true;
  const DWORD id = process.id;
  const std::string who = "[" + process.program + "]";
  const std::vector<MachineAction> onEnd = process.onEnd;
  transcript_.Add(now_, who + " ends with exit code " + std::to_string(process.exitCode));
  for (const MachineAction& a : onEnd) Apply(a, who, id);
  for (std::size_t i = 0; i < machine_.windows.size(); ++i) {
    const Window& w = machine_.windows[i];
    if (!w.gone && w.ownerProcessId == id) RemoveWindow(i, who);
  }
}

void MachineWorld::Trigger(const std::string& trigger) {
  if (std::find(triggered_.begin(), triggered_.end(), trigger) != triggered_.end()) return;
  triggered_.push_back(trigger);
  ScheduleNew();
  auto& events = machine_.events;
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (events[i].trigger == trigger) {
      events[i].trigger.clear();
      events[i].at += now_;
      ScheduleEvent(i);
    }
  }
  FireDue();
}

void MachineWorld::RemoveWindow(std::size_t index, const std::string& why) {
  Window& w = machine_.windows[index];
  w.gone = true;
  transcript_.Add(now_, why + " " + WindowName(w) + " closes");
}

void MachineWorld::CloseWindowAt(std::size_t index, SimTime at) {
  Window& w = machine_.windows[index];
  if (w.gone || (w.vanishesAt && *w.vanishesAt <= at)) return;
  w.vanishesAt = at;
  if (at > now_) {
    schedule_.push({at, DueKind::kWindowVanishes, index});
  } else {
    RemoveWindow(index, "[machine]");
  }
}

void MachineWorld::Apply(const MachineAction& a, const std::string& who, DWORD ownerProcessId) {
  const std::string said = who + " " + FormatMachineAction(a);
  switch (a.kind) {
    case ActionKind::kOpenWindow: {
      Window w;
      w.title = a.title;
      w.className = a.className;
      w.onClose = a.onClose;
      w.closeDelay = a.closeDelay;
      w.appearsAt = now_;
      w.ownerProcessId = ownerProcessId;
      machine_.windows.push_back(w);
      transcript_.Add(now_, who + " " + WindowName(w) + " opens");
      return;
    }
    case ActionKind::kCloseWindow: {
      bool any = false;
      for (std::size_t i = 0; i < machine_.windows.size(); ++i) {
        const Window& w = machine_.windows[i];
        if (w.IsOpenAt(now_) && WindowMatches(w, a)) {
          RemoveWindow(i, who);
          any = true;
        }
      }
      if (!any) transcript_.Add(now_, said + ": no such window");
      return;
    }
    case ActionKind::kSetMixerDevices:
      machine_.mixerDevices = a.count;
      transcript_.Add(now_, said);
      return;
    case ActionKind::kSetValue:
    case ActionKind::kDeleteValue:
    case ActionKind::kCreateKey:
    case ActionKind::kDeleteKey: {
      std::string error;
      const bool ok = LoadRegFile(RegistryActionAsRegFile(a), "action", machine_.registry, &error);
      transcript_.Add(now_, ok ? said : said + ": failed (" + error + ")");
      return;
    }
    case ActionKind::kAddDevice:
      machine_.devices.push_back({a.instanceId, a.hardwareIds, a.removalFails});
      transcript_.Add(now_, said);
      return;
    case ActionKind::kRemoveDevice: {
      auto& devices = machine_.devices;
      const auto it = std::find_if(devices.begin(), devices.end(), [&](const Device& d) {
        return EqualsIgnoreCase(d.instanceId, a.instanceId);
      });
      if (it == devices.end()) {
        transcript_.Add(now_, said + ": no such device");
      } else {
        devices.erase(it);
        transcript_.Add(now_, said);
      }
      return;
    }
    case ActionKind::kWriteFile: {
      const bool ok = machine_.files.WriteFile(a.path, a.text);
      transcript_.Add(now_, ok ? said : said + ": failed");
      return;
    }
    case ActionKind::kDeleteFile: {
      const bool ok = machine_.files.DeleteFileA(a.path.c_str()) != kFalse;
      transcript_.Add(now_, ok ? said : said + ": failed");
      return;
    }
  }
}

}  // namespace kx::sim
