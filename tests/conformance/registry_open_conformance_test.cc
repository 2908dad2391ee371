// RegOpenKeyExA on the spellings of a key path Setup and its media can give
// (case, backslashes, empty), and the results of opening, reading, deleting
// and closing what is not there.
#include <string>

#include "conformance/conformance_fixture.h"

namespace kx::conformance {
namespace {

class RegistryOpenConformance : public ConformanceTest {
 protected:
  RegistryOpenConformance() {
    env_->SetMachineValue("Software\\KxConformance\\Open\\Sub", "v", "1");
  }
  ~RegistryOpenConformance() override {
    p_.RegDeleteKeyA(kHkeyLocalMachine, "Software\\KxConformance");
  }
};

// Two known Wine differences. A leading backslash: Windows 9x and ME find no
// such key, Windows NT says ERROR_BAD_PATHNAME (Wine's own registry tests,
// which run on Windows, record both), and Wine, whatever release it reports,
// gives the NT result. Two backslashes in a row: Wine's server steps over the
// empty name between them (server/registry.c, get_path_token) and opens the
// key; the simulated PC finds no key of an empty name, and Windows 9x is not
// documented to do otherwise.
struct OpenRow {
  const char* subKey;  // below HKEY_LOCAL_MACHINE
  LONG result;
  LONG underWine;
};

TEST_F(RegistryOpenConformance, SpellingsOfAKeyPath) {
  const OpenRow rows[] = {
      {"Software\\KxConformance\\Open", kErrorSuccess, kErrorSuccess},
      {"SOFTWARE\\kxconformance\\OPEN\\sub", kErrorSuccess, kErrorSuccess},
      {"Software\\KxConformance\\Open\\", kErrorSuccess, kErrorSuccess},
      {"\\Software\\KxConformance\\Open", kErrorFileNotFound, kErrorBadPathname},
      {"Software\\\\KxConformance\\Open", kErrorFileNotFound, kErrorSuccess},
      {"Software\\KxConformance\\Missing", kErrorFileNotFound, kErrorFileNotFound},
      {"Software\\KxConformance\\Missing\\Sub", kErrorFileNotFound, kErrorFileNotFound},
      {"", kErrorSuccess, kErrorSuccess},
      {nullptr, kErrorSuccess, kErrorSuccess},
  };
  for (const OpenRow& row : rows) {
    SCOPED_TRACE(row.subKey ? row.subKey : "(null)");
    HKey key = nullptr;
    const LONG expected = env_->IsWine() ? row.underWine : row.result;
    EXPECT_EQ(p_.RegOpenKeyExA(kHkeyLocalMachine, row.subKey, 0, kKeyRead, &key), expected);
    if (expected == kErrorSuccess) {
      EXPECT_NE(key, nullptr);
      p_.RegCloseKey(key);
    }
  }
}

// The Windows NT result of a leading backslash, on the simulated Windows 2000.
TEST_F(RegistryOpenConformance, ALeadingBackslashOnWindowsNt) {
  std::unique_ptr<ConformanceEnv> nt = MakeNtConformanceEnv();
  if (!nt) return;  // the real API runs under one release
  nt->SetMachineValue("Software\\KxConformance\\Open", "v", "1");
  HKey key = nullptr;
  EXPECT_EQ(nt->platform().RegOpenKeyExA(kHkeyLocalMachine, "\\Software\\KxConformance\\Open", 0,
                                         kKeyRead, &key),
            kErrorBadPathname);
}

// What is not there: a value, a key to delete, a handle already closed.
TEST_F(RegistryOpenConformance, WhatIsNotThere) {
  HKey key = nullptr;
  ASSERT_EQ(
      p_.RegOpenKeyExA(kHkeyLocalMachine, "Software\\KxConformance\\Open", 0, kKeyAllAccess, &key),
      kErrorSuccess);
  BYTE data[8];
  DWORD size = sizeof data;
  EXPECT_EQ(p_.RegQueryValueExA(key, "missing", nullptr, data, &size), kErrorFileNotFound);
  EXPECT_EQ(p_.RegDeleteValueA(key, "missing"), kErrorFileNotFound);
  EXPECT_EQ(p_.RegDeleteKeyA(key, "Missing"), kErrorFileNotFound);
  HKey sub = nullptr;
  EXPECT_EQ(p_.RegOpenKeyExA(key, "Sub", 0, kKeyRead, &sub), kErrorSuccess);
  EXPECT_EQ(p_.RegCloseKey(sub), kErrorSuccess);
  EXPECT_EQ(p_.RegCloseKey(key), kErrorSuccess);
  EXPECT_EQ(p_.RegCloseKey(key), kErrorInvalidHandle);
}

}  // namespace
}  // namespace kx::conformance
