#pragma once
// Walks a vault into note and folder records.

#include <cstdint>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/result.h"

namespace velloran::vault {

inline constexpr const char* kVaultNotDirectory = "vault is not a directory";

struct NoteRecord {
  std::string path;  // vault-relative, "/" separators
  std::string title;
  std::string content;  // "" when unreadable or not UTF-8
  std::uint64_t modified_ms = 0;
};

/// Every note of the vault, sorted by lower-cased title (stable, walk order on ties).
Result<std::vector<NoteRecord>> list_notes(const std::string& vault);

/// Every folder of the vault (vault-relative paths), sorted by lower-cased path.
Result<std::vector<std::string>> list_folders(const std::string& vault);

Json to_json(NoteRecord note);
Json folder_json(const std::string& path);

}  // namespace velloran::vault
