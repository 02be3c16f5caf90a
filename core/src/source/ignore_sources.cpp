#include "source/ignore_sources.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "git/runner.h"
#include "platform/files.h"

namespace velloran::source {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> read_whole(const fs::path& path) {
  Result<std::string> bytes = platform::read_file(path);
  if (!bytes) return std::nullopt;
  return std::move(bytes).value();
}

std::string trim(std::string text) {
  const std::size_t end = text.find_last_not_of(" \t\r\n");
  text.resize(end == std::string::npos ? 0 : end + 1);
  const std::size_t start = text.find_first_not_of(" \t\r\n");
  return text.substr(start == std::string::npos ? text.size() : start);
}

// The git folder that a ".git" entry in `folder` stands for: the folder
// itself, or the one named by a "gitdir: " file (submodules, linked work trees).
std::optional<fs::path> git_dir_in(const fs::path& folder) {
  const fs::path dot_git = folder / ".git";
  struct stat info {};
  if (::lstat(dot_git.c_str(), &info) != 0) return std::nullopt;
  if (S_ISDIR(info.st_mode)) {
    // An empty or stray ".git" folder is no repository; git looks further up.
    if (::access((dot_git / "HEAD").c_str(), F_OK) != 0) return std::nullopt;
    return dot_git;
  }
  if (!S_ISREG(info.st_mode)) return std::nullopt;
  std::optional<std::string> text = read_whole(dot_git);
  constexpr std::string_view kPrefix = "gitdir: ";
  if (!text || text->rfind(kPrefix, 0) != 0) return std::nullopt;
  const fs::path target = trim(text->substr(kPrefix.size()));
  return target.is_absolute() ? target : folder / target;
}

fs::path real_path(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  return resolved ? fs::path(resolved.get()) : fs::path(path);
}

IgnoreList read_list(const fs::path& file, std::string base) {
  IgnoreList list{std::move(base), file.string(), {}};
  if (std::optional<std::string> bytes = read_whole(file)) list.rules = parse_ignore_file(*bytes);
  return list;
}

}  // namespace

std::optional<RepositoryPlace> find_repository(const fs::path& folder) {
  for (fs::path at = folder; !at.empty(); at = at.parent_path()) {
    if (std::optional<fs::path> git_dir = git_dir_in(at)) {
      // A linked work tree keeps info/exclude in the git folder it shares.
      fs::path common = *git_dir;
      if (std::optional<std::string> shared = read_whole(*git_dir / "commondir")) {
        const fs::path named = trim(*shared);
        common = named.is_absolute() ? named : *git_dir / named;
      }
      return RepositoryPlace{at, common};
    }
    if (at == at.parent_path()) break;  // the file system's root
  }
  return std::nullopt;
}

fs::path global_excludes_file(const std::string& root, const fs::path& top) {
  // Asking git itself honours every configuration file it reads (system,
  // global, the repository's own, includes) and its "~/" expansion.
  Result<std::string> configured = git::run_git(root, {"config", "--path", "--get", "core.excludesFile"});
  if (configured) {
    if (configured->empty()) return {};
    const fs::path named = *configured;
    return named.is_absolute() ? named : top / named;
  }
  // "Its default value is $XDG_CONFIG_HOME/git/ignore. If $XDG_CONFIG_HOME is
  // either not set or empty, $HOME/.config/git/ignore is used instead."
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return fs::path(xdg) / "git" / "ignore";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".config" / "git" / "ignore";
  return {};
}

std::vector<IgnoreRule> read_ignore_file_at(int folder_fd, const char* name) {
  // "Git does not follow symbolic links when accessing a .gitignore file."
  // O_NONBLOCK keeps a FIFO of that name from stalling the walk on open.
  const int fd = ::openat(folder_fd, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return {};
  std::vector<IgnoreRule> rules;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    if (Result<std::string> bytes = platform::read_open_file(fd, nullptr)) rules = parse_ignore_file(*bytes);
  }
  ::close(fd);
  return rules;
}

namespace {

using FindExcludesFile = std::function<fs::path(const fs::path& top)>;

IgnoreSetup load_setup(const std::string& root, const FindExcludesFile& find_excludes_file) {
  IgnoreSetup setup;
  const fs::path real_root = real_path(root);
  const std::optional<RepositoryPlace> repository = find_repository(real_root);
  const fs::path top = repository ? repository->top : real_root;

  // "Patterns read from a .gitignore file in the same directory as the path,
  // or in any parent directory (up to the top-level of the working tree)."
  const fs::path below_top = real_root.lexically_relative(top);
  fs::path folder = top;
  std::string base;
  for (const fs::path& component : below_top) {
    if (component == ".") break;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
      std::vector<IgnoreRule> rules = read_ignore_file_at(fd, ".gitignore");
      ::close(fd);
      if (!rules.empty()) setup.rules.push_folder(IgnoreList{base, (folder / ".gitignore").string(), std::move(rules)});
    }
    folder /= component;
    base += component.string() + "/";
  }
  setup.root_from_top = base;

  IgnoreList info_exclude{"", "", {}};
  if (repository) info_exclude = read_list(repository->common_dir / "info" / "exclude", "");
  IgnoreList global_excludes{"", "", {}};
  if (const fs::path file = find_excludes_file(top); !file.empty()) global_excludes = read_list(file, "");
  setup.rules.set_repository_lists(std::move(info_exclude), std::move(global_excludes));
  return setup;
}

}  // namespace

IgnoreSetup load_ignore_setup(const std::string& root) {
  return load_setup(root, [&root](const fs::path& top) { return global_excludes_file(root, top); });
}

IgnoreSetup load_ignore_setup(const std::string& root, const fs::path& excludes_file) {
  return load_setup(root, [&excludes_file](const fs::path&) { return excludes_file; });
}

}  // namespace velloran::source
