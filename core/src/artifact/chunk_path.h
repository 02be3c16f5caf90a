#pragma once
// Chunk files of the graph artifact may only land inside the vault's hidden
// .velloran folder, whatever path the caller names and whatever links the
// folder holds.

#include <filesystem>
#include <string_view>

#include "common/result.h"

namespace velloran::artifact {

inline constexpr const char* kChunkEscapes = "graph chunk path escapes .velloran";

/// A plain relative path: not absolute, no drive or share prefix, no leading
/// separator and no ".." component ("." components are fine). Both "/" and
/// "\" count as separators here, so a Windows-style path is judged the same.
/// A NUL byte anywhere makes a path not plain.
bool is_plain_relative(std::string_view path);

/// The file a chunk at `relative` is written to, below `dot` (the .velloran
/// folder, whose canonical form is `real_dot`). Creates the chunk's folder;
/// fails when the path is not plain or when its folder, or a link at the file
/// itself, leads out of .velloran. A path naming .velloran itself has no
/// file to write and is refused the same way.
Result<std::filesystem::path> resolve_chunk(const std::filesystem::path& dot, const std::filesystem::path& real_dot,
                                            std::string_view relative);

}  // namespace velloran::artifact
