// GetPrivateProfileStringA on the odd lines a setup.ini or an INF can hold:
// quotes that do not pair, '=' in a value, comments, tabs, a section header
// with text after it, keys without a name.
#include <string>

#include "conformance/conformance_fixture.h"

namespace kx::conformance {
namespace {

struct OddRow {
  const char* text;  // the file
  const char* key;   // in section [s]
  const char* value;
  const char* underWine = nullptr;  // where Wine differs (see the row)
};

// One pair of double quotes around a whole value goes (WINDOWS-NOTES.md). A
// known Wine difference: Wine takes off a pair of single quotes too
// (kernel32's profile.c, PROFILE_CopyEntry).
class ProfileReadConformance : public ConformanceTest {};

TEST_F(ProfileReadConformance, OddLines) {
  const OddRow rows[] = {
      {"[s]\r\nk=\"abc\r\n", "k", "\"abc"},
      {"[s]\r\nk=abc\"\r\n", "k", "abc\""},
      {"[s]\r\nk=\"a\" b \"c\"\r\n", "k", "a\" b \"c"},
      {"[s]\r\nk=\"\"\r\n", "k", ""},
      {"[s]\r\nk='abc'\r\n", "k", "'abc'", "abc"},
      {"[s]\r\nk=\"\r\n", "k", "\""},
      {"[s]\r\nk=a=b\r\n", "k", "a=b"},
      {"[s]\r\nk=1 ; note\r\n", "k", "1 ; note"},
      {"[s]\r\n;k=1\r\nk=2\r\n", "k", "2"},
      {"[s]\r\n;k=1\r\n", ";k", "1"},
      {"[s]\r\n\tk\t=\tv\t\r\n", "k", "v"},
      {"[s]\r\nkey with blanks = v\r\n", "key with blanks", "v"},
      {"[s] trailing text\r\nk=v\r\n", "k", "v"},
      {"[s]\r\nno equals sign\r\nk=v\r\n", "no equals sign", "dflt"},
      {"[s]\r\n=v\r\nk=w\r\n", "k", "w"},
      {"[s]\r\nk\r\n", "k", "dflt"},
      {"[s]\r\nk=\x1a\r\n", "k", ""},
  };
  const std::string file = env_->Root() + "odd.ini";
  for (const OddRow& row : rows) {
    SCOPED_TRACE(row.text);
    env_->WriteFile(file, row.text);
    char buffer[64] = {};
    p_.GetPrivateProfileStringA("s", row.key, "dflt", buffer, sizeof buffer, file.c_str());
    EXPECT_STREQ(buffer, env_->IsWine() && row.underWine ? row.underWine : row.value);
  }
}

}  // namespace
}  // namespace kx::conformance
