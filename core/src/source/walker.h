#pragma once
// The walk of a source root: depth-first on one thread, in the order the file
// system lists each folder, never following a symbolic link, pruning the
// dependency, build and tool folders by name and, unless told otherwise,
// everything gitignore rules exclude. It yields regular files only.

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "source/ignore_sources.h"

namespace velloran::source {

/// A kept regular file, valid only while the visit runs.
struct WalkedFile {
  std::string_view path;    // from the root: raw bytes, components joined by "/"
  std::string_view name;    // the last component
  int folder_fd;            // the open folder that holds it
  const struct stat& info;  // its metadata
};

using VisitFile = std::function<void(const WalkedFile&)>;

/// Folder names that are never entered (exact, case-sensitive), whatever the
/// ignore rules say; the root itself is always walked.
bool is_pruned_folder_name(std::string_view name);

/// Visits every kept regular file below `root`, judging entries by `ignore`
/// (none: every gitignore-style rule is disregarded). A folder that cannot be
/// listed is skipped. Fails, stopping the walk, only when a kept file's
/// metadata cannot be read.
Status walk_source_tree(const std::string& root, std::optional<IgnoreSetup> ignore, const VisitFile& visit);

}  // namespace velloran::source
