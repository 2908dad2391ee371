// Feeds arbitrary bytes to the machine.ini reader. A rejected text must name
// its line and leave the machine as it was; an accepted one must write out to
// a machine.ini that reads back to the same machine, and no further change.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/text.h"
#include "sim/machine/machine_ini.h"

namespace {

// "input.ini:12: what is wrong".
bool NamesItsLine(const std::string& error) {
  constexpr std::string_view kPrefix = "input.ini:";
  if (!kx::StartsWith(error, kPrefix)) return false;
  std::size_t at = kPrefix.size();
  const std::size_t digits = at;
  while (at < error.size() && error[at] >= '0' && error[at] <= '9') ++at;
  return at > digits && error.compare(at, 2, ": ") == 0 && error.size() > at + 2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  static const std::string kUntouched = kx::sim::FormatMachineIni(kx::sim::Machine());

  kx::sim::Machine machine;
  std::string error;
  if (!kx::sim::ParseMachineIni(text, "input.ini", &machine, &error)) {
    FUZZ_CHECK(NamesItsLine(error));
    FUZZ_CHECK(kx::sim::FormatMachineIni(machine) == kUntouched);
    return 0;
  }

  const std::string written = kx::sim::FormatMachineIni(machine);
  kx::sim::Machine again;
  FUZZ_CHECK(kx::sim::ParseMachineIni(written, "written.ini", &again, &error));
  FUZZ_CHECK(kx::sim::FormatMachineIni(again) == written);
  return 0;
}
