// Test helpers for file code: a fresh current directory per test, whole-file reads and writes, and host
// file calls that fail on a chosen call with a chosen error.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// The host file calls, counted; the planned call fails with the planned error.
enum class Call { Open, Read, Write, Lseek, Ftruncate, Fstat, Close };
inline const char* CallName(Call call) {
  static const char* const names[] = {"open", "read", "write", "lseek", "ftruncate", "fstat", "close"};
  return names[static_cast<int>(call)];
}

struct Fault {
  Call call;
  int nth = 1;              // the how-manieth call of that kind fails
  int error = 0;            // errno it fails with
  bool shortWrite = false;  // instead: the write takes only half the bytes (rounded down)
};

inline std::vector<Fault> plannedFaults;
inline int callCounts[7] = {};
inline std::vector<std::size_t> writeSizes;  // every write asked for, in order
inline std::vector<Call> callLog;            // every call, in order

inline bool Fails(Call call) {
  callLog.push_back(call);
  const int n = ++callCounts[static_cast<int>(call)];
  for (const Fault& fault : plannedFaults)
    if (fault.call == call && fault.nth == n && !fault.shortWrite) {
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

// Counts every host file call from now on; with a fault, that call fails.
inline void InstallCountedIo(std::optional<Fault> fault = std::nullopt) {
  plannedFaults.clear();
  if (fault) plannedFaults.push_back(*fault);
  for (int& count : callCounts) count = 0;
  writeSizes.clear();
  callLog.clear();
  rt::Io() = rt::HostIo{CountedOpen,      CountedRead,  CountedWrite, CountedLseek,
                        CountedFtruncate, CountedFstat, CountedClose};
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

// Runs the code with standard output sent to standard error, where a death test reads it.
template <typename F>
void WithStdoutOnStderr(F&& code) {
  ::dup2(STDERR_FILENO, STDOUT_FILENO);
  code();
}

}  // namespace files
