/*
 * Reads and writes workspace.json in a vault's hidden folder. Both directions first check that the
 * vault is a directory, then reach the file through opened folders rather than one joined path.
 * Loading also clears stale temporaries, while saving does not.
 */
#include "settings/vault_meta.h"

#include <fcntl.h>

#include <cerrno>
#include <filesystem>

#include "platform/files.h"
#include "settings/records.h"
#include "settings/settings_file.h"
#include "vault/listing.h"
#include "vault/stale_temporaries.h"
#include "vault/vault_dir.h"

namespace velloran::settings {

namespace {

constexpr const char* kWorkspaceFile = "workspace.json";

Status check_vault(const std::string& vault) {
  std::error_code ec;
  // The ec overload does not throw: a missing path and one that cannot be examined both answer
  // false and give the same error.
  if (!std::filesystem::is_directory(vault, ec)) return Error{vault::kVaultNotDirectory};
  return {};
}

}  // namespace

Result<Json> load_vault_meta(const std::string& vault) {
  if (Status checked = check_vault(vault); !checked) return std::move(checked).take_error();
  Result<vault::VaultDir> dir = vault::VaultDir::open(vault);
  if (!dir) return std::move(dir).take_error();
  vault::remove_stale_temporaries(*dir);
  Result<vault::VaultDir> dot = dir->open_folder(vault::kHiddenFolderName, vault::Parents::Create);
  if (!dot) return std::move(dot).take_error();
  // O_NONBLOCK matters if the name turns out to be a FIFO, where a plain read-only open would wait
  // for a writer.
  Result<platform::UniqueFd> file = dot->open_item(kWorkspaceFile, O_RDONLY | O_NONBLOCK);
  // Errors carry only text here, so a missing file is recognised by its message. Every other
  // failure is passed on, never turned into an empty record.
  if (!file && file.error() == platform::error_text(ENOENT)) return empty_record(kVaultMetaFields);
  if (!file) return std::move(file).take_error();
  Result<std::string> bytes = platform::read_open_file(file->get(), nullptr);
  if (!bytes) return std::move(bytes).take_error();
  return record_from_bytes(*bytes, kVaultMetaFields);
}

Status save_vault_meta(const std::string& vault, const Json& meta) {
  if (Status checked = check_vault(vault); !checked) return checked;
  Result<vault::VaultDir> dot = vault::open_hidden_folder(vault);
  if (!dot) return std::move(dot).take_error();
  Result<vault::Place> file = dot->locate_write_target(kWorkspaceFile, vault::Parents::Existing);
  if (!file) return std::move(file).take_error();
  return platform::write_file_atomically_at(file->folder.get(), file->name, write_record(meta, kVaultMetaFields));
}

}  // namespace velloran::settings
