#include "app/application_name.h"

#include <string_view>

#include "app/texts.h"

namespace kx {

std::string ApplicationName(Platform& platform) {
  char path[kMaxPath] = {};
  const DWORD length = platform.GetModuleFileNameA(path, kMaxPath);
  if (length == 0 || length >= kMaxPath) return text::kCaptionSetup;
  std::string_view name(path, length);
  const std::size_t slash = name.find_last_of("\\/:");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  if (name.empty()) return text::kCaptionSetup;
  return std::string(name);
}

}  // namespace kx
