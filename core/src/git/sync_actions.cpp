#include "git/sync_actions.h"

#include <vector>

#include "git/runner.h"
#include "platform/clock.h"

namespace velloran::git {

namespace {

constexpr const char* kSaveTemporaries = ":(exclude,glob)**/.*.tmp";

/// git's own output when it printed any, else our fixed sentence.
std::string output_or(const std::string& output, const char* fallback) {
  return output.empty() ? std::string(fallback) : output;
}

/// The outcome of a git run that changes the repository, told with the state after it.
ActionResult finished(const char* action, const Result<std::string>& run, const char* quiet_success,
                      VaultGitStatus after) {
  if (!run) return {false, action, run.error(), std::move(after)};
  return {true, action, output_or(*run, quiet_success), std::move(after)};
}

std::string join_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

}  // namespace

Json to_json(const ActionResult& result) {
  Json record = Json::object();
  record["ok"] = result.ok;
  record["action"] = result.action;
  record["message"] = result.message;
  record["status"] = to_json(result.status);
  return record;
}

std::string default_commit_message(std::size_t changed_count, std::uint64_t seconds) {
  const std::size_t shown = changed_count == 0 ? 1 : changed_count;
  return "Velloran vault sync " + std::to_string(seconds) + " (" + std::to_string(shown) + " change" +
         (changed_count > 1 ? "s" : "") + ")";
}

Result<ActionResult> pull(const std::string& vault) {
  Result<VaultReading> begin = read_vault(vault);
  if (!begin) return std::move(begin).take_error();
  auto& [top, status] = *begin;
  if (status.conflicted) return ActionResult{false, "pull", "Resolve existing merge conflicts before pulling.", status};
  if (!status.has_upstream()) {
    return ActionResult{false, "pull", "No upstream branch configured. Set upstream with git push -u.", status};
  }

  // A fast-forward first; when histories have diverged, a merge commit with
  // git's own message (never a rebase, never an editor). Only the merge's
  // failure is reported: it is the one that says what stopped.
  Result<std::string> run = run_remote_git(top, {"pull", "--ff-only"});
  if (!run) run = run_remote_git(top, {"pull", "--no-rebase", "--no-edit"});
  VaultGitStatus after = vault_status(top);
  if (run && after.conflicted) {
    return ActionResult{false, "pull", "Pull completed with conflicts. Resolve them before committing.", after};
  }
  return finished("pull", run, "Already up to date.", std::move(after));
}

Result<ActionResult> commit(const std::string& vault, const std::optional<std::string>& message) {
  Result<VaultReading> begin = read_vault(vault);
  if (!begin) return std::move(begin).take_error();
  auto& [top, status] = *begin;
  if (status.conflicted) return ActionResult{false, "commit", "Resolve merge conflicts before committing.", status};
  if (!status.dirty()) return ActionResult{true, "commit", "Nothing to commit.", status};

  // Everything but the temporary files of saves (".<name>.<hex>.tmp"): one
  // may be mid-save, or left by a crash, and is never the user's content.
  Result<std::string> staged = run_git(top, {"add", "-A", "--", ".", std::string(kSaveTemporaries)});
  if (!staged) return std::move(staged).take_error();
  // The tree was dirty only with such temporary files: nothing was staged.
  if (run_git(top, {"diff", "--cached", "--quiet"})) return ActionResult{true, "commit", "Nothing to commit.", status};
  std::string text = message ? strip_white_space(*message, Trim::Both) : std::string();
  if (text.empty()) text = default_commit_message(status.source.changed_count, platform::now_ms() / 1000);
  const Result<std::string> run = run_git(top, {"commit", "-m", text});
  return finished("commit", run, "Committed.", vault_status(top));
}

Result<ActionResult> push(const std::string& vault) {
  Result<VaultReading> begin = read_vault(vault);
  if (!begin) return std::move(begin).take_error();
  auto& [top, status] = *begin;
  if (status.conflicted) return ActionResult{false, "push", "Resolve merge conflicts before pushing.", status};
  if (!status.has_upstream()) return ActionResult{false, "push", "No upstream branch configured.", status};

  const Result<std::string> run = run_remote_git(top, {"push"});
  return finished("push", run, "Push complete.", vault_status(top));
}

Result<ActionResult> sync(const std::string& vault, const std::optional<std::string>& message) {
  // Fails early, like the other actions, for a folder git cannot place.
  Result<std::string> top = work_tree_top(vault);
  if (!top) return std::move(top).take_error();

  std::vector<std::string> lines;
  Result<ActionResult> pulled = pull(vault);
  if (!pulled) return std::move(pulled).take_error();
  lines.push_back("pull: " + pulled->message);
  if (!pulled->ok || pulled->status.conflicted) return ActionResult{false, "sync", join_lines(lines), pulled->status};

  Result<ActionResult> committed = commit(vault, message);
  if (!committed) return std::move(committed).take_error();
  lines.push_back("commit: " + committed->message);
  if (!committed->ok) return ActionResult{false, "sync", join_lines(lines), committed->status};

  Result<ActionResult> pushed = push(vault);
  if (!pushed) return std::move(pushed).take_error();
  lines.push_back("push: " + pushed->message);
  return ActionResult{pushed->ok, "sync", join_lines(lines), pushed->status};
}

}  // namespace velloran::git
