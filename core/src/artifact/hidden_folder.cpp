#include "artifact/hidden_folder.h"

#include "platform/files.h"
#include "vault/listing.h"

namespace velloran::artifact {

namespace fs = std::filesystem;

Status check_vault(const std::string& vault) {
  std::error_code ec;
  if (!fs::is_directory(vault, ec)) return Error{vault::kVaultNotDirectory};
  return {};
}

fs::path hidden_folder(const std::string& vault) { return fs::path(vault) / ".velloran"; }

Status make_folders(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return Error{ec.message()};
  return {};
}

Result<fs::path> canonical_path(const fs::path& path) {
  std::error_code ec;
  fs::path real = fs::canonical(path, ec);
  if (ec) return Error{ec.message()};
  return real;
}

Result<std::string> write_hidden_file(const std::string& vault, const char* name, const std::string& content) {
  const fs::path dot = hidden_folder(vault);
  if (Status made = make_folders(dot); !made) return std::move(made).take_error();
  const fs::path file = dot / name;
  if (Status written = platform::write_file_atomically(file, content); !written) {
    return std::move(written).take_error();
  }
  return file.string();
}

}  // namespace velloran::artifact
