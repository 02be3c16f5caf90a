#include "vault/vault_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/beneath.h"
#include "platform/files.h"
#include "vault/resolver.h"

namespace velloran::vault {

using platform::UniqueFd;

namespace {

// As the kernel, a chain of links longer than this is a loop.
constexpr int kMaxLinkHops = 40;

// Folders are held with O_PATH: they serve only as the base of *at calls.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY;

std::string join(const std::vector<std::string>& parts, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += (i ? "/" : "") + parts[i];
  return text;
}

// The system reads a path only up to its first NUL byte: "..\0x" would pass
// the component checks as a plain name and then name the parent.
Status check_no_nul(const std::string& text) {
  if (text.find('\0') != std::string::npos) return Error{platform::error_text(EINVAL)};
  return {};
}

Result<std::vector<std::string>> checked_parts(const std::string& relative) {
  if (Status clean = check_no_nul(relative); !clean) return std::move(clean).take_error();
  return split_relative(relative);
}

}  // namespace

Error beneath_error(int error_number) {
  if (error_number == EXDEV) return Error{kPathEscapes};
  return Error{platform::error_text(error_number)};
}

VaultDir::VaultDir(UniqueFd fd) : fd_(std::move(fd)), real_path_(platform::real_path_of(fd_.get())) {}

int VaultDir::open_below(const std::string& path, int flags) const {
  return platform::open_beneath(fd(), path, flags, 0, real_path_);
}

Result<VaultDir> VaultDir::open(const std::string& vault) {
  if (Status clean = check_no_nul(vault); !clean) return std::move(clean).take_error();
  UniqueFd fd(::open(vault.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return Error{platform::error_text(errno)};
  return VaultDir(std::move(fd));
}

Result<VaultDir> open_hidden_folder(const std::string& vault) {
  Result<VaultDir> dir = VaultDir::open(vault);
  if (!dir) return dir;
  return dir->open_folder(kHiddenFolderName, Parents::Create);
}

Result<VaultDir> VaultDir::open_folder(const std::string& relative, Parents parents) const {
  Result<std::vector<std::string>> parts = checked_parts(relative);
  if (!parts) return std::move(parts).take_error();
  Result<UniqueFd> folder = open_folder_fd(join(*parts, parts->size()), parents);
  if (!folder) return std::move(folder).take_error();
  // Reopened readable: the new root may be listed (fdopendir needs more than O_PATH).
  UniqueFd readable(platform::open_beneath(folder->get(), ".", O_RDONLY | O_DIRECTORY));
  if (!readable.valid()) return beneath_error(errno);
  return VaultDir(std::move(readable));
}

Result<UniqueFd> VaultDir::open_folder_fd(const std::string& folder_path, Parents parents) const {
  UniqueFd folder(open_below(folder_path, kFolderFlags));
  if (folder.valid() || errno != ENOENT || parents == Parents::Existing) {
    if (!folder.valid()) return beneath_error(errno);
    return folder;
  }
  // One folder at a time, each made in the one before and then looked up
  // again from the root, so a link met (or planted) on the way is judged
  // like any other.
  std::vector<std::string> parts;
  Result<std::vector<std::string>> split = split_relative(folder_path);
  if (!split) return std::move(split).take_error();
  parts = std::move(split).value();
  UniqueFd current(open_below(".", kFolderFlags));
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (::mkdirat(current.get(), parts[i].c_str(), 0777) != 0 && errno != EEXIST) {
      return Error{platform::error_text(errno)};
    }
    current.reset(open_below(join(parts, i + 1), kFolderFlags));
    if (!current.valid()) return beneath_error(errno);
  }
  return current;
}

Result<Place> VaultDir::locate(const std::string& relative, Parents parents) const {
  Result<std::vector<std::string>> parts = checked_parts(relative);
  if (!parts) return std::move(parts).take_error();
  std::string folder_path = join(*parts, parts->size() - 1);
  Result<UniqueFd> folder = open_folder_fd(folder_path, parents);
  if (!folder) return std::move(folder).take_error();
  return Place{std::move(folder).value(), parts->back(), std::move(folder_path)};
}

Result<Place> VaultDir::locate_write_target(const std::string& relative, Parents parents) const {
  Result<Place> place = locate(relative, parents);
  if (!place) return place;
  for (int hops = 0;; ++hops) {
    struct stat info {};
    if (::fstatat(place->folder.get(), place->name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISLNK(info.st_mode)) {
      return place;
    }
    if (hops == kMaxLinkHops) return Error{platform::error_text(ELOOP)};
    char buffer[4096];
    const ssize_t n = ::readlinkat(place->folder.get(), place->name.c_str(), buffer, sizeof buffer);
    if (n < 0) return Error{platform::error_text(errno)};
    const std::string target(buffer, static_cast<std::size_t>(n));
    // The link's text is read from the folder that holds it; ".." in it is
    // resolved on disk by the lookup below, which refuses to climb out. An
    // absolute link counts only when it names a place inside.
    std::string path;
    if (target.starts_with('/')) {
      std::optional<std::string> inside = platform::below_root(target, real_path_);
      if (!inside) return Error{kPathEscapes};
      path = std::move(*inside);
    } else {
      path = place->folder_path.empty() ? target : place->folder_path + "/" + target;
    }
    const auto slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string folder_path = slash == std::string::npos ? "" : path.substr(0, slash);
    if (name.empty() || name == "." || name == "..") return Error{platform::error_text(EISDIR)};
    UniqueFd folder(open_below(folder_path, kFolderFlags));
    if (!folder.valid()) return beneath_error(errno);
    place = Place{std::move(folder), std::move(name), std::move(folder_path)};
  }
}

Result<UniqueFd> VaultDir::open_item(const std::string& relative, int flags) const {
  Result<std::vector<std::string>> parts = checked_parts(relative);
  if (!parts) return std::move(parts).take_error();
  UniqueFd item(open_below(join(*parts, parts->size()), flags));
  if (!item.valid()) return beneath_error(errno);
  return item;
}

}  // namespace velloran::vault
