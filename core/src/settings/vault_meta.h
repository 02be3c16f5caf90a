#pragma once
// The per-vault settings, kept in the vault's hidden folder so they travel
// with the vault.

#include <filesystem>
#include <string>

#include "common/json.h"
#include "common/result.h"

namespace velloran::settings {

/// .velloran/workspace.json of the vault; the .velloran folder is created
/// when missing (loads included). Fails when the vault is not a folder.
Result<std::filesystem::path> workspace_file(const std::string& vault);

/// The vault's settings, every key present (all null before the first save).
Result<Json> load_vault_meta(const std::string& vault);

/// Replaces the whole settings file with `meta` (an already read record).
Status save_vault_meta(const std::string& vault, const Json& meta);

}  // namespace velloran::settings
