// The old-driver removal on a large Windows 98 SE machine: an INF folder of
// 5,000 files and a registry of 100,000 keys, each with a few dozen entries
// of the old driver among them; and on one four times that size, to show how
// the time grows. Each iteration works on a fresh copy of the machine (the
// copy is not timed).
#include <benchmark/benchmark.h>

#include <map>

#include "big_machine.h"
#include "cleanup/old_driver_removal.h"
#include "sim/files/file_diff.h"
#include "sim/registry/registry_diff.h"
#include "sim/sim_platform.h"

namespace {

constexpr int kInfFiles = 5000;
constexpr int kRegistryKeys = 100000;

struct BigMachine {
  kx::sim::Machine machine;
  kx::bench::InfFolderCounts inf;
  kx::bench::RegistryCounts registry;
};

// The machine of that scale (1: the sizes above), made on first use.
const BigMachine& Machine(int scale) {
  static std::map<int, BigMachine> machines;
  auto found = machines.find(scale);
  if (found != machines.end()) return found->second;
  BigMachine b{kx::sim::MakeMachine("98SE"), {}, {}};
  b.inf = kx::bench::AddInfFolder(b.machine, kInfFiles * scale);
  b.registry = kx::bench::AddRegistryKeys(b.machine, kRegistryKeys * scale);
  for (const char* file : {"SPACE3D.DLL", "K3D.DLL", "KXAUDIO.VXD", "KXMPU.EXE", "BNKWAVE.DAT"}) {
    b.machine.files.WriteFile(b.machine.systemFolder + "\\" + file, "old driver file");
  }
  return machines.emplace(scale, std::move(b)).first->second;
}

void RetireOldDriverFilesWithRenames(benchmark::State& state) {
  const BigMachine& big = Machine(static_cast<int>(state.range(0)));
  std::size_t changes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    kx::sim::Machine m = big.machine;
    state.ResumeTiming();
    {
      kx::sim::SimPlatform platform(m);
      kx::RetireOldDriverFiles(platform, 1);
    }
    state.PauseTiming();
    changes = kx::sim::DiffFiles(big.machine.files, m.files).size();
    m = kx::sim::Machine();  // freeing the copy is not timed either
    state.ResumeTiming();
  }
  state.counters["inf_files"] = big.inf.files;
  state.counters["old_infs"] = big.inf.oldDriver;
  state.counters["file_changes"] = static_cast<double>(changes);
}
// The copies between iterations take longer than the work itself: a fixed
// number of iterations keeps the run short.
BENCHMARK(RetireOldDriverFilesWithRenames)
    ->Arg(1)
    ->Arg(4)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

void PurgeLegacyDeviceKeys(benchmark::State& state) {
  const BigMachine& big = Machine(static_cast<int>(state.range(0)));
  int result = -1;
  std::size_t changes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    kx::sim::Machine m = big.machine;
    state.ResumeTiming();
    {
      kx::sim::SimPlatform platform(m);
      result = kx::PurgeLegacyDeviceKeys(platform);
    }
    state.PauseTiming();
    changes = kx::sim::DiffRegistry(big.machine.registry, m.registry).size();
    m = kx::sim::Machine();
    state.ResumeTiming();
  }
  state.counters["registry_keys"] = big.registry.keys;
  state.counters["old_device_keys"] = big.registry.oldDeviceKeys;
  state.counters["registry_changes"] = static_cast<double>(changes);
  state.counters["result"] = result;
}
BENCHMARK(PurgeLegacyDeviceKeys)->Arg(1)->Arg(4)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
