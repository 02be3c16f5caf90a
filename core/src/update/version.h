#pragma once
// Release version numbers: dot-separated decimal parts ("0.3.0"), compared part
// by part, a missing part counting as zero.

#include <optional>
#include <string_view>
#include <vector>

namespace velloran::update {

using Version = std::vector<unsigned long>;

/// The parts of `text`, or nothing when it is not such a version number.
std::optional<Version> parse_version(std::string_view text);

/// Below zero when `a` is older than `b`, zero when equal, above zero when newer.
int compare_versions(const Version& a, const Version& b);

}  // namespace velloran::update
