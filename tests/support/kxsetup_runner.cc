#include "support/kxsetup_runner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "support/sim_machine.h"

namespace kx::test {
namespace {

namespace fs = std::filesystem;

std::string Quote(const std::string& arg) {
  std::string out = "'";
  for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

KxsetupRunner::KxsetupRunner(const std::string& name)
    // The process id keeps tests that run at the same time (ctest -j, other
    // checkouts on the machine) out of each other's scratch folders.
    : dir_(fs::temp_directory_path() /
           ("kxsetup-" + name + "-" + std::to_string(static_cast<long>(::getpid())))) {
  fs::remove_all(dir_);
  fs::create_directories(dir_);
}

KxsetupRunner::~KxsetupRunner() {
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

KxsetupResult KxsetupRunner::Run(const std::vector<std::string>& args) const {
  std::string command = Quote(KXSETUP_PATH);
  for (const std::string& a : args) command += " " + Quote(a);
  const fs::path err = dir_ / "stderr.txt";
  command += " 2>" + Quote(err.string()) + " </dev/null";
  KxsetupResult r;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return r;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.out.append(buffer, n);
  const int status = pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = ReadHostFile(err);
  return r;
}

fs::path KxsetupRunner::CopyExample(const std::string& example, const std::string& name) const {
  const fs::path copy = dir_ / name;
  fs::remove_all(copy);
  fs::copy(ExamplePath(example), copy, fs::copy_options::recursive);
  return copy;
}

std::string ReadHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteHostFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace kx::test
