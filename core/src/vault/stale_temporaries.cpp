/*
 * Walks the vault depth first through open folder descriptors, deletes regular files with a
 * temporary name and adds up the count. clean_folder owns the descriptor it is given and closes it
 * however it ends.
 */
#include "vault/stale_temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string_view>

#include "platform/files.h"
#include "platform/syscalls.h"

namespace velloran::vault {

namespace {

// Folders no save of ours writes into, and that can be large.
bool left_alone(std::string_view name) { return name == ".git" || name == "node_modules"; }

// Cleans the open folder `fd` (taken over) and the real folders below it.
std::size_t clean_folder(int fd) {
  // Once fdopendir succeeds, closedir also closes `fd`; only after a failure must it be closed by
  // hand.
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(fd), &::closedir);
  if (!dir) {
    ::close(fd);
    return 0;
  }
  const int folder = ::dirfd(dir.get());
  std::size_t removed = 0;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == ".." || left_alone(name)) continue;
    struct stat info {};
    if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      // O_NOFOLLOW makes the open fail if the folder was swapped for a link after the fstatat.
      const int child = ::openat(folder, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (child >= 0) removed += clean_folder(child);
    } else if (S_ISREG(info.st_mode) && platform::is_temporary_name(name) &&
               platform::syscalls().unlinkat(folder, entry->d_name, 0) == 0) {
      ++removed;
    }
  }
  return removed;
}

}  // namespace

std::size_t remove_stale_temporaries(const VaultDir& vault) {
  // Opening "." gives a separate descriptor that clean_folder may close, while the vault keeps its
  // own.
  const int fd = ::openat(vault.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return fd < 0 ? 0 : clean_folder(fd);
}

}  // namespace velloran::vault
