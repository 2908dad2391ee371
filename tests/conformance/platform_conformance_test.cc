// The Windows behaviour the setup logic relies on, as tables run against
// both the simulated PC and the real API (under Wine set to Windows 98).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "conformance/conformance_env.h"
#include "conformance/wine_profile_compare.h"

namespace kx::conformance {
namespace {

class PlatformConformance : public ::testing::Test {
 protected:
  PlatformConformance() : env_(MakeConformanceEnv()), p_(env_->platform()) {}
  std::unique_ptr<ConformanceEnv> env_;
  Platform& p_;
};

struct ProfileWrite {
  const char* before;
  const char* section;
  const char* key;    // null: delete the section
  const char* value;  // null: delete the key
  const char* after;
};

TEST_F(PlatformConformance, ProfileWritesKeepTheRestOfTheFile) {
  const ProfileWrite rows[] = {
      {"", "DISC PLAYER", "UsingCDDA", "1", "[DISC PLAYER]\r\nUsingCDDA=1\r\n"},
      {"[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n", "A", "X", "7", "[a]\r\nX=7\r\n\r\n[b]\r\ny=2\r\n"},
      {"[a]\r\nx=1\r\n", "new", "k", "", "[a]\r\nx=1\r\n\r\n[new]\r\nk=\r\n"},
      {"[a]\r\nx=1\r\ny=2\r\n", "a", "x", nullptr, "[a]\r\ny=2\r\n"},
      {"[a]\r\nx=1\r\n", "a", "missing", nullptr, "[a]\r\nx=1\r\n"},
      {"[a]\r\nx=1\r\n[b]\r\ny=2\r\n", "a", nullptr, nullptr, "[b]\r\ny=2\r\n"},
      {"[a]\r\nx = 1\r\n", "a", "x", "2", "[a]\r\nx=2\r\n"},
  };
  const std::string file = env_->Root() + "test.ini";
  for (const ProfileWrite& row : rows) {
    SCOPED_TRACE(std::string(row.before) + " / [" + row.section + "] " +
                 (row.key ? row.key : "(section)") + "=" + (row.value ? row.value : "(delete)"));
    if (*row.before) {
      env_->WriteFile(file, row.before);
    } else {
      p_.DeleteFileA(file.c_str());
    }
    EXPECT_TRUE(p_.WritePrivateProfileStringA(row.section, row.key, row.value, file.c_str()));
    ExpectProfileFile(*env_, file, row.after);
  }
}

struct ProfileRead {
  const char* text;
  const char* section;
  const char* key;
  DWORD size;
  const char* expected;
  DWORD result;
};

TEST_F(PlatformConformance, ProfileReads) {
  const ProfileRead rows[] = {
      {"[ Sec ]\r\nKey = value \r\n", "sec", "KEY", 32, "value", 5},
      {"[s]\r\nk=\"quoted\"\r\n", "s", "k", 32, "quoted", 6},
      {"[s]\r\nk=first\r\nk=second\r\n[s]\r\nk=third\r\n", "s", "k", 32, "first", 5},
      {"[s]\r\nk=abcdef\r\n", "s", "k", 4, "abc", 3},
      {"[s]\rk=cr only\r", "s", "k", 32, "cr only", 7},
      {"[s]\r\nk=1\r\n", "s", "missing", 32, "dflt", 4},
      {"[s]\r\nk=1\r\n", "other", "k", 32, "dflt", 4},
  };
  const std::string file = env_->Root() + "read.ini";
  for (const ProfileRead& row : rows) {
    SCOPED_TRACE(std::string(row.text) + " [" + row.section + "] " + row.key);
    env_->WriteFile(file, row.text);
    char buffer[64] = {};
    EXPECT_EQ(
        p_.GetPrivateProfileStringA(row.section, row.key, "dflt", buffer, row.size, file.c_str()),
        row.result);
    EXPECT_STREQ(buffer, row.expected);
  }
  env_->WriteFile(file, "[n]\r\na=42abc\r\nb=-3\r\nc=x\r\n");
  EXPECT_EQ(p_.GetPrivateProfileIntA("n", "a", 9, file.c_str()), 42u);
  EXPECT_EQ(p_.GetPrivateProfileIntA("n", "c", 9, file.c_str()), 0u);
  EXPECT_EQ(p_.GetPrivateProfileIntA("n", "none", 9, file.c_str()), 9u);
}

std::vector<std::string> Found(Platform& p, const std::string& pattern) {
  std::vector<std::string> names;
  FindData data;
  FindHandle find = p.FindFirstFileA(pattern.c_str(), &data);
  if (find == kInvalidFindHandle) return names;
  do {
    const std::string name = data.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (p.FindNextFileA(find, &data));
  p.FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(PlatformConformance, WildcardsMatchLongAndShortNames) {
  const std::string root = env_->Root();
  for (const char* name : {"x.html", "Long Name.inf", "a.txt", "OEM1.INF", "oem12.pnf"}) {
    env_->WriteFile(root + name, "x");
  }
  struct Row {
    const char* pattern;
    std::vector<std::string> names;
  };
  const Row rows[] = {
      {"*.htm", {"x.html"}},      {"*.INF", {"Long Name.inf", "OEM1.INF"}},
      {"oem*.inf", {"OEM1.INF"}}, {"*.t?t", {"a.txt"}},
      {"OEM?.*", {"OEM1.INF"}},   {"none*.*", {}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Found(p_, root + row.pattern), row.names) << row.pattern;
  }
}

TEST_F(PlatformConformance, AShortPathNamesTheSameFile) {
  const std::string folder = env_->Root() + "Long Folder Name\\";
  env_->CreateFolder(folder);
  env_->WriteFile(folder + "Long File Name.text", "contents");
  char shortPath[kMaxPath] = {};
  const std::string longPath = folder + "Long File Name.text";
  const DWORD length = p_.GetShortPathNameA(longPath.c_str(), shortPath, sizeof shortPath);
  ASSERT_GT(length, 0u);
  EXPECT_EQ(length, std::string(shortPath).size());
  EXPECT_EQ(std::string(shortPath).find(' '), std::string::npos) << shortPath;
  std::string bytes;
  ASSERT_TRUE(env_->ReadFile(shortPath, &bytes)) << shortPath;
  EXPECT_EQ(bytes, "contents");
  // Too small a buffer: the size needed, with its terminator.
  char tiny[4] = {};
  EXPECT_EQ(p_.GetShortPathNameA(longPath.c_str(), tiny, sizeof tiny), length + 1);
}

TEST_F(PlatformConformance, FileCallsAndReadOnlyFiles) {
  const std::string root = env_->Root();
  env_->WriteFile(root + "source.dat", "new");
  env_->WriteFile(root + "target.dat", "old");
  env_->WriteFile(root + "locked.dat", "locked");
  ASSERT_TRUE(p_.SetFileAttributesA((root + "locked.dat").c_str(), kFileAttributeReadonly));
  struct Row {
    const char* what;
    BOOL ok;
    DWORD error;  // the last error of a failure; 0: any
  };
  const auto call = [&](const char* what, BOOL ok) {
    return Row{what, ok, ok ? 0u : static_cast<DWORD>(p_.GetLastError())};
  };
  const Row rows[] = {
      call("copy over an existing file",
           p_.CopyFileA((root + "source.dat").c_str(), (root + "target.dat").c_str(), kFalse)),
      call("copy refused by failIfExists",
           p_.CopyFileA((root + "source.dat").c_str(), (root + "target.dat").c_str(), kTrue)),
      call("copy over a read-only file",
           p_.CopyFileA((root + "source.dat").c_str(), (root + "locked.dat").c_str(), kFalse)),
      call("delete a read-only file", p_.DeleteFileA((root + "locked.dat").c_str())),
      call("create an existing folder", p_.CreateDirectoryA(root.c_str())),
      call("change into a file", p_.SetCurrentDirectoryA((root + "source.dat").c_str())),
  };
  const Row expected[] = {
      {"copy over an existing file", kTrue, 0},
      {"copy refused by failIfExists", kFalse, static_cast<DWORD>(kErrorFileExists)},
      {"copy over a read-only file", kFalse, static_cast<DWORD>(kErrorAccessDenied)},
      {"delete a read-only file", kFalse, static_cast<DWORD>(kErrorAccessDenied)},
      {"create an existing folder", kFalse, static_cast<DWORD>(kErrorAlreadyExists)},
      // Windows NT and Wine say ERROR_DIRECTORY, Windows 9x is not known to.
      {"change into a file", kFalse, 0},
  };
  // A known Wine difference: run as root (as the tier runs here and in CI),
  // Wine's CopyFileA writes over a read-only file, where Windows refuses;
  // that row is not compared under Wine.
  const char* notUnderWine = "copy over a read-only file";
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    if (env_->IsWine() && expected[i].what == notUnderWine) continue;
    EXPECT_EQ(rows[i].ok != kFalse, expected[i].ok != kFalse) << expected[i].what;
    if (!expected[i].ok && expected[i].error != 0) {
      EXPECT_EQ(rows[i].error, expected[i].error) << expected[i].what;
    }
  }
  std::string bytes;
  ASSERT_TRUE(env_->ReadFile(root + "target.dat", &bytes));
  EXPECT_EQ(bytes, "new");
  ASSERT_TRUE(env_->ReadFile(root + "locked.dat", &bytes));
  if (!env_->IsWine()) {
    EXPECT_EQ(bytes, "locked");
  }
  EXPECT_EQ(p_.GetFileAttributesA((root + "missing.dat").c_str()), kInvalidFileAttributes);
  // The copy-over rule: attributes normal, then the copy goes through.
  EXPECT_TRUE(p_.SetFileAttributesA((root + "locked.dat").c_str(), kFileAttributeNormal));
  EXPECT_TRUE(p_.CopyFileA((root + "source.dat").c_str(), (root + "locked.dat").c_str(), kFalse));
}

TEST_F(PlatformConformance, DeletingAKeyTakesItsSubkeysOnWindows9x) {
  env_->SetMachineValue("Software\\KxConformance\\Old\\Sub\\Deeper", "v", "1");
  EXPECT_EQ(p_.RegDeleteKeyA(kHkeyLocalMachine, "Software\\KxConformance\\Old"), kErrorSuccess);
  HKey key = nullptr;
  EXPECT_NE(p_.RegOpenKeyExA(kHkeyLocalMachine, "Software\\KxConformance\\Old\\Sub", 0,
                             kKeyAllAccess, &key),
            kErrorSuccess);
  EXPECT_EQ(p_.RegOpenKeyExA(kHkeyLocalMachine, "software\\kxconformance", 0, kKeyAllAccess, &key),
            kErrorSuccess);
  p_.RegCloseKey(key);
  p_.RegDeleteKeyA(kHkeyLocalMachine, "Software\\KxConformance");
}

// A window that answers WM_CLOSE in time: SendMessageTimeoutA succeeds with
// the window's answer, the window is gone, and its handle no longer works.
TEST_F(PlatformConformance, SendMessageTimeoutClosesAWindowThatAnswersInTime) {
  constexpr char kTitle[] = "KX Conformance Window";
  env_->CreateTopWindow("KxConformance", kTitle);
  const HWnd window = p_.FindWindowExA(nullptr, nullptr, nullptr, kTitle);
  ASSERT_NE(window, nullptr);
  std::uintptr_t answer = 7;
  EXPECT_NE(p_.SendMessageTimeoutA(window, kWmClose, 0, 0, kSmtoAbortIfHung, 10000, &answer), 0);
  EXPECT_EQ(answer, 0u);
  EXPECT_EQ(p_.FindWindowExA(nullptr, nullptr, nullptr, kTitle), nullptr);
  EXPECT_EQ(p_.SendMessageTimeoutA(window, kWmClose, 0, 0, kSmtoAbortIfHung, 10000, &answer), 0);
  EXPECT_EQ(p_.GetLastError(), 1400u);
}

}  // namespace
}  // namespace kx::conformance
