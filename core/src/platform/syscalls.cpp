#include "platform/syscalls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace velloran::platform {

namespace {
int open_file(int dir_fd, const char* path, int flags, mode_t mode) { return ::openat(dir_fd, path, flags, mode); }
// The C library has no wrapper for openat2 before glibc 2.36's headers.
long open_file_how(int dir_fd, const char* path, open_how* how, size_t size) {
  return ::syscall(SYS_openat2, dir_fd, path, how, size);
}
}  // namespace

Syscalls& syscalls() {
  static Syscalls table{&open_file,     &::write,      &::fsync,   &::close,      &::renameat,
                        &::unlinkat,    &spawn_process, &::renameat2, &::fstatat, &open_file_how};
  return table;
}

}  // namespace velloran::platform
