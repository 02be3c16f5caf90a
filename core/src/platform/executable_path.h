#pragma once

#include <filesystem>
#include <optional>

namespace velloran::platform {

/// The running program's own file, or nullopt when the system cannot name it.
std::optional<std::filesystem::path> executable_path();

}  // namespace velloran::platform
