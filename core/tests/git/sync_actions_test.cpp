// The vault actions against real clones of a local bare repository.

#include "git/sync_actions.h"

#include <gmock/gmock.h>

#include "git/runner.h"
#include "git_fixture.h"

namespace velloran::git {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;
using ::testing::StartsWith;
using testing::git;
using testing::write_file;

// Each test gets a bare remote and two clones of it: vault_, on which the actions run, and other_,
// which plays another person. Both clones have the remote's main branch as upstream, so pull and
// push work without further setup.
class SyncActions : public testing::GitTest {
 protected:
  SyncActions() : remote_(new_remote("remote.git")), vault_(clone_of(remote_, "vault")), other_(clone_of(remote_, "other")) {}

  /// Another person's commit, already on the remote.
  void push_from_other(const std::string& relative, const std::string& content) {
    commit_file(other_, relative, content);
    git(other_, {"push", "-q"});
  }

  /// The vault and the remote each gain a commit; the same file on both sides conflicts.
  void diverge(const std::string& theirs, const std::string& mine) {
    // Nothing is fetched into vault_ here, so it does not know of their commit until the test
    // pulls or fetches.
    push_from_other(theirs, "theirs\n");
    commit_file(vault_, mine, "mine\n");
  }

  /// A repository with one commit and no remote at all.
  std::string repo_without_upstream() {
    const std::string repo = new_repo("lonely");
    commit_file(repo, "a.md", "x");
    return repo;
  }

  std::string subject_of_last_commit() { return git(vault_, {"log", "-1", "--format=%s"}); }

  // Keeps two kinds of failure apart. A Result holding an error means the action could not run,
  // and throws, which fails the test. A refusal is an ordinary ActionResult with ok false, which
  // is returned for the test to inspect.
  ActionResult must(Result<ActionResult> result) {
    if (!result) throw std::runtime_error("action failed: " + result.error());
    return std::move(result).value();
  }

  // Must stay declared before the two clones: members are initialised in declaration order, and
  // both clones are made from this path.
  std::string remote_;
  std::string vault_;
  std::string other_;
};

TEST_F(SyncActions, pull_without_upstream_refuses_with_the_remedy) {
  const std::string repo = repo_without_upstream();
  // A missing upstream is a refusal with a status, not a Result error, so must() lets it through.
  const ActionResult result = must(pull(repo));
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.action, "pull");
  EXPECT_EQ(result.message, "No upstream branch configured. Set upstream with git push -u.");
  EXPECT_FALSE(result.status.has_upstream());
}

TEST_F(SyncActions, pull_fast_forwards_and_passes_git_output_on) {
  push_from_other("theirs.md", "1");
  const ActionResult result = must(pull(vault_));
  EXPECT_TRUE(result.ok);
  EXPECT_THAT(result.message, HasSubstr("Fast-forward"));
  // A fast-forward makes no commit of its own, so both clones end on the same one.
  EXPECT_EQ(result.status.source.head, head_of(other_));
  EXPECT_EQ(result.status.behind, 0u);

  const ActionResult again = must(pull(vault_));
  EXPECT_TRUE(again.ok);
  EXPECT_EQ(again.message, "Already up to date.");
}

TEST_F(SyncActions, pull_merges_diverged_histories) {
  diverge("theirs.md", "mine.md");
  const ActionResult result = must(pull(vault_));
  EXPECT_TRUE(result.ok) << result.message;
  EXPECT_FALSE(result.status.conflicted);
  // The vault's own commit and the merge commit are both still absent from the remote.
  EXPECT_GT(result.status.ahead, 0u);
  EXPECT_EQ(result.status.behind, 0u);
  // The command prints the commit's id followed by its parents' ids. Two parents give three ids of
  // 40 digits and two spaces, 122 characters; an ordinary commit would give 81.
  EXPECT_EQ(git(vault_, {"rev-list", "--parents", "-n", "1", "HEAD"}).size(), 3 * 40 + 2);  // a merge commit
}

TEST_F(SyncActions, a_pull_stopped_by_conflicts_blocks_commit_push_and_pull) {
  // Both sides change the same file from the same starting commit, so git cannot merge it alone.
  diverge("README.md", "README.md");
  const ActionResult pulled = must(pull(vault_));
  EXPECT_FALSE(pulled.ok);
  EXPECT_THAT(pulled.message, HasSubstr("CONFLICT"));
  EXPECT_TRUE(pulled.status.conflicted);
  EXPECT_EQ(pulled.status.summary(), "Conflicts in 1 file(s)");

  struct Case {
    Result<ActionResult> result;
    const char* message;
  };
  // The initialisers run in the order written, all on the same conflicted vault, before any result
  // is checked. An action that cleared the conflict would therefore show up in the answers of
  // those after it.
  Case cases[] = {
      {commit(vault_, "resolve"), "Resolve merge conflicts before committing."},
      {push(vault_), "Resolve merge conflicts before pushing."},
      {pull(vault_), "Resolve existing merge conflicts before pulling."},
  };
  for (Case& c : cases) {
    const ActionResult result = must(std::move(c.result));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, c.message);
    EXPECT_TRUE(result.status.conflicted);
  }
}

TEST_F(SyncActions, commit_stages_everything_and_uses_the_trimmed_message) {
  write_file(vault_ + "/new.md", "x");
  // A deleted tracked file next to a new untracked one: staging has to cover both, or the tree
  // would still be dirty after the commit.
  std::filesystem::remove(vault_ + "/README.md");
  const ActionResult result = must(commit(vault_, "  Fix links  "));
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.action, "commit");
  EXPECT_THAT(result.message, StartsWith("[main "));
  EXPECT_EQ(subject_of_last_commit(), "Fix links");
  EXPECT_FALSE(result.status.dirty());
  EXPECT_EQ(result.status.ahead, 1u);
}

TEST_F(SyncActions, commit_never_stages_the_temporary_files_of_saves) {
  write_file(vault_ + "/new.md", "x");
  // The names share a leading dot, the target's file name, hexadecimal digits and .tmp. They lie
  // in the top folder, a subfolder and a hidden folder, with 10, 1 and 16 digits, so neither depth
  // nor digit count may matter.
  write_file(vault_ + "/.new.md.3fa9c01d2b.tmp", "half a save");
  write_file(vault_ + "/deep/.n.md.0.tmp", "half a save");
  write_file(vault_ + "/.velloran/.workspace.json.ffffffffffffffff.tmp", "{");
  const ActionResult result = must(commit(vault_, "Save"));
  EXPECT_TRUE(result.ok) << result.message;
  EXPECT_EQ(git(vault_, {"ls-files"}), "README.md\nnew.md");
  EXPECT_EQ(result.status.source.changed_count, 3u);  // the three files left untracked
  // The status still counts three changes, but none may be staged, so the answer must depend on
  // what was staged and not on a dirty tree.
  const ActionResult again = must(commit(vault_, "Again"));
  EXPECT_TRUE(again.ok);
  EXPECT_EQ(again.message, "Nothing to commit.");
  EXPECT_EQ(subject_of_last_commit(), "Save");
}

TEST_F(SyncActions, commit_without_a_message_uses_the_default_with_its_plural) {
  struct Case {
    std::optional<std::string> message;
    int changes;
    const char* subject;
  };
  // No message, only blanks and an empty string all lead to the default message.
  const Case cases[] = {
      {std::nullopt, 3, "Velloran vault sync [0-9]+ \\(3 changes\\)"},
      {"   ", 1, "Velloran vault sync [0-9]+ \\(1 change\\)"},
      {"", 2, "Velloran vault sync [0-9]+ \\(2 changes\\)"},
  };
  for (const Case& c : cases) {
    // The content is the case's own pattern, so files left by an earlier case really change. The
    // first case creates change-0 to change-2, the second rewrites change-0, the third change-0
    // and change-1, which gives 3, 1 and 2 changes.
    for (int i = 0; i < c.changes; ++i) write_file(vault_ + "/change-" + std::to_string(i) + ".md", c.subject);
    EXPECT_TRUE(must(commit(vault_, c.message)).ok);
    EXPECT_THAT(subject_of_last_commit(), MatchesRegex(c.subject));
  }
}

// The second argument appears in the text as given. A count of 0 is raised to 1, and 1 keeps the
// singular.
TEST(default_commit_message, counts_at_least_one_change_and_plurals_above_one) {
  EXPECT_EQ(default_commit_message(0, 0), "Velloran vault sync 0 (1 change)");
  EXPECT_EQ(default_commit_message(1, 1700000000), "Velloran vault sync 1700000000 (1 change)");
  EXPECT_EQ(default_commit_message(3, 42), "Velloran vault sync 42 (3 changes)");
}

TEST_F(SyncActions, commit_on_a_clean_tree_has_nothing_to_commit) {
  const std::string before = head_of(vault_);
  const ActionResult result = must(commit(vault_, "unused"));
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.message, "Nothing to commit.");
  // An unchanged head shows that no empty commit was made.
  EXPECT_EQ(head_of(vault_), before);
}

TEST_F(SyncActions, push_sends_commits_and_reports_quiet_success) {
  // With no commits to send, the push still counts as a success and gives the same text as a real
  // one.
  const ActionResult nothing = must(push(vault_));
  EXPECT_TRUE(nothing.ok);
  EXPECT_EQ(nothing.message, "Push complete.");

  commit_file(vault_, "mine.md", "1");
  const ActionResult pushed = must(push(vault_));
  EXPECT_TRUE(pushed.ok);
  EXPECT_EQ(pushed.message, "Push complete.");
  // Asks the bare repository itself, so the check does not rest on what the vault believes about
  // its remote.
  EXPECT_EQ(git(remote_, {"rev-parse", "main"}), head_of(vault_));
  EXPECT_EQ(pushed.status.ahead, 0u);
}

TEST_F(SyncActions, push_without_upstream_refuses) {
  const std::string repo = repo_without_upstream();
  const ActionResult result = must(push(repo));
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, "No upstream branch configured.");
}

TEST_F(SyncActions, a_rejected_push_answers_git_error_text) {
  diverge("theirs.md", "mine.md");
  // Makes their commit known to the vault without merging it, so the status after the rejected
  // push can count it as behind.
  git(vault_, {"fetch", "-q"});
  const ActionResult result = must(push(vault_));
  EXPECT_FALSE(result.ok);
  EXPECT_THAT(result.message, HasSubstr("rejected"));
  EXPECT_EQ(result.status.behind, 1u);
}

TEST_F(SyncActions, sync_on_a_clean_up_to_date_vault_reports_three_lines) {
  // Each step's message gets the step's name in front, and the steps are joined by line breaks. A
  // step with nothing to do is a success, so the next one still runs.
  const ActionResult result = must(sync(vault_, std::nullopt));
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.action, "sync");
  EXPECT_EQ(result.message, "pull: Already up to date.\ncommit: Nothing to commit.\npush: Push complete.");
}

TEST_F(SyncActions, sync_pulls_commits_and_pushes_local_changes) {
  push_from_other("theirs.md", "1");
  // Left uncommitted while the pull runs. The incoming commit touches another file, so git can
  // fast-forward, and the new commit then lands on top of theirs and can be pushed.
  write_file(vault_ + "/mine.md", "1");
  const ActionResult result = must(sync(vault_, "Daily notes"));
  EXPECT_TRUE(result.ok) << result.message;
  // Git's own output may span several lines, so (.|\n)* fills the gaps between the fixed parts.
  EXPECT_THAT(result.message, MatchesRegex("pull: (.|\n)*\ncommit: \\[main [0-9a-f]+\\] Daily notes(.|\n)*\npush: Push complete\\."));
  EXPECT_EQ(git(remote_, {"rev-parse", "main"}), head_of(vault_));
  EXPECT_FALSE(result.status.dirty());
}

TEST_F(SyncActions, sync_without_upstream_stops_after_pull) {
  const std::string repo = repo_without_upstream();
  // Gives the commit step something to do, so that stopping early is visible in the status.
  write_file(repo + "/b.md", "x");
  const ActionResult result = must(sync(repo, "unused"));
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, "pull: No upstream branch configured. Set upstream with git push -u.");
  EXPECT_EQ(result.status.source.changed_count, 1u);  // nothing was committed
}

TEST_F(SyncActions, sync_stops_at_pull_conflicts) {
  diverge("README.md", "README.md");
  const ActionResult result = must(sync(vault_, std::nullopt));
  EXPECT_FALSE(result.ok);
  EXPECT_THAT(result.message, StartsWith("pull: "));
  // The message ends with the pull's part, because a failed step keeps the later ones from
  // running.
  EXPECT_THAT(result.message, Not(HasSubstr("\ncommit: ")));
  EXPECT_TRUE(result.status.conflicted);
}

TEST_F(SyncActions, actions_outside_a_repository_fail_with_the_error_text) {
  write_file(at("file.md"), "x");
  const std::string folder = tmp_.mkdir("plain").string();
  struct Case {
    std::string vault;
    const char* error;
  };
  // The plain folder exists, so the error is git's own text; the file is refused for not being a
  // directory. Both arrive as Result errors and carry no ActionResult, unlike a missing upstream
  // or a conflict.
  for (const Case& c : {Case{folder, "fatal: not a git repository"}, Case{at("file.md"), "vault is not a directory"}}) {
    for (Result<ActionResult> result : {pull(c.vault), commit(c.vault, std::nullopt), push(c.vault), sync(c.vault, "m")}) {
      ASSERT_FALSE(result.ok());
      EXPECT_THAT(result.error(), StartsWith(c.error));
    }
  }
}

TEST_F(SyncActions, a_failing_add_fails_the_commit_command) {
  write_file(vault_ + "/new.md", "x");
  write_file(vault_ + "/.git/index.lock", "");  // another git holds the index
  // Git creates index.lock itself before it changes the index and gives up if the file exists.
  // That failure must surface as an error, not pass for having nothing to commit.
  const Result<ActionResult> result = commit(vault_, "m");
  ASSERT_FALSE(result.ok());
  EXPECT_THAT(result.error(), HasSubstr("index.lock"));
}

}  // namespace
}  // namespace velloran::git
