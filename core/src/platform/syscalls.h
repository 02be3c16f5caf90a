#pragma once
// Every OS call that tests need to make fail goes through this table, so a
// test can swap one entry (say, write answering ENOSPC) and restore it after.

#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/types.h>

#include "platform/process.h"

namespace velloran::platform {

struct Syscalls {
  // openat: paths are opened relative to an open folder (AT_FDCWD for none).
  int (*openat)(int dir_fd, const char* path, int flags, mode_t mode);
  ssize_t (*write)(int fd, const void* data, size_t size);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*renameat)(int from_dir, const char* from, int to_dir, const char* to);
  int (*unlinkat)(int dir_fd, const char* path, int flags);
  // spawn_process: starts a child found on PATH; answers 0 or an errno value.
  int (*spawn)(pid_t* pid, const SpawnPlan& plan);
  // renameat2: renames with flags (RENAME_NOREPLACE); some file systems refuse the flags.
  int (*renameat2)(int from_dir, const char* from, int to_dir, const char* to, unsigned int flags);
  // fstatat: an entry's metadata, relative to an open folder.
  int (*fstatat)(int dir_fd, const char* path, struct stat* info, int flags);
  // openat2: opens with lookup rules (RESOLVE_BENEATH); ENOSYS on kernels before 5.6.
  long (*openat2)(int dir_fd, const char* path, open_how* how, size_t size);
};

/// The live table; tests may replace entries (see ScopedSyscall).
Syscalls& syscalls();

/// Replaces one entry of the table for the lifetime of the guard.
template <class Fn>
class ScopedSyscall {
 public:
  ScopedSyscall(Fn Syscalls::*slot, Fn replacement) : slot_(slot), saved_(syscalls().*slot) {
    syscalls().*slot_ = replacement;
  }
  ~ScopedSyscall() { syscalls().*slot_ = saved_; }
  ScopedSyscall(const ScopedSyscall&) = delete;
  ScopedSyscall& operator=(const ScopedSyscall&) = delete;

 private:
  Fn Syscalls::*slot_;
  Fn saved_;
};

}  // namespace velloran::platform
