#pragma once
// The walk of a source root: depth-first on one thread, in the order the file
// system lists each folder, never following a symbolic link, pruning the
// dependency, build and tool folders by name and, unless told otherwise,
// everything gitignore rules exclude. It yields regular files only, and leaves
// reading their metadata to whoever takes each folder's files.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "source/ignore_sources.h"

namespace velloran::source {

/// A kept regular file as the walk meets it, valid only while the visit runs.
struct WalkedFile {
  std::string_view path;  // from the root: raw bytes, components joined by "/"
  std::string_view name;  // the last component
};

/// The kept files of one folder, handed over once the walk has left the
/// folder, with the folder still open so that their metadata (and text) can be
/// read later, on any thread. Owns the open folder and closes it.
struct FolderFiles {
  struct File {
    std::uint32_t number;  // the file's place in walk order, from 0
    std::string name;
  };

  FolderFiles(int open_fd, std::string folder_path) : fd(open_fd), path(std::move(folder_path)) {}
  FolderFiles(FolderFiles&& other) noexcept
      : fd(std::exchange(other.fd, -1)), path(std::move(other.path)), files(std::move(other.files)) {}
  FolderFiles& operator=(FolderFiles&&) = delete;
  ~FolderFiles();

  int fd;            // the open folder
  std::string path;  // its path from the root as raw bytes: "" for the root, else ending in "/"
  std::vector<File> files;
};

using VisitFile = std::function<void(const WalkedFile&)>;
using TakeFolder = std::function<void(FolderFiles)>;

/// Folder names that are never entered (exact, case-sensitive), whatever the
/// ignore rules say; the root itself is always walked.
bool is_pruned_folder_name(std::string_view name);

/// Visits every kept regular file below `root` in walk order (`visit` may be
/// empty), judging entries
/// by `ignore` (none: every gitignore-style rule is disregarded), and hands
/// each folder's kept files to `take` once the walk has left that folder. A
/// folder that cannot be listed is skipped. The walk reads no file metadata
/// beyond the listing, so it never fails.
void walk_source_tree(const std::string& root, std::optional<IgnoreSetup> ignore, const VisitFile& visit,
                      const TakeFolder& take);

}  // namespace velloran::source
