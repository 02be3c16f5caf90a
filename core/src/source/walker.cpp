#include "source/walker.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <deque>
#include <optional>
#include <vector>

#include "platform/syscalls.h"

namespace velloran::source {

namespace {

constexpr std::array<std::string_view, 19> kPrunedFolders = {
    ".git", ".velloran",                                          // version control and this program
    "node_modules", "venv", ".venv", "__pycache__",               // dependencies and environments
    "dist", "build", "target", ".output", "artifacts", "coverage",  // build output
    ".cache", ".next", ".expo", ".vite", ".vercel", ".tanstack",  // tool and framework caches
    "screenshots",
};

// One folder's entries, read in full before any is visited so that the
// folder's own .gitignore is known before its first entry is judged.
struct Listing {
  struct Entry {
    std::size_t name_at;
    std::size_t name_size;
    unsigned char type;  // DT_* from the listing; DT_UNKNOWN on some file systems
  };
  std::string names;
  std::vector<Entry> entries;
  bool has_gitignore = false;

  std::string_view name(const Entry& entry) const {
    return std::string_view(names).substr(entry.name_at, entry.name_size);
  }
};

class SourceWalk {
 public:
  SourceWalk(std::optional<IgnoreSetup> ignore, const VisitFile& visit, const TakeFolder& take)
      : ignore_(std::move(ignore)), visit_(visit), take_(take) {
    if (ignore_) path_ = ignore_->root_from_top;
    root_offset_ = path_.size();
  }

  void run(const std::string& root) {
    const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A root that cannot be listed holds nothing we can see.
    if (fd >= 0) walk_folder(FolderFiles(fd, ""), 0);
  }

 private:
  // Reads every entry of the open folder; false when it cannot be listed.
  bool list(int fd, Listing& listing) {
    listing.names.clear();
    listing.entries.clear();
    listing.has_gitignore = false;
    for (;;) {
      const ssize_t got = ::getdents64(fd, buffer_.data(), buffer_.size());
      if (got < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      if (got == 0) return true;
      for (ssize_t at = 0; at < got;) {
        const auto* entry = reinterpret_cast<const dirent64*>(buffer_.data() + at);
        at += entry->d_reclen;
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..") continue;
        if (name == ".gitignore") listing.has_gitignore = true;
        listing.entries.push_back({listing.names.size(), name.size(), entry->d_type});
        listing.names.append(name);
      }
    }
  }

  // Walks the open folder, then hands its kept files (and the folder) on.
  void walk_folder(FolderFiles folder, std::size_t depth) {
    if (listings_.size() <= depth) listings_.emplace_back();
    Listing& listing = listings_[depth];
    if (!list(folder.fd, listing)) return;  // "a folder cannot be listed": skipped

    bool pushed = false;
    if (ignore_ && listing.has_gitignore) {
      std::vector<IgnoreRule> rules = read_ignore_file_at(folder.fd, ".gitignore");
      if (!rules.empty()) {
        ignore_->rules.push_folder(IgnoreList{path_, path_ + ".gitignore", std::move(rules)});
        pushed = true;
      }
    }
    visit_entries(folder, listing, depth);
    if (pushed) ignore_->rules.pop_folder();
    if (!folder.files.empty()) take_(std::move(folder));
  }

  void visit_entries(FolderFiles& folder, const Listing& listing, std::size_t depth) {
    for (const Listing::Entry& entry : listing.entries) {
      const std::string_view name = listing.name(entry);
      unsigned char type = entry.type;
      if (type == DT_UNKNOWN) {
        // An entry that vanished since the listing is skipped.
        struct stat info {};
        if (platform::syscalls().fstatat(folder.fd, std::string(name).c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        type = IFTODT(info.st_mode);
      }
      // Symbolic links (to files or folders) and special files are neither
      // followed nor listed.
      if (type == DT_DIR) {
        enter_folder(folder.fd, name, depth);
      } else if (type == DT_REG) {
        visit_file(folder, name);
      }
    }
  }

  void enter_folder(int fd, std::string_view name, std::size_t depth) {
    if (is_pruned_folder_name(name)) return;
    const std::size_t restore = path_.size();
    path_ += name;
    if (!excluded(name, true)) {
      const int child = ::openat(fd, path_.c_str() + restore, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      path_ += '/';
      if (child >= 0) walk_folder(FolderFiles(child, path_.substr(root_offset_)), depth + 1);
    }
    path_.resize(restore);
  }

  void visit_file(FolderFiles& folder, std::string_view name) {
    const std::size_t restore = path_.size();
    path_ += name;
    if (!excluded(name, false)) {
      folder.files.push_back({files_found_++, std::string(name)});
      if (visit_) visit_(WalkedFile{std::string_view(path_).substr(root_offset_), name});
    }
    path_.resize(restore);
  }

  bool excluded(std::string_view name, bool is_folder) const {
    return ignore_ && ignore_->rules.excludes(path_, name, is_folder);
  }

  std::optional<IgnoreSetup> ignore_;
  const VisitFile& visit_;
  const TakeFolder& take_;
  std::string path_;  // the current entry's path from the top folder
  std::size_t root_offset_ = 0;
  std::uint32_t files_found_ = 0;
  std::deque<Listing> listings_;  // one per depth, reused; a deque keeps references stable
  std::array<char, 64 * 1024> buffer_{};
};

}  // namespace

bool is_pruned_folder_name(std::string_view name) {
  for (std::string_view pruned : kPrunedFolders) {
    if (name == pruned) return true;
  }
  return false;
}

FolderFiles::~FolderFiles() {
  if (fd >= 0) ::close(fd);
}

void walk_source_tree(const std::string& root, std::optional<IgnoreSetup> ignore, const VisitFile& visit,
                      const TakeFolder& take) {
  SourceWalk(std::move(ignore), visit, take).run(root);
}

}  // namespace velloran::source
