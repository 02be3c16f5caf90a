#include "platform/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace velloran::platform {

namespace {
std::filesystem::path home_dir() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return "/tmp";
}
}  // namespace

std::filesystem::path user_data_dir() {
  // The XDG base-directory rule: a relative XDG_DATA_HOME is invalid and ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::filesystem::path base =
      (xdg && *xdg == '/') ? std::filesystem::path(xdg) : home_dir() / ".local" / "share";
  return base / kAppIdentifier;
}

}  // namespace velloran::platform
