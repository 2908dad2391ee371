// RegQueryValueExA of strings stored with and without their terminator, in
// rooms that fit them exactly, with a byte to spare and too small: the
// result, the size returned and every byte of the buffer afterwards.
#include <cstring>
#include <string>

#include "conformance/conformance_fixture.h"

namespace kx::conformance {
namespace {

constexpr char kKey[] = "Software\\KxConformance\\Query";

struct QueryRow {
  const char* what;
  DWORD type;
  std::string stored;
  DWORD room;
  LONG result;
  DWORD size;          // the size returned
  std::string buffer;  // the buffer's first 8 bytes afterwards; '#' untouched
  // Where Wine differs (see below), the buffer under Wine; empty: the same.
  std::string underWine;
};

// The buffer starts as eight '#'. Windows 9x returns a string's bytes as
// they are stored. A known Wine difference: Wine's RegQueryValueExA, like
// Windows NT, appends a terminator to a string stored without one when the
// buffer has room for it (advapi32's registry.c: "if the type is REG_SZ and
// data is not 0-terminated and there is enough space in the buffer NT
// appends a \0"); the size returned stays that of the stored bytes.
//
// The strings without a terminator are expandable ones: RegSetValueExA on
// Windows 9x stores a REG_SZ up to its first zero with the terminator,
// whatever its count (see below), so only a machine image can hold such a
// REG_SZ, and the real side could not make one.
const QueryRow kRows[] = {
    {"terminated, room to spare", kRegSz, std::string("abc\0", 4), 8, kErrorSuccess, 4,
     std::string("abc\0####", 8), ""},
    {"terminated, exact room", kRegSz, std::string("abc\0", 4), 4, kErrorSuccess, 4,
     std::string("abc\0####", 8), ""},
    {"terminated, one byte short", kRegSz, std::string("abc\0", 4), 3, kErrorMoreData, 4,
     "########", ""},
    {"unterminated, room to spare", kRegExpandSz, "%x%", 8, kErrorSuccess, 3, "%x%#####",
     std::string("%x%\0####", 8)},
    {"unterminated, exact room", kRegExpandSz, "%x%", 3, kErrorSuccess, 3, "%x%#####", ""},
    {"unterminated, too small", kRegExpandSz, "%x%", 2, kErrorMoreData, 3, "########", ""},
    {"empty, without terminator", kRegExpandSz, "", 8, kErrorSuccess, 0, "########", ""},
    {"binary data is never terminated", kRegBinary, "abc", 8, kErrorSuccess, 3, "abc#####", ""},
    {"multi-string ending in one zero", kRegMultiSz, std::string("a\0b\0", 4), 8, kErrorSuccess, 4,
     std::string("a\0b\0####", 8), ""},
};

class RegistryQueryConformance : public ConformanceTest {
 protected:
  ~RegistryQueryConformance() override {
    p_.RegDeleteKeyA(kHkeyLocalMachine, "Software\\KxConformance");
  }
};

TEST_F(RegistryQueryConformance, StringsWithAndWithoutTheirTerminator) {
  for (const QueryRow& row : kRows) {
    SCOPED_TRACE(row.what);
    env_->SetMachineData(kKey, "v", row.type, row.stored);
    HKey key = nullptr;
    ASSERT_EQ(p_.RegOpenKeyExA(kHkeyLocalMachine, kKey, 0, kKeyQueryValue, &key), kErrorSuccess);
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    DWORD type = 0;
    DWORD size = row.room;
    EXPECT_EQ(p_.RegQueryValueExA(key, "v", &type, reinterpret_cast<BYTE*>(buffer), &size),
              row.result);
    EXPECT_EQ(type, row.type);
    EXPECT_EQ(size, row.size);
    const std::string expected =
        env_->IsWine() && !row.underWine.empty() ? row.underWine : row.buffer;
    if (row.result == kErrorSuccess) {
      EXPECT_EQ(std::string(buffer, sizeof buffer), expected);
    }
    // Without a buffer: the size the data needs.
    size = 0;
    EXPECT_EQ(p_.RegQueryValueExA(key, "v", nullptr, nullptr, &size), kErrorSuccess);
    EXPECT_EQ(size, row.size);
    p_.RegCloseKey(key);
  }
}

// RegSetValueExA of a REG_SZ: Windows 9x takes the string up to its first
// zero and stores it with its terminator, whatever count the caller gives
// (Wine, set to a Windows 9x release, does the same: advapi32's registry.c,
// "win95 does not care about count for REG_SZ and finds out the len by
// itself"). Windows NT stores the bytes counted, and counts a terminator the
// caller left out when one follows them ("if user forgot to count
// terminating null, add it (yes NT does this)"); those rows run on the
// simulated Windows 2000.
struct SetRow {
  const char* what;
  std::string given;  // the bytes at the data pointer, a zero after them
  DWORD count;
  std::string stored9x;
  std::string storedNt;
};

const SetRow kSetRows[] = {
    {"the count leaves out the terminator", "abc", 3, std::string("abc\0", 4),
     std::string("abc\0", 4)},
    {"the count holds the terminator", "abc", 4, std::string("abc\0", 4), std::string("abc\0", 4)},
    {"the count stops inside the string", "abcdef", 3, std::string("abcdef\0", 7), "abc"},
    {"the count goes past the first zero", std::string("ab\0cd", 5), 5, std::string("ab\0", 3),
     std::string("ab\0cd\0", 6)},
    {"an empty string counted as nothing", "", 0, std::string("\0", 1), ""},
};

void CheckSetRows(ConformanceEnv& env, bool nt) {
  Platform& p = env.platform();
  env.SetMachineValue(kKey, "other", "x");
  HKey key = nullptr;
  ASSERT_EQ(p.RegOpenKeyExA(kHkeyLocalMachine, kKey, 0, kKeyAllAccess, &key), kErrorSuccess);
  for (const SetRow& row : kSetRows) {
    SCOPED_TRACE(std::string(row.what) + (nt ? " (Windows NT)" : ""));
    EXPECT_EQ(p.RegSetValueExA(key, "v", kRegSz, reinterpret_cast<const BYTE*>(row.given.c_str()),
                               row.count),
              kErrorSuccess);
    char buffer[16] = {};
    DWORD size = sizeof buffer;
    ASSERT_EQ(p.RegQueryValueExA(key, "v", nullptr, reinterpret_cast<BYTE*>(buffer), &size),
              kErrorSuccess);
    EXPECT_EQ(std::string(buffer, size), nt ? row.storedNt : row.stored9x);
  }
  p.RegCloseKey(key);
}

TEST_F(RegistryQueryConformance, AStringIsStoredWithItsTerminator) {
  CheckSetRows(*env_, false);
  if (std::unique_ptr<ConformanceEnv> nt = MakeNtConformanceEnv()) CheckSetRows(*nt, true);
}

}  // namespace
}  // namespace kx::conformance
