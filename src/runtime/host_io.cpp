/*
 * Holds the process-wide tables through which file calls and the clock are reached. Io and Clock
 * hand out references to them, so an entry replaced by a caller stays in force for all users until
 * the matching reset copies the constant table back.
 */
#include "runtime/host_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <ctime>

namespace rt {
namespace {

// The host's open is variadic, so its address does not fit the table's three-parameter pointer.
int RealOpen(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}

// The entries are matched by position and must follow the member order of HostIo.
constexpr HostIo kRealIo{RealOpen, ::read,   ::write,  ::lseek,  ::ftruncate, ::fstat, ::close, ::fsync,
                         ::rename, ::unlink, ::fchmod, ::fchown, ::flock,     ::stat,  ::lstat, ::readlink};
HostIo io = kRealIo;

LocalTime RealNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto sinceSecond = now - std::chrono::system_clock::from_time_t(seconds);
  LocalTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.weekday = local.tm_wday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec;
  // Milliseconds are cut down, not rounded: 987 gives 98.
  t.hundredths =
      static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count() / 10 % 100);
  return t;
}

constexpr HostClock kRealClock{RealNow};
HostClock clock = kRealClock;

}  // namespace

HostIo& Io() {
  return io;
}
void ResetIo() {
  io = kRealIo;
}

HostClock& Clock() {
  return clock;
}
void ResetClock() {
  clock = kRealClock;
}

}  // namespace rt
