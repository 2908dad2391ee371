// FindWindowExA over top-level windows: the order it finds them in, a search
// that goes on after a window, and how class names and titles match.
#include <string>
#include <vector>

#include "conformance/conformance_fixture.h"

namespace kx::conformance {
namespace {

class WindowSearchConformance : public ConformanceTest {
 protected:
  // Made in this order; each new window goes to the top.
  WindowSearchConformance() {
    env_->CreateTopWindow("KxConfA", "KxConf First");
    env_->CreateTopWindow("KxConfB", "KxConf Second");
    env_->CreateTopWindow("KxConfA", "KxConf Third");
    env_->CreateTopWindow("KxConfA", "KXCONF THIRD");
  }
  // The titles of every window FindWindowExA finds, one search after another.
  std::vector<std::string> FindAll(const char* className, const char* title) {
    std::vector<std::string> titles;
    HWnd after = nullptr;
    while ((after = p_.FindWindowExA(nullptr, after, className, title)) != nullptr) {
      titles.push_back(env_->WindowTitle(after));
      if (titles.size() > 10) break;
    }
    return titles;
  }
};

struct SearchRow {
  const char* className;
  const char* title;
  std::vector<std::string> titles;
};

// Windows and the simulated PC find top-level windows from the top of the
// order down, the newest first; class names and titles match without regard
// to case.
TEST_F(WindowSearchConformance, FindsTheNewestFirst) {
  const SearchRow rows[] = {
      {"KxConfA", nullptr, {"KXCONF THIRD", "KxConf Third", "KxConf First"}},
      {"kxconfa", nullptr, {"KXCONF THIRD", "KxConf Third", "KxConf First"}},
      {nullptr, "kxconf third", {"KXCONF THIRD", "KxConf Third"}},
      {"KxConfB", "KxConf Second", {"KxConf Second"}},
      {"KxConfB", "KxConf First", {}},
      {nullptr, "KxConf", {}},
      {"KxConfNone", nullptr, {}},
  };
  for (const SearchRow& row : rows) {
    SCOPED_TRACE(std::string(row.className ? row.className : "(any class)") + " / " +
                 (row.title ? row.title : "(any title)"));
    EXPECT_EQ(FindAll(row.className, row.title), row.titles);
  }
}

// A window sent WM_CLOSE that does as windows do by default (it is
// destroyed) is not found again; the others stay.
TEST_F(WindowSearchConformance, AClosedWindowIsNotFoundAgain) {
  HWnd third = p_.FindWindowExA(nullptr, nullptr, "KxConfA", "KxConf Third");
  ASSERT_NE(third, nullptr);
  // The first match is the newest window of that title, "KXCONF THIRD".
  EXPECT_EQ(env_->WindowTitle(third), "KXCONF THIRD");
  p_.SendMessageA(third, kWmClose, 0, 0);
  EXPECT_EQ(FindAll("KxConfA", nullptr),
            (std::vector<std::string>{"KxConf Third", "KxConf First"}));
}

}  // namespace
}  // namespace kx::conformance
