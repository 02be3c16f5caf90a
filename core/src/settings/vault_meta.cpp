#include "settings/vault_meta.h"

#include "settings/records.h"
#include "settings/settings_file.h"
#include "vault/listing.h"

namespace velloran::settings {

Result<std::filesystem::path> workspace_file(const std::string& vault) {
  std::error_code ec;
  if (!std::filesystem::is_directory(vault, ec)) return Error{vault::kVaultNotDirectory};
  const std::filesystem::path hidden = std::filesystem::path(vault) / ".velloran";
  if (Status made = ensure_folder(hidden); !made) return std::move(made).take_error();
  return hidden / "workspace.json";
}

Result<Json> load_vault_meta(const std::string& vault) {
  Result<std::filesystem::path> file = workspace_file(vault);
  if (!file) return std::move(file).take_error();
  return load_record_file(*file, kVaultMetaFields);
}

Status save_vault_meta(const std::string& vault, const Json& meta) {
  Result<std::filesystem::path> file = workspace_file(vault);
  if (!file) return std::move(file).take_error();
  return save_record_file(*file, meta, kVaultMetaFields);
}

}  // namespace velloran::settings
