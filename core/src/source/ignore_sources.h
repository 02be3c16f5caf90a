#pragma once
// Finding the ignore files a walk must honour: the .gitignore files of the
// folders above the root up to its repository's top folder, the repository's
// info/exclude, and the global excludes file of the user's git configuration.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "source/ignore_rules.h"

namespace velloran::source {

/// The repository a folder lies in, found by looking for ".git" upwards.
struct RepositoryPlace {
  std::filesystem::path top;         // the work tree's top folder
  std::filesystem::path common_dir;  // the git folder shared by all work trees (holds info/exclude)
};

std::optional<RepositoryPlace> find_repository(const std::filesystem::path& folder);

/// The global excludes file: git's core.excludesFile when set, else
/// $XDG_CONFIG_HOME/git/ignore (or ~/.config/git/ignore). A relative setting is
/// relative to `top`, as git reads it from the top folder. Empty when none.
std::filesystem::path global_excludes_file(const std::string& root, const std::filesystem::path& top);

/// The rules of the ignore file `name` in the open folder `folder_fd`. A
/// .gitignore is never read through a symbolic link (git does not follow one);
/// a missing or unreadable file gives no rules.
std::vector<IgnoreRule> read_ignore_file_at(int folder_fd, const char* name);

/// The rules a walk of `root` starts with, and where the root sits.
struct IgnoreSetup {
  IgnoreRules rules;
  std::string root_from_top;  // the root's path from the top folder, "" or "a/b/"
};

/// Everything outside the walked tree that applies to it. Outside any
/// repository the root itself is the top folder and there is no info/exclude.
IgnoreSetup load_ignore_setup(const std::string& root);

/// The same with the global excludes file already known (empty: none), for
/// callers that walk many roots under one configuration.
IgnoreSetup load_ignore_setup(const std::string& root, const std::filesystem::path& excludes_file);

}  // namespace velloran::source
