#pragma once
// Where the running program is installed, and whether its user may replace it.
// A per-user install (for example under ~/.local) is PREFIX/lib/velloran/, owned
// and writable by the user; anything else belongs to the system's package
// manager (a Debian package under /usr) and is never changed by the app.

#include <filesystem>

#include "common/result.h"

namespace velloran::update {

inline constexpr const char* kSystemInstallMessage = "Updates come from the system's package manager.";

/// The running program's own folder, links resolved.
Result<std::filesystem::path> program_folder();

/// Whether the folder (or the folder above it) is not the running user's to
/// change, or lies in the package manager's /usr.
bool is_system_install(const std::filesystem::path& program_dir);

/// The folder as an install that an update may replace: PREFIX/lib/velloran.
Status check_replaceable_install(const std::filesystem::path& program_dir);

}  // namespace velloran::update
