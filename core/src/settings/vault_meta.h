#pragma once
// The per-vault settings, kept in the vault's hidden folder so they travel
// with the vault. The folder and the file are found below the vault folder:
// a .velloran that is a link leading out of the vault is refused.

#include <string>

#include "common/json.h"
#include "common/result.h"

namespace velloran::settings {

/// The vault's settings, every key present (all null before the first save).
/// The .velloran folder is created when missing. Loading marks the opening of
/// a vault, so temporary files left in it by a crashed save are removed here.
Result<Json> load_vault_meta(const std::string& vault);

/// Replaces the whole settings file with `meta` (an already read record).
Status save_vault_meta(const std::string& vault, const Json& meta);

}  // namespace velloran::settings
