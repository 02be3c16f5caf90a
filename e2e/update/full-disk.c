// Loaded into velloran-headless with LD_PRELOAD by the update tests: files
// written in an update's staging folder whose path holds FULL_DISK_PATH share
// FULL_DISK_ROOM bytes of free space, after which write() fails with ENOSPC
// as on a full disk (a short write first, when a write only partly fits).
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static atomic_llong room = -1;

static int on_full_disk(int fd) {
  const char* part = getenv("FULL_DISK_PATH");
  char link[64];
  char target[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t length = readlink(link, target, sizeof target - 1);
  if (length < 0) return 0;
  target[length] = '\0';
  return part != NULL && strstr(target, "/.velloran-update-") != NULL && strstr(target, part) != NULL;
}

ssize_t write(int fd, const void* data, size_t size) {
  static ssize_t (*real_write)(int, const void*, size_t);
  if (real_write == NULL) real_write = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
  if (size > 0 && on_full_disk(fd)) {
    long long expected = -1;
    const char* configured = getenv("FULL_DISK_ROOM");
    atomic_compare_exchange_strong(&room, &expected, configured ? atoll(configured) : 0);
    long long left = atomic_load(&room);
    do {
      if (left <= 0) {
        errno = ENOSPC;
        return -1;
      }
    } while (!atomic_compare_exchange_weak(&room, &left, left - (long long)(size < (size_t)left ? size : (size_t)left)));
    if ((long long)size > left) size = (size_t)left;
  }
  return real_write(fd, data, size);
}
