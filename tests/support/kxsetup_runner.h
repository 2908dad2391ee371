// Test support: runs the kxsetup command as a user runs it, in a scratch
// folder of its own that is removed afterwards.
//
//   kx::test::KxsetupRunner kxsetup("my-test");
//   kx::test::KxsetupResult r = kxsetup.Run({"--machine", dir, "--", "/DRIVER"});
//   // r.status, r.out (standard output), r.err (standard error)
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kx::test {

struct KxsetupResult {
  int status = -1;  // kxsetup's exit status; -1 when it did not exit normally
  std::string out;
  std::string err;
};

class KxsetupRunner {
 public:
  // The scratch folder is made afresh under the host's temporary folder, one
  // per name and process.
  explicit KxsetupRunner(const std::string& name);
  ~KxsetupRunner();
  KxsetupRunner(const KxsetupRunner&) = delete;
  KxsetupRunner& operator=(const KxsetupRunner&) = delete;

  // Runs kxsetup with the arguments, standard input empty (not a terminal).
  KxsetupResult Run(const std::vector<std::string>& args) const;

  // A copy of a bundled example ("machines/nt4", "media/web-flat") in the
  // scratch folder, under the name given, to change.
  std::filesystem::path CopyExample(const std::string& example, const std::string& name) const;

  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

std::string ReadHostFile(const std::filesystem::path& path);
// Writes the bytes, making the folders on the way.
void WriteHostFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace kx::test
