// SetCurrentDirectoryA and GetCurrentDirectoryA: a failed change leaves the
// current folder where it was; a successful one gives the folder without a
// trailing backslash (a drive's root keeps its own).
#include <string>

#include "conformance/conformance_fixture.h"

namespace kx::conformance {
namespace {

std::string Current(Platform& p) {
  char folder[kMaxPath] = {};
  const DWORD length = p.GetCurrentDirectoryA(sizeof folder, folder);
  EXPECT_EQ(length, std::string(folder).size());
  return folder;
}

class CurrentFolderConformance : public ConformanceTest {
 protected:
  CurrentFolderConformance() : before_(Current(p_)) {}
  // The real process's current folder is restored for the tests after.
  ~CurrentFolderConformance() override { p_.SetCurrentDirectoryA(before_.c_str()); }
  std::string before_;
};

struct ChangeRow {
  const char* what;
  std::string path;
  bool ok;
  DWORD error;        // when it fails; 0: not compared
  std::string after;  // the current folder afterwards
};

TEST_F(CurrentFolderConformance, AFailedChangeKeepsTheFolder) {
  const std::string root = env_->Root();  // "C:\KXCONF\"
  const std::string here = root.substr(0, root.size() - 1);
  env_->CreateFolder(root + "Sub\\");
  env_->WriteFile(root + "file.txt", "x");
  // Changing into a file fails; Windows NT and Wine say ERROR_DIRECTORY,
  // Windows 9x is not known to, so that error is not compared.
  const ChangeRow rows[] = {
      {"into the scratch folder", root, true, 0, here},
      {"into a missing folder", root + "Missing\\", false, 2, here},
      {"into a folder below a missing one", root + "Missing\\Sub", false, 3, here},
      {"into a file", root + "file.txt", false, 0, here},
      {"into a subfolder, no trailing backslash", root + "Sub", true, 0, here + "\\Sub"},
      {"to a relative path that is missing", "Nowhere", false, 2, here + "\\Sub"},
      {"to the parent by a relative path", "..", true, 0, here},
      {"to the root", "C:\\", true, 0, "C:\\"},
      {"to an empty path", "", false, 0, "C:\\"},
  };
  for (const ChangeRow& row : rows) {
    SCOPED_TRACE(row.what);
    const BOOL ok = p_.SetCurrentDirectoryA(row.path.c_str());
    EXPECT_EQ(ok != kFalse, row.ok);
    if (!row.ok && row.error != 0) {
      EXPECT_EQ(p_.GetLastError(), row.error);
    }
    EXPECT_EQ(Current(p_), row.after);
  }
}

}  // namespace
}  // namespace kx::conformance
