/*
 * Builds the real repositories that the git tests work on and shields them from the user's
 * environment. Constructing a GitTest first isolates git for the whole process; after that the
 * helpers build on each other, from an empty repository to a seeded bare remote to a clone of it.
 * Each git step goes through the same run_git that the tests examine, and a failing step throws.
 * ScopedEnv changes the process environment, which child processes are started from, so
 * overlapping changes to one variable must be undone in reverse order.
 */
#include "git_fixture.h"

#include <stdlib.h>

#include <fstream>

#include "git/runner.h"

namespace velloran::testing {

namespace fs = std::filesystem;

namespace {

/// Once per test process: a home and git configuration of our own, and a
/// fixed identity for commits.
void isolate_git_once() {
  // Static, so the folder that HOME and the git configuration point into lasts until the process
  // ends, not just for the first test.
  static TempDir home;
  // The initialiser of a static local runs once, on the first call; later fixtures skip the whole
  // block.
  static const bool done = [] {
    const std::string config = (home.path() / "gitconfig").string();
    write_file(config, "");
    ::setenv("HOME", home.str().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);
    ::setenv("GIT_CONFIG_GLOBAL", config.c_str(), 1);
    ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
    // GIT_DIR, GIT_WORK_TREE and GIT_INDEX_FILE would steer git away from the folder a test names,
    // and the askpass variables would give it a program to ask for passwords.
    for (const char* name : {"GIT_DIR", "GIT_WORK_TREE", "GIT_INDEX_FILE", "GIT_ASKPASS", "SSH_ASKPASS"}) {
      ::unsetenv(name);
    }
    ::setenv("GIT_AUTHOR_NAME", "Test Author", 1);
    ::setenv("GIT_AUTHOR_EMAIL", "author@example.invalid", 1);
    ::setenv("GIT_COMMITTER_NAME", "Test Author", 1);
    ::setenv("GIT_COMMITTER_EMAIL", "author@example.invalid", 1);
    return true;
  }();
  (void)done;
}

}  // namespace

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
  // An empty saved_ means the variable was not set, which differs from set to an empty string; the
  // destructor needs this to choose between setenv and unsetenv.
  if (const char* old = ::getenv(name_.c_str())) saved_ = old;
  if (value) {
    ::setenv(name_.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

ScopedEnv::~ScopedEnv() {
  if (saved_) {
    ::setenv(name_.c_str(), saved_->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

std::string git(const std::string& folder, const std::vector<std::string>& args) {
  // In git::run_git the name before the colons is looked up among namespaces and types only, so it
  // finds velloran::git and not this function.
  Result<std::string> run = git::run_git(folder, args);
  if (!run) throw std::runtime_error("fixture step git " + git::quoted_list(args) + " failed: " + run.error());
  return std::move(run).value();
}

void write_file(const fs::path& path, std::string_view content) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

GitTest::GitTest() { isolate_git_once(); }

std::string GitTest::new_repo(const std::string& name) {
  const std::string repo = tmp_.mkdir(name).string();
  // Naming the branch keeps the tests independent of git's default branch name.
  git(repo, {"init", "-q", "-b", "main"});
  return repo;
}

std::string GitTest::new_remote(const std::string& name) {
  const std::string seed = new_repo(name + "-seed");
  commit_file(seed, "README.md", "# Notes\n");
  const std::string remote = at(name);
  git(tmp_.str(), {"clone", "-q", "--bare", seed, remote});
  return remote;
}

std::string GitTest::clone_of(const std::string& remote, const std::string& name) {
  const std::string clone = at(name);
  git(tmp_.str(), {"clone", "-q", remote, clone});
  return clone;
}

// Stages everything in the repository, so files written earlier go into the same commit. If
// nothing changed, git commit fails and this throws.
void GitTest::commit_file(const std::string& repo, const std::string& relative, std::string_view content) {
  write_file(fs::path(repo) / relative, content);
  git(repo, {"add", "-A"});
  git(repo, {"commit", "-q", "-m", "edit " + relative});
}

}  // namespace velloran::testing
