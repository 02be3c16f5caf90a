#pragma once
// The vault resolver keeps every vault-relative path inside the vault.

#include <filesystem>
#include <string>
#include <vector>

#include "common/result.h"

namespace velloran::vault {

inline constexpr const char* kPathEscapes = "path escapes the vault";

/// Splits a vault-relative path into plain components: "." and empty parts
/// dropped, ".." removing the one before. Fails with "path escapes the vault"
/// for absolute paths, a ".." with nothing to remove, or nothing left.
Result<std::vector<std::string>> split_relative(const std::string& relative);

/// True when `inner` is `outer` or lies inside it, compared component by component.
bool is_within(const std::filesystem::path& outer, const std::filesystem::path& inner);

/// Resolves `relative` inside the vault for showing it elsewhere (the file
/// manager): the answer is the vault path joined with the plain components
/// (not canonicalised), whose nearest existing folder must really lie inside
/// the vault once links are followed. Nothing is created. Commands that
/// change the vault use VaultDir instead, which checks and acts in one step.
Result<std::filesystem::path> resolve(const std::string& vault, const std::string& relative);

}  // namespace velloran::vault
