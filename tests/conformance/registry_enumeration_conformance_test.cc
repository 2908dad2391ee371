// RegEnumKeyExA and RegEnumValueA: the order of keys and values, names at the
// edges of the callers' buffers, what ERROR_MORE_DATA leaves in the buffers
// and sizes, and the access a handle needs on Windows NT.
#include <cstring>
#include <string>
#include <vector>

#include "conformance/conformance_fixture.h"

namespace kx::conformance {
namespace {

constexpr char kKey[] = "Software\\KxConformance\\Enum";

// A name of `length` characters that sorts by its length: "k079xxxx...".
std::string NameOfLength(std::size_t length) {
  std::string name = "k" + std::to_string(1000 + length).substr(1);
  name.resize(length, 'x');
  return name;
}

class RegistryEnumerationConformance : public ConformanceTest {
 protected:
  RegistryEnumerationConformance() {
    p_.RegDeleteKeyA(kHkeyLocalMachine, "Software\\KxConformance");
  }
  ~RegistryEnumerationConformance() override {
    p_.RegDeleteKeyA(kHkeyLocalMachine, "Software\\KxConformance");
  }
  HKey Open(Platform& p, DWORD access = kKeyRead) {
    HKey key = nullptr;
    EXPECT_EQ(p.RegOpenKeyExA(kHkeyLocalMachine, kKey, 0, access, &key), kErrorSuccess);
    return key;
  }
  std::vector<std::string> SubkeyNames(HKey key) {
    std::vector<std::string> names;
    for (DWORD index = 0;; ++index) {
      char name[300] = {};
      DWORD size = sizeof name;
      const LONG result = p_.RegEnumKeyExA(key, index, name, &size);
      if (result != kErrorSuccess) {
        EXPECT_EQ(result, kErrorNoMoreItems);
        return names;
      }
      EXPECT_EQ(size, std::strlen(name));
      names.emplace_back(name);
    }
  }
  std::vector<std::string> ValueNames(HKey key) {
    std::vector<std::string> names;
    for (DWORD index = 0;; ++index) {
      char name[300] = {};
      DWORD size = sizeof name;
      const LONG result = p_.RegEnumValueA(key, index, name, &size, nullptr, nullptr, nullptr);
      if (result != kErrorSuccess) {
        EXPECT_EQ(result, kErrorNoMoreItems);
        return names;
      }
      EXPECT_EQ(size, std::strlen(name));
      names.emplace_back(name);
    }
  }
};

// Windows documents no order for subkeys ("any new subkey will have an
// arbitrary index"); Windows NT, Wine and the simulated PC give them in
// alphabetical order without regard to case, whatever order they were made
// in, and Setup lists them all before it deletes any.
TEST_F(RegistryEnumerationConformance, SubkeysComeInAlphabeticalOrder) {
  for (const char* name : {"b", "A", "c", "B2", "0001", "0000"}) {
    env_->SetMachineValue(std::string(kKey) + "\\" + name, "v", "1");
  }
  HKey key = Open(p_);
  EXPECT_EQ(SubkeyNames(key), (std::vector<std::string>{"0000", "0001", "A", "b", "B2", "c"}));
  p_.RegCloseKey(key);
}

// Values come in the order they were first set on Windows and on the
// simulated PC. A known Wine difference: Wine keeps a key's values sorted by
// name (its server's registry.c inserts each value at its sorted place), so
// under Wine they come in alphabetical order.
TEST_F(RegistryEnumerationConformance, ValuesComeInTheOrderTheyWereSet) {
  for (const char* name : {"zeta", "Alpha", "mid", ""}) {
    env_->SetMachineValue(kKey, name, "1");
  }
  env_->SetMachineValue(kKey, "zeta", "set again");
  HKey key = Open(p_);
  if (env_->IsWine()) {
    EXPECT_EQ(ValueNames(key), (std::vector<std::string>{"", "Alpha", "mid", "zeta"}));
  } else {
    EXPECT_EQ(ValueNames(key), (std::vector<std::string>{"zeta", "Alpha", "mid", ""}));
  }
  p_.RegCloseKey(key);
}

// Names of 79, 80 and 255 characters against the callers' rooms of 80 and
// 256 (the room counts the terminator). A name that does not fit fails with
// ERROR_MORE_DATA and leaves the name buffer and its size as they were.
struct NameRow {
  std::size_t length;
  DWORD room;
  LONG result;
};
const NameRow kNameRows[] = {
    {79, 80, kErrorSuccess},   {80, 80, kErrorMoreData},   {80, 81, kErrorSuccess},
    {255, 256, kErrorSuccess}, {255, 255, kErrorMoreData}, {79, 79, kErrorMoreData},
};

TEST_F(RegistryEnumerationConformance, SubkeyNamesAtTheEdgeOfTheBuffer) {
  for (const NameRow& row : kNameRows) {
    SCOPED_TRACE(std::to_string(row.length) + " characters in " + std::to_string(row.room));
    p_.RegDeleteKeyA(kHkeyLocalMachine, kKey);
    const std::string name = NameOfLength(row.length);
    env_->SetMachineValue(std::string(kKey) + "\\" + name, "v", "1");
    HKey key = Open(p_);
    char buffer[300];
    std::memset(buffer, '#', sizeof buffer);
    DWORD size = row.room;
    EXPECT_EQ(p_.RegEnumKeyExA(key, 0, buffer, &size), row.result);
    if (row.result == kErrorSuccess) {
      EXPECT_EQ(size, row.length);
      EXPECT_EQ(std::string(buffer), name);
    } else {
      EXPECT_EQ(size, row.room);
      EXPECT_EQ(buffer[0], '#');
    }
    p_.RegCloseKey(key);
  }
}

// A key name has at most 255 characters ("Registry Element Size Limits",
// Microsoft's documentation): one of 256 can be neither made nor opened. A
// known Wine difference: Wine's server takes key names of up to 256
// characters (server/registry.c: MAX_NAME_LEN 256), so under Wine the key is
// made and opens.
TEST_F(RegistryEnumerationConformance, KeyNamesEndAt255Characters) {
  const std::string name = NameOfLength(256);
  env_->SetMachineValue(kKey, "v", "1");
  env_->SetMachineValue(std::string(kKey) + "\\" + name, "v", "1");
  const bool made = env_->IsWine();
  HKey key = Open(p_);
  EXPECT_EQ(SubkeyNames(key), made ? std::vector<std::string>{name} : std::vector<std::string>{});
  HKey tooLong = nullptr;
  EXPECT_EQ(p_.RegOpenKeyExA(key, name.c_str(), 0, kKeyRead, &tooLong) == kErrorSuccess, made);
  if (made) p_.RegCloseKey(tooLong);
  p_.RegCloseKey(key);
}

// A value name may be longer than a key name: one of 256 characters fails
// the callers' room of 256, which Setup steps over.
std::vector<NameRow> ValueNameRows() {
  std::vector<NameRow> rows(std::begin(kNameRows), std::end(kNameRows));
  rows.push_back({256, 256, kErrorMoreData});
  rows.push_back({256, 257, kErrorSuccess});
  return rows;
}

TEST_F(RegistryEnumerationConformance, ValueNamesAtTheEdgeOfTheBuffer) {
  for (const NameRow& row : ValueNameRows()) {
    SCOPED_TRACE(std::to_string(row.length) + " characters in " + std::to_string(row.room));
    p_.RegDeleteKeyA(kHkeyLocalMachine, kKey);
    const std::string name = NameOfLength(row.length);
    env_->SetMachineValue(kKey, name, "data");
    HKey key = Open(p_);
    char buffer[300];
    std::memset(buffer, '#', sizeof buffer);
    DWORD size = row.room;
    DWORD type = 0;
    DWORD dataSize = 0;
    EXPECT_EQ(p_.RegEnumValueA(key, 0, buffer, &size, &type, nullptr, &dataSize), row.result);
    EXPECT_EQ(type, static_cast<DWORD>(kRegSz));
    EXPECT_EQ(dataSize, 5u);
    if (row.result == kErrorSuccess) {
      EXPECT_EQ(size, row.length);
      EXPECT_EQ(std::string(buffer), name);
    } else if (env_->IsWine()) {
      // A known Wine difference: Wine's RegEnumValueA fills the buffer with
      // as much of the name as fits, terminated (advapi32's registry.c:
      // "len = *val_count - 1" on overflow).
      EXPECT_EQ(size, row.room);
      EXPECT_EQ(std::string(buffer), name.substr(0, row.room - 1));
    } else {
      EXPECT_EQ(size, row.room);
      EXPECT_EQ(buffer[0], '#');
    }
    p_.RegCloseKey(key);
  }
}

// Data that does not fit: ERROR_MORE_DATA, the type and the size the data
// needs; the name is not returned.
TEST_F(RegistryEnumerationConformance, ValueDataThatDoesNotFit) {
  env_->SetMachineValue(kKey, "ProviderName", "Kestrix Technology");
  HKey key = Open(p_);
  char name[80];
  std::memset(name, '#', sizeof name);
  DWORD nameSize = sizeof name;
  DWORD type = 0;
  BYTE data[8];
  std::memset(data, '#', sizeof data);
  DWORD dataSize = sizeof data;
  EXPECT_EQ(p_.RegEnumValueA(key, 0, name, &nameSize, &type, data, &dataSize), kErrorMoreData);
  EXPECT_EQ(type, static_cast<DWORD>(kRegSz));
  EXPECT_EQ(dataSize, 19u);
  EXPECT_EQ(name[0], '#');
  EXPECT_EQ(nameSize, sizeof name);
  // With the room it asked for, the same call succeeds.
  BYTE room[19];
  dataSize = sizeof room;
  EXPECT_EQ(p_.RegEnumValueA(key, 0, name, &nameSize, &type, room, &dataSize), kErrorSuccess);
  EXPECT_STREQ(name, "ProviderName");
  EXPECT_EQ(nameSize, 12u);
  EXPECT_STREQ(reinterpret_cast<const char*>(room), "Kestrix Technology");
  p_.RegCloseKey(key);
}

// The access a handle was opened with. Windows 9x does not check it; Windows
// NT refuses a call the handle has no right for with ERROR_ACCESS_DENIED.
// Wine set to Windows 98 ignores the access asked for, as Windows 9x does
// (advapi32's registry.c: "Win95 ignores the access mask"), so the real side
// shows the Windows 9x results only; the Windows NT results run on the
// simulated Windows 2000.
struct AccessRow {
  const char* what;
  DWORD access;
  LONG (*call)(Platform& p, HKey key);
  LONG nt;  // the Windows NT result; Windows 9x gives kErrorSuccess
};

LONG EnumKey(Platform& p, HKey key) {
  char name[256];
  DWORD size = sizeof name;
  return p.RegEnumKeyExA(key, 0, name, &size);
}
LONG EnumValue(Platform& p, HKey key) {
  char name[256];
  DWORD size = sizeof name;
  return p.RegEnumValueA(key, 0, name, &size, nullptr, nullptr, nullptr);
}
LONG QueryValue(Platform& p, HKey key) {
  BYTE data[16];
  DWORD size = sizeof data;
  return p.RegQueryValueExA(key, "v", nullptr, data, &size);
}
LONG SetValue(Platform& p, HKey key) {
  const BYTE data[] = "2";
  return p.RegSetValueExA(key, "w", kRegSz, data, sizeof data);
}

const AccessRow kAccessRows[] = {
    {"subkeys with KEY_QUERY_VALUE", kKeyQueryValue, EnumKey, kErrorAccessDenied},
    {"subkeys with KEY_ENUMERATE_SUB_KEYS", kKeyEnumerateSubKeys, EnumKey, kErrorSuccess},
    {"values with KEY_ENUMERATE_SUB_KEYS", kKeyEnumerateSubKeys, EnumValue, kErrorAccessDenied},
    {"values with KEY_QUERY_VALUE", kKeyQueryValue, EnumValue, kErrorSuccess},
    {"query with KEY_ENUMERATE_SUB_KEYS", kKeyEnumerateSubKeys, QueryValue, kErrorAccessDenied},
    {"query with KEY_READ", kKeyRead, QueryValue, kErrorSuccess},
    {"set with KEY_READ", kKeyRead, SetValue, kErrorAccessDenied},
    {"set with KEY_WRITE", kKeyWrite, SetValue, kErrorSuccess},
};

void CheckAccessRows(ConformanceEnv& env, bool nt) {
  Platform& p = env.platform();
  env.SetMachineValue(std::string(kKey) + "\\Sub", "v", "1");
  env.SetMachineValue(kKey, "v", "1");
  for (const AccessRow& row : kAccessRows) {
    HKey key = nullptr;
    ASSERT_EQ(p.RegOpenKeyExA(kHkeyLocalMachine, kKey, 0, row.access, &key), kErrorSuccess);
    EXPECT_EQ(row.call(p, key), nt ? row.nt : kErrorSuccess) << row.what;
    p.RegCloseKey(key);
  }
}

TEST_F(RegistryEnumerationConformance, AccessRightsOnWindowsNt) {
  CheckAccessRows(*env_, false);
  if (std::unique_ptr<ConformanceEnv> nt = MakeNtConformanceEnv()) CheckAccessRows(*nt, true);
}

}  // namespace
}  // namespace kx::conformance
