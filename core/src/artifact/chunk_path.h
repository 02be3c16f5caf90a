#pragma once
// Chunk files of the graph artifact may only land inside the vault's hidden
// .velloran folder, whatever path the caller names and whatever links the
// folder holds.

#include <string_view>

#include "common/result.h"
#include "vault/vault_dir.h"

namespace velloran::artifact {

inline constexpr const char* kChunkEscapes = "graph chunk path escapes .velloran";

/// A plain relative path: not absolute, no drive or share prefix, no leading
/// separator and no ".." component ("." components are fine). Both "/" and
/// "\" count as separators here, so a Windows-style path is judged the same.
/// A NUL byte anywhere makes a path not plain.
bool is_plain_relative(std::string_view path);

/// The place a chunk at `relative` is written to, below the open .velloran
/// folder `dot`. Creates the chunk's folder; fails when the path is not
/// plain, or when a link on the way or at the file itself leads out of
/// .velloran (or nowhere). A path naming .velloran itself has no file to
/// write and is refused the same way.
Result<vault::Place> resolve_chunk(const vault::VaultDir& dot, std::string_view relative);

}  // namespace velloran::artifact
