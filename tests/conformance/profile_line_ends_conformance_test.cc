// WritePrivateProfileStringA on files with odd line ends (LF alone, CR alone,
// none at the end) and blank lines: the file's bytes afterwards. Windows 9x
// edits in place: a changed line keeps its line end, a new line ends in
// CR LF, and every other byte stays. Under Wine the files compare as
// wine_profile_compare.h says.
#include <string>

#include "conformance/conformance_fixture.h"
#include "conformance/wine_profile_compare.h"

namespace kx::conformance {
namespace {

struct LineEndRow {
  const char* what;
  std::string before;
  const char* section;
  const char* key;
  const char* value;  // null: delete the key
  std::string after;
};

const LineEndRow kRows[] = {
    {"LF alone, a key changed", "[a]\nx=1\ny=2\n", "a", "x", "7", "[a]\nx=7\ny=2\n"},
    {"LF alone, a key added", "[a]\nx=1\n[b]\ny=2\n", "a", "z", "3", "[a]\nx=1\nz=3\r\n[b]\ny=2\n"},
    {"LF alone, a key deleted", "[a]\nx=1\ny=2\n", "a", "x", nullptr, "[a]\ny=2\n"},
    {"LF alone, a section added", "[a]\nx=1\n", "b", "k", "v", "[a]\nx=1\n\r\n[b]\r\nk=v\r\n"},
    {"CR alone, a key changed", "[a]\rx=1\ry=2\r", "a", "y", "7", "[a]\rx=1\ry=7\r"},
    {"CR alone, a key added", "[a]\rx=1\r", "a", "z", "3", "[a]\rx=1\rz=3\r\n"},
    {"no line end at the end, a key changed", "[a]\r\nx=1", "a", "x", "7", "[a]\r\nx=7"},
    {"no line end at the end, a key added", "[a]\r\nx=1", "a", "y", "2", "[a]\r\nx=1\r\ny=2\r\n"},
    {"no line end at the end, a section added", "[a]\r\nx=1", "b", "k", "v",
     "[a]\r\nx=1\r\n\r\n[b]\r\nk=v\r\n"},
    {"blank lines after a section's keys", "[a]\r\nx=1\r\n\r\n\r\n[b]\r\n", "a", "y", "2",
     "[a]\r\nx=1\r\ny=2\r\n\r\n\r\n[b]\r\n"},
    {"a section of blank lines only", "[a]\r\n\r\n[b]\r\n", "a", "k", "v",
     "[a]\r\nk=v\r\n\r\n[b]\r\n"},
    {"a blank line at the end, a section added", "[a]\r\nx=1\r\n\r\n", "b", "k", "v",
     "[a]\r\nx=1\r\n\r\n[b]\r\nk=v\r\n"},
    {"a key line between blank lines deleted", "[a]\r\n\r\nx=1\r\n\r\ny=2\r\n", "a", "x", nullptr,
     "[a]\r\n\r\n\r\ny=2\r\n"},
};

class ProfileLineEndsConformance : public ConformanceTest {};

TEST_F(ProfileLineEndsConformance, WritesKeepTheFilesOwnLineEnds) {
  const std::string file = env_->Root() + "ends.ini";
  for (const LineEndRow& row : kRows) {
    SCOPED_TRACE(row.what);
    env_->WriteFile(file, row.before);
    EXPECT_TRUE(p_.WritePrivateProfileStringA(row.section, row.key, row.value, file.c_str()));
    ExpectProfileFile(*env_, file, row.after);
    // What was written reads back.
    char value[16] = {};
    p_.GetPrivateProfileStringA(row.section, row.key, "gone", value, sizeof value, file.c_str());
    EXPECT_STREQ(value, row.value ? row.value : "gone");
  }
}

}  // namespace
}  // namespace kx::conformance
