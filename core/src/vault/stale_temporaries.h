#pragma once
// Temporary files that a crash left behind. A save writes ".<name>.<hex>.tmp"
// beside the file and renames it over the file; a process killed in between
// leaves the temporary file, which nothing else would ever remove.

#include "vault/vault_dir.h"

namespace velloran::vault {

/// Removes every regular file named like a save's temporary file from the
/// vault's own folders (hidden ones and .velloran included; .git,
/// node_modules and folders reached through links are left alone). Best
/// effort: a folder or file that cannot be read or removed is passed over.
/// Answers how many files were removed.
std::size_t remove_stale_temporaries(const VaultDir& vault);

}  // namespace velloran::vault
