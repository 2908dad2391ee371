// How profile files written under Wine are compared. Three known Wine
// differences in profile writes: Wine rewrites the whole file with CR LF
// line ends and drops its blank lines, where Windows 9x edits in place and
// keeps every other line as it was; and a changed key keeps the file's
// spelling of its name under Wine ("x=7" where the caller wrote "X"), where
// Windows writes the name as given. Under Wine the files compare as their
// lines that are not blank, in upper case, whatever their line ends.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "conformance/conformance_env.h"

namespace kx::conformance {

inline std::string AsWineCompares(const std::string& text) {
  std::string out;
  std::string line;
  const auto endLine = [&] {
    if (!line.empty()) out += line + "\n";
    line.clear();
  };
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      endLine();
    } else {
      line += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
  }
  endLine();
  return out;
}

// Expects the profile file to hold `expected`: its exact bytes, or under Wine
// the lines AsWineCompares keeps.
inline void ExpectProfileFile(ConformanceEnv& env, const std::string& file,
                              const std::string& expected) {
  std::string bytes;
  ASSERT_TRUE(env.ReadFile(file, &bytes)) << file;
  if (env.IsWine()) {
    EXPECT_EQ(AsWineCompares(bytes), AsWineCompares(expected));
  } else {
    EXPECT_EQ(bytes, expected);
  }
}

}  // namespace kx::conformance
