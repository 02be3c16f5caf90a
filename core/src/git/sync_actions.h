#pragma once
// The vault's four sync actions: pull, commit, push and sync (all three in
// turn). Each refuses to run over unresolved conflicts and answers with a
// message for the user and the repository's state afterwards.

#include <cstdint>
#include <optional>
#include <string>

#include "common/json.h"
#include "common/result.h"
#include "git/repo_status.h"

namespace velloran::git {

struct ActionResult {
  bool ok = false;
  std::string action;   // "pull", "commit", "push" or "sync"
  std::string message;  // a fixed sentence, or git's own output or error text
  VaultGitStatus status;
};

/// The action result as JSON: ok, action, message, status.
Json to_json(const ActionResult& result);

// Each action fails (instead of answering a result) only when `vault` is not a
// directory, is outside every work tree, git cannot start, or `add -A` fails.

/// Fast-forwards to the upstream when possible, else merges it (no rebase, no editor).
Result<ActionResult> pull(const std::string& vault);
/// Stages every change of the work tree and commits it with `message` trimmed,
/// or with the default message when none is given.
Result<ActionResult> commit(const std::string& vault, const std::optional<std::string>& message);
/// Pushes the current branch to its existing upstream.
Result<ActionResult> push(const std::string& vault);
/// Pull, commit and push, stopping at the first that does not succeed; the
/// message holds one "<action>: <message>" line for each that ran.
Result<ActionResult> sync(const std::string& vault, const std::optional<std::string>& message);

/// "Velloran vault sync <seconds> (<n> change<s>)", n being `changed_count` but at least 1.
std::string default_commit_message(std::size_t changed_count, std::uint64_t seconds);

}  // namespace velloran::git
