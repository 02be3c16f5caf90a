/*
 * Builds the environment and files the source tests run on, and asks the real git for answers to
 * compare with. The first call to isolated_config_home changes the environment of the whole
 * process. git_raw makes that call before it builds the child's environment, so git starts with
 * the redirected home. Listings then pass from git_raw through split_nul and are sorted.
 */
#include "source_fixture.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "git/child_process.h"
#include "support/temp_dir.h"

namespace velloran::testing {

namespace fs = std::filesystem;

const fs::path& isolated_config_home() {
  // The order matters: the initialiser of config reads the path of home. Function statics are
  // initialised once, even when threads arrive together.
  static TempDir home;
  static const fs::path config = [] {
    const fs::path xdg = home.path() / "config";
    fs::create_directories(xdg);
    ::setenv("HOME", home.str().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
    ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
    // An inherited GIT_DIR or GIT_WORK_TREE would send git to another repository despite the -C
    // folder.
    for (const char* name :
         {"GIT_CONFIG_GLOBAL", "GIT_DIR", "GIT_WORK_TREE", "GIT_INDEX_FILE", "GIT_CEILING_DIRECTORIES"}) {
      ::unsetenv(name);
    }
    return xdg;
  }();
  return config;
}

void clear_global_ignore_settings() {
  const fs::path& config = isolated_config_home();
  write_bytes(config / "git" / "ignore", "");
  write_bytes(config.parent_path() / ".gitconfig", "");
}

std::string git_raw(const fs::path& folder, const std::vector<std::string>& args, bool must_succeed) {
  isolated_config_home();
  std::vector<std::string> argv{"git", "-C", folder.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  Result<git::ChildOutput> run = git::run_child(argv, git::environment_with("GIT_TERMINAL_PROMPT", "0"));
  if (!run) throw std::runtime_error("git could not start: " + run.error());
  if (must_succeed && !run->succeeded) throw std::runtime_error("git failed: " + run->err);
  return std::move(run->out);
}

std::vector<std::string> git_listed_files(const fs::path& repo) {
  std::vector<std::string> files =
      split_nul(git_raw(repo, {"ls-files", "-z", "--others", "--cached", "--exclude-standard"}));
  // Plain byte order, so an expected list has to be written in that order too.
  std::sort(files.begin(), files.end());
  return files;
}

void write_bytes(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream in a failed state, so this check reports it as well.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::vector<std::string> split_nul(std::string_view bytes) {
  std::vector<std::string> pieces;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\0');
    // Two separators in a row make an empty piece, which is dropped: "a\0\0b" gives "a" and "b".
    // Without a final NUL, end is npos and substr takes the rest.
    if (end != 0) pieces.emplace_back(bytes.substr(0, end));
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return pieces;
}

}  // namespace velloran::testing
