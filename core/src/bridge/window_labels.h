#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace velloran {

inline constexpr const char* kMainWindowLabel = "main";

/// The label of a further window: "session-" + n, where n starts at the given
/// millisecond clock reading and steps up by one past every label in use, so
/// two windows opened in the same millisecond still get distinct labels.
std::string next_session_label(std::uint64_t now_ms, const std::function<bool(const std::string&)>& in_use);

}  // namespace velloran
