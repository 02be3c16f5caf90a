#pragma once
// Paths in the vault's hidden .velloran folder, shared by the artifact and
// the layout store.

#include <filesystem>
#include <string>

#include "common/result.h"

namespace velloran::artifact {

/// Fails with "vault is not a directory" unless the vault names an existing
/// folder (a link to one counts).
Status check_vault(const std::string& vault);

/// vault/.velloran, joined to the vault argument as given (never canonical).
std::filesystem::path hidden_folder(const std::string& vault);

/// Creates `folder` with any missing parents; the system's text on failure.
Status make_folders(const std::filesystem::path& folder);

/// The path with every link resolved; the system's text on failure.
Result<std::filesystem::path> canonical_path(const std::filesystem::path& path);

/// Writes a file of the hidden folder and answers its path as text.
Result<std::string> write_hidden_file(const std::string& vault, const char* name, const std::string& content);

}  // namespace velloran::artifact
