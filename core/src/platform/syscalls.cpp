#include "platform/syscalls.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace velloran::platform {

namespace {
int open_file(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
}  // namespace

Syscalls& syscalls() {
  static Syscalls table{&open_file, &::write, &::fsync, &::close, &::rename, &::unlink, &spawn_process,
                        &::renameat2, &::fstatat};
  return table;
}

}  // namespace velloran::platform
