// The host's file calls, through one table so tests can make any of them fail with a chosen error.
// Each entry behaves as its POSIX namesake: -1 and errno on failure.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

namespace rt {

struct HostIo {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*read)(int fd, void* buffer, size_t count);
  ssize_t (*write)(int fd, const void* buffer, size_t count);
  off_t (*lseek)(int fd, off_t offset, int whence);
  int (*ftruncate)(int fd, off_t length);
  int (*fstat)(int fd, struct stat* status);
  int (*close)(int fd);
};

// The table in use; starts as the real calls.
HostIo& Io();
// Puts the real calls back.
void ResetIo();

}  // namespace rt
