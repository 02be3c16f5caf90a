// The six commands as the bridges call them: argument keys, null and absent
// messages, error strings and the shape of the answers.

#include "git/git_commands.h"

#include <gmock/gmock.h>

#include "bridge/dispatcher.h"
#include "git_fixture.h"
#include "support/silent_host.h"

namespace velloran::git {
namespace {

using ::testing::MatchesRegex;
using ::testing::StartsWith;
using testing::git;
using testing::write_file;

using SilentHost = velloran::testing::SilentHost;

class GitCommands : public testing::GitTest {
 protected:
  // GoogleTest builds a new fixture object for each test, so every test registers the commands
  // into an empty table of its own.
  GitCommands() { register_git_commands(table_); }

  // Takes the same route as a bridge call: look the name up, then let run_command turn the outcome
  // into a Reply. An unregistered name throws, which GoogleTest reports as a failed test, instead
  // of dereferencing a null pointer.
  Reply call(const std::string& name, const Json& args) {
    const Command* command = table_.find(name);
    if (command == nullptr) throw std::runtime_error("no command " + name);
    return run_command(*command, args, CallContext{"main", host_});
  }

  CommandTable table_;
  SilentHost host_;
};

TEST_F(GitCommands, all_six_are_registered) {
  for (const char* name : {"git_source_status", "vault_git_status", "vault_git_pull", "vault_git_commit",
                           "vault_git_push", "vault_git_sync"}) {
    EXPECT_NE(table_.find(name), nullptr) << name;
  }
}

// The two status commands differ on a folder outside every repository: git_source_status succeeds
// with a record whose signature says so, while vault_git_status fails with git's own text. A
// missing folder gets a fixed text instead.
TEST_F(GitCommands, status_commands_answer_records_or_bare_error_strings) {
  const std::string plain = tmp_.mkdir("plain").string();
  const Reply source = call("git_source_status", {{"root", plain}});
  ASSERT_TRUE(source.ok);
  EXPECT_EQ(source.value["signature"], "not-a-git-repo");

  const Reply outside = call("vault_git_status", {{"vault", plain}});
  EXPECT_FALSE(outside.ok);
  EXPECT_THAT(outside.error, StartsWith("fatal: not a git repository"));

  const Reply missing = call("vault_git_status", {{"vault", at("missing")}});
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.error, "vault is not a directory");

  const std::string repo = new_repo("repo");
  const Reply status = call("vault_git_status", {{"vault", repo}});
  ASSERT_TRUE(status.ok) << status.error;
  EXPECT_EQ(status.value["summary"], "unknown unknown, clean");
}

TEST_F(GitCommands, commit_treats_a_null_and_an_absent_message_alike) {
  const std::string repo = new_repo("repo");
  for (const Json& args : {Json{{"vault", repo}, {"message", nullptr}}, Json{{"vault", repo}}}) {
    // args.size() is 2 with the null message and 1 without it, so the rounds write note-2.md and
    // note-1.md. With one shared name the second round would rewrite identical content and leave
    // nothing to commit.
    write_file(repo + "/note-" + std::to_string(args.size()) + ".md", "x");
    const Reply reply = call("vault_git_commit", args);
    ASSERT_TRUE(reply.ok) << reply.error;
    EXPECT_EQ(reply.value["ok"], true);
    EXPECT_THAT(git(repo, {"log", "-1", "--format=%s"}), MatchesRegex("Velloran vault sync [0-9]+ \\(1 change\\)"));
  }
}

// The keys are compared in iteration order, so a Json type that sorted its keys would fail here
// with action, message, ok, status.
TEST_F(GitCommands, action_results_carry_ok_action_message_and_status_in_order) {
  const std::string repo = new_repo("repo");
  // Two flags are in play: reply.ok says the command could answer, value["ok"] says whether the
  // git action worked. An action refused for want of an upstream is therefore still a successful
  // reply, with the reason in its message.
  const Reply reply = call("vault_git_sync", {{"vault", repo}, {"message", "m"}});
  ASSERT_TRUE(reply.ok) << reply.error;
  std::vector<std::string> keys;
  for (const auto& [key, value] : reply.value.items()) keys.push_back(key);
  EXPECT_THAT(keys, ::testing::ElementsAre("ok", "action", "message", "status"));
  EXPECT_EQ(reply.value["action"], "sync");
  EXPECT_EQ(reply.value["message"], "pull: No upstream branch configured. Set upstream with git push -u.");
  EXPECT_EQ(reply.value["status"]["hasUpstream"], false);

  for (const char* name : {"vault_git_pull", "vault_git_push"}) {
    const Reply refused = call(name, {{"vault", repo}});
    ASSERT_TRUE(refused.ok) << name;
    EXPECT_EQ(refused.value["ok"], false) << name;
  }
}

}  // namespace
}  // namespace velloran::git
