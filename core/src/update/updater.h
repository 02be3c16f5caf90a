#pragma once
// Checking the feed and installing a newer build over a per-user install.
// An install downloads the archive and its signature into a private folder
// beside the install, verifies the signature before unpacking anything,
// unpacks there, and then exchanges the new folder with the installed one in
// a single rename: a process stopped at any moment leaves either the old
// version or the new one whole.

#include <filesystem>
#include <optional>
#include <string>

#include "common/result.h"
#include "update/http_fetch.h"
#include "update/manifest.h"

namespace velloran::update {

inline constexpr const char* kNoFeedMessage = "no update feed is configured";
inline constexpr const char* kNoUpdateMessage = "No update available.";

struct UpdateCheck {
  std::string current;
  std::optional<Manifest> newer;  // set when the feed names a newer version
};

/// Asks the feed whether a version newer than the one in `program_dir` exists.
Result<UpdateCheck> check_for_update(const std::filesystem::path& program_dir);

/// Installs the newer version over `program_dir`; answers the installed version.
Result<std::string> install_update(const std::filesystem::path& program_dir, const ProgressSink& progress);

}  // namespace velloran::update
