/*
 * Builds candidate names for a copy and picks the first one free in the folder.
 */
#include "vault/duplicate_name.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace velloran::vault {

std::string duplicate_candidate(std::string_view name, int attempt) {
  std::string marker = " copy";
  if (attempt > 1) marker += " " + std::to_string(attempt);
  // "a." has an empty extension, which is kept: its copy is "a copy.".
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::string(name) + marker;
  // Only the last extension moves behind the marker: "a.tar.gz" becomes "a.tar copy.gz".
  return std::string(name.substr(0, dot)) + marker + std::string(name.substr(dot));
}

Result<std::string> choose_duplicate_name(int folder_fd, std::string_view name) {
  for (int attempt = 1; attempt <= kMaxDuplicateAttempts; ++attempt) {
    std::string candidate = duplicate_candidate(name, attempt);
    struct stat taken {};
    // Without following links, a link to nothing still counts as taken. The chosen name is not
    // reserved.
    if (::fstatat(folder_fd, candidate.c_str(), &taken, AT_SYMLINK_NOFOLLOW) != 0) return candidate;
  }
  return Error{kNoDuplicateName};
}

}  // namespace velloran::vault
