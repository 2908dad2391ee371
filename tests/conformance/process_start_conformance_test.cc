// WinExec and CreateProcessA on programs that start and on files that do
// not: missing ones, ones in a folder that does not exist, files that are no
// program, and names without an extension. The result of WinExec (above 31
// when the program started) and of CreateProcessA with its last error.
#include <string>
#include <vector>

#include "conformance/conformance_fixture.h"

namespace kx::conformance {
namespace {

constexpr char kListNothing[] = " --gtest_list_tests --gtest_filter=-*";
constexpr UINT kStarted = 32;  // any WinExec result above 31
constexpr DWORD kErrorBadFormat = 11;
constexpr DWORD kErrorBadExeFormat = 193;
constexpr DWORD kErrorDirectory = 267;

struct StartRow {
  const char* what;
  std::string command;           // below the scratch folder; {} stands for it
  UINT winExec;                  // kStarted, or WinExec's error result
  DWORD error;                   // CreateProcessA's last error; 0: it starts
  DWORD errorUnderWine = 0;      // where Wine differs (see the row)
  bool startsUnderWine = false;  // where Wine differs (see the row)
};

// The programs are copies of this test program under the real API, so each
// is given arguments that make it list no test and end.
//
// A file that is no program: WinExec gives 11 (ERROR_BAD_FORMAT) on every
// release; CreateProcessA fails with ERROR_BAD_FORMAT on Windows 9x, whose
// loader reports it as WinExec does. A known Wine difference: Wine, as
// Windows NT, says ERROR_BAD_EXE_FORMAT (kernelbase's process.c sets it for
// a file of no known binary type), and WinExec turns any error above 31 into
// 11.
std::vector<StartRow> Rows(const std::string& root) {
  const std::string run = root + "Run\\";
  return {
      {"a program", run + "prog.exe" + kListNothing, kStarted, 0},
      {"a program named without its extension", run + "prog" + kListNothing, kStarted, 0},
      {"a quoted path with blanks", "\"" + root + "Run Dir\\prog.exe\"" + kListNothing, kStarted,
       0},
      {"an unquoted path with blanks", root + "Run Dir\\prog.exe" + kListNothing, kStarted, 0},
      {"a missing program", run + "missing.exe", 2, 2},
      {"a program in a missing folder", root + "NoFolder\\prog.exe", 2, 2},
      {"a program in a missing folder with blanks", root + "No Folder\\prog.exe", 2, 2},
      // ".exe" is added to a name without an extension ("If the file name
      // does not contain an extension, .exe is appended", Microsoft's
      // CreateProcess documentation): a program file without one is not
      // found. A known Wine difference: Wine then tries the name as it
      // stands (kernelbase's find_exe_file: "try native without extension
      // in case it is a Unix app"), and starts it.
      {"a program file without an extension", run + "runner" + kListNothing, 2, 2, 0, true},
      {"a text file", run + "readme.txt", 11, kErrorBadFormat, kErrorBadExeFormat},
      {"a file named .exe that is no program", run + "text.exe", 11, kErrorBadFormat,
       kErrorBadExeFormat},
  };
}

class ProcessStartConformance : public ConformanceTest {
 protected:
  ProcessStartConformance() {
    const std::string root = env_->Root();
    env_->CreateFolder(root + "Run\\");
    env_->CreateFolder(root + "Run Dir\\");
    env_->WriteProgram(root + "Run\\prog.exe");
    env_->WriteProgram(root + "Run Dir\\prog.exe");
    env_->WriteProgram(root + "Run\\runner");
    // Windows tells a program by the file's bytes, whatever its extension
    // (Setup hands over to a program named W2KSetup.dat); the simulated PC
    // does not read them, and plays a file that will not start through a
    // fault of its machine image instead.
    env_->WriteNonProgram(root + "Run\\readme.txt");
    env_->WriteNonProgram(root + "Run\\text.exe");
  }
};

TEST_F(ProcessStartConformance, WinExecResults) {
  for (const StartRow& row : Rows(env_->Root())) {
    SCOPED_TRACE(row.what);
    const UINT result = p_.WinExec(row.command.c_str(), kSwHide);
    if (row.winExec == kStarted || (env_->IsWine() && row.startsUnderWine)) {
      EXPECT_GT(result, 31u);
    } else {
      EXPECT_EQ(result, row.winExec);
    }
  }
}

TEST_F(ProcessStartConformance, CreateProcessResults) {
  for (const StartRow& row : Rows(env_->Root())) {
    SCOPED_TRACE(row.what);
    std::string commandLine = row.command;
    StartupInfo startup;
    startup.cb = sizeof startup;
    ProcessInformation info;
    const BOOL started =
        p_.CreateProcessA(nullptr, commandLine.data(), kFalse, 0, nullptr, &startup, &info);
    if (row.error == 0 || (env_->IsWine() && row.startsUnderWine)) {
      ASSERT_TRUE(started);
      EXPECT_EQ(p_.WaitForSingleObject(info.hProcess, 30000), kWaitObject0);
      DWORD exitCode = 1;
      EXPECT_TRUE(p_.GetExitCodeProcess(info.hProcess, &exitCode));
      EXPECT_EQ(exitCode, 0u);
      p_.CloseHandle(info.hThread);
      p_.CloseHandle(info.hProcess);
    } else {
      EXPECT_FALSE(started);
      const DWORD expected = env_->IsWine() && row.errorUnderWine ? row.errorUnderWine : row.error;
      EXPECT_EQ(p_.GetLastError(), expected);
    }
  }
}

// A current folder for the child that does not exist: nothing starts.
TEST_F(ProcessStartConformance, AMissingCurrentFolderForTheChild) {
  std::string commandLine = env_->Root() + "Run\\prog.exe" + kListNothing;
  const std::string folder = env_->Root() + "No Folder";
  StartupInfo startup;
  startup.cb = sizeof startup;
  ProcessInformation info;
  EXPECT_FALSE(
      p_.CreateProcessA(nullptr, commandLine.data(), kFalse, 0, folder.c_str(), &startup, &info));
  EXPECT_EQ(p_.GetLastError(), kErrorDirectory);
}

}  // namespace
}  // namespace kx::conformance
