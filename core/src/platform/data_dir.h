#pragma once

#include <filesystem>

namespace velloran::platform {

/// The application identifier; names the per-user data folder.
inline constexpr const char* kAppIdentifier = "com.harlo.velloran";

/// $XDG_DATA_HOME/com.harlo.velloran, or ~/.local/share/com.harlo.velloran.
/// Not created here: whoever writes into it creates it.
std::filesystem::path user_data_dir();

}  // namespace velloran::platform
