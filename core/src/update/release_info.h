#pragma once
// What this build knows of its releases: its version, the manifest address
// and the public key, read from release.json beside the program (written by
// the build from its settings, and carried by every release archive).

#include <filesystem>
#include <string>

#include "common/result.h"

namespace velloran::update {

struct ReleaseInfo {
  std::string version;
  std::string manifest_url;  // empty: no update feed
  std::string public_key;    // empty: no update feed
};

inline constexpr const char* kReleaseInfoName = "release.json";

/// Reads release.json in `program_dir`; a missing file reads as this build's
/// version with no feed.
Result<ReleaseInfo> read_release_info(const std::filesystem::path& program_dir);

/// Parses the text of a release.json.
Result<ReleaseInfo> parse_release_info(std::string_view text);

}  // namespace velloran::update
