// The file calls Setup makes on what is not there or not what it expects:
// the result and the last error of DeleteFileA, CopyFileA, CreateDirectoryA,
// GetFileAttributesA and SetFileAttributesA.
#include <string>

#include "conformance/conformance_fixture.h"

namespace kx::conformance {
namespace {

class FileErrorsConformance : public ConformanceTest {};

struct ErrorRow {
  const char* what;
  bool ok;
  DWORD error;  // the last error of a failure
};

TEST_F(FileErrorsConformance, CallsOnWhatIsNotThere) {
  const std::string root = env_->Root();
  env_->WriteFile(root + "file.txt", "x");
  env_->CreateFolder(root + "Folder\\");
  const auto call = [&](const char* what, bool ok) {
    return ErrorRow{what, ok, ok ? 0u : static_cast<DWORD>(p_.GetLastError())};
  };
  const ErrorRow rows[] = {
      call("delete a missing file", p_.DeleteFileA((root + "missing.txt").c_str())),
      call("delete in a missing folder", p_.DeleteFileA((root + "No Folder\\x.txt").c_str())),
      call("copy a missing file",
           p_.CopyFileA((root + "missing.txt").c_str(), (root + "copy.txt").c_str(), kFalse)),
      call("copy into a missing folder",
           p_.CopyFileA((root + "file.txt").c_str(), (root + "No Folder\\x.txt").c_str(), kFalse)),
      call("make a folder below a missing one",
           p_.CreateDirectoryA((root + "No Folder\\Sub").c_str())),
      call("make a folder with a trailing backslash",
           p_.CreateDirectoryA((root + "New Folder\\").c_str())),
      call("attributes of a missing file",
           p_.GetFileAttributesA((root + "missing.txt").c_str()) != kInvalidFileAttributes),
      call("attributes in a missing folder",
           p_.GetFileAttributesA((root + "No Folder\\x.txt").c_str()) != kInvalidFileAttributes),
      call("attributes of a folder with a trailing backslash",
           p_.GetFileAttributesA((root + "Folder\\").c_str()) != kInvalidFileAttributes),
      call("set the attributes of a missing file",
           p_.SetFileAttributesA((root + "missing.txt").c_str(), kFileAttributeNormal)),
      call("delete a folder", p_.DeleteFileA((root + "Folder").c_str())),
      call("make a folder where a file is", p_.CreateDirectoryA((root + "file.txt").c_str())),
  };
  const ErrorRow expected[] = {
      {"delete a missing file", false, 2},
      {"delete in a missing folder", false, 3},
      {"copy a missing file", false, 2},
      {"copy into a missing folder", false, 3},
      {"make a folder below a missing one", false, 3},
      {"make a folder with a trailing backslash", true, 0},
      {"attributes of a missing file", false, 2},
      {"attributes in a missing folder", false, 3},
      {"attributes of a folder with a trailing backslash", true, 0},
      {"set the attributes of a missing file", false, 2},
      {"delete a folder", false, 5},
      {"make a folder where a file is", false, 183},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(expected[i].what);
    EXPECT_EQ(rows[i].ok, expected[i].ok);
    EXPECT_EQ(rows[i].error, expected[i].error);
  }
  std::string bytes;
  EXPECT_FALSE(env_->ReadFile(root + "copy.txt", &bytes));
}

}  // namespace
}  // namespace kx::conformance
