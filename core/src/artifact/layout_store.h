#pragma once
// The saved graph layout, .velloran/layout.json: opaque text, size-limited.

#include <cstddef>
#include <string>

#include "common/result.h"

namespace velloran::artifact {

inline constexpr std::size_t kLayoutLimitBytes = 8 * 1024 * 1024;
inline constexpr const char* kLayoutTooLarge = "layout payload too large";

/// The saved layout text, or "" when there is none.
Result<std::string> load_graph_layout(const std::string& vault);

/// Replaces the saved layout (at most 8 MiB of UTF-8); answers the file's path.
Result<std::string> save_graph_layout(const std::string& vault, const std::string& content);

}  // namespace velloran::artifact
