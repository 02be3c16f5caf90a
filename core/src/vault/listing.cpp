#include "vault/listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <numeric>
#include <utility>

#include "common/text.h"
#include "platform/files.h"
#include "vault/note_rules.h"

namespace velloran::vault {

namespace {

using platform::error_text;

struct FolderId {
  dev_t device;
  ino_t inode;
  bool operator==(const FolderId&) const = default;
};

struct OpenVault {
  int fd;
  FolderId id;
};

// The vault folder, open; links followed.
Result<OpenVault> open_vault(const std::string& vault) {
  struct stat info {};
  if (::stat(vault.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return Error{kVaultNotDirectory};
  const int fd = ::open(vault.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Error{error_text(errno)};
  return OpenVault{fd, FolderId{info.st_dev, info.st_ino}};
}

// The depth-first walk shared by both listings. Links to folders are
// followed; a folder already on the current descent (a link back to an
// ancestor) is not entered again, which stops link cycles.
class VaultWalk {
 public:
  using OnFolder = std::function<void(const std::string& relative)>;
  using OnFile = std::function<void(const std::string& name, const std::string& relative)>;

  VaultWalk(OnFolder on_folder, OnFile on_file) : on_folder_(std::move(on_folder)), on_file_(std::move(on_file)) {}

  /// Walks the open vault; its descriptor stays open for the caller.
  Status walk_vault(const OpenVault& vault) {
    const int fd = ::fcntl(vault.fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return Error{error_text(errno)};
    return walk(fd, "", vault.id);
  }

 private:
  Status walk(int fd, const std::string& prefix, FolderId id) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(fd), &::closedir);
    if (!dir) {
      const int saved = errno;
      ::close(fd);
      return Error{error_text(saved)};
    }
    descent_.push_back(id);
    Status status = walk_entries(dir.get(), prefix);
    descent_.pop_back();
    return status;
  }

  Status walk_entries(DIR* dir, const std::string& prefix) {
    const int fd = ::dirfd(dir);
    for (;;) {
      errno = 0;
      const dirent* entry = ::readdir(dir);
      if (entry == nullptr) {
        if (errno != 0) return Error{error_text(errno)};
        return {};
      }
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      const std::string relative = prefix.empty() ? name : prefix + "/" + name;

      struct stat info {};
      const bool maybe_folder = entry->d_type == DT_DIR || entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN;
      if (maybe_folder && ::fstatat(fd, name.c_str(), &info, 0) == 0 && S_ISDIR(info.st_mode)) {
        if (is_skipped_folder(name)) continue;
        const FolderId child{info.st_dev, info.st_ino};
        if (std::find(descent_.begin(), descent_.end(), child) != descent_.end()) continue;
        on_folder_(relative);
        const int child_fd = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (child_fd < 0) return Error{error_text(errno)};
        if (Status status = walk(child_fd, relative, child); !status) return status;
        continue;
      }
      on_file_(name, relative);
    }
  }

  OnFolder on_folder_;
  OnFile on_file_;
  std::vector<FolderId> descent_;
};

// Opens the vault, walks it and closes it again.
Status walk_once(const std::string& vault, VaultWalk& walk) {
  Result<OpenVault> open = open_vault(vault);
  if (!open) return std::move(open).take_error();
  Status status = walk.walk_vault(*open);
  ::close(open->fd);
  return status;
}

// Moves items[order[i]] to place i, one cycle of the permutation at a time,
// so the list is not copied whole (its pages would all be new memory).
template <class Items>
void apply_order(Items& items, std::vector<std::size_t>& order) {
  for (std::size_t start = 0; start < items.size(); ++start) {
    if (order[start] == start) continue;
    auto held = std::move(items[start]);
    std::size_t at = start;
    while (order[at] != start) {
      const std::size_t next = order[at];
      items[at] = std::move(items[next]);
      order[at] = at;
      at = next;
    }
    items[at] = std::move(held);
    order[at] = at;
  }
}

// Sorts by the lower-cased key, byte-wise; stable so ties keep walk order.
template <class Items, class KeyOf>
void sort_by_lowercase(Items& items, KeyOf key_of) {
  std::vector<std::string> keys;
  keys.reserve(items.size());
  for (const auto& item : items) keys.push_back(utf8_lower(key_of(item)));
  std::vector<std::size_t> order(items.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  apply_order(items, order);
}

// The note's title: its file name without the last extension.
std::string title_of(const std::string& relative) {
  const std::string_view stem = stem_of(std::string_view(relative).substr(relative.rfind('/') + 1));
  return stem.empty() ? relative : make_valid_utf8(stem);
}

constexpr int kNoteReadFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;

// Opens `relative` below the folder one component at a time.
int open_by_components(int folder_fd, std::string_view relative) {
  const auto slash = relative.find('/');
  if (slash == std::string_view::npos) return ::openat(folder_fd, std::string(relative).c_str(), kNoteReadFlags);
  const std::string name(relative.substr(0, slash));
  const int child = ::openat(folder_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (child < 0) return -1;
  const int fd = open_by_components(child, relative.substr(slash + 1));
  ::close(child);
  return fd;
}

// Opens a note the walk found. A path longer than the system takes in one
// call is opened folder by folder, the way the walk reached it.
int open_note(int vault_fd, const std::string& relative) {
  const int fd = ::openat(vault_fd, relative.c_str(), kNoteReadFlags);
  if (fd >= 0 || errno != ENAMETOOLONG) return fd;
  return open_by_components(vault_fd, relative);
}

// The text and time of the open note; "" and 0 when it cannot be read, "" when it is not UTF-8.
void read_opened_note(int fd, NoteRecord& note) {
  if (fd < 0) {
    note.unreadable = error_text(errno);
    return;
  }
  struct stat info {};
  Result<std::string> bytes = platform::read_open_file(fd, &info);
  ::close(fd);
  if (!bytes) {
    note.unreadable = bytes.error();
    return;
  }
  note.modified_ms = platform::modified_ms(info);
  if (is_valid_utf8(*bytes)) {
    note.content = std::move(bytes).value();
  } else {
    note.unreadable = kUnreadableNotUtf8;
  }
}

}  // namespace

NoteIndex::NoteIndex(NoteIndex&& other) noexcept : vault_fd_(other.vault_fd_), notes_(std::move(other.notes_)) {
  other.vault_fd_ = -1;
}

NoteIndex::~NoteIndex() {
  if (vault_fd_ >= 0) ::close(vault_fd_);
}

NoteRecord NoteIndex::read(std::size_t index) const {
  const std::string& relative = notes_[index];
  NoteRecord note{make_valid_utf8(relative), title_of(relative), "", 0, ""};
  read_opened_note(open_note(vault_fd_, relative), note);
  return note;
}

void read_note_text(int folder_fd, const std::string& name, NoteRecord& note) {
  read_opened_note(::openat(folder_fd, name.c_str(), kNoteReadFlags), note);
}

Result<NoteIndex> index_notes(const std::string& vault) {
  Result<OpenVault> open = open_vault(vault);
  if (!open) return std::move(open).take_error();
  NoteIndex index(open->fd);  // closes the vault on every way out
  VaultWalk walk([](const std::string&) {},
                 [&](const std::string& name, const std::string& relative) {
                   if (is_note_name(name)) index.notes_.push_back(relative);
                 });
  if (Status status = walk.walk_vault(*open); !status) return std::move(status).take_error();
  sort_by_lowercase(index.notes_, title_of);
  return index;
}

Result<std::vector<NoteRecord>> list_notes(const std::string& vault) {
  Result<NoteIndex> index = index_notes(vault);
  if (!index) return std::move(index).take_error();
  std::vector<NoteRecord> notes;
  notes.reserve(index->size());
  for (std::size_t i = 0; i < index->size(); ++i) notes.push_back(index->read(i));
  return notes;
}

Result<std::vector<std::string>> list_folders(const std::string& vault) {
  std::vector<std::string> folders;
  VaultWalk walk([&](const std::string& relative) { folders.push_back(make_valid_utf8(relative)); },
                 [](const std::string&, const std::string&) {});
  if (Status status = walk_once(vault, walk); !status) return std::move(status).take_error();
  sort_by_lowercase(folders, [](const std::string& path) -> const std::string& { return path; });
  return folders;
}

Json to_json(NoteRecord note) {
  Json record = Json::object();
  record["path"] = std::move(note.path);
  record["title"] = std::move(note.title);
  record["content"] = std::move(note.content);
  record["modifiedMs"] = note.modified_ms;
  if (!note.unreadable.empty()) record["unreadable"] = std::move(note.unreadable);
  return record;
}

Json folder_json(const std::string& path) {
  Json record = Json::object();
  record["path"] = path;
  return record;
}

}  // namespace velloran::vault
