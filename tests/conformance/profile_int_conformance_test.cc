// GetPrivateProfileIntA: the number at the start of a value, with signs,
// blanks, hex, quotes and numbers too big for 32 bits, and the default for
// what holds no value.
#include <string>

#include "conformance/conformance_fixture.h"

namespace kx::conformance {
namespace {

struct IntRow {
  const char* line;  // the key's line in [s], or "" for no such line
  UINT result;
  // Where Wine differs (see the row), its result.
  UINT underWine;
  bool wineDiffers = false;
};

constexpr int kDefault = 9;

// Two known Wine differences: Windows 9x reads a decimal number and "+1" as
// 0 (WINDOWS-NOTES.md); Wine converts the value with
// RtlUnicodeStringToInteger in base 0 (kernel32's profile.c), which takes
// either sign and a "0x" prefix, so it reads "+1" as 1 and "0x10" as 16.
const IntRow kRows[] = {
    {"k=42", 42, 0},
    {"k =  42  ", 42, 0},
    {"k=12abc", 12, 0},
    {"k=1 2", 1, 0},
    {"k=010", 10, 0},
    {"k=0x10", 0, 16, true},
    {"k=abc", 0, 0},
    {"k=-3", 0u - 3u, 0},
    {"k=- 3", 0, 0},
    {"k=+1", 0, 1, true},
    {"k=\"5\"", 5, 0},
    {"k=4294967295", 4294967295u, 0},
    // Numbers beyond 32 bits wrap round, as Wine's conversion does; Windows
    // 9x is not known to do otherwise.
    {"k=4294967296", 0, 0},
    {"k=4294967301", 5, 0},
    {"k=", kDefault, 0},
    {"k=   ", kDefault, 0},
    {"", kDefault, 0},
};

class ProfileIntConformance : public ConformanceTest {};

TEST_F(ProfileIntConformance, NumbersAtTheStartOfAValue) {
  const std::string file = env_->Root() + "int.ini";
  for (const IntRow& row : kRows) {
    SCOPED_TRACE(row.line);
    env_->WriteFile(file, std::string("[s]\r\n") + row.line + "\r\n");
    const UINT expected = env_->IsWine() && row.wineDiffers ? row.underWine : row.result;
    EXPECT_EQ(p_.GetPrivateProfileIntA("s", "k", kDefault, file.c_str()), expected);
  }
}

TEST_F(ProfileIntConformance, TheDefaultWhereThereIsNoValue) {
  const std::string file = env_->Root() + "int.ini";
  env_->WriteFile(file, "[s]\r\nk=1\r\n");
  EXPECT_EQ(p_.GetPrivateProfileIntA("other", "k", kDefault, file.c_str()), UINT{kDefault});
  EXPECT_EQ(p_.GetPrivateProfileIntA("s", "other", -1, file.c_str()), 0xFFFFFFFFu);
  EXPECT_EQ(p_.GetPrivateProfileIntA("s", "k", kDefault, (env_->Root() + "none.ini").c_str()),
            UINT{kDefault});
  EXPECT_EQ(p_.GetPrivateProfileIntA("S", "K", kDefault, file.c_str()), 1u);
}

}  // namespace
}  // namespace kx::conformance
