// The host's file calls and its clock, each through one table so tests can make any call fail with a chosen
// error, end the process there, or stop the clock at a chosen moment. Each file entry behaves as its POSIX
// namesake: -1 and errno on failure.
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
  int (*fsync)(int fd);
  int (*rename)(const char* from, const char* to);
  int (*unlink)(const char* path);
  int (*fchmod)(int fd, mode_t mode);
  int (*fchown)(int fd, uid_t owner, gid_t group);
  int (*flock)(int fd, int operation);
  int (*stat)(const char* path, struct stat* status);
  int (*lstat)(const char* path, struct stat* status);
  ssize_t (*readlink)(const char* path, char* buffer, size_t size);
};

// The table in use; starts as the real calls.
HostIo& Io();
// Puts the real calls back.
void ResetIo();

// A moment of the local clock, as DOS gives it.
struct LocalTime {
  int year = 1991;
  int month = 4;
  int day = 1;
  int weekday = 1;  // 0 Sunday to 6 Saturday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
  bool operator==(const LocalTime&) const = default;
};

struct HostClock {
  LocalTime (*now)();
};

// The clock in use; starts as the host's local clock.
HostClock& Clock();
// Puts the host's clock back.
void ResetClock();

}  // namespace rt
