#pragma once
// The two readings of a repository's state: the short source git status record
// (any folder; the source walker embeds it in every index) and the fuller vault
// git status record the sync panel shows and every vault action returns.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/result.h"

namespace velloran::git {

/// A short summary of the repository that contains a folder.
struct SourceGitStatus {
  bool is_repo = false;
  std::optional<std::string> root;    // the work tree's top folder as git prints it
  std::optional<std::string> branch;  // "HEAD" when detached; none before the first commit
  std::optional<std::string> head;    // the full commit id; none before the first commit
  std::size_t changed_count = 0;      // lines of the porcelain listing, untracked included
  std::size_t untracked_count = 0;    // of those, the lines that begin with "??"

  bool dirty() const { return changed_count > 0; }
  /// "<branch>|<head>" (each part empty when absent); "not-a-git-repo" outside a repository.
  std::string signature() const;
  /// "Not a git repository", or "<branch> <head7>, clean" / "<branch> <head7>, <n> changed".
  std::string summary() const;
};

/// The source git status record of `folder`. Never fails: when git cannot run or
/// the folder is outside every work tree, the record says it is not a repository.
/// Safe to call from any thread.
SourceGitStatus source_status(const std::string& folder);

/// The record as JSON: isRepo, root, branch, head, dirty, changedCount,
/// untrackedCount, signature, summary (in that order).
Json to_json(const SourceGitStatus& status);

/// The state of the vault's whole work tree.
struct VaultGitStatus {
  SourceGitStatus source;
  std::optional<std::string> remote;    // `git remote` output; empty when none; absent when it failed
  std::optional<std::string> upstream;  // e.g. origin/main
  std::size_t ahead = 0;
  std::size_t behind = 0;
  bool conflicted = false;  // unmerged paths exist, or a merge is in progress
  std::vector<std::string> conflict_files;
  std::vector<std::string> changed_files;  // the first 40 entries: "XY path"

  bool has_upstream() const { return upstream.has_value(); }
  bool dirty() const { return conflicted || source.dirty(); }
  std::string summary() const;
};

/// The status of the work tree whose top folder is `top` (as found by
/// `work_tree_top`). A folder that turns out not to be a repository gives the
/// not-a-repository record.
VaultGitStatus vault_status(const std::string& top);

/// A vault's work tree top folder and its status, read together.
struct VaultReading {
  std::string top;
  VaultGitStatus status;
};

/// `work_tree_top` and then `vault_status` of that top, with the same answers
/// and errors, asking git for the three at once.
Result<VaultReading> read_vault(const std::string& vault);

/// The vault git status record as JSON, keys in the record's fixed order.
Json to_json(const VaultGitStatus& status);

/// The top folder of the work tree containing `vault`: fails with "vault is not
/// a directory", or with the runner's error text when git cannot say.
Result<std::string> work_tree_top(const std::string& vault);

}  // namespace velloran::git
