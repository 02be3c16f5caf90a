#pragma once
// Snapshots of a folder tree, to show that a refused write touched nothing.

#include <filesystem>
#include <set>
#include <string>

namespace velloran::testing {

/// Every path below `root` (files, folders and links, not followed), relative to it.
inline std::set<std::string> tree_of(const std::filesystem::path& root) {
  std::set<std::string> paths;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    paths.insert(entry.path().lexically_relative(root).string());
  }
  return paths;
}

}  // namespace velloran::testing
