/*
 * Checks a vault path and writes files inside its hidden folder, going from the opened folder to a
 * write target below it to an atomic write; the first step that fails ends the call with its own
 * error.
 */
#include "artifact/hidden_folder.h"

#include "platform/files.h"
#include "vault/listing.h"

namespace velloran::artifact {

namespace fs = std::filesystem;

Status check_vault(const std::string& vault) {
  std::error_code ec;
  // With the error_code overload, a missing or unreadable path counts as not a directory instead
  // of throwing.
  if (!fs::is_directory(vault, ec)) return Error{vault::kVaultNotDirectory};
  return {};
}

fs::path hidden_folder(const std::string& vault) { return fs::path(vault) / vault::kHiddenFolderName; }

Result<std::string> write_hidden_file(const std::string& vault, const char* name, const std::string& content) {
  Result<vault::VaultDir> dot = vault::open_hidden_folder(vault);
  if (!dot) return std::move(dot).take_error();
  Result<vault::Place> file = dot->locate_write_target(name, vault::Parents::Existing);
  if (!file) return std::move(file).take_error();
  if (Status written = platform::write_file_atomically_at(file->folder.get(), file->name, content); !written) {
    return std::move(written).take_error();
  }
  return (hidden_folder(vault) / name).string();
}

}  // namespace velloran::artifact
