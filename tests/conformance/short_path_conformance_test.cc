// GetShortPathNameA on files and folders that do not exist, and on a path
// whose folder does not: the result is 0 with an error, the buffer as it was.
#include <cstring>
#include <string>

#include "conformance/conformance_fixture.h"

namespace kx::conformance {
namespace {

class ShortPathConformance : public ConformanceTest {};

// A missing folder on the way gives ERROR_PATH_NOT_FOUND, as for every path
// call of Windows 9x. A known Wine difference: Wine's GetShortPathNameW says
// ERROR_FILE_NOT_FOUND for any part of the path that is missing (its notes
// cite observations on Windows NT 3.51).
struct MissingRow {
  const char* what;
  std::string path;
  DWORD error;
  DWORD errorUnderWine;
};

TEST_F(ShortPathConformance, PathsThatDoNotExist) {
  const std::string root = env_->Root();
  env_->CreateFolder(root + "Long Folder Name\\");
  const MissingRow rows[] = {
      {"a missing file", root + "Long Folder Name\\No Such File.txt", 2, 2},
      {"a missing folder", root + "No Such Folder", 2, 2},
      {"a missing folder with a trailing backslash", root + "No Such Folder\\", 2, 2},
      {"a file in a missing folder", root + "No Such Folder\\file.txt", 3, 2},
  };
  for (const MissingRow& row : rows) {
    SCOPED_TRACE(row.what);
    char buffer[kMaxPath];
    std::memset(buffer, '#', sizeof buffer);
    p_.SetLastError(0);
    EXPECT_EQ(p_.GetShortPathNameA(row.path.c_str(), buffer, sizeof buffer), 0u);
    EXPECT_EQ(p_.GetLastError(), env_->IsWine() ? row.errorUnderWine : row.error);
    EXPECT_EQ(buffer[0], '#');
  }
}

// An existing folder, with and without its trailing backslash: the short form
// keeps the caller's backslash, and names the same folder.
TEST_F(ShortPathConformance, AFolderWithAndWithoutItsBackslash) {
  const std::string root = env_->Root();
  env_->CreateFolder(root + "Long Folder Name\\");
  env_->WriteFile(root + "Long Folder Name\\inside.txt", "inside");
  for (const std::string& path : {root + "Long Folder Name", root + "Long Folder Name\\"}) {
    SCOPED_TRACE(path);
    char buffer[kMaxPath] = {};
    const DWORD length = p_.GetShortPathNameA(path.c_str(), buffer, sizeof buffer);
    ASSERT_GT(length, 0u);
    const std::string shortPath(buffer, length);
    EXPECT_EQ(shortPath.back() == '\\', path.back() == '\\') << shortPath;
    EXPECT_EQ(shortPath.find(' '), std::string::npos) << shortPath;
    std::string bytes;
    const std::string folder = shortPath.back() == '\\' ? shortPath : shortPath + "\\";
    EXPECT_TRUE(env_->ReadFile(folder + "inside.txt", &bytes)) << shortPath;
  }
}

}  // namespace
}  // namespace kx::conformance
