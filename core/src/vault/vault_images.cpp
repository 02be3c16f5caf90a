/*
 * Decides an image's content type from its path, reads one image below the vault folder, and lists
 * the paths of all that qualify by name. Reading goes from cheap to costly: the extension, the
 * lookup through VaultDir, the file's kind and size, and last its bytes against the claimed type.
 * Listing looks at names and folders but opens no image, so a listed path can still be refused
 * when it is read.
 */
#include "vault/vault_images.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>

#include "platform/files.h"
#include "vault/vault_dir.h"

namespace velloran::vault {

namespace {

struct ImageType {
  const char* extension;
  const char* content_type;
};

// Extensions stand here in lower case and without the dot, since image_content_type lowers the
// path's extension before comparing. A new content type also needs a branch in looks_like, or
// every read of it is refused.
constexpr std::array<ImageType, 7> kImageTypes{{
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"svg", "image/svg+xml"},
    {"avif", "image/avif"},
}};

std::string lower(std::string_view text) {
  std::string out(text);
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // bytes above 0x7f give where char is signed.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool starts_with(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

// The `length` bytes at `at`, fewer (or none) where the file is shorter.
std::string_view slice(std::string_view bytes, std::size_t at, std::size_t length) {
  // substr throws when its start lies past the end, so a four-byte "RIFF" file would raise an
  // exception at offset 8 without this check.
  return at >= bytes.size() ? std::string_view{} : bytes.substr(at, length);
}

// An SVG file is XML text whose first element is <svg>; a byte-order mark,
// an XML declaration, comments and a doctype may come before it.
bool looks_like_svg(std::string_view bytes) {
  const std::string head = lower(bytes.substr(0, 4096));
  const std::size_t svg = head.find("<svg");
  if (svg == std::string::npos) return false;
  // A NUL byte marks the data as binary, even if "<svg" turns up in it.
  if (head.find('\0') != std::string::npos) return false;
  const std::size_t html = head.find("<html");
  // An HTML page with a drawing inside has "<html" first and is refused; "<html" after "<svg" is
  // accepted.
  return html == std::string::npos || html > svg;
}

}  // namespace

std::string image_content_type(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  // In "a.b/readme" the dot at 1 comes before the slash at 3, so it belongs to the folder and the
  // file has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return "";
  const std::string extension = lower(path.substr(dot + 1));
  for (const ImageType& type : kImageTypes) {
    if (extension == type.extension) return type.content_type;
  }
  return "";
}

bool looks_like(std::string_view content_type, std::string_view bytes) {
  // These literals become string_views that end at the first NUL, so a signature containing a zero
  // byte would need an explicit length.
  if (content_type == "image/png") return starts_with(bytes, "\x89PNG\r\n\x1a\n");
  if (content_type == "image/jpeg") return starts_with(bytes, "\xff\xd8\xff");
  if (content_type == "image/gif") return starts_with(bytes, "GIF87a") || starts_with(bytes, "GIF89a");
  if (content_type == "image/webp") return starts_with(bytes, "RIFF") && slice(bytes, 8, 4) == "WEBP";
  if (content_type == "image/avif") {
    return slice(bytes, 4, 4) == "ftyp" && (slice(bytes, 8, 4) == "avif" || slice(bytes, 8, 4) == "avis");
  }
  if (content_type == "image/svg+xml") return looks_like_svg(bytes);
  return false;
}

Result<VaultImage> read_vault_image(const std::string& vault, const std::string& relative) {
  const std::string content_type = image_content_type(relative);
  if (content_type.empty()) return Error{"not an image file"};
  Result<VaultDir> dir = VaultDir::open(vault);
  if (!dir) return std::move(dir).take_error();
  // O_NONBLOCK: a FIFO planted under an image's name must not hang the reader.
  Result<platform::UniqueFd> file = dir->open_item(relative, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (!file) return std::move(file).take_error();
  struct stat info {};
  // Kind and size are taken from the open descriptor, so they describe the very file read below,
  // whatever happens to its name.
  if (::fstat(file->get(), &info) != 0) return Error{platform::error_text(errno)};
  if (!S_ISREG(info.st_mode)) return Error{"not a regular file"};
  // Checked before the buffer is allocated; a file of exactly 64 MiB still passes.
  if (static_cast<std::uint64_t>(info.st_size) > kMaxImageBytes) return Error{"image too large"};
  std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = ::read(file->get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Error{platform::error_text(errno)};
    // The file shrank after fstat; the resize below drops the unfilled zeros. Bytes added after
    // fstat are not read.
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  if (!looks_like(content_type, bytes)) return Error{"file contents do not match its image type"};
  return VaultImage{content_type, std::move(bytes)};
}

namespace {

bool skipped_for_images(const std::string& name) { return name.empty() || name[0] == '.' || name == "node_modules"; }

// Takes ownership of `fd`: closedir releases it, or the explicit close when fdopendir fails. Each
// level keeps its folder open while it descends, so the depth limit also bounds open descriptors.
// A folder that cannot be opened is left out without an error.
void walk_images(int fd, const std::string& prefix, std::vector<std::string>& found, int depth) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(fd), &::closedir);
  if (!dir) {
    ::close(fd);
    return;
  }
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string relative = prefix.empty() ? name : prefix + "/" + name;
    struct stat info {};
    // Links are not followed here: an image reached through one is still
    // checked when it is read.
    if (::fstatat(::dirfd(dir.get()), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      if (skipped_for_images(name) || depth >= 64) continue;
      // O_NOFOLLOW makes this fail if the folder was swapped for a link after fstatat.
      const int child = ::openat(::dirfd(dir.get()), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
      if (child >= 0) walk_images(child, relative, found, depth + 1);
    } else if (!image_content_type(name).empty()) {
      // The skip rule covers folders only, so ".cover.png" is listed, as is a link with an image's
      // name.
      found.push_back(relative);
    }
  }
}

}  // namespace

Result<std::vector<std::string>> list_vault_images(const std::string& vault) {
  Result<VaultDir> dir = VaultDir::open(vault);
  if (!dir) return std::move(dir).take_error();
  // The walk closes the descriptor it is given, while `dir` closes its own on return; the
  // duplicate keeps one descriptor from being closed twice.
  const int fd = ::fcntl(dir->fd(), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return Error{platform::error_text(errno)};
  std::vector<std::string> found;
  walk_images(fd, "", found, 0);
  // readdir promises no order; sorting makes the result stable.
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace velloran::vault
