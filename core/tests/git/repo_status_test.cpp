// Status readings of real repositories in temporary folders.

#include "git/repo_status.h"

#include <gmock/gmock.h>

#include "git/runner.h"
#include "git_fixture.h"

namespace velloran::git {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using testing::git;
using testing::ScopedEnv;
using testing::write_file;

class RepoStatus : public testing::GitTest {
 protected:
  /// The status as the command reads it (top, status and remotes at once),
  /// checked against the top asked first and the status read from it.
  VaultGitStatus vault_status_of(const std::string& folder) {
    Result<VaultReading> reading = read_vault(folder);
    // The ASSERT macros return without a value and so cannot be used in a function that returns
    // one; throwing fails the test instead.
    if (!reading) throw std::runtime_error(reading.error());
    Result<std::string> top = work_tree_top(folder);
    if (!top) throw std::runtime_error(top.error());
    EXPECT_EQ(reading->top, *top);
    // Comparing the JSON forms covers every field the answer shows, so the two ways of reading
    // cannot drift apart unnoticed.
    EXPECT_EQ(to_json(reading->status), to_json(vault_status(*top)));
    return reading->status;
  }

  /// A repository on main whose merge of branch side stopped on conflicts in `files`.
  std::string merge_with_conflicts(const std::vector<std::string>& files) {
    const std::string repo = new_repo("repo");
    // These files are not committed one by one: commit_file stages everything, so they enter the
    // base commit along with base.md. The shared base version makes git report the later clash as
    // "UU" (both modified) rather than "AA" (both added).
    for (const std::string& file : files) write_file(repo + "/" + file, "base\n");
    commit_file(repo, "base.md", "base\n");
    git(repo, {"checkout", "-q", "-b", "side"});
    for (const std::string& file : files) commit_file(repo, file, "side\n");
    git(repo, {"checkout", "-q", "main"});
    for (const std::string& file : files) commit_file(repo, file, "main\n");
    // A merge that stops on conflicts exits with an error, so this calls run_git directly; the
    // fixture's git() would throw. The repository is returned with the merge still open.
    EXPECT_FALSE(run_git(repo, {"merge", "side"}).ok());
    return repo;
  }
};

// source_status answers a record even here, while work_tree_top and read_vault fail, both with the
// same text. The test relies on the temporary folder not lying inside some repository, since git
// searches the parent folders.
TEST_F(RepoStatus, a_folder_outside_every_repository) {
  EXPECT_EQ(to_json(source_status(tmp_.str())), Json::parse(R"({
    "isRepo": false, "root": null, "branch": null, "head": null, "dirty": false,
    "changedCount": 0, "untrackedCount": 0, "signature": "not-a-git-repo", "summary": "Not a git repository"})"));

  const Result<std::string> top = work_tree_top(tmp_.str());
  ASSERT_FALSE(top.ok());
  EXPECT_THAT(top.error(), StartsWith("fatal: not a git repository"));
  const Result<VaultReading> reading = read_vault(tmp_.str());
  ASSERT_FALSE(reading.ok());
  EXPECT_EQ(reading.error(), top.error());
}

TEST_F(RepoStatus, a_vault_that_is_not_a_directory) {
  write_file(at("file.md"), "x");
  // A plain file and a missing path get the same fixed text, not one of git's "fatal:" messages.
  for (const std::string& vault : {at("file.md"), at("missing")}) {
    const Result<std::string> top = work_tree_top(vault);
    ASSERT_FALSE(top.ok());
    EXPECT_EQ(top.error(), "vault is not a directory");
    const Result<VaultReading> reading = read_vault(vault);
    ASSERT_FALSE(reading.ok());
    EXPECT_EQ(reading.error(), "vault is not a directory");
  }
}

TEST_F(RepoStatus, no_commits_yet_leaves_branch_and_head_unknown) {
  const std::string repo = new_repo("repo");
  write_file(repo + "/first.md", "x");
  // The expected root comes from git because git resolves symbolic links, so it may differ from
  // the path the temporary folder was created under.
  const std::string root = git(repo, {"rev-parse", "--show-toplevel"});
  // The signature joins branch and head with a bar, so with both unknown only "|" remains. The one
  // untracked file counts in changedCount as well as in untrackedCount.
  EXPECT_EQ(to_json(source_status(repo)), Json({{"isRepo", true},
                                                {"root", root},
                                                {"branch", nullptr},
                                                {"head", nullptr},
                                                {"dirty", true},
                                                {"changedCount", 1},
                                                {"untrackedCount", 1},
                                                {"signature", "|"},
                                                {"summary", "unknown unknown, 1 changed"}}));
}

// The other clone pushes one commit while the vault makes two of its own, so the histories part: 2
// ahead, 1 behind.
TEST_F(RepoStatus, clean_with_an_upstream_two_ahead_and_one_behind) {
  const std::string remote = new_remote("remote.git");
  const std::string vault = clone_of(remote, "vault");
  const std::string other = clone_of(remote, "other");
  commit_file(other, "theirs.md", "1");
  git(other, {"push", "-q"});
  commit_file(vault, "mine-1.md", "1");
  commit_file(vault, "mine-2.md", "2");
  // The counts are taken against the local origin/main. Without this fetch it would not know the
  // other clone's commit, and behind would be 0.
  git(vault, {"fetch", "-q"});

  const std::string head = head_of(vault);
  // The source summary stops at "clean"; only the vault summary below goes on with the ahead and
  // behind counts.
  EXPECT_EQ(source_status(vault).summary(), "main " + head.substr(0, 7) + ", clean");
  EXPECT_EQ(to_json(vault_status_of(vault)),
            Json({{"isRepo", true},
                  {"root", git(vault, {"rev-parse", "--show-toplevel"})},
                  {"branch", "main"},
                  {"head", head},
                  {"remote", "origin"},
                  {"upstream", "origin/main"},
                  {"hasUpstream", true},
                  {"dirty", false},
                  {"changedCount", 0},
                  {"untrackedCount", 0},
                  {"ahead", 2},
                  {"behind", 1},
                  {"conflicted", false},
                  {"conflictFiles", Json::array()},
                  {"changedFiles", Json::array()},
                  {"summary", "main " + head.substr(0, 7) + ", clean \u00B7 \u21912 \u21931"}}));
}

// The first column is the staged state and the second the work tree state. Trimming the front of
// the listing would turn " M notes/a.md" into "M notes/a.md" and lose the column that the change
// belongs to.
TEST_F(RepoStatus, a_work_tree_change_keeps_its_leading_space) {
  const std::string repo = new_repo("repo");
  commit_file(repo, "notes/a.md", "one");
  write_file(repo + "/notes/a.md", "two");
  const VaultGitStatus status = vault_status_of(repo);
  EXPECT_THAT(status.changed_files, ElementsAre(" M notes/a.md"));
  EXPECT_EQ(status.source.changed_count, 1u);
  EXPECT_EQ(status.source.untracked_count, 0u);
}

// The move is staged as a removal and an addition; git pairs them by their equal content, so a
// single entry carries both paths.
TEST_F(RepoStatus, a_staged_rename_shows_an_arrow) {
  const std::string repo = new_repo("repo");
  commit_file(repo, "old.md", "some text that git recognises as the same file\n");
  git(repo, {"mv", "old.md", "new.md"});
  EXPECT_THAT(vault_status_of(repo).changed_files, ElementsAre("R  old.md \u2192 new.md"));
}

TEST_F(RepoStatus, fifty_five_changes_list_the_first_forty) {
  const std::string repo = new_repo("repo");
  // Gives the repository a commit, so the summary can name a branch and a head; without one it
  // would start with "unknown unknown".
  commit_file(repo, "keep.md", "x");
  // The zero padding makes name order equal number order: f00 to f54, with f39 as the fortieth.
  // Unpadded, f10 would sort before f2.
  for (int i = 0; i < 55; ++i) write_file(repo + "/f" + (i < 10 ? "0" : "") + std::to_string(i) + ".md", "x");
  const VaultGitStatus status = vault_status_of(repo);
  // The counts cover all 55 files; only the list is cut at 40.
  EXPECT_EQ(status.source.changed_count, 55u);
  EXPECT_EQ(status.source.untracked_count, 55u);
  ASSERT_EQ(status.changed_files.size(), 40u);
  EXPECT_EQ(status.changed_files.front(), "?? f00.md");
  EXPECT_EQ(status.changed_files.back(), "?? f39.md");
  EXPECT_EQ(status.summary(), "main " + head_of(repo).substr(0, 7) + ", 55 changed");
}

TEST_F(RepoStatus, two_unmerged_files_are_conflicts) {
  const std::string repo = merge_with_conflicts({"a.md", "b.md"});
  const VaultGitStatus status = vault_status_of(repo);
  EXPECT_TRUE(status.conflicted);
  EXPECT_TRUE(status.dirty());
  // conflict_files holds bare paths, while changed_files keeps the state letters in front. With
  // conflicts the summary drops branch and head and gives the number of files.
  EXPECT_THAT(status.conflict_files, ElementsAre("a.md", "b.md"));
  EXPECT_THAT(status.changed_files, ElementsAre("UU a.md", "UU b.md"));
  EXPECT_EQ(status.summary(), "Conflicts in 2 file(s)");
}

TEST_F(RepoStatus, a_merge_in_progress_with_conflicts_resolved_is_still_conflicted) {
  const std::string repo = merge_with_conflicts({"a.md"});
  write_file(repo + "/a.md", "resolved\n");
  // Adding the file clears its unmerged state, but the merge is not committed yet, so git still
  // has it in progress.
  git(repo, {"add", "a.md"});
  const VaultGitStatus status = vault_status_of(repo);
  EXPECT_TRUE(status.conflicted);
  EXPECT_TRUE(status.dirty());
  EXPECT_THAT(status.conflict_files, IsEmpty());
  // The summary says 1 although conflict_files is empty, so its number is not simply the length of
  // that list.
  EXPECT_EQ(status.summary(), "Conflicts in 1 file(s)");
}

// A linked work tree keeps its merge state in its own folder under the main
// repository, named by the `.git` file at its top.
TEST_F(RepoStatus, a_merge_in_progress_in_a_linked_work_tree_is_seen_there_only) {
  const std::string repo = new_repo("repo");
  commit_file(repo, "a.md", "base\n");
  git(repo, {"checkout", "-q", "-b", "side"});
  commit_file(repo, "a.md", "side\n");
  git(repo, {"checkout", "-q", "main"});
  const std::string linked = tmp_.str() + "/linked";
  // The linked work tree needs a branch of its own, because git refuses to check out main in two
  // work trees at once.
  git(repo, {"worktree", "add", "-q", "-b", "other", linked, "main"});
  commit_file(linked, "a.md", "other\n");
  // Read before the merge as a baseline, so that the conflicted state below can only come from the
  // merge.
  EXPECT_FALSE(vault_status_of(linked).conflicted);
  EXPECT_FALSE(run_git(linked, {"merge", "side"}).ok());
  write_file(linked + "/a.md", "resolved\n");
  git(linked, {"add", "a.md"});
  const VaultGitStatus status = vault_status_of(linked);
  EXPECT_TRUE(status.conflicted);
  EXPECT_THAT(status.conflict_files, IsEmpty());
  // The main work tree shares the branches but not the merge state, so the open merge next door
  // must not show here.
  EXPECT_FALSE(vault_status_of(repo).conflicted);
}

// The clone's main tracks origin/main, but tracking belongs to the branch. Once detached, the head
// is on no branch, so the upstream is gone although the commit is the same.
TEST_F(RepoStatus, a_detached_head_has_branch_head_and_no_upstream) {
  const std::string vault = clone_of(new_remote("remote.git"), "vault");
  git(vault, {"checkout", "-q", "--detach"});
  const VaultGitStatus status = vault_status_of(vault);
  EXPECT_EQ(status.source.branch, "HEAD");
  EXPECT_EQ(status.source.signature(), "HEAD|" + head_of(vault));
  EXPECT_EQ(status.upstream, std::nullopt);
  EXPECT_EQ(status.summary(), "HEAD " + head_of(vault).substr(0, 7) + ", clean");
}

TEST_F(RepoStatus, no_remote_means_empty_remote_and_no_upstream) {
  const std::string repo = new_repo("repo");
  commit_file(repo, "a.md", "x");
  const VaultGitStatus status = vault_status_of(repo);
  // A repository without remotes gives an empty string; the record for a folder outside any
  // repository has null instead.
  EXPECT_EQ(status.remote, "");
  EXPECT_FALSE(status.has_upstream());
  EXPECT_EQ(status.ahead, 0u);
  EXPECT_EQ(status.behind, 0u);
  EXPECT_FALSE(status.conflicted);
}

// The vault is only a subfolder, yet the root is the top of the work tree, and a change beside the
// vault is listed with its path from that top.
TEST_F(RepoStatus, a_vault_in_a_subfolder_reads_the_whole_work_tree) {
  const std::string repo = new_repo("repo");
  commit_file(repo, "vault/a.md", "x");
  write_file(repo + "/outside.md", "x");
  const VaultGitStatus status = vault_status_of(repo + "/vault");
  EXPECT_EQ(status.source.root, git(repo, {"rev-parse", "--show-toplevel"}));
  EXPECT_THAT(status.changed_files, ElementsAre("?? outside.md"));
}

TEST_F(RepoStatus, git_missing_from_path) {
  const std::string repo = new_repo("repo");
  // Must come after new_repo, which runs git itself and would throw with this PATH. The old value
  // returns when the test ends.
  const ScopedEnv path("PATH", tmp_.mkdir("empty-bin").string());
  // source_status has no way to return an error, so a git that cannot be started reads as no
  // repository; the other two pass the reason on.
  EXPECT_FALSE(source_status(repo).is_repo);
  const Result<std::string> top = work_tree_top(repo);
  ASSERT_FALSE(top.ok());
  EXPECT_THAT(top.error(), StartsWith("failed to run git: "));
  const Result<VaultReading> reading = read_vault(repo);
  ASSERT_FALSE(reading.ok());
  EXPECT_THAT(reading.error(), StartsWith("failed to run git: "));
}

// Called directly on such a folder, vault_status gives a complete record with nulls, not an error
// as read_vault does.
TEST_F(RepoStatus, a_folder_that_is_not_a_work_tree_gives_the_not_a_repository_vault_record) {
  EXPECT_EQ(to_json(vault_status(tmp_.str())), Json::parse(R"({
    "isRepo": false, "root": null, "branch": null, "head": null, "remote": null, "upstream": null,
    "hasUpstream": false, "dirty": false, "changedCount": 0, "untrackedCount": 0, "ahead": 0, "behind": 0,
    "conflicted": false, "conflictFiles": [], "changedFiles": [], "summary": "Vault is not a git repository"})"));
}

}  // namespace
}  // namespace velloran::git
