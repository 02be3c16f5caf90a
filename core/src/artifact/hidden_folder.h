#pragma once
// The vault's hidden .velloran folder, shared by the artifact and the layout
// store. It is opened below the vault (a .velloran that is a link leading out
// is refused) and every file in it is found below it in turn.

#include <filesystem>
#include <string>

#include "common/result.h"
#include "vault/vault_dir.h"

namespace velloran::artifact {

/// Fails with "vault is not a directory" unless the vault names an existing
/// folder (a link to one counts).
Status check_vault(const std::string& vault);

/// vault/.velloran, joined to the vault argument as given (never canonical).
std::filesystem::path hidden_folder(const std::string& vault);

/// Writes a file of the hidden folder and answers its path as text.
Result<std::string> write_hidden_file(const std::string& vault, const char* name, const std::string& content);

}  // namespace velloran::artifact
