#pragma once
// Real repositories for the git tests: temporary folders, a bare repository as
// the remote, and a git configuration of our own so the user's global settings
// (identity, hooks, credential helpers) never take part.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_dir.h"

namespace velloran::testing {

/// Sets (or, with nullopt, removes) an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::optional<std::string>& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

/// Runs git for a fixture step; a failing step fails the test at once.
std::string git(const std::string& folder, const std::vector<std::string>& args);

/// Writes a file, creating its folders.
void write_file(const std::filesystem::path& path, std::string_view content);

class GitTest : public ::testing::Test {
 protected:
  GitTest();

  /// A path inside this test's temporary folder.
  std::string at(const std::string& relative) const { return (tmp_.path() / relative).string(); }
  /// A new repository on branch main, without commits.
  std::string new_repo(const std::string& name);
  /// A bare repository holding one commit (README.md) on main.
  std::string new_remote(const std::string& name);
  /// A clone of `remote` whose main tracks origin/main.
  std::string clone_of(const std::string& remote, const std::string& name);
  /// Writes `relative` in `repo` and commits everything.
  void commit_file(const std::string& repo, const std::string& relative, std::string_view content);
  std::string head_of(const std::string& repo) { return git(repo, {"rev-parse", "HEAD"}); }

  TempDir tmp_;
};

}  // namespace velloran::testing
