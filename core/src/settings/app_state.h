#pragma once
// The per-user application state: the last opened vault and the theme. Only
// the main window reopens and changes the saved vault; further windows share
// the theme.

#include <filesystem>
#include <string>

#include "common/json.h"
#include "common/result.h"

namespace velloran::settings {

/// state.json in the per-user data folder, which is created when missing.
Result<std::filesystem::path> state_file();

/// The saved state as the calling window sees it (`vaultPath` null outside main).
Result<Json> load_app_state(const std::string& window);

/// Saves `state` (an already read record); a further window keeps the saved vault.
Status save_app_state(const std::string& window, const Json& state);

}  // namespace velloran::settings
