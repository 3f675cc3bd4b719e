// Test helpers for file code: a fresh current directory per test, whole-file reads and writes, and host
// file calls that fail on a chosen call with a chosen error, or end the process there.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/host_io.h"

namespace files {

// Makes a new empty directory the current one; goes back and removes it at the end.
class ScopedTempDir {
 public:
  ScopedTempDir() : before_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    std::filesystem::current_path(path_);
  }
  ~ScopedTempDir() {
    std::filesystem::current_path(before_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  // Names of the entries of the directory (not of subdirectories), sorted.
  std::vector<std::string> Entries(const std::string& sub = ".") const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_ / sub))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path before_;
  std::filesystem::path path_;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The host file calls, counted; the planned call fails with the planned error, or does something first.
enum class Call {
  Open,
  Read,
  Write,
  Lseek,
  Ftruncate,
  Fstat,
  Close,
  Fsync,
  Rename,
  Unlink,
  Fchmod,
  Fchown,
  Flock,
  Stat,
  Lstat,
  Readlink
};
inline constexpr int kCallKinds = 16;
inline const char* CallName(Call call) {
  static const char* const names[kCallKinds] = {"open",  "read",  "write",  "lseek",   "ftruncate", "fstat",
                                                "close", "fsync", "rename", "unlink",  "fchmod",    "fchown",
                                                "flock", "stat",  "lstat",  "readlink"};
  return names[static_cast<int>(call)];
}

struct Fault {
  Call call;
  int nth = 1;              // the how-manieth call of that kind fails
  int error = 0;            // errno it fails with
  bool shortWrite = false;  // instead: the write takes only half the bytes (rounded down)
  // instead: this runs first, then the call is made (a kill, a signal, another process's write)
  std::function<void()> before{};
};

// The exit code of a process ended at a host call, as SIGKILL would end it there.
inline constexpr int kKilledAtCall = 77;
inline Fault KillAt(Call call, int nth) {
  return Fault{call, nth, 0, false, [] { ::_exit(kKilledAtCall); }};
}

inline std::vector<Fault> plannedFaults;
inline int callCounts[kCallKinds] = {};
inline std::vector<std::size_t> writeSizes;  // every write asked for, in order
inline std::vector<Call> callLog;            // every call, in order

inline bool Fails(Call call) {
  callLog.push_back(call);
  const int n = ++callCounts[static_cast<int>(call)];
  for (const Fault& fault : plannedFaults)
    if (fault.call == call && fault.nth == n && !fault.shortWrite) {
      if (fault.before) {
        fault.before();
        return false;
      }
      errno = fault.error;
      return true;
    }
  return false;
}

inline int CountedOpen(const char* path, int flags, mode_t mode) {
  return Fails(Call::Open) ? -1 : ::open(path, flags, mode);
}
inline ssize_t CountedRead(int fd, void* buffer, size_t count) {
  return Fails(Call::Read) ? -1 : ::read(fd, buffer, count);
}
inline ssize_t CountedWrite(int fd, const void* buffer, size_t count) {
  writeSizes.push_back(count);
  if (Fails(Call::Write)) return -1;
  for (const Fault& fault : plannedFaults)
    if (fault.shortWrite && fault.call == Call::Write &&
        fault.nth == callCounts[static_cast<int>(Call::Write)])
      return ::write(fd, buffer, count / 2);
  return ::write(fd, buffer, count);
}
inline off_t CountedLseek(int fd, off_t offset, int whence) {
  return Fails(Call::Lseek) ? -1 : ::lseek(fd, offset, whence);
}
inline int CountedFtruncate(int fd, off_t length) {
  return Fails(Call::Ftruncate) ? -1 : ::ftruncate(fd, length);
}
inline int CountedFstat(int fd, struct stat* status) {
  return Fails(Call::Fstat) ? -1 : ::fstat(fd, status);
}
inline int CountedClose(int fd) {
  if (!Fails(Call::Close)) return ::close(fd);
  const int error = errno;
  ::close(fd);  // the handle is gone either way, as after a real failed close
  errno = error;
  return -1;
}
inline int CountedFsync(int fd) {
  return Fails(Call::Fsync) ? -1 : ::fsync(fd);
}
inline int CountedRename(const char* from, const char* to) {
  return Fails(Call::Rename) ? -1 : ::rename(from, to);
}
inline int CountedUnlink(const char* path) {
  return Fails(Call::Unlink) ? -1 : ::unlink(path);
}
inline int CountedFchmod(int fd, mode_t mode) {
  return Fails(Call::Fchmod) ? -1 : ::fchmod(fd, mode);
}
inline int CountedFchown(int fd, uid_t owner, gid_t group) {
  return Fails(Call::Fchown) ? -1 : ::fchown(fd, owner, group);
}
inline int CountedFlock(int fd, int operation) {
  return Fails(Call::Flock) ? -1 : ::flock(fd, operation);
}
inline int CountedStat(const char* path, struct stat* status) {
  return Fails(Call::Stat) ? -1 : ::stat(path, status);
}
inline int CountedLstat(const char* path, struct stat* status) {
  return Fails(Call::Lstat) ? -1 : ::lstat(path, status);
}
inline ssize_t CountedReadlink(const char* path, char* buffer, size_t size) {
  return Fails(Call::Readlink) ? -1 : ::readlink(path, buffer, size);
}

// Counts every host file call from now on; with a fault, that call fails.
inline void InstallCountedIo(std::optional<Fault> fault = std::nullopt) {
  plannedFaults.clear();
  if (fault) plannedFaults.push_back(*fault);
  for (int& count : callCounts) count = 0;
  writeSizes.clear();
  callLog.clear();
  rt::Io() =
      rt::HostIo{CountedOpen,  CountedRead,  CountedWrite,  CountedLseek,   CountedFtruncate, CountedFstat,
                 CountedClose, CountedFsync, CountedRename, CountedUnlink,  CountedFchmod,    CountedFchown,
                 CountedFlock, CountedStat,  CountedLstat,  CountedReadlink};
}

// The same with several faults, each on its own call.
inline void InstallCountedIo(const std::vector<Fault>& faults) {
  InstallCountedIo();
  plannedFaults = faults;
}

inline int Calls(Call call) {
  return callCounts[static_cast<int>(call)];
}

// The calls made since InstallCountedIo, in order.
inline const std::vector<Call>& CallLog() {
  return callLog;
}

// The fault that fails the index-th call of the log (0-based): that call's kind, and which of its kind it is.
inline Fault FaultAt(const std::vector<Call>& log, std::size_t index, int error) {
  int nth = 0;
  for (std::size_t i = 0; i <= index; ++i)
    if (log[i] == log[index]) ++nth;
  return Fault{log[index], nth, error};
}

// The names in a directory that a writer made for its new file (TAVxxxxx.TMP) and left behind.
inline std::vector<std::string> LeftOverNewFiles(const std::string& directory = ".") {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.size() == 12 && name.starts_with("TAV") && name.ends_with(".TMP")) names.push_back(name);
  }
  return names;
}

// Runs the code in a child process and returns how the child ended (a wait status): _exit(0) when the code
// returns. The child's result is what it leaves behind (files) and its exit code or signal.
template <typename F>
int InChild(F&& code) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) std::abort();
  if (pid == 0) {
    code();
    ::_exit(0);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// Runs the code with standard output sent to standard error, where a death test reads it.
template <typename F>
void WithStdoutOnStderr(F&& code) {
  ::dup2(STDERR_FILENO, STDOUT_FILENO);
  code();
}

}  // namespace files
