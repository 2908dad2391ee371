// FindFirstFileA and FindNextFileA: the order of a listing, the "." and ".."
// entries, patterns matched against long and short names, and a search by
// a file's short name.
#include <algorithm>
#include <string>
#include <vector>

#include "conformance/conformance_fixture.h"

namespace kx::conformance {
namespace {

struct Listing {
  std::vector<std::string> names;
  DWORD error = 0;  // the last error when nothing was found, else FindNextFileA's at the end
};

Listing List(Platform& p, const std::string& pattern) {
  Listing listing;
  FindData data;
  FindHandle find = p.FindFirstFileA(pattern.c_str(), &data);
  if (find == kInvalidFindHandle) {
    listing.error = p.GetLastError();
    return listing;
  }
  do {
    listing.names.emplace_back(data.cFileName);
  } while (p.FindNextFileA(find, &data));
  listing.error = p.GetLastError();
  p.FindClose(find);
  return listing;
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

class FileSearchConformance : public ConformanceTest {
 protected:
  FileSearchConformance() : folder_(env_->Root() + "Search\\") {
    env_->CreateFolder(folder_);
    for (const char* name : {"zeta.txt", "Alpha.txt", "b.TXT", "noext", "Long Name.inf", "x.html",
                             "a.txt.bak", "OEM1.INF", "a1.txt"}) {
      env_->WriteFile(folder_ + name, "x");
    }
    env_->CreateFolder(folder_ + "Sub Folder\\");
  }
  std::string folder_;
};

// Windows documents no order for a listing ("not guaranteed, and is
// dependent on the file system"): Windows 9x on FAT gives the order of the
// folder's entries (the order files were made in, a deleted file's slot
// reused), NTFS alphabetical order. The simulated PC lists a folder in
// alphabetical order of the names without regard to case, "." and ".."
// first in a folder that is not a root; the end is ERROR_NO_MORE_FILES.
// Setup takes a listing whole before it changes anything, and what it
// leaves does not depend on the order. A known Wine difference: Wine lists
// in the order of the host's file system, so under Wine only "." and ".."
// first and the set of names are compared.
TEST_F(FileSearchConformance, AListingAndItsOrder) {
  const Listing listing = List(p_, folder_ + "*");
  const std::vector<std::string> expected = {
      ".",     "..",       "a.txt.bak",  "a1.txt", "Alpha.txt", "b.TXT", "Long Name.inf",
      "noext", "OEM1.INF", "Sub Folder", "x.html", "zeta.txt"};
  EXPECT_EQ(listing.error, static_cast<DWORD>(kErrorNoMoreFiles));
  ASSERT_GE(listing.names.size(), 2u);
  if (env_->IsWine()) {
    EXPECT_EQ(listing.names[0], ".");
    EXPECT_EQ(listing.names[1], "..");
    EXPECT_EQ(Sorted(listing.names), Sorted(expected));
  } else {
    EXPECT_EQ(listing.names, expected);
  }
}

// Patterns match the long name or the short one, without regard to case.
struct PatternRow {
  const char* pattern;
  std::vector<std::string> names;  // sorted
  DWORD error;                     // when nothing is found
};

TEST_F(FileSearchConformance, PatternsMatchLongAndShortNames) {
  const PatternRow rows[] = {
      {"*.txt", {"Alpha.txt", "a1.txt", "b.TXT", "zeta.txt"}, 0},
      {"*.htm", {"x.html"}, 0},
      {"*.INF", {"Long Name.inf", "OEM1.INF"}, 0},
      {"*.bak", {"a.txt.bak"}, 0},
      {"a?.txt", {"a1.txt"}, 0},
      {"*.*",
       {".", "..", "Alpha.txt", "Long Name.inf", "OEM1.INF", "Sub Folder", "a.txt.bak", "a1.txt",
        "b.TXT", "noext", "x.html", "zeta.txt"},
       0},
      {"NOEXT", {"noext"}, 0},
      {"sub folder", {"Sub Folder"}, 0},
      {"missing*.*", {}, static_cast<DWORD>(kErrorFileNotFound)},
      {"missing.txt", {}, static_cast<DWORD>(kErrorFileNotFound)},
      {"No Folder\\*.*", {}, static_cast<DWORD>(kErrorPathNotFound)},
  };
  for (const PatternRow& row : rows) {
    SCOPED_TRACE(row.pattern);
    const Listing listing = List(p_, folder_ + row.pattern);
    EXPECT_EQ(Sorted(listing.names), row.names);
    if (row.names.empty()) {
      EXPECT_EQ(listing.error, row.error);
    }
  }
}

// A file found by its short name reports its long name, and the short name
// it was found by. Short names differ between backends (Wine makes hashed
// ones), so each is taken from the listing.
TEST_F(FileSearchConformance, ASearchByShortName) {
  FindData data;
  FindHandle find = p_.FindFirstFileA((folder_ + "Long Name.inf").c_str(), &data);
  ASSERT_NE(find, kInvalidFindHandle);
  p_.FindClose(find);
  const std::string shortName = data.cAlternateFileName;
  ASSERT_FALSE(shortName.empty());
  EXPECT_EQ(shortName.find(' '), std::string::npos);
  FindData again;
  find = p_.FindFirstFileA((folder_ + shortName).c_str(), &again);
  ASSERT_NE(find, kInvalidFindHandle);
  p_.FindClose(find);
  EXPECT_STREQ(again.cFileName, "Long Name.inf");
  EXPECT_EQ(std::string(again.cAlternateFileName), shortName);
  // A name that is already a short one has no other.
  find = p_.FindFirstFileA((folder_ + "OEM1.INF").c_str(), &data);
  ASSERT_NE(find, kInvalidFindHandle);
  p_.FindClose(find);
  EXPECT_STREQ(data.cAlternateFileName, "");
}

}  // namespace
}  // namespace kx::conformance
